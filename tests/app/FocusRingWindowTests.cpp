// The keys' ring in the game's window, on the phone and the tablet, the game shown at a scale
// other than 1: every control Tab reaches on Sacred Time, in the saga opened over it by keys, and
// in the HUD's help, draws its ring clear of the words it frames (the drawing checks'
// RingsOverWords at each stop).
#include "AppShellFixture.h"
#include "DrawingChecks.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/SacrificeDecisions.h"
#include "script/LoreRecords.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/SagaView.h"
#include "ui/dialogs/BuildDialogController.h"
#include "ui/dialogs/EffectsDialogController.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/PageButton.h"
#include "ui/help/HelpController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"

#include <QListWidget>
#include <QSet>

namespace {

class FocusRingWindowTest : public TipsOffWindowFixture {
protected:
    // Tab from the control that holds the keys round the controls it reaches (at most `most`
    // stops, until it comes back to the first), the window's rings checked at each stop: the
    // faults, each with the control that held the keys; the controls reached in `reached`.
    QStringList ringFaultsAlongTab(int most, QSet<QWidget*>* reached)
    {
        QStringList faults;
        QWidget* first = focused();
        for (int step = 0; step < most; ++step) {
            QWidget* on = focused();
            if (!on) break;
            reached->insert(on);
            for (const QString& fault : RingsOverWords(window.get()))
                faults << QString::fromStdString(keyplayer::named(on)) + QStringLiteral(": ") + fault;
            key(Qt::Key_Tab);
            if (focused() == first) break;
        }
        return faults;
    }

    // The saved game with holy places, resumed by keys in a window scaled by 1.25, on the Magic
    // screen reached by keys.
    void onTheMagicScreenByKeys()
    {
        savedGame(5);
        startOnProfile(1.25);
        ASSERT_FALSE(HasFatalFailure());
        resumeByKeys();
        ASSERT_FALSE(HasFatalFailure());
        openScreenByKeys(screen_Magic);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
    }
};

TEST_P(FocusRingWindowTest, EveryRingOnSacredTimeAndItsSagaKeepsClearOfItsWords)
{
    savedGame(7, true);
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(current(), screen_SacredTime);
    auto* sacred = InstalledScreen<SacredTimeScreenController>(shell());
    ASSERT_NE(sacred, nullptr);

    QSet<QWidget*> reached;
    QStringList faults = ringFaultsAlongTab(80, &reached);
    EXPECT_TRUE(reached.contains(sacred->checkbox(1, 1))) << "Tab never reached Fields' first box";
    EXPECT_TRUE(reached.contains(sacred->sagaButton())) << "Tab never reached SAGA";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();

    keys.press(sacred->sagaButton());
    ASSERT_FALSE(HasFatalFailure());
    SettleEventsAndAnimations();
    SagaView* saga = shell()->sagaOverlay();
    ASSERT_NE(saga, nullptr) << "SAGA opens the saga by keys";
    reached.clear();
    faults = ringFaultsAlongTab(12, &reached);
    EXPECT_TRUE(reached.contains(saga->years())) << "Tab never reached the saga's years";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The Sacrifice dialog, reached by keys from the Magic screen: its rings frame its radio buttons'
// circles and captions whole, the one that Tab reaches and the one the arrows choose.
TEST_P(FocusRingWindowTest, EveryRingInTheSacrificeDialogFramesItsControlWhole)
{
    onTheMagicScreenByKeys();
    ASSERT_FALSE(HasFatalFailure());
    // The god shown has a shrine, no sacrifice lately, and each of its blessings to ask for.
    Game& game = Game::sharedGame();
    PlayerClan& us = *PlayerClan::playerClan();
    const int deity = game.currentDeity();
    for (const QVariantMap& blessing : game.magicForDeity(deity, screen_Sacrifice)) {
        const QString id = SacrificeDecisions::blessingID(blessing);
        if (us.levelOfMagic(id) < 0) us.setMagic(id, 0);
    }
    if (us.templeSizeFor(deity) == 0) us.setTempleSizeFor(deity, 1);
    us.setSacrifice(deity, 0);
    QAbstractButton* sacrifice = shownButtonNamed(QStringLiteral("Sacrifice"));
    ASSERT_NE(sacrifice, nullptr);
    keys.press(sacrifice);
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = InstalledScreen<EffectsDialogController>(shell());
    ASSERT_TRUE(WaitUntil([&] { return (dialog = InstalledScreen<EffectsDialogController>(shell())) != nullptr; }, 3000))
        << "Return on SACRIFICE opens the dialog";
    SettleEventsAndAnimations();

    QSet<QWidget*> reached;
    QStringList faults = ringFaultsAlongTab(20, &reached);
    QList<RadioButton*> choices;
    for (int row = 0; row < EffectsDialogController::kEffectRows; ++row)
        if (RadioButton* choice = dialog->radio(row); choice && choice->isVisible() && choice->isEnabled()) choices << choice;
    ASSERT_GE(choices.size(), 2) << "the dialog offers choices";
    EXPECT_TRUE(reached.contains(choices.front())) << "Tab reaches the first choice";
    // The arrows take the choice, and the ring, down the column.
    choices.front()->setFocus(Qt::TabFocusReason);
    SettleEventsAndAnimations();
    for (RadioButton* choice : choices.mid(1)) {
        key(Qt::Key_Down);
        ASSERT_EQ(focused(), choice) << "Down reaches " << choice->currentTitle().toStdString();
        for (const QString& fault : RingsOverWords(window.get())) faults << fault;
    }
    SaveScreenshot(window.get(), QStringLiteral("window-sacrifice-ring-%1").arg(DeviceProfile::current().name));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The Build dialog, opened by keys from the Magic screen over a holy place the clan holds, never
// starts with the keys on the button that pulls it down: they start on the next size up where it
// can be built, or else on Close, with the ring showing; REDUCE is a Tab away. Where the keys
// start on Close, Return at once closes the dialog and leaves the holy place as it was.
TEST_P(FocusRingWindowTest, TheBuildDialogStartsOnAHarmlessControlAndReachesReduceByTab)
{
    onTheMagicScreenByKeys();
    ASSERT_FALSE(HasFatalFailure());
    Game& game = Game::sharedGame();
    PlayerClan& us = *PlayerClan::playerClan();
    const int deity = game.currentDeity();
    ASSERT_GT(deity, 0);
    const DeityInfo* info = game.infoForDeity(deity);
    const int largest = info ? info->maxSize : int(BuildDialogController::GreatTemple);
    for (const int size : {int(BuildDialogController::Shrine), largest}) {
        SCOPED_TRACE(size);
        us.setTempleSizeFor(deity, size);
        if (auto* magic = InstalledScreen<MagicScreenController>(shell())) magic->refreshAfterAway();
        SettleEventsAndAnimations();
        QAbstractButton* build = shownButtonNamed(QStringLiteral("Build"));
        ASSERT_NE(build, nullptr);
        keys.press(build);
        ASSERT_FALSE(HasFatalFailure());
        BuildDialogController* dialog = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (dialog = InstalledScreen<BuildDialogController>(shell())) != nullptr; }, 3000))
            << "Return on Build opens the dialog";
        SettleEventsAndAnimations();
        PageButton* reduce = nullptr;
        PageButton* larger = nullptr;
        for (PageButton* button : {dialog->buildShrine(), dialog->buildTemple(), dialog->buildGreatTemple()}) {
            if (!button->isVisible()) continue;
            if (BuildDialogController::sizeOf(button) < size) reduce = button;
            else if (!larger) larger = button;
        }
        ASSERT_NE(reduce, nullptr) << "the dialog offers REDUCE";
        // Close: the dialog's own, or the HUD's beside it on the phone.
        QWidget* close = dialog->closeButton()->isVisible() ? static_cast<QWidget*>(dialog->closeButton())
                                                            : static_cast<QWidget*>(shell()->guidance()->closeButton());
        QWidget* expected = larger ? static_cast<QWidget*>(larger) : close;
        EXPECT_EQ(focused(), expected) << "the keys start on " << keyplayer::named(focused());
        EXPECT_TRUE(drawsFocus(focused())) << "the ring shows where the keys are";
        QStringList faults = RingsOverWords(window.get());
        SaveScreenshot(window.get(), QStringLiteral("window-build-keys-%1-%2").arg(size).arg(DeviceProfile::current().name));
        QSet<QWidget*> reached;
        faults << ringFaultsAlongTab(8, &reached);
        EXPECT_TRUE(reached.contains(reduce)) << "Tab reaches REDUCE";
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(us.templeSizeFor(deity), size) << "going round the dialog by Tab changes nothing";
        if (larger) {
            key(Qt::Key_Escape);
        } else {
            close->setFocus(Qt::TabFocusReason);
            key(Qt::Key_Return);
        }
        ASSERT_TRUE(WaitUntil([&] { return InstalledScreen<BuildDialogController>(shell()) == nullptr; }, 3000))
            << "the dialog closes";
        EXPECT_EQ(us.templeSizeFor(deity), size) << "closing the dialog changes nothing";
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), screen_Magic);
    }
}

// The amount dialogs, each + of their sliders clicked where the window shows it (Raid and Herd
// Raid opened by clicks on the War page, Emissary and Caravan from the game screen): the keys go
// to the slider the + steps, as Tab would have left them there, its ring on its thumb in the
// window's own pixels and clear of the words around it, and Tab goes on to the control read next
// in the dialog (the regulars after the elite). Keys typed then step the slider clicked.
TEST_P(FocusRingWindowTest, AClickOnASlidersPlusGivesItsSliderTheKeysWithItsRingAndTabGoesOnInReadingOrder)
{
    savedGame(21);
    startOnProfile(0.75);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        const char* name;
        int screen;
        const char* opener;  // the War page's button, or none: shown from the game screen
    } dialogs[] = {{"Raid", screen_Raid, "Raid"},
                   {"Herd Raid", screen_CattleRaid, "Herd Raid"},
                   {"Emissary", screen_Emissary, nullptr},
                   {"Caravan", screen_Caravan, nullptr}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        if (d.opener) {
            openScreenByClicks(screen_War);
            ASSERT_FALSE(HasFatalFailure());
            QAbstractButton* opens = shownButtonNamed(QLatin1String(d.opener));
            ASSERT_NE(opens, nullptr) << "the War page offers " << d.opener;
            click(opens);
        } else {
            shell()->showManagementScreen(d.screen, false);
        }
        GameUI::hideAllDescriptions();
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), d.screen) << d.name << " opens";
        QWidget* dialog = shell()->installedScreen();
        ASSERT_NE(dialog, nullptr);

        QList<RingSlider*> sliders;
        for (RingSlider* slider : dialog->findChildren<RingSlider*>())
            if (slider->isVisible() && slider->maximumValue() > slider->minimumValue()) sliders << slider;
        ASSERT_FALSE(sliders.isEmpty()) << d.name << " offers an amount to pick";
        if (d.screen == screen_Raid)
            ASSERT_GE(sliders.size(), 2) << "the raid picks its elite and its regulars";
        for (RingSlider* slider : sliders) {
            SCOPED_TRACE(slider->caption().toStdString());
            // Taken down to its least, so that the + adds one.
            slider->setValue(slider->minimumValue());
            SettleEventsAndAnimations();
            StandardButton* plus = slider->plusButton();
            ASSERT_TRUE(plus->isVisible() && plus->isEnabled());
            const int before = slider->value();
            click(plus);
            ASSERT_EQ(slider->value(), before + 1) << "the click on + added one";
            QWidget* holder = focused();
            EXPECT_EQ(holder, slider->slider()) << "the keys are on " << keyplayer::named(holder);
            if (holder != slider->slider()) continue;
            EXPECT_TRUE(drawsFocus(holder)) << "the slider draws its ring";
            // The one ring: the steppers beside it, whose keys it holds, draw none of their own.
            for (StandardButton* stepper : {slider->minusButton(), plus}) {
                const QImage with = stepper->grab().toImage();
                holder->clearFocus();
                SettleEventsAndAnimations();
                const QImage without = stepper->grab().toImage();
                holder->setFocus(Qt::TabFocusReason);
                SettleEventsAndAnimations();
                EXPECT_EQ(with, without) << keyplayer::named(stepper) << " draws a ring beside the slider's";
            }
            EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, holder)) << "the ring shows in the window where the slider is";
            const QStringList faults = RingsOverWords(window.get());
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            SaveScreenshot(window.get(), QStringLiteral("window-stepper-keys-%1-%2-%3")
                                             .arg(d.screen)
                                             .arg(slider->caption().isEmpty() ? QStringLiteral("slider") : slider->caption())
                                             .arg(DeviceProfile::current().name));
            // The keys step the slider the click chose.
            key(Qt::Key_Right);
            EXPECT_EQ(slider->value(), std::min(before + 2, slider->maximumValue())) << "Right steps the slider clicked";
            ASSERT_EQ(focused(), slider->slider());
            // Tab goes on to the next control as the dialog is read.
            const QList<QWidget*> read = FocusScope::inReadingOrderByAreas(dialog);
            const qsizetype at = read.indexOf(slider->slider());
            ASSERT_GE(at, 0) << "the slider is a stop of the dialog's keys";
            key(Qt::Key_Tab);
            QWidget* after = focused();
            if (at + 1 < read.size())
                EXPECT_EQ(after, read[at + 1]) << "Tab reached " << keyplayer::named(after) << ", not "
                                               << keyplayer::named(read[at + 1]) << " that is read next";
            if (d.screen == screen_Raid && slider == sliders.front())
                EXPECT_EQ(after, sliders[1]->slider()) << "Tab from the elite reached " << keyplayer::named(after);
            EXPECT_TRUE(drawsFocus(after)) << keyplayer::named(after) << " draws its ring";
        }
        key(Qt::Key_Escape);
        ASSERT_TRUE(WaitUntil([&] { return current() != d.screen; }, 3000)) << "Escape closes the dialog";
        SettleEventsAndAnimations();
    }
}

// The HUD's help over a management screen and over a dialog, opened by Return on the "?": Tab
// goes round its Manual and Close, each ring clear of its title.
TEST_P(FocusRingWindowTest, EveryRingOfTheHelpKeepsClearOfItsWords)
{
    savedGame(21);
    startOnProfile(1.25);
    ASSERT_FALSE(HasFatalFailure());
    resumeByKeys();
    ASSERT_FALSE(HasFatalFailure());
    QWidget* helpButton = shell()->guidance()->helpButton();
    for (const int screen : {screen_Clan, screen_Emissary}) {
        SCOPED_TRACE(ScreenDescription(screen).toStdString());
        if (screen == screen_Emissary) {
            shell()->showManagementScreen(screen, false);
            SettleEventsAndAnimations();
        } else if (current() != screen) {
            openScreenByKeys(screen);
        }
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(current(), screen);
        ASSERT_TRUE(keys.reach(helpButton)) << "Tab reaches the help button (" << keyplayer::where() << ")";
        key(Qt::Key_Return);
        SettleEventsAndAnimations();
        HelpController* help = shell()->helpScreen();
        ASSERT_NE(help, nullptr) << "Return on ? opens the help";
        QSet<QWidget*> reached;
        const QStringList faults = ringFaultsAlongTab(6, &reached);
        SaveScreenshot(window.get(), QStringLiteral("window-help-ring-%1-%2").arg(screen).arg(DeviceProfile::current().name));
        EXPECT_TRUE(reached.contains(help->closeButton())) << "Tab reaches Close";
        EXPECT_TRUE(reached.contains(help->manualButton())) << "Tab reaches Manual";
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        key(Qt::Key_Escape);
        ASSERT_EQ(shell()->helpScreen(), nullptr) << "Escape closes the help";
        if (screen == screen_Emissary) key(Qt::Key_Escape);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, FocusRingWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
