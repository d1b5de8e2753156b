// The main menu in the game's window, played by clicks and keys through the scaling view at a
// scale other than 1: the About card comes up centred and drawn where it is, with its Manual
// and Tutorial buttons, and goes by CLOSE or Escape; a click on its dimmed ground leaves the
// menu's buttons in place; each card over the menu gives the keys back to the button that opened
// it; the first tip points at the About button; the manual shows its pages and Escape closes it,
// from the menu and in a game.
#include "AppShellFixture.h"
#include "WindowLook.h"
#include "DrawingChecks.h"
#include "TutorialTestSupport.h"
#include "WaitUntil.h"

#include "app/MenuArt.h"
#include "ui/help/InfoDialogController.h"
#include "ui/help/ManualDialogController.h"
#include "app/ActionSheet.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/ViewLayer.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/Log.h"

#include <QApplication>
#include <QGraphicsView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <vector>

namespace {

class MainMenuWindowTest : public AppShellFixture {
protected:
    void start()
    {
        launch();
        window->resize(1280, 960);
        SettleEventsAndAnimations();
        ASSERT_NEAR(window->view()->scale(), 1.25, 0.01);
    }

    QPoint onViewport(const QWidget* widget, const QPoint& at) const { return windowlook::onViewport(*window, widget, at); }
    void click(const QWidget* widget) { windowlook::click(*window, widget); }
    // A key as a player presses it: to the window's focus.
    void key(Qt::Key k)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), k);
        SettleEventsAndAnimations();
    }

    double differenceFromWindow(QWidget* widget) { return windowlook::differenceFromWindow(*window, widget); }
    static constexpr double kSameLook = windowlook::kSameLook;

    void expectMenuButtons()
    {
        MainMenuController* menu = window->mainMenu();
        EXPECT_FALSE(menu->pictureUnobstructed());
        for (QWidget* button : {static_cast<QWidget*>(menu->playButton()), static_cast<QWidget*>(menu->introButton()),
                                static_cast<QWidget*>(menu->manualButton()), static_cast<QWidget*>(menu->quitButton())})
            EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
    }
};

TEST_F(MainMenuWindowTest, TheAboutCardComesUpCentredWithItsButtonsAndGoesByCloseOrEscape)
{
    start();
    MainMenuController* menu = window->mainMenu();
    click(menu->introButton());
    InfoDialogController* card = menu->infoCard();
    ASSERT_NE(card, nullptr);
    QWidget* content = card->animatableContent();
    EXPECT_EQ(QRectF(content->geometry()).center(), QRectF(card->rect()).center());
    for (QWidget* part : {content, static_cast<QWidget*>(card->manualButton()), static_cast<QWidget*>(card->tutorialButton()),
                          static_cast<QWidget*>(card->closeButton())}) {
        ASSERT_TRUE(part->isVisible()) << part->objectName().toStdString();
        EXPECT_EQ(ViewLayer::of(part), nullptr) << "at rest, nothing is faded, slid or masked";
        EXPECT_LT(differenceFromWindow(part), kSameLook) << part->metaObject()->className();
    }
    SaveScreenshot(window.get(), QStringLiteral("window-about-card"));

    // A press on the dimmed ground is the card's: the picture's long press behind it does not
    // start, so the card stays, and so do the menu's buttons.
    const QPoint ground = onViewport(card, QPoint(20, card->height() - 20));
    QTest::mousePress(window->view()->viewport(), Qt::LeftButton, {}, ground);
    EXPECT_FALSE(menu->longPressTimer()->isActive()) << "the press reaches the picture behind the card";
    QTest::mouseRelease(window->view()->viewport(), Qt::LeftButton, {}, ground);
    SettleEventsAndAnimations();
    EXPECT_EQ(menu->infoCard(), card);

    click(card->closeButton());
    ASSERT_TRUE(WaitUntil([menu] { return menu->infoCard() == nullptr; }, 3000)) << "CLOSE takes the card away";
    expectMenuButtons();

    // Pressed and held on the picture, the buttons clear away and come back when let go.
    const QPoint picture = onViewport(menu, QPoint(menu->width() / 2, 30));
    QTest::mousePress(window->view()->viewport(), Qt::LeftButton, {}, picture);
    ASSERT_TRUE(WaitUntil([menu] { return menu->pictureUnobstructed(); }, 3000)) << "the long press clears the buttons";
    EXPECT_FALSE(menu->playButton()->isVisible());
    QTest::mouseRelease(window->view()->viewport(), Qt::LeftButton, {}, picture);
    ASSERT_TRUE(WaitUntil([menu] { return !menu->pictureUnobstructed(); }, 3000)) << "letting go brings them back";
    SettleEventsAndAnimations();
    expectMenuButtons();

    click(menu->introButton());
    ASSERT_NE(menu->infoCard(), nullptr);
    key(Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([menu] { return menu->infoCard() == nullptr; }, 3000)) << "Escape takes the card away";
    expectMenuButtons();
}

// Opened by keys, the About card holds them as the Settings card does: Tab goes round its text,
// Manual, Tutorial and Close, each showing its ring in the window, and never to the menu hidden
// beneath (whose Achievements Return would open over the card); Backtab goes the other way.
// Escape, or Return on Close, takes the card away and gives the keys back to About.
TEST_F(MainMenuWindowTest, TheAboutCardHoldsTheKeysAndGivesThemBackToAbout)
{
    start();
    MainMenuController* menu = window->mainMenu();
    const auto holder = [this] { return windowlook::holdingTheKeys(*window); };
    const auto named = [](const QWidget* w) {
        return w ? std::string(w->metaObject()->className()) + " \"" + w->accessibleName().toStdString() + "\"" : std::string("nothing");
    };
    const auto open = [&]() -> InfoDialogController* {
        menu->introButton()->setFocus(Qt::TabFocusReason);
        windowlook::pressKey(*window, Qt::Key_Return);
        SettleEventsAndAnimations();
        return menu->infoCard();
    };
    InfoDialogController* card = open();
    ASSERT_NE(card, nullptr) << "Return on About opens the card";
    const QList<QWidget*> round{card->webView(), card->manualButton(), card->tutorialButton(), card->closeButton()};
    EXPECT_EQ(holder(), card->webView()) << "the keys come to the card's text, not " << named(holder());

    QList<QWidget*> forth, back;
    for (int step = 0; step < 2 * int(round.size()); ++step) {
        QWidget* on = holder();
        ASSERT_TRUE(on && card->isAncestorOf(on)) << "Tab left the card for " << named(on);
        EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, on)) << named(on) << " shows no ring";
        forth.append(on);
        windowlook::pressKey(*window, Qt::Key_Tab);
    }
    EXPECT_EQ(forth, round + round);
    for (int step = 0; step < int(round.size()); ++step) {
        windowlook::pressKey(*window, Qt::Key_Backtab);
        back.prepend(holder());
    }
    EXPECT_EQ(back, round);
    EXPECT_EQ(menu->findChild<ActionSheet*>(), nullptr) << "a menu of the buttons beneath opened";

    struct Way {
        const char* name;
        QList<Qt::Key> keys;
    };
    const Way ways[] = {{"Escape", {Qt::Key_Escape}}, {"Return on Close", {Qt::Key_Backtab, Qt::Key_Return}}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        if (!menu->infoCard()) card = open();
        ASSERT_NE(card, nullptr);
        for (Qt::Key k : way.keys) windowlook::pressKey(*window, k);
        ASSERT_TRUE(WaitUntil([menu] { return menu->infoCard() == nullptr; }, 3000)) << "the card goes";
        SettleEventsAndAnimations();
        EXPECT_EQ(holder(), menu->introButton()) << "the keys went to " << named(holder());
        EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, menu->introButton()));
    }
}

// Each card over the menu (the settings, the manual, the About card), opened by a click or by
// Return on its button and closed by a click on its Close, by Escape or by Return on its Close,
// gives the keys back to the button that opened it, its ring shown in the window, on the phone
// and the tablet at half as large again. (The settings and the manual gave them to PLAY.)
class MainMenuCardKeysTest : public ProfileWindowFixture {};

TEST_P(MainMenuCardKeysTest, EachCardGivesTheKeysBackToTheButtonThatOpenedIt)
{
    startOnProfile(1.5);
    ASSERT_FALSE(HasFatalFailure());
    MainMenuController* menu = window->mainMenu();
    const auto holder = [this] { return windowlook::holdingTheKeys(*window); };
    const auto named = [](const QWidget* w) {
        return w ? std::string(w->metaObject()->className()) + " \"" + w->accessibleName().toStdString() + "\"" : std::string("nothing");
    };
    struct Card {
        const char* name;
        StandardButton* opener;
        std::function<QWidget*()> up;
        std::function<QAbstractButton*()> close;
    };
    const Card cards[] = {
        {"Settings", menu->settingsButton(), [menu]() -> QWidget* { return menu->controls(); },
         [menu]() -> QAbstractButton* { return menu->controls()->closeButton(); }},
        {"Manual", menu->manualButton(), [menu]() -> QWidget* { return menu->manual(); },
         [menu]() -> QAbstractButton* { return menu->manual()->closeButton(); }},
        {"About", menu->introButton(), [menu]() -> QWidget* { return menu->infoCard(); },
         [menu]() -> QAbstractButton* { return menu->infoCard()->closeButton(); }},
    };
    enum class By { Click, Escape, Return };
    const std::pair<By, By> ways[] = {{By::Click, By::Click}, {By::Return, By::Escape}, {By::Return, By::Return}, {By::Click, By::Escape}};
    const char* const words[] = {"a click", "Escape", "Return"};
    for (const Card& card : cards) {
        for (const auto& [opening, closing] : ways) {
            SCOPED_TRACE(std::string(card.name) + " opened by " + words[int(opening)] + ", closed by " + words[int(closing)]);
            if (opening == By::Click) {
                click(card.opener);
            } else {
                card.opener->setFocus(Qt::TabFocusReason);
                windowlook::pressKey(*window, Qt::Key_Return);
            }
            SettleEventsAndAnimations();
            ASSERT_NE(card.up(), nullptr) << "the card comes up";
            QAbstractButton* close = card.close();
            if (closing == By::Click) {
                click(close);
            } else if (closing == By::Escape) {
                windowlook::pressKey(*window, Qt::Key_Escape);
            } else {
                for (int step = 0; step < 24 && holder() != close; ++step) windowlook::pressKey(*window, Qt::Key_Tab);
                ASSERT_EQ(holder(), close) << "Tab reaches Close; the keys are on " << named(holder());
                windowlook::pressKey(*window, Qt::Key_Return);
            }
            ASSERT_TRUE(WaitUntil([&card] { return card.up() == nullptr; }, 3000)) << "the card goes";
            SettleEventsAndAnimations();
            EXPECT_EQ(holder(), card.opener) << "the keys went to " << named(holder());
            EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, card.opener)) << named(card.opener) << " shows no ring";
        }
    }
}

// Down and Up walk the menu's buttons in the order they are drawn (LINKS at the top, then PLAY
// and the buttons under it, down each column), each showing its ring in the window, with the
// menu's tip up: the tip is no stop of theirs, and coming back as the manual closes it leaves
// the keys on MANUAL, where Down goes on to QUIT. Tab reaches the tip, and Return folds it and
// gives the keys back to the menu. (Down went round in the order the buttons were made, PLAY to
// SETTINGS to MANUAL, and the tip took the keys as it came back.)
TEST_P(MainMenuCardKeysTest, DownAndUpWalkTheButtonsAsDrawnAndTheTipIsNoStopOfTheirs)
{
    ClearTutorialRecords();
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    startOnProfile(1.5);
    ASSERT_FALSE(HasFatalFailure());
    MainMenuController* menu = window->mainMenu();
    Tutorial* tips = Tutorial::sharedTutorial();
    ASSERT_TRUE(WaitUntil([tips] { return tips->currentView() && tips->currentView()->hasArrived(); }, 3000)) << "the menu's tip comes";
    SettleEventsAndAnimations();
    QPointer<TutorialView> tip = tips->currentView();
    const auto holder = [this] { return windowlook::holdingTheKeys(*window); };
    const auto named = [](const QWidget* w) {
        return w ? std::string(w->metaObject()->className()) + " \"" + w->accessibleName().toStdString() + "\"" : std::string("nothing");
    };
    const auto press = [this](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { windowlook::pressKey(*window, k, modifiers); };
    ASSERT_EQ(holder(), menu->playButton()) << "the keys start on PLAY, not on " << named(holder());

    // As drawn: LINKS stands above PLAY; the others go down the column (or down the left column,
    // then the right one, where the short screen has two).
    const std::vector<QWidget*> drawn{menu->linksButton(),        menu->playButton(),   menu->introButton(), menu->settingsButton(),
                                      menu->achievementsButton(), menu->manualButton(), menu->quitButton()};
    for (std::size_t i = 2; i < drawn.size(); ++i) {
        const QRect above(drawn[i - 1]->mapTo(window->root(), QPoint()), drawn[i - 1]->size());
        const QRect here(drawn[i]->mapTo(window->root(), QPoint()), drawn[i]->size());
        const bool nextColumn = here.left() > above.right();
        EXPECT_TRUE(nextColumn || here.top() > above.bottom()) << named(drawn[i]) << " is drawn after " << named(drawn[i - 1]);
    }
    std::string walked = named(holder());
    for (std::size_t i = 2; i < drawn.size(); ++i) {
        press(Qt::Key_Down);
        walked += ", " + named(holder());
        ASSERT_EQ(holder(), drawn[i]) << "Down from PLAY: " << walked;
        EXPECT_TRUE(drawsFocus(drawn[i])) << named(drawn[i]);
        EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, drawn[i])) << named(drawn[i]) << " shows no ring";
    }
    press(Qt::Key_Down);
    EXPECT_EQ(holder(), drawn.back()) << "Down on the last button stays there, not on " << named(holder());
    walked = named(holder());
    for (std::size_t i = drawn.size() - 1; i-- > 0;) {
        press(Qt::Key_Up);
        walked += ", " + named(holder());
        ASSERT_EQ(holder(), drawn[i]) << "Up from QUIT: " << walked;
    }
    press(Qt::Key_Up);
    EXPECT_EQ(holder(), drawn.front()) << "Up on the top button stays there, not on " << named(holder());

    // The manual, opened and closed by keys: the tip comes back and leaves the keys on MANUAL.
    for (int down = 0; down < 5; ++down) press(Qt::Key_Down);
    ASSERT_EQ(holder(), menu->manualButton()) << named(holder());
    press(Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([menu] { return menu->manual() != nullptr; }, 3000)) << "Return on MANUAL opens the manual";
    SettleEventsAndAnimations();
    press(Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([menu] { return menu->manual() == nullptr; }, 3000)) << "Escape closes the manual";
    SettleEventsAndAnimations();
    ASSERT_TRUE(tip && tip->isVisible()) << "the tip is back";
    EXPECT_EQ(holder(), menu->manualButton()) << "the keys are on " << named(holder());
    press(Qt::Key_Down);
    EXPECT_EQ(holder(), menu->quitButton()) << "Down from MANUAL went to " << named(holder());
    press(Qt::Key_Up);
    EXPECT_EQ(holder(), menu->manualButton()) << "Up from QUIT went to " << named(holder());

    // Tab reaches the open tip; Return folds it and the keys are back on a button of the menu,
    // with its ring.
    ASSERT_FALSE(tip->isSmall()) << "the tip stands open again";
    for (int step = 0; step < 24 && holder() != tip; ++step) press(Qt::Key_Tab);
    ASSERT_EQ(holder(), tip.data()) << "Tab reaches the tip; the keys are on " << named(holder());
    press(Qt::Key_Return);
    EXPECT_TRUE(tip->isSmall()) << "Return folds the tip";
    QWidget* back = holder();
    ASSERT_TRUE(back && menu->isAncestorOf(back)) << "the keys went to " << named(back);
    EXPECT_TRUE(windowlook::ringShowsInTheWindow(*window, back)) << named(back) << " shows no ring";

    // Up to the top, Down to PLAY, then Down, Down and Return: the settings.
    for (int up = 0; up < 8; ++up) press(Qt::Key_Up);
    ASSERT_EQ(holder(), menu->linksButton()) << named(holder());
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(holder(), menu->settingsButton()) << named(holder());
    press(Qt::Key_Return);
    ASSERT_NE(menu->controls(), nullptr) << "Return on SETTINGS opens the settings";
    press(Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([menu] { return menu->controls() == nullptr; }, 3000));
    ASSERT_EQ(holder(), menu->settingsButton()) << named(holder());

    ClearTutorialRecords();
}

INSTANTIATE_TEST_SUITE_P(Profiles, MainMenuCardKeysTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

TEST_F(MainMenuWindowTest, TheFirstTipPointsAtTheAboutButton)
{
    // The tips' engine as the program makes it: after the settings' defaults (tips on) are known.
    UserDefaults::standardUserDefaults().registerDefaults(AppDelegate::defaultSettings(false));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    ASSERT_TRUE(Tutorial::sharedTutorial()->enabled()) << "a new player has the tips";
    Log::resetError();
    start();
    MainMenuController* menu = window->mainMenu();
    TutorialCallout* callout = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (callout = window->root()->findChild<TutorialCallout*>()) != nullptr; }, 3000)) << "the first tip shows";
    const QRectF about(menu->introButton()->mapTo(window->root(), QPoint()), menu->introButton()->size());
    EXPECT_TRUE(about.adjusted(-1, -30, 30, 1).contains(callout->pointTo()))
        << callout->pointTo().x() << "," << callout->pointTo().y();
    EXPECT_FALSE(Log::firstErrorMessage().startsWith(QStringLiteral("no element"))) << Log::firstErrorMessage().toStdString();
    // Each of the menu's tips that points names an element the menu answers.
    EXPECT_FALSE(menu->rectForElement(QStringLiteral("Play")).isEmpty());
    EXPECT_FALSE(menu->rectForElement(QStringLiteral("Intro")).isEmpty());
    EXPECT_TRUE(menu->rectForElement(QStringLiteral("Info")).isEmpty());
}

// The About card covers the menu: the menu's tip steps aside while it stands and comes back,
// still unseen, when it goes (by CLOSE, or by Escape, or by way of the manual); only the tip that
// pointed at About has done its work.
TEST_F(MainMenuWindowTest, TheMenusTipStepsAsideForTheAboutCardAndComesBackUnseen)
{
    ClearTutorialRecords();
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    start();
    MainMenuController* menu = window->mainMenu();
    Tutorial* tips = Tutorial::sharedTutorial();
    ASSERT_TRUE(WaitUntil([tips] { return tips->currentID() == QLatin1String("b6"); }, 3000)) << "the tip that points at About";
    click(menu->introButton());
    ASSERT_NE(menu->infoCard(), nullptr);
    EXPECT_FALSE(tips->isShowing());
    EXPECT_TRUE(TutorialFlag(QStringLiteral("b6"))) << "About was found";
    click(menu->infoCard()->closeButton());
    ASSERT_TRUE(WaitUntil([menu] { return menu->infoCard() == nullptr; }, 3000));
    EXPECT_FALSE(tips->isShowing()) << "the pointer to About does not come back";

    for (int visit = 0; visit < 4 && tips->currentID() != QLatin1String("menu2"); ++visit) {
        tips->triggerScreen(screen_MainMenu, 0);
        SettleEventsAndAnimations();
    }
    ASSERT_EQ(tips->currentID(), QStringLiteral("menu2"));
    const QRect stood = tips->currentView()->geometry();
    const auto leave = [&](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_NE(menu->infoCard(), nullptr);
        EXPECT_FALSE(tips->isShowing()) << "the tip stands aside for the card";
        EXPECT_EQ(window->root()->findChildren<TutorialView*>(), QList<TutorialView*>()) << "gone from the window";
        EXPECT_FALSE(TutorialFlag(QStringLiteral("menu2")));
    };
    const auto cameBack = [&](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(WaitUntil([tips] { return tips->currentID() == QLatin1String("menu2"); }, 3000)) << "the tip comes back";
        SettleEventsAndAnimations();
        TutorialView* card = tips->currentView();
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(card->isVisible());
        EXPECT_EQ(card->geometry(), stood);
        EXPECT_LT(differenceFromWindow(card), kSameLook) << "drawn where it stands";
        EXPECT_FALSE(TutorialFlag(QStringLiteral("menu2"))) << "not marked seen";
    };

    click(menu->introButton());
    leave("About, then CLOSE");
    click(menu->infoCard()->closeButton());
    cameBack("About, then CLOSE");

    click(menu->introButton());
    leave("About, then Escape");
    key(Qt::Key_Escape);
    cameBack("About, then Escape");

    click(menu->introButton());
    leave("About, then its manual");
    click(menu->infoCard()->manualButton());
    ASSERT_TRUE(WaitUntil([menu] { return menu->manual() != nullptr; }, 3000));
    EXPECT_FALSE(tips->isShowing()) << "not over the manual";
    key(Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([menu] { return menu->manual() == nullptr; }, 3000));
    cameBack("About, then its manual");
    ClearTutorialRecords();
}

// The menu's tips on the phone and the tablet, in the window at half as large again: each card
// stands clear of every button, and the first one's pointer reaches the About button it speaks
// of without running over another button on its way, nor along or across About's own edge, and
// stops at that edge instead of running across the title.
class MainMenuTipsTest : public AppShellFixture, public ::testing::WithParamInterface<DeviceLayout> {
protected:
    void SetUp() override
    {
        AppShellFixture::SetUp();
        useLayout(GetParam());
    }

    // Where a widget lies in the game's root view.
    QRectF inRoot(const QWidget* widget) const { return QRectF(widget->mapTo(window->root(), QPoint()), widget->size()); }
    void click(const QWidget* widget) { windowlook::click(*window, widget); }

    QList<StandardButton*> buttons() const
    {
        MainMenuController* menu = window->mainMenu();
        return {menu->playButton(), menu->introButton(),  menu->settingsButton(), menu->achievementsButton(),
                menu->manualButton(), menu->quitButton(), menu->linksButton()};
    }

    // The buttons the card lies over, by name.
    QStringList buttonsUnder(const TutorialView* card) const
    {
        QStringList covered;
        for (StandardButton* button : buttons())
            if (button->isVisible() && inRoot(button).intersects(inRoot(card))) covered << button->objectName();
        return covered;
    }
};

TEST_P(MainMenuTipsTest, TheTipsStandClearOfTheButtonsAndTheFirstPointsAtAboutAlone)
{
    // Tips on, as a new player has them (the setting is read when the tips are made).
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    launch(false, {QStringLiteral("varnhol"), QStringLiteral("--layout"), DeviceProfile::profile(GetParam()).name});
    ASSERT_EQ(DeviceProfile::current().layout, GetParam());
    window->resize(window->root()->size() * 3 / 2);
    SettleEventsAndAnimations();
    ASSERT_NEAR(window->view()->scale(), 1.5, 0.02);
    MainMenuController* menu = window->mainMenu();
    Tutorial* tips = Tutorial::sharedTutorial();

    TutorialCallout* callout = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (callout = window->root()->findChild<TutorialCallout*>()) != nullptr; }, 3000))
        << "the first tip's pointer";
    SettleEventsAndAnimations();
    TutorialView* card = tips->currentView();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(tips->currentID(), QStringLiteral("b6"));
    EXPECT_EQ(buttonsUnder(card), QStringList());
    const QStringList covered = CoveredControls(window.get());
    EXPECT_TRUE(covered.isEmpty()) << covered.join(QLatin1Char('\n')).toStdString();
    const QStringList cut = CutTexts(window.get());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    SaveScreenshot(window.get(), QStringLiteral("window-menu-tip-%1").arg(DeviceProfile::current().name));

    // The pointer, from the card's middle to About: beyond the card it crosses no other button.
    const QRectF about = inRoot(menu->introButton());
    const QPointF from = callout->parentWidget()->mapTo(window->root(), callout->origin().toPoint());
    const QPointF to = callout->parentWidget()->mapTo(window->root(), callout->pointTo().toPoint());
    EXPECT_TRUE(about.adjusted(-1, -1, 1, 1).contains(to)) << to.x() << "," << to.y();
    QStringList crossed;
    for (int step = 0; step <= 200; ++step) {
        const QPointF at = from + (to - from) * (step / 200.0);
        if (inRoot(card).contains(at)) continue;
        for (StandardButton* button : buttons())
            if (button != menu->introButton() && inRoot(button).contains(at) && !crossed.contains(button->objectName()))
                crossed << button->objectName();
    }
    EXPECT_EQ(crossed, QStringList());
    // It ends on About's face, and reaches it through a side: where it first meets the button,
    // and where it ends, it stands a fifth of the button's height inside its top and bottom
    // edges (not along the top edge, across a corner or on the border).
    const double band = about.height() / 5;
    const auto clearOfTopAndBottom = [&](QPointF at) { return at.y() >= about.top() + band && at.y() <= about.bottom() - band; };
    EXPECT_TRUE(about.contains(to) && clearOfTopAndBottom(to)) << "ends at " << to.x() << "," << to.y() << " on About at " << about.left()
                                                               << "," << about.top() << " " << about.width() << "x" << about.height();
    for (int step = 0; step <= 400; ++step) {
        const QPointF at = from + (to - from) * (step / 400.0);
        if (inRoot(card).contains(at) || !about.contains(at)) continue;
        EXPECT_TRUE(clearOfTopAndBottom(at)) << "meets About at " << at.x() << "," << at.y() << ", its top at " << about.top();
        break;
    }
    // The line drawn stops where it meets About: none of it runs across the button's title.
    const QPointF tip = callout->parentWidget()->mapTo(window->root(), callout->tip().toPoint());
    EXPECT_TRUE(about.adjusted(-1, -1, 1, 1).contains(tip) && !about.adjusted(2, 2, -2, -2).contains(tip))
        << "the line ends at " << tip.x() << "," << tip.y() << ", not at About's edge";

    // The menu's later tip (on a later showing of the menu) stands clear of the buttons too.
    tips->suppressCardWithID(QStringLiteral("b6"));
    SettleEventsAndAnimations();
    for (int visit = 0; visit < 4 && tips->currentID() != QLatin1String("menu2"); ++visit) {
        tips->triggerScreen(screen_MainMenu, 0);
        SettleEventsAndAnimations();
    }
    ASSERT_EQ(tips->currentID(), QStringLiteral("menu2"));
    TutorialView* later = tips->currentView();
    ASSERT_NE(later, nullptr);
    ASSERT_TRUE(window->root()->isAncestorOf(later)) << (later->parentWidget() ? later->parentWidget()->metaObject()->className() : "no parent");
    EXPECT_EQ(buttonsUnder(later), QStringList());
}

// The manual opened from the menu while the menu's first tip is up: the card stands anew over the
// manual, lying over none of its words and not on its Close (it stayed where the menu had put it,
// over the manual's text, and touched Close), or folds to its " ? "; once the manual goes, a card
// folded for it opens again.
TEST_P(MainMenuTipsTest, TheMenusTipMakesWayForTheManual)
{
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("enableTutorial"));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    launch(false, {QStringLiteral("varnhol"), QStringLiteral("--layout"), DeviceProfile::profile(GetParam()).name});
    window->resize(window->root()->size() * 3 / 2);
    SettleEventsAndAnimations();
    MainMenuController* menu = window->mainMenu();
    Tutorial* tips = Tutorial::sharedTutorial();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tips->currentView() && tips->currentView()->hasArrived(); }, 3000)) << "the first tip comes";
    SettleEventsAndAnimations();
    TutorialView* card = tips->currentView();
    ASSERT_FALSE(card->isSmall()) << "the first tip comes open";
    click(menu->manualButton());
    SettleEventsAndAnimations();
    ManualDialogController* manual = menu->manual();
    ASSERT_NE(manual, nullptr);
    ASSERT_EQ(tips->currentView(), card);
    // The manual's text and its contents are views full of words, and Close its control: the open
    // card lies over none of them; the " ? ", where the manual leaves it no place off them, stands
    // in the gap between them (its middle on none), off Close.
    QStringList under = UnderCover(window.get(), card, 3);
    const QRectF at = inRoot(card).adjusted(-3, -3, 3, 3);
    for (QWidget* part : {static_cast<QWidget*>(manual->webView()), static_cast<QWidget*>(manual->tocView())})
        if (part->isVisible() && (card->isSmall() ? inRoot(part).contains(at.center()) : at.intersects(inRoot(part))))
            under << QString::fromLatin1(part->metaObject()->className());
    if (at.intersects(inRoot(manual->closeButton()))) under << QStringLiteral("Close");
    if (!under.isEmpty()) SaveScreenshot(window.get(), QStringLiteral("window-menu-tip-over-manual-%1").arg(DeviceProfile::current().name));
    EXPECT_EQ(under.join(QLatin1Char('\n')).toStdString(), "") << (card->isSmall() ? "the \" ? \"" : "the open card") << " covers them";
    const bool folded = card->isSmall();
    click(manual->closeButton());
    SettleEventsAndAnimations();
    ASSERT_EQ(menu->manual(), nullptr) << "Close closes the manual";
    if (folded) {
        EXPECT_FALSE(card->isSmall()) << "the card folded for the manual stays folded once it has gone";
    }
    EXPECT_EQ(buttonsUnder(card), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Profiles, MainMenuTipsTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

// The saved-games chooser opened by a click on PLAY in the window at half as large again, on the
// phone and the tablet, with more games than its panel shows: its scroll bar stands at the list's
// side, and at the top, midway and at the end of the list every section header keeps clear of
// it by at least the bar's width (on the phone the bar was drawn against and over the headers'
// right ends); the window draws each header where it is.
class ChooserWindowTest : public ProfileWindowFixture {};

TEST_P(ChooserWindowTest, TheScrollBarStandsBesideTheSectionHeaders)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 9; ++i) describedSlot(QStringLiteral("Galdric"), QStringLiteral("Clan %1").arg(i + 1), 0, now.addDays(-i));
    describedSlot(QStringLiteral("GaldricTrainer"), QStringLiteral("Pupils"), 0, now);
    startOnProfile(1.5);
    ASSERT_FALSE(HasFatalFailure());
    click(window->mainMenu()->playButton());
    ChooseGameController* chooser = window->mainMenu()->chooser();
    ASSERT_NE(chooser, nullptr) << "PLAY opens the chooser";
    SettleEventsAndAnimations();
    QScrollArea* list = chooser->gameList();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible() && bar->maximum() > 0) << "the list scrolls";
    const auto inRoot = [this](const QWidget* w) { return QRect(w->mapTo(window->root(), QPoint()), w->size()); };
    const QRect barAt = inRoot(bar), listAt = inRoot(list);
    EXPECT_LE(listAt.right() - barAt.right(), 2) << "the bar at the list's side";
    for (const int value : {0, bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(value);
        SettleEventsAndAnimations();
        int seen = 0;
        for (QLabel* header : chooser->sectionHeaders()) {
            if (header->visibleRegion().isEmpty()) continue;
            ++seen;
            const QRect at = inRoot(header) & inRoot(list->viewport());
            EXPECT_GE(barAt.left() - at.right() - 1, ScrollBarStyle::thickness())
                << header->text().toStdString() << " at " << at.x() << "-" << at.right() << " runs up to or under the bar at " << barAt.x() << "-"
                << barAt.right() << ", scrolled to " << value;
            EXPECT_LT(windowlook::differenceFromWindow(*window, header), windowlook::kSameLook) << header->text().toStdString();
        }
        if (value == 0) EXPECT_GT(seen, 0) << "a header shows at the list's top";
    }
    SaveScreenshot(window.get(), QStringLiteral("window-chooser-scrolled-%1").arg(DeviceProfile::current().name));
}

INSTANTIATE_TEST_SUITE_P(Profiles, ChooserWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return DeviceProfile::profile(info.param).name.toStdString(); });

// The hills behind the menu roll without a notch: where two hills met in a sharp valley, the
// range behind showed through as a small triangle under the buttons, like the pointer of a
// balloon that is not there. Measured on each range's outline at the phone's and the tablet's
// size: the height of the ground in every column (from its antialiased coverage), and the turn
// of the skyline over three columns either side, which a corner makes large and a rounded
// valley leaves small.
TEST(MainMenuArt, TheHillsBehindTheMenuRollWithoutNotches)
{
    for (const QSize size : {QSize(812, 375), QSize(1024, 768)}) {
        for (int range = 0; range < 3; ++range) {
            QImage ground(size, QImage::Format_ARGB32_Premultiplied);
            ground.fill(Qt::transparent);
            QPainter painter(&ground);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(MenuArt::hillRange(QRectF(QPointF(), QSizeF(size)), range), Qt::black);
            painter.end();
            std::vector<double> height(size_t(size.width()), 0.0);
            for (int x = 0; x < size.width(); ++x)
                for (int y = 0; y < size.height(); ++y) height[size_t(x)] += qAlpha(ground.pixel(x, y)) / 255.0;
            double sharpest = 0;
            int at = 0;
            for (int x = 3; x + 3 < size.width(); ++x) {
                const double turn = std::abs(height[size_t(x - 3)] - 2 * height[size_t(x)] + height[size_t(x + 3)]);
                if (turn > sharpest) sharpest = turn, at = x;
            }
            EXPECT_LT(sharpest, 1.2) << size.width() << "x" << size.height() << " range " << range << " turns sharply at x " << at;
        }
    }
}

// Play's title pulses in one of its two colours and comes back to its own: every two seconds,
// every second once a tip points at Play.
TEST_F(MainMenuWindowTest, PlaysTitlePulsesFasterWhenATipPointsAtIt)
{
    start();
    MainMenuController* menu = window->mainMenu();
    StandardButton* play = menu->playButton();
    const QColor resting = play->titleColor(ControlButton::Normal);
    ASSERT_TRUE(menu->playTimer()->isActive());
    EXPECT_EQ(menu->playTimer()->interval(), 2000);
    EXPECT_FALSE(menu->playFocused());
    const QList<QColor> pulses{QColor(0x02, 0x6C, 0xA0), QColor(0xDE, 0x5E, 0x19)};
    ASSERT_TRUE(WaitUntil([&] { return pulses.contains(play->titleColor(ControlButton::Normal)); }, 3000)) << "Play's title pulses";
    ASSERT_TRUE(WaitUntil([&] { return play->titleColor(ControlButton::Normal) == resting; }, 3000)) << "and comes back to its own colour";
    EXPECT_TRUE(menu->playTimer()->isActive()) << "the next pulse is on its way";

    EXPECT_FALSE(menu->rectForElement(QStringLiteral("Play")).isEmpty());
    EXPECT_TRUE(menu->playFocused());
    ASSERT_TRUE(WaitUntil([&] { return pulses.contains(play->titleColor(ControlButton::Normal)); }, 3000)) << "Play's title pulses";
    ASSERT_TRUE(WaitUntil([&] { return play->titleColor(ControlButton::Normal) == resting; }, 3000)) << "and comes back to its own colour";
    EXPECT_EQ(menu->playTimer()->interval(), 1000);
}

TEST_F(MainMenuWindowTest, TheManualShowsItsPagesAndEscapeClosesIt)
{
    start();
    MainMenuController* menu = window->mainMenu();
    click(menu->manualButton());
    ManualDialogController* manual = menu->manual();
    ASSERT_NE(manual, nullptr);
    EXPECT_FALSE(manual->webView()->toPlainText().trimmed().isEmpty()) << "the manual's text";
    EXPECT_FALSE(manual->tocView()->toPlainText().trimmed().isEmpty()) << "its contents";
    EXPECT_LT(differenceFromWindow(manual->webView()), kSameLook);
    key(Qt::Key_Escape);
    EXPECT_EQ(menu->manual(), nullptr);
    expectMenuButtons();

    // In a game, the manual over the game screen closes by Escape too. It is opened while the
    // new game's first page is still coming in: the page's arrival leaves the keys with the
    // manual, so that Return or Space meant for it answer nothing hidden behind it.
    pressNewGame(7);
    ASSERT_TRUE(WaitUntil([this] { return window->gameScreen() != nullptr; })) << "the new game opens the game screen";
    window->gameScreen()->showManual(true, QString());
    SettleEventsAndAnimations();
    auto* inGame = window->gameScreen()->findChild<ManualDialogController*>();
    ASSERT_NE(inGame, nullptr);
    ASSERT_TRUE(inGame->isVisible());
    EXPECT_FALSE(inGame->webView()->toPlainText().trimmed().isEmpty());
    QWidget* keys = window->root()->window()->focusWidget();
    EXPECT_TRUE(keys && inGame->isAncestorOf(keys)) << "the keys are the manual's, not "
                                                    << (keys ? keys->metaObject()->className() : "nobody's");
    key(Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([this] {
        auto* manual = window->gameScreen()->findChild<ManualDialogController*>();
        return !manual || !manual->isVisible();
    }, 3000)) << "Escape closes the manual over the game";
}

}  // namespace
