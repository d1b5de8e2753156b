// Playing by keys: every control that takes the keyboard focus draws it in the theme, Return
// presses the focused button, and each screen and dialog gives the focus to its default action.
#include "GameScreenFixture.h"
#include "KeyPlayer.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"
#include "UiHarness.h"

#include "game/Game.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/RelationsScreenController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/SagaView.h"
#include "ui/screens/WarScreenController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/tutorial/TutorialCard.h"
#include "ui/tutorial/TutorialView.h"
#include "ui/toolkit/BaseDataSource.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/scene/NewsController.h"
#include "ui/scene/SceneController.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/toolkit/SegmentHolder.h"
#include "ui/toolkit/StandardButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QPointer>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

class Words : public BaseDataSource {
public:
    Words(const QStringList& words, QAbstractItemView* table) : BaseDataSource(QStringLiteral("ListCell")), m_words(words)
    {
        cooperateWithTableView(table);
    }
    int numberOfRows() const override { return int(m_words.size()); }
    void fillCell(int row, ListCell& cell) const override { cell.mainText = m_words.value(row); }

private:
    QStringList m_words;
};

// A window of the device profile's size on the vellum's colour, active, so that focus shows.
struct KeyWindow : QWidget {
    KeyWindow()
    {
        setFixedSize(DeviceProfile::current().screenSize.toSize());
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, GameUI::sagaBackgroundColor());
        setPalette(palette);
    }
    void showActive()
    {
        show();
        QApplication::setActiveWindow(this);
        activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }
};

class FocusTest : public UiTest, public ::testing::WithParamInterface<DeviceLayout> {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        useLayout(GetParam());
        Game::startUnitTest();
    }
    void TearDown() override
    {
        Game::reset();
        UiTest::TearDown();
    }
};

TEST_P(FocusTest, EveryFocusableToolkitControlDrawsItsFocus)
{
    KeyWindow window;
    auto* column = new QVBoxLayout(&window);
    auto* standard = new StandardButton(QStringLiteral("Standard"));
    auto* bead = new BeadButton;
    bead->setTitle(QStringLiteral("Bead"), ControlButton::Normal);
    auto* small = new SmallBeadButton;
    small->setTitle(QStringLiteral("Small"), ControlButton::Normal);
    auto* close = new CloseBeadButton;
    close->setTitle(QStringLiteral("Close"), ControlButton::Normal);
    auto* checkbox = new Checkbox;
    checkbox->setTitle(QStringLiteral("Send the herds"), ControlButton::Normal);
    auto* chief = new ChiefCheckbox;
    auto* radio = RadioButton::radioButtonWithTitle(QStringLiteral("Easy"), 1);
    auto* leader = new LeaderButton;
    QImage face(64, 64, QImage::Format_ARGB32_Premultiplied);
    face.fill(QColor(0x80, 0x60, 0x40));
    leader->setImage(face, ControlButton::Normal);
    auto* holder = new SegmentHolder;
    auto* segments = new QHBoxLayout(holder);
    std::vector<SmallBeadButton*> parts;
    for (const char* title : {"Clan", "Herds", "Magic"}) {
        parts.push_back(new SmallBeadButton);
        parts.back()->setTitle(QString::fromLatin1(title), ControlButton::Normal);
        segments->addWidget(parts.back());
    }
    holder->setSegments(parts[0], parts[1], parts[2]);
    auto* list = PageLists::makeList(nullptr, QStringLiteral("Words"));
    Words words({QStringLiteral("Sea"), QStringLiteral("Fire"), QStringLiteral("Earth")}, list);
    list->setFixedHeight(int(GameUI::listRowHeight() * 3));
    auto* slider = new RSVhAccessibleSlider;
    slider->setFloatMaximum(10);
    slider->setFloatValue(4);
    auto* filter = new ListFilter;
    filter->setFixedSize(240, 36);
    filter->setSegments({QStringLiteral("Gods"), QStringLiteral("Spirits"), QStringLiteral("Other")});
    for (QWidget* w : std::initializer_list<QWidget*>{standard, bead, small, close, checkbox, chief, radio, leader, holder, list, slider, filter})
        column->addWidget(w, 0, Qt::AlignLeft);
    window.showActive();

    // Tab walks the whole chain; each control looks different with the focus than without it.
    QStringList walked;
    QWidget* first = nullptr;
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(&window, Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (focused == first) break;
        if (!first) first = focused;
        const QImage with = focused->grab().toImage();
        focused->clearFocus();
        QApplication::processEvents();
        const QImage without = focused->grab().toImage();
        const QString name = QString::fromLatin1(focused->metaObject()->className());
        walked << name;
        EXPECT_NE(with, without) << name.toStdString() << " draws no focus";
        focused->setFocus(Qt::TabFocusReason);
        if (step == 0) SaveScreenshot(&window, QStringLiteral("focus-first-%1").arg(DeviceProfile::current().name));
    }
    EXPECT_EQ(walked.size(), 14) << walked.join(QLatin1Char(' ')).toStdString();
}

// Return presses the focused button as Space does: a push button, a bead, a checkbox; neither
// key reaches a button that takes no touches.
TEST_P(FocusTest, ReturnPressesTheFocusedButtonAsSpaceDoes)
{
    KeyWindow window;
    auto* column = new QVBoxLayout(&window);
    auto* standard = new StandardButton(QStringLiteral("Standard"));
    auto* bead = new BeadButton;
    bead->setTitle(QStringLiteral("Bead"), ControlButton::Normal);
    auto* checkbox = new Checkbox;
    checkbox->setTitle(QStringLiteral("Send the herds"), ControlButton::Normal);
    auto* unavailable = new StandardButton(QStringLiteral("Unavailable"));
    unavailable->setAvailable(false);
    for (QWidget* w : std::initializer_list<QWidget*>{standard, bead, checkbox, unavailable}) column->addWidget(w);
    window.showActive();

    struct Case {
        ControlButton* button;
        int clicks;
    };
    for (const Case& c : {Case{standard, 1}, Case{bead, 1}, Case{checkbox, 1}, Case{unavailable, 0}}) {
        QSignalSpy clicked(c.button, &QAbstractButton::clicked);
        c.button->setFocus(Qt::TabFocusReason);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            clicked.clear();
            QTest::keyClick(c.button, key);
            EXPECT_EQ(clicked.size(), c.clicks) << c.button->text().toStdString() << " key " << key;
        }
    }
    EXPECT_TRUE(checkbox->isSelected()) << "three presses, three flips";
}

INSTANTIATE_TEST_SUITE_P(Profiles, FocusTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

// --- The game screen by keys -----------------------------------------------------------------

class GameKeysTest : public GameScreenFixture, public ::testing::WithParamInterface<DeviceLayout> {
protected:
    void SetUp() override
    {
        GameScreenFixture::SetUp();
        useLayout(GetParam());
    }
    GameScreenController* openActive()
    {
        open();
        QApplication::setActiveWindow(screen.get());
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        settle();
        return screen.get();
    }
    static void key(Qt::Key k) { keyplayer::key(k); }
    static int current() { return GameController::sharedController().currentScreen(); }
    QString where() const { return QString::fromStdString(keyplayer::where()); }
    static bool drawsFocus(QWidget* w) { return keyplayer::showsRing(w); }
    KeyPlayer keys;

    // Opens a management screen as the player does: the side menu's tab, or on the phone the
    // menu button and the menu screen's entry.
    void openByMenu(int number)
    {
        if (GameUI::smallLayout()) {
            QTest::mouseClick(screen->guidance()->menuButton(), Qt::LeftButton);
            settle();
            ASSERT_EQ(current(), screen_Menu);
            auto* menu = installed<ManagementMenuController>();
            ASSERT_NE(menu, nullptr);
            QTest::mouseClick(menu->buttonForScreen(number), Qt::LeftButton);
        } else {
            QTest::mouseClick(screen->sideMenu()->buttonForScreen(number), Qt::LeftButton);
        }
        settle();
        ASSERT_EQ(current(), number);
    }
};

// Escape backs out of a management screen to where the player came from: the phone's menu
// screen, or on the tablet the screen the side menu left; on the phone a screen the turn brought
// leads to the menu screen too.
TEST_P(GameKeysTest, EscapeBacksOutOfAManagementScreenToWhereThePlayerCameFrom)
{
    startGame(31);
    openActive();
    ASSERT_EQ(current(), screen_Clan);
    openByMenu(screen_Magic);
    openByMenu(screen_Wealth);
    key(Qt::Key_Escape);
    if (GameUI::smallLayout()) {
        EXPECT_EQ(current(), screen_Menu);
        key(Qt::Key_Escape);
        EXPECT_EQ(current(), screen_Wealth) << "Escape on the menu screen closes it";
    } else {
        EXPECT_EQ(current(), screen_Magic);
        key(Qt::Key_Escape);
        EXPECT_EQ(current(), screen_Clan);
        key(Qt::Key_Escape);
        EXPECT_EQ(current(), screen_Clan) << "nowhere further back";
    }
    screen->showManagementScreen(screen_War, false);
    settle();
    key(Qt::Key_Escape);
    if (GameUI::smallLayout()) {
        EXPECT_EQ(current(), screen_Menu);
    }
}

// The Map screen backs out by Escape as the other management screens do (it once kept the key
// for its foray, and the player was stuck on the map).
TEST_P(GameKeysTest, EscapeBacksOutOfTheMapScreen)
{
    startGame(31);
    openActive();
    ASSERT_EQ(current(), screen_Clan);
    openByMenu(screen_Map);
    key(Qt::Key_Escape);
    EXPECT_EQ(current(), GameUI::smallLayout() ? int(screen_Menu) : int(screen_Clan));
}

// Sacred Time's saga, opened by keys, takes them on its close button with its ring; Tab goes round
// the saga's own controls, each showing its ring, never to the screen beneath it (whose Proceed a blind Tab and Space
// pressed, leaving the saga over the next screen); Escape closes it and gives the keys back to the
// Saga button.
TEST_P(GameKeysTest, TheSagaOverSacredTimeHoldsTheKeysAndEscapeClosesIt)
{
    startAtSacredTime(42);
    openActive();
    auto* sacred = installed<SacredTimeScreenController>();
    ASSERT_NE(sacred, nullptr);
    keys.press(sacred->sagaButton());
    ASSERT_FALSE(HasFatalFailure());
    settle();
    SagaView* saga = screen->sagaOverlay();
    ASSERT_NE(saga, nullptr) << "the Saga button opens the saga by keys";
    EXPECT_EQ(keyplayer::holder(), saga->closeButton()) << "the keys are on " << keyplayer::named(keyplayer::holder());
    EXPECT_TRUE(drawsFocus(saga->closeButton())) << "the saga's close button shows no ring";
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Backtab}) {
        key(k);
        QWidget* on = keyplayer::holder();
        EXPECT_TRUE(on && saga->isAncestorOf(on)) << "Tab went to " << keyplayer::named(on) << " beneath the saga";
        EXPECT_TRUE(drawsFocus(on)) << keyplayer::named(on) << " holds the keys with no ring";
    }
    key(Qt::Key_Escape);
    settle();
    EXPECT_EQ(screen->sagaOverlay(), nullptr) << "Escape closes the saga";
    EXPECT_EQ(current(), screen_SacredTime) << "and leaves Sacred Time as it was";
    EXPECT_EQ(keyplayer::holder(), sacred->sagaButton()) << "the keys are on " << keyplayer::named(keyplayer::holder());
    EXPECT_TRUE(drawsFocus(sacred->sagaButton())) << "the Saga button shows no ring";
}

// Backing out of a screen by Escape puts the keys, with their ring, on the menu's entry of the
// screen left, where the player chose it: the phone's menu screen, or the tablet's side menu
// beside the screen the player goes back to. Each screen is opened by keys through its entry.
TEST_P(GameKeysTest, EscapePutsTheKeysOnTheMenuEntryOfTheScreenLeft)
{
    startGame(31);
    openActive();
    for (int number : {int(screen_Map), int(screen_Magic), int(screen_Relations)}) {
        SCOPED_TRACE(QStringLiteral("screen %1").arg(number).toStdString());
        ManagementMenuController* menu = screen->sideMenu();
        if (GameUI::smallLayout()) {
            key(Qt::Key_Escape);
            ASSERT_EQ(current(), screen_Menu);
            menu = installed<ManagementMenuController>();
        }
        ASSERT_NE(menu, nullptr);
        keys.press(menu->buttonForScreen(number));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(current(), number) << "its entry opens the screen by keys";
        key(Qt::Key_Escape);
        ASSERT_NE(current(), number) << "Escape backs out";
        if (GameUI::smallLayout()) {
            ASSERT_EQ(current(), screen_Menu);
            menu = installed<ManagementMenuController>();
        }
        ControlButton* entry = menu->buttonForScreen(number);
        EXPECT_EQ(keyplayer::holder(), entry) << "the keys are on " << keyplayer::named(keyplayer::holder());
        EXPECT_TRUE(drawsFocus(entry)) << "the entry shows no ring";
        if (GameUI::smallLayout()) key(Qt::Key_Escape);
    }
}

// The phone's menu screen marks its selected dashboard segment (Concerns or Magic) in a way of
// its own: the focus ring changes the selected segment as plainly as it changes the other one,
// the mark neither covering nor mimicking it.
TEST_P(GameKeysTest, TheMenuScreensSelectedSegmentShowsTheRingAsPlainlyAsTheOther)
{
    startGame(31);
    openActive();
    if (GameUI::smallLayout()) {
        key(Qt::Key_Escape);
        ASSERT_EQ(current(), screen_Menu);
    }
    auto* menu = GameUI::smallLayout() ? installed<ManagementMenuController>() : screen->sideMenu();
    ASSERT_NE(menu, nullptr);
    QList<ControlButton*> segments;
    for (auto* button : menu->dashboardViewHolder()->findChildren<ControlButton*>())
        if (button->isVisible()) segments << button;
    ASSERT_EQ(segments.size(), 2);
    // How many of the segment's pixels the ring changes.
    const auto ringChanges = [this](ControlButton* segment) {
        EXPECT_TRUE(keys.reach(segment, true)) << "Tab never reaches " << keyplayer::named(segment);
        const QImage with = segment->grab().toImage().convertToFormat(QImage::Format_RGB32);
        segment->clearFocus();
        const QImage without = segment->grab().toImage().convertToFormat(QImage::Format_RGB32);
        segment->setFocus(Qt::TabFocusReason);
        int changed = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (std::abs(qRed(with.pixel(x, y)) - qRed(without.pixel(x, y))) + std::abs(qGreen(with.pixel(x, y)) - qGreen(without.pixel(x, y)))
                        + std::abs(qBlue(with.pixel(x, y)) - qBlue(without.pixel(x, y))) > 90)
                    ++changed;
        return changed;
    };
    ControlButton* selected = segments[0]->isSelected() ? segments[0] : segments[1];
    ControlButton* other = selected == segments[0] ? segments[1] : segments[0];
    ASSERT_TRUE(selected->isSelected() && !other->isSelected());
    const int onOther = ringChanges(other);
    const int onSelected = ringChanges(selected);
    ASSERT_GT(onOther, 0);
    EXPECT_GE(onSelected, onOther * 9 / 10) << "the ring changes " << onSelected << " pixels of the selected segment, " << onOther << " of the other";
}

// The Magic and Relations screens' filters are reached by Tab (the screen's arrival leaves the
// keys on its first other control) and show their ring round the current title; Right, Left,
// Home and End step the titles, and each step decides what the screen's list shows just as a
// click on that title does.
TEST_P(GameKeysTest, TheScreensFiltersAreChosenByKeysAsByClicks)
{
    startGame(31);
    openActive();
    const auto rows = [](const QListView* list) {
        QStringList shown;
        for (int row = 0; row < list->model()->rowCount(); ++row) shown << list->model()->index(row, 0).data().toString();
        return shown;
    };
    for (int number : {int(screen_Magic), int(screen_Relations)}) {
        SCOPED_TRACE(QStringLiteral("screen %1").arg(number).toStdString());
        openByMenu(number);
        ASSERT_FALSE(HasFatalFailure());
        ListFilter* filter = nullptr;
        QListView* list = nullptr;
        if (auto* magic = installed<MagicScreenController>()) filter = magic->filter(), list = magic->deityList();
        if (auto* relations = installed<RelationsScreenController>()) filter = relations->filter(), list = relations->list();
        ASSERT_TRUE(filter && list);
        ListFilterSegments* titles = filter->segments();
        const int count = titles->count();
        ASSERT_GT(count, 1);
        // The screen comes in with the keys on its first control past the filter, which only
        // narrows what the list offers.
        EXPECT_NE(keyplayer::holder(), filter) << "the screen's default action is its filter";
        EXPECT_TRUE(keyplayer::holder() && installed<BaseController>()->isAncestorOf(keyplayer::holder()))
            << "the keys are on " << keyplayer::named(keyplayer::holder());
        // What a click on each title shows.
        QList<QStringList> byClick;
        for (int i = 0; i < count; ++i) {
            QTest::mouseClick(titles, Qt::LeftButton, {}, titles->boundsOf(i).center().toPoint());
            settle();
            ASSERT_EQ(filter->value(), i);
            byClick << rows(list);
        }
        QTest::mouseClick(titles, Qt::LeftButton, {}, titles->boundsOf(0).center().toPoint());
        settle();
        ASSERT_EQ(filter->value(), 0);

        ASSERT_TRUE(keys.reach(filter, true)) << "Tab never reaches the filter; the keys are on " << keyplayer::named(keyplayer::holder());
        EXPECT_TRUE(drawsFocus(filter)) << "the filter shows no ring";
        struct Step {
            Qt::Key key;
            int title;
        };
        const Step steps[] = {{Qt::Key_Right, 1}, {Qt::Key_End, count - 1}, {Qt::Key_Right, count - 1},
                              {Qt::Key_Left, count - 2}, {Qt::Key_Home, 0}, {Qt::Key_Left, 0}};
        for (const Step& step : steps) {
            key(step.key);
            EXPECT_EQ(filter->value(), step.title) << "key " << step.key;
            EXPECT_EQ(titles->selectionModel()->currentIndex().row(), step.title) << "key " << step.key;
            EXPECT_EQ(rows(list), byClick.value(step.title)) << "key " << step.key << " shows what a click on its title shows";
            EXPECT_EQ(keyplayer::holder(), filter) << "the filter keeps the keys";
        }
        EXPECT_EQ(current(), number);
        SaveScreenshot(screen.get(), QStringLiteral("keys-filter-%1-%2").arg(number).arg(DeviceProfile::current().name));
    }
}

// Each screen and dialog gives the focus to its default action when it comes in: a dialog's
// action button, a management screen's first control; Return then presses it.
TEST_P(GameKeysTest, ScreensAndDialogsFocusTheirDefaultAction)
{
    startGame(32);
    openActive();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(screen->installedScreen()->isAncestorOf(focused)) << focused->metaObject()->className();
    screen->showManagementScreen(screen_Warriors, false);
    settle();
    auto* dialog = installed<ManagementDialogController>();
    ASSERT_NE(dialog, nullptr);
    if (dialog->actionButton()->isEnabled()) EXPECT_EQ(QApplication::focusWidget(), dialog->actionButton());
    else EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
    key(Qt::Key_Escape);
    EXPECT_EQ(current(), screen_Clan) << "Escape cancels the dialog";
    focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(screen->installedScreen()->isAncestorOf(focused)) << "the screen back takes the focus again";
}

// While a tip card is up and open it takes the keys: it holds the focus, Tab stays on it, Space
// does not press the control behind, Right and Left turn its pages, and Escape folds it and gives
// the focus back.
TEST_P(GameKeysTest, AnOpenTipCardTakesTheKeysAndGivesThemBack)
{
    startGame(33);
    openActive();
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, nullptr);
    int presses = 0;
    QObject guard;
    if (auto* button = qobject_cast<QAbstractButton*>(before))
        QObject::connect(button, &QAbstractButton::clicked, &guard, [&presses] { ++presses; });
    const QVariantMap table{{QStringLiteral("id"), QStringLiteral("pages")},
                            {QStringLiteral("trigger"), int(trigger_ShowNote)},
                            {QStringLiteral("text"), QStringList{QStringLiteral("Page *one*."), QStringLiteral("Page two.")}},
                            {QStringLiteral("position"), 0x12}};
    QPointer<TutorialView> card = new TutorialView(std::make_shared<TutorialCard>(table));
    card->showOppositeFrom(0, 0);
    ASSERT_TRUE(WaitUntil([&] { return card->isVisible(); }));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), card);
    const QImage focusedCard = card->grab().toImage();
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), card) << "Tab stays on the card";
    key(Qt::Key_Space);
    EXPECT_TRUE(card->isSmall()) << "Space folds the card";
    EXPECT_EQ(QApplication::focusWidget(), before) << "and gives the focus back";
    EXPECT_EQ(presses, 0) << "nothing behind the card was pressed";
    key(Qt::Key_Tab);
    for (int i = 0; i < 60 && QApplication::focusWidget() != card; ++i) key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), card) << "the folded card is reached by Tab";
    key(Qt::Key_Return);
    EXPECT_FALSE(card->isSmall()) << "Return opens it again";
    EXPECT_EQ(card->card()->textIndex(), 0);
    key(Qt::Key_Right);
    EXPECT_EQ(card->card()->textIndex(), 1);
    key(Qt::Key_Left);
    EXPECT_EQ(card->card()->textIndex(), 0);
    key(Qt::Key_Escape);
    EXPECT_TRUE(card->isSmall());
    EXPECT_EQ(current(), screen_Clan) << "Escape on the card does not reach the screen";
    EXPECT_NE(focusedCard, card->grab().toImage());
    SaveScreenshot(screen.get(), QStringLiteral("keys-card-%1").arg(DeviceProfile::current().name));
    if (card) card->hide();
}

// A news panel holds the keys on its Close, which shows its ring (not on its text's scrolling,
// which shows none). A tip card that comes up while the panel slides in keeps the keys the
// panel's arrival takes, and folded gives them to the panel's Close, not to the screen beneath.
TEST_P(GameKeysTest, ANewsPanelHoldsTheKeysOnItsCloseAndATipCardThatComesWithItKeepsThem)
{
    startGame(33);
    openActive();
    FixtureTutorial tutorial;
    for (const bool withCard : {false, true}) {
        SCOPED_TRACE(withCard ? "with a tip card" : "alone");
        screen->showNews(QStringLiteral("news_HerdRaidWin"), kQueueNews);
        QPointer<NewsController> news = qobject_cast<NewsController*>(screen->newsScreen());
        ASSERT_TRUE(news);
        QPointer<TutorialView> card;
        if (withCard) {
            // The tutorial's note, as a scene's script calls it.
            ASSERT_TRUE(tutorial->showNote(QStringLiteral("Raid"), 0));
            card = tutorial->currentView();
            ASSERT_TRUE(card);
        }
        settle();
        ASSERT_NE(news->cancelButton(), nullptr);
        ASSERT_TRUE(news->cancelButton()->isVisible());
        if (withCard) {
            ASSERT_TRUE(card && card->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), card.data()) << "the card keeps the keys; they are on "
                                                               << QApplication::focusWidget()->metaObject()->className();
            key(Qt::Key_Return);
            EXPECT_TRUE(card->isSmall());
        }
        EXPECT_EQ(QApplication::focusWidget(), news->cancelButton())
            << "the keys are on " << QApplication::focusWidget()->metaObject()->className();
        EXPECT_TRUE(drawsFocus(news->cancelButton()));
        key(Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return !news || !news->isVisible(); })) << "Return on Close closes the news";
        settle();
    }
}

class AdviceKeysTest : public GameKeysTest {};

// With the council's advice open on a scene, Tab walks the page's answers and the council's
// seats as one ring: from the last answer on to the council, seat by seat (each seat it reaches
// speaks, its ring on the face), and from the last seat back to the first answer; Backtab from
// the first answer goes back to the council's last seat. On the phone Tab opens the advice; on
// the tablet the HUD's More and then the advice button that comes with it do, each reached by
// Tab and pressed by Return, and the keys land on the page's first answer with its ring (the
// advice button goes as the council comes up). Return on an answer reached so answers the page.
TEST_P(AdviceKeysTest, WithTheAdviceOpenTabWalksTheAnswersAndTheCouncil)
{
    startGame(7);
    openActive();
    Game::sharedGame().setCurrentScene(QStringLiteral("scene_ShowcaseWell"), kQueueScene);
    screen->showScene(QStringLiteral("scene_ShowcaseWell"), kQueueScene, false);
    settle();
    auto* scene = installed<SceneController>();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->canShowAdvice());
    QList<QWidget*> answers;
    for (QWidget* view : scene->columnViews())
        if (auto* b = qobject_cast<StandardButton*>(view); b && b->isVisible() && b->isEnabled() && b->property("response").toBool()) answers << b;
    ASSERT_GE(answers.size(), 2);
    // The keys on the page's first answer, reached by Backtab.
    ASSERT_TRUE(keys.reach(answers.first())) << "the first answer is reached by Backtab; the keys are on " << keyplayer::named(keyplayer::holder());
    if (GameUI::smallLayout()) {
        key(Qt::Key_Tab);
    } else {
        GuidanceController* hud = screen->guidance();
        QAbstractButton* more = nullptr;
        for (QAbstractButton* b : hud->findChildren<QAbstractButton*>())
            if (b->accessibleName() == QLatin1String("More Info") && b->isVisible() && b->isEnabled()) more = b;
        ASSERT_NE(more, nullptr) << "the HUD's More";
        ASSERT_TRUE(keys.reach(more, true)) << "More is reached by Tab; the keys are on " << keyplayer::named(keyplayer::holder());
        key(Qt::Key_Return);
        QAbstractButton* advice = hud->adviceButton();
        ASSERT_TRUE(WaitUntil([&] { return advice->isVisible() && advice->isEnabled(); })) << "the advice button comes with the more information";
        ASSERT_TRUE(keys.reach(advice, true)) << "the advice button is reached by Tab; the keys are on " << keyplayer::named(keyplayer::holder());
        key(Qt::Key_Return);
    }
    ASSERT_TRUE(WaitUntil([&] { return scene->showingAdvice(); })) << "the advice opens";
    settle();
    EXPECT_EQ(keyplayer::holder(), answers.first()) << "with the advice open the keys are on " << keyplayer::named(keyplayer::holder());
    EXPECT_TRUE(drawsFocus(keyplayer::holder())) << keyplayer::named(keyplayer::holder()) << " holds the keys but shows no ring";
    AdvisorsView* row = screen->guidance()->advisorsRow();
    ASSERT_TRUE(row->isVisible());
    QList<LeaderButton*> faces;
    for (int seat = 1; seat <= 7; ++seat)
        if (LeaderButton* face = row->buttonAtPosition(seat); face && face->isVisible() && face->isEnabled()) faces << face;
    ASSERT_GE(faces.size(), 2);

    // Down the answers to the last, then on to the council's seats, each speaking in turn.
    for (int i = 0; i < answers.size() && keyplayer::holder() != answers.last(); ++i) key(Qt::Key_Tab);
    ASSERT_EQ(keyplayer::holder(), answers.last()) << "Tab goes down the answers; the keys are on " << keyplayer::named(keyplayer::holder());
    // The page's other controls (the more information's on the tablet) come before the council.
    for (int i = 0; i < 12 && keyplayer::holder() != faces.first(); ++i) {
        key(Qt::Key_Tab);
        ASSERT_TRUE(scene->isAncestorOf(keyplayer::holder()) || row->isAncestorOf(keyplayer::holder()))
            << "Tab stays on the page and the council; the keys are on " << keyplayer::named(keyplayer::holder());
    }
    for (LeaderButton* face : faces) {
        if (face != faces.first()) key(Qt::Key_Tab);
        ASSERT_EQ(keyplayer::holder(), face) << "Tab goes on seat by seat; the keys are on " << keyplayer::named(keyplayer::holder());
        EXPECT_EQ(row->buttonAtPosition(int(scene->currentAdvisor())), face) << "the seat that holds the keys speaks";
        EXPECT_TRUE(drawsFocus(face)) << "the seat shows its ring";
    }
    EXPECT_TRUE(scene->showingAdvice());
    // From the last seat on to the first answer, and Backtab back to the last seat.
    key(Qt::Key_Tab);
    ASSERT_EQ(keyplayer::holder(), answers.first()) << "Tab goes on from the council to the answers; the keys are on "
                                                   << keyplayer::named(keyplayer::holder());
    EXPECT_TRUE(drawsFocus(answers.first()));
    key(Qt::Key_Backtab);
    EXPECT_EQ(keyplayer::holder(), faces.last()) << "Backtab goes back to the council; the keys are on " << keyplayer::named(keyplayer::holder());
    key(Qt::Key_Tab);
    ASSERT_EQ(keyplayer::holder(), answers.first());
    // Return answers with the answer that holds the keys.
    QPointer<QWidget> answered = answers.first();
    key(Qt::Key_Return);
    EXPECT_TRUE(!answered || !answered->isVisible() || !answered->isEnabled() || !scene->showingAdvice()) << "Return answers the page";
}

// Two seasons played by keys alone: the season button reached by Tab (on the phone on the menu
// screen that Escape leads to) and pressed by Return, its confirmation, which takes the focus,
// by Return; every scene, news panel, battle and report that follows answered by keys. Every
// control pressed shows its focus, and nothing logs an error.
TEST_P(GameKeysTest, SeasonsPlayedByKeysAlone)
{
    LogCapture log;
    Game& game = startGame(21);
    openActive();
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(screen->installedScreen()->isAncestorOf(first)) << "the screen's default action has the focus";
    EXPECT_TRUE(drawsFocus(first));
    for (int pass = 0; pass < 2; ++pass) {
        const int season = game.season();
        const int time = game.time();
        if (game.season() == kSacredTime) break;
        keys.endSeason();
        ASSERT_FALSE(HasFatalFailure());
        keys.answerUntilTheTurnIsOurs();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NE(game.season(), season) << where().toStdString();
        EXPECT_GT(game.time(), time);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr) << where().toStdString();
        EXPECT_TRUE(screen->isAncestorOf(focused)) << where().toStdString();
    }
    EXPECT_GT(keys.presses, 4);
    const QStringList errors = log.errors();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// A dialog that lies over the screen and the tablet's side menu keeps Tab to the controls the
// player sees: its own and the council's row above it. Tab once walked the side menu's entries
// hidden beneath the raid dialog, a ring nobody saw, between the dialog's sliders and its Raid.
TEST_P(GameKeysTest, TabInADialogStopsOnlyOnControlsThePlayerSees)
{
    startGame(31);
    openActive();
    openByMenu(screen_War);
    for (auto opens : {&WarScreenController::raidButton, &WarScreenController::adjustWarriorsButton}) {
        auto* war = installed<WarScreenController>();
        ASSERT_NE(war, nullptr);
        StandardButton* opener = (war->*opens)();
        ASSERT_NE(opener, nullptr);
        SCOPED_TRACE(opener->text().toStdString());
        keys.press(opener);
        ASSERT_FALSE(HasFatalFailure());
        settle();
        BaseController* dialog = screen->installedScreen();
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(current(), screen_War) << "the button opens its dialog";
        QSet<QWidget*> insideTheDialog;
        for (int i = 0; i < 40; ++i) {
            key(i % 7 == 6 ? Qt::Key_Backtab : Qt::Key_Tab);
            QWidget* on = keyplayer::holder();
            ASSERT_NE(on, nullptr) << where().toStdString();
            if (dialog->isAncestorOf(on)) {
                insideTheDialog.insert(on);
                continue;
            }
            if (screen->guidance()->isAncestorOf(on)) continue;
            const QRect at(on->mapTo(screen.get(), QPoint(0, 0)), on->size());
            const QRect hidden = at.intersected(dialog->geometry());
            EXPECT_LE(2 * hidden.width() * hidden.height(), at.width() * at.height())
                << "Tab went to " << keyplayer::named(on) << " beneath the dialog";
        }
        EXPECT_FALSE(insideTheDialog.isEmpty()) << "Tab reaches the dialog's own controls";
        key(Qt::Key_Escape);
        settle();
        ASSERT_EQ(current(), screen_War) << "Escape closes the dialog";
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, AdviceKeysTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

INSTANTIATE_TEST_SUITE_P(Profiles, GameKeysTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

}  // namespace
