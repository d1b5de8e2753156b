// The tutorial played to its end in the program's window, as a newcomer plays it, on the phone
// and the tablet, once by clicks and once by keys alone: TUTORIAL in the chooser, then each topic
// of the sample's trainer in turn. A topic with text must show its topic card, a topic with a
// guide its note's card on the screen, placed inside it; the step that ends the topic is the
// player's own (Continue, the menu's entry of the screen the topic waits for, a god of the list).
// The last topic's Continue ends the tutorial: the main menu is back and nothing logged an error.
#include "AppShellFixture.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"

#include "ui/dialogs/RaidDialogController.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/TutorialCard.h"
#include "ui/tutorial/TutorialController.h"
#include "ui/tutorial/TutorialView.h"

#include <QApplication>
#include <QGraphicsView>
#include <QListView>

namespace {

enum class WalkInput { Clicks, Keys };

class TutorialWalkTest : public AppShellFixture, public ::testing::WithParamInterface<std::tuple<DeviceLayout, WalkInput>> {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        useLayout(std::get<0>(GetParam()));
    }
    bool byKeys() const { return std::get<1>(GetParam()) == WalkInput::Keys; }
    static void settle() { SettleEventsAndAnimations(); }
    GameScreenController* shell() const { return window ? window->gameScreen() : nullptr; }
    static Tutorial* trainer()
    {
        Tutorial* tutorial = Tutorial::sharedTutorial();
        return tutorial && tutorial->isTrainer() ? tutorial : nullptr;
    }
    static int current() { return GameController::sharedController().currentScreen(); }

    // Tab until `target` has the focus, then Return; or a click.
    void press(QAbstractButton* target)
    {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible() && target->isEnabled()) << target->accessibleName().toStdString();
        if (!byKeys()) {
            QTest::mouseClick(target, Qt::LeftButton);
            settle();
            return;
        }
        reach(target);
        ASSERT_EQ(focused(), target) << target->accessibleName().toStdString() << " is not reached by Tab";
        key(Qt::Key_Return);
    }
    // Tab until `target` has the focus; on the way the keys never rest on a greyed button (an
    // entry the topic does not open yet), where Return would do nothing.
    void reach(QWidget* target)
    {
        for (int i = 0; i < 80 && focused() != target; ++i) {
            key(Qt::Key_Tab);
            ASSERT_FALSE(keyplayer::greyed(focused())) << "the keys rest on the greyed " << keyplayer::named(focused()) << " ("
                                                      << keyplayer::where() << ")";
        }
    }

    // The tip card on screen for the note, placed inside the screen and drawn there; by keys it
    // has the focus and Return folds it, which gives the keys back to the screen.
    void expectNoteCard(const QString& note)
    {
        Tutorial* tutorial = trainer();
        ASSERT_NE(tutorial, nullptr);
        TutorialView* card = tutorial->currentView();
        ASSERT_TRUE(tutorial->isShowing() && card) << "the card of the note " << note.toStdString() << " does not show";
        // Arrived, it stands where it covers no word or control of the page, or, where no place
        // does (the phone's Clan and Magic pages), it has folded to its " ? " by itself and given
        // the keys back.
        ASSERT_TRUE(WaitUntil([card] { return card->hasArrived(); }, 3000)) << note.toStdString() << " arrives";
        settle();
        EXPECT_EQ(card->card()->name(), note);
        EXPECT_TRUE(card->isVisible()) << note.toStdString();
        EXPECT_FALSE(card->isHiding()) << note.toStdString();
        ASSERT_NE(card->parentWidget(), nullptr);
        EXPECT_TRUE(card->parentWidget()->rect().contains(card->geometry())) << note.toStdString() << " lies outside the screen";
        EXPECT_EQ(card->label()->text().isEmpty(), false);
        // The strip's counters and their captions stay in sight.
        if (QWidget* counters = shell()->guidance()->statistics(); counters && counters->isVisible()) {
            for (QWidget* figure : counters->findChildren<QWidget*>()) {
                if (!figure->isVisible() || figure->property("text").toString().isEmpty()) continue;
                const QRect shown(figure->mapTo(card->parentWidget(), QPoint()), figure->size());
                EXPECT_FALSE(card->geometry().intersects(shown))
                    << note.toStdString() << " covers the strip's " << figure->property("text").toString().toStdString();
            }
        }
        const QStringList faults = DrawingFaults(window.get());
        for (const QString& fault : faults)
            EXPECT_FALSE(fault.contains(QStringLiteral("tutorialView"))) << fault.toStdString();
        if (card->isSmall()) {
            EXPECT_TRUE(card->foldedForRoom()) << note.toStdString() << " folded, and not for want of room";
            EXPECT_NE(focused(), card) << "the folded " << note.toStdString() << " keeps the keys";
            return;
        }
        if (byKeys()) {
            EXPECT_EQ(focused(), card) << "the card takes the keys";
            key(Qt::Key_Return);
            EXPECT_TRUE(card->isSmall()) << "Return folds the card";
            // The folded card hands the keys to a control of the screen, which shows its ring
            // (the control that had them before the card may be gone with the screen it was on).
            QWidget* back = focused();
            ASSERT_NE(back, nullptr) << "nothing holds the keys once " << note.toStdString() << " is folded";
            EXPECT_TRUE(shell()->installedScreen() && shell()->installedScreen()->isAncestorOf(back))
                << "once " << note.toStdString() << " is folded the keys are on " << keyplayer::named(back) << ", not on the screen";
            EXPECT_TRUE(drawsFocus(back)) << "once " << note.toStdString() << " is folded the keys are on " << keyplayer::named(back)
                                          << ", which shows no ring";
        }
    }

    // Opens the screen as the player does: the side menu's tab, or on the phone the menu button,
    // which shows the menu's own note, and the menu screen's entry.
    void openByMenu(int number)
    {
        if (GameUI::smallLayout()) {
            if (byKeys()) key(Qt::Key_Escape);
            else press(shell()->guidance()->menuButton());
            ASSERT_EQ(current(), screen_Menu) << "the menu screen comes up";
            expectNoteCard(QStringLiteral("TheMenu"));
            // The folded card gives the keys to the menu screen, and Tab goes once round the
            // screen's stops: never to an entry drawn greyed (one the topic does not open yet).
            if (byKeys()) {
                QWidget* first = focused();
                ASSERT_NE(first, nullptr) << "nothing holds the keys on the menu screen";
                QStringList greyedStops;
                for (int i = 0; i < 40; ++i) {
                    if (keyplayer::greyed(focused())) greyedStops << QString::fromStdString(keyplayer::named(focused()));
                    key(Qt::Key_Tab);
                    if (focused() == first) break;
                }
                EXPECT_EQ(focused(), first) << "Tab goes round the menu screen";
                EXPECT_TRUE(greyedStops.isEmpty()) << "the keys rest on the greyed " << greyedStops.join(QStringLiteral(", ")).toStdString();
            }
            auto* menu = InstalledScreen<ManagementMenuController>(shell());
            ASSERT_NE(menu, nullptr);
            for (int other : {int(screen_Clan), int(screen_Wealth), int(screen_War)})
                if (ControlButton* b = menu->buttonForScreen(other)) {
                    EXPECT_FALSE(b->isUserInteractionEnabled()) << "only the topic's screen is open, not " << other;
                }
            press(menu->buttonForScreen(number));
        } else {
            press(shell()->sideMenu()->buttonForScreen(number));
        }
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(current(), number);
    }

    // Chooses a god of the Magic screen's list: by keys the current one, by Return.
    void chooseFirstGod()
    {
        auto* magic = InstalledScreen<MagicScreenController>(shell());
        ASSERT_NE(magic, nullptr) << "the Magic screen shows";
        QListView* list = magic->deityList();
        ASSERT_GT(list->model()->rowCount(), 0);
        if (byKeys()) {
            reach(list);
            ASSERT_EQ(focused(), list) << "the list of gods is not reached by Tab";
            EXPECT_TRUE(list->currentIndex().isValid()) << "the chosen god is the list's current row";
            key(Qt::Key_Return);
        } else {
            const QModelIndex first = list->model()->index(0, 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
            settle();
        }
    }
};

TEST_P(TutorialWalkTest, EveryTopicShowsItsCardAndTheTutorialEnds)
{
    LogCapture log;
    // The program as main() starts it with "--layout", through the scaling view at a scale other
    // than 1, where a card drawn away from its place shows.
    startOnProfile(std::get<0>(GetParam()), 0.75);
    ASSERT_FALSE(HasFatalFailure());

    // TUTORIAL in the chooser.
    if (byKeys()) {
        ASSERT_EQ(focused(), window->mainMenu()->playButton());
        key(Qt::Key_Return);
    } else {
        QTest::mouseClick(window->mainMenu()->playButton(), Qt::LeftButton);
        settle();
    }
    ChooseGameController* chooser = window->mainMenu()->chooser();
    ASSERT_NE(chooser, nullptr);
    SavedGameCell* start = cellWithButton(chooser, QStringLiteral("GaldricTrainer"), QStringLiteral("TUTORIAL"));
    ASSERT_NE(start, nullptr);
    press(start->button);
    ASSERT_NE(shell(), nullptr) << "TUTORIAL opens the game";
    ASSERT_NE(trainer(), nullptr) << "the tutorial plays the guided game";
    const int topics = int(trainer()->topics().size());
    ASSERT_GT(topics, 1);

    QDir().mkpath(ScreenshotFolder() + QStringLiteral("/tutorial"));
    QList<int> walked;
    for (int step = 0; step < 3 * topics && trainer(); ++step) {
        const int index = trainer()->trainerIndex();
        const TrainerTopic* topic = trainer()->trainerTopic();
        ASSERT_NE(topic, nullptr) << "topic " << index;
        SCOPED_TRACE(QStringLiteral("topic %1 (%2)").arg(index).arg(topic->title().isEmpty() ? topic->guide() : topic->title()).toStdString());
        walked.append(index);
        SaveScreenshot(window->root(), QStringLiteral("tutorial/%1-%2-%3")
                                            .arg(DeviceProfile::current().name, byKeys() ? QStringLiteral("keys") : QStringLiteral("clicks"))
                                            .arg(index));
        const bool final = topic->isFinal();
        if (!topic->text().isEmpty()) {
            auto* card = qobject_cast<TutorialController*>(shell()->tutorialController());
            ASSERT_NE(card, nullptr) << "the topic card does not show";
            EXPECT_TRUE(card->isVisible());
            if (byKeys()) {
                EXPECT_EQ(focused(), card->actionButton()) << "Continue has the focus";
                // Its ring shows in the window, clear of its words.
                StandardButton* go = card->actionButton();
                const QImage with = windowlook::shownAt(*window, go);
                go->clearFocus();
                const QImage without = windowlook::shownAt(*window, go);
                go->setFocus(Qt::TabFocusReason);
                settle();
                EXPECT_GT(windowlook::expectRingClearOfWords(without, with, go->titleColor(ControlButton::Normal)), 0) << "Continue's ring";
            }
            const QStringList cut = CutTexts(window.get());
            EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
            press(card->actionButton());
        } else {
            ASSERT_FALSE(topic->guide().isEmpty()) << "a topic shows either a card or a note";
            expectNoteCard(topic->guide());
            ASSERT_FALSE(HasFatalFailure());
            if (topic->allow() != 0) openByMenu(topic->allow());
            else if (topic->availableUI() == QLatin1String("List") && current() == screen_Magic) chooseFirstGod();
            else FAIL() << "the walk knows no step that ends this topic";
        }
        ASSERT_FALSE(HasFatalFailure());
        if (final) break;
        ASSERT_NE(trainer(), nullptr) << "the tutorial ended before its final topic";
        ASSERT_GT(trainer()->trainerIndex(), index) << "the player's step did not end the topic";
    }
    QList<int> all;
    for (int i = 0; i < topics; ++i) all.append(i);
    EXPECT_EQ(walked, all) << "every topic in its turn";
    EXPECT_EQ(trainer(), nullptr) << "the final topic ends the tutorial";
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(QString::fromLatin1(kTrainerCompletedSetting)));
    EXPECT_EQ(shell(), nullptr) << "the game screen goes";
    EXPECT_FALSE(Game::sharedGameExists());
    EXPECT_TRUE(window->mainMenu() && window->mainMenu()->isVisible()) << "the main menu is back";
    const QStringList errors = log.errors();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A control the trainer's topic has not opened yet is drawn greyed and takes no touches; the
// keys never rest on it either, where Return would do nothing. With a topic that opens only the
// raid dialog's list of clans (the War screen's entry open to reach it), the dialog comes up by
// keys and a clan is chosen on its list, which makes its Raid usable but for the topic, which
// keeps it greyed: Tab goes once round and never lands on it nor on the greyed Close (the
// tablet's dialog shows its own), and every control it lands on shows its ring.
class TrainerKeysTest : public ProfileWindowFixture {
protected:
    void TearDown() override
    {
        ProfileWindowFixture::TearDown();
        for (const char* key : {kTrainerIndexSetting, kTrainerCompletedSetting})
            UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(key));
    }
};

TEST_P(TrainerKeysTest, TabNeverRestsOnTheDialogsGreyedAction)
{
    savedGame(5);
    startOnProfile(1.5);
    ASSERT_FALSE(HasFatalFailure());
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TrainerTips")), true, 0,
                                                 QStringLiteral(VARNHOL_FIXTURES_DIR "/tutorial/TrainerTopics-RaidList.lua")));
    ASSERT_NE(Tutorial::sharedTutorial(), nullptr);
    ASSERT_EQ(Tutorial::sharedTutorial()->trainerTopic()->availableUI(), QStringLiteral("List"));

    // Play, RESUME, and the War screen by its entry (on the phone through the menu screen that
    // Escape leads to, once the topic's card is folded), then its Raid.
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    // The topic closes every control of the screen the game resumes on: the keys rest on a
    // control the player can use, with its ring, and not on the screen.
    if (GameUI::smallLayout()) keys.foldCard();
    EXPECT_TRUE(keyplayer::showsRing(focused())) << "the game resumed, the keys are on " << keyplayer::named(focused()) << ", which shows no ring";
    openScreenByKeys(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    QAbstractButton* raid = shownButtonNamed(QStringLiteral("Raid"));
    ASSERT_NE(raid, nullptr) << "the War screen's Raid";
    keys.press(raid);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = InstalledScreen<RaidDialogController>(shell());
    ASSERT_NE(dialog, nullptr) << "Raid opens its dialog (" << keyplayer::where() << ")";
    keys.foldCard();
    ASSERT_FALSE(HasFatalFailure());
    StandardButton* action = dialog->actionButton();
    ASSERT_TRUE(action->isVisible());
    ASSERT_TRUE(keyplayer::greyed(action)) << "the topic greys the dialog's Raid";

    // A clan chosen on the list the topic opens, by the arrow keys.
    ASSERT_TRUE(keys.reach(dialog->raidableClans(), true)) << "the list of clans is reached by Tab; the keys are on "
                                                            << keyplayer::named(focused());
    for (int row = 0; row < 8 && !action->isEnabled(); ++row) key(Qt::Key_Down);
    ASSERT_TRUE(action->isEnabled()) << "a clan chosen by keys makes the Raid usable";
    ASSERT_TRUE(keyplayer::greyed(action)) << "the topic keeps the Raid greyed";
    ASSERT_EQ(Tutorial::sharedTutorial()->trainerIndex(), 0) << "choosing a clan does not end the topic";
    // Once round by Tab from the list.
    QWidget* first = focused();
    QStringList stops;
    for (int i = 0; i < 40; ++i) {
        key(Qt::Key_Tab);
        QWidget* on = focused();
        ASSERT_NE(on, nullptr) << "nothing holds the keys after " << stops.join(QStringLiteral(", ")).toStdString();
        if (on == first) break;
        stops << QString::fromStdString(keyplayer::named(on));
        EXPECT_NE(on, action) << "Tab lands on the greyed Raid, after " << stops.join(QStringLiteral(", ")).toStdString();
        EXPECT_FALSE(keyplayer::greyed(on)) << "Tab lands on the greyed " << keyplayer::named(on);
        EXPECT_TRUE(drawsFocus(on)) << keyplayer::named(on) << " holds the keys but shows no ring";
    }
    EXPECT_EQ(focused(), first) << "Tab goes round the dialog: " << stops.join(QStringLiteral(", ")).toStdString();
    SaveScreenshot(window.get(), QStringLiteral("trainer-raid-greyed-%1").arg(DeviceProfile::current().name));
}

INSTANTIATE_TEST_SUITE_P(Profiles, TrainerKeysTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

INSTANTIATE_TEST_SUITE_P(Profiles, TutorialWalkTest,
                         ::testing::Combine(::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                                            ::testing::Values(WalkInput::Clicks, WalkInput::Keys)),
                         [](const auto& info) {
                             return DeviceProfile::profile(std::get<0>(info.param)).name.toStdString() +
                                    (std::get<1>(info.param) == WalkInput::Keys ? "ByKeys" : "ByClicks");
                         });

}  // namespace
