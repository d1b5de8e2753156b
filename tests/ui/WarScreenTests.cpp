// The War screen and its two dialogs on a started game of the sample chapter: the screen's
// warrior figures, their spoken forms and the column captions by screen width, the raid lists and
// the balloon of a raid's clan, the buttons that open the dialogs; the warriors dialog's maximum,
// recruiting and dismissing, each changing the clan once and reported by the war leader (or the
// chief when there is none); the fortify dialog's cost with the Builder blessing, its build that
// ends the turn and the warning it answers; with screenshots on two profiles.
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "ScreenPlayer.h"
#include "UiHarness.h"
#include "WaitUntil.h"

#include "game/Concern.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "model/PersonTypes.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/WarDecisions.h"
#include "script/ScriptTypes.h"
#include "ui/dialogs/FortifyDialogController.h"
#include "ui/dialogs/ResultsOverlay.h"
#include "ui/dialogs/WarriorsDialogController.h"
#include "ui/screens/ClanScreenController.h"
#include "ui/screens/ManagementController.h"
#include "ui/screens/ManagementMenuController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/VellumController.h"
#include "ui/screens/WarScreenController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FortificationDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/RaidDataSource.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"

#include <QListView>
#include <QTest>

namespace {

class WarScreenTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        screen.reset();
        MapMaker::resetForTesting();
        GameScreenFixture::TearDown();
    }
    // The screen of that number reached on an open game screen as the player reaches it: the
    // Clan and War screens by their tabs in the side menu (on the phone, the HUD's Menu first), its dialogs by
    // the War screen's buttons.
    template <typename T>
    T* show(int screenNumber)
    {
        const auto press = [](QAbstractButton* button) {
            EXPECT_TRUE(button && button->isVisible() && button->isEnabled()) << (button ? button->objectName().toStdString() : "no button");
            if (!button || !button->isVisible()) return;
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
        };
        if (screenNumber == screen_War || screenNumber == screen_Clan) {
            if (GameController::sharedController().currentScreen() != screenNumber) {
                ManagementMenuController* menu = screen->sideMenu();
                if (!menu) {
                    press(screen->guidance()->menuButton());
                    menu = installed<ManagementMenuController>();
                }
                EXPECT_NE(menu, nullptr) << "a menu with the screen's tab";
                if (!menu) return nullptr;
                press(menu->buttonForScreen(screenNumber));
                // On the big layouts the seat that speaks on arrival does so a moment after the
                // screen has come in; its remark closes any balloon opened before it.
                if (auto* arrived = installed<ManagementController>(); GameUI::bigLayout() && arrived && arrived->arrivalAdvisor() > 0) {
                    EXPECT_TRUE(WaitUntil([arrived] { return arrived->adviceSeat() > 0; })) << "the arrival's remark";
                }
                settle();
            }
            return installed<T>();
        }
        auto* war = show<WarScreenController>(screen_War);
        EXPECT_NE(war, nullptr);
        if (!war) return nullptr;
        EXPECT_TRUE(screenNumber == screen_Warriors || screenNumber == screen_Fortify) << screenNumber;
        press(screenNumber == screen_Warriors ? war->adjustWarriorsButton() : war->fortificationsButton());
        return installed<T>();
    }
    // A game at a management turn with the War screen up.
    WarScreenController* openWar(quint32 seed)
    {
        startGame(seed, 2);
        open();
        return show<WarScreenController>(screen_War);
    }
    // Puts the clan at `warriors` warriors and `goods` goods, scant beside a median of 60, so
    // that the rule leaves room for 21 more.
    static void scantClan(PlayerClan& us, int warriors, int goods)
    {
        Game::setVariableToInteger(QStringLiteral("medianWarriorsPerClan"), 60);
        us.setWarriors(warriors);
        us.setGoods(goods);
        ASSERT_EQ(us.maxPossibleWarriors() - warriors, 21);
    }
    ResultsOverlay* overlay() const { return qobject_cast<ResultsOverlay*>(screen->modalView()); }
    // Closes the results and plays what the turn brings to the next management turn.
    void closeResultsAndPlayOn()
    {
        ResultsOverlay* results = overlay();
        ASSERT_NE(results, nullptr);
        ASSERT_NE(results->closeButton(), nullptr);
        QTest::mouseClick(results->closeButton(), Qt::LeftButton);
        settle();
        screenplayer::finishWhatShows([] { settle(); });
    }
};

// The spoken form of a row of warriors: the healthy count with its word, then the away, sick
// and wounded when there are any.
TEST(WarScreenAccessibility, SpokenFormsOfTheWarriorRows)
{
    struct Case {
        int healthy, away, sick, wounded;
        const char* spoken;
    };
    const Case cases[] = {
        {1, 0, 0, 0, "1 Sword"},
        {0, 0, 0, 0, "0 Swords"},
        {12, 3, 0, 1, "12 Swords, 3 away, 1 wounded"},
        {2, 0, 4, 0, "2 Swords, 4 sick"},
        {7, 1, 2, 3, "7 Swords, 1 away, 2 sick, 3 wounded"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WarScreenAccessibility::healthyText(c.healthy, c.away, c.sick, c.wounded, QStringLiteral("Swords"), QStringLiteral("Sword")),
                  QLatin1String(c.spoken));
}

// The screen's figures come from the player clan: the healthy elite with those away, sick and
// wounded; the regulars the clan can muster with the commoners' sick and wounded shares scaled
// to the muster. The captions shorten on narrow screens.
TEST_F(WarScreenTest, TheWarriorFiguresAndTheCaptionsByWidth)
{
    startGame(471, 2);
    // The clan's people at counts of the test's own: 300 healthy commoners with 30 sick, 40
    // nobles, 20 Swords with 3 sick and 2 wounded, its named people away from home (so no
    // leader counts among the nobles); the sample chapter has no fighting women.
    PlayerClan& us = *PlayerClan::playerClan();
    const int counts[][kHealthSlots] = {{300, 0, 30, 0}, {40, 0, 0, 0}, {0, 0, 0, 0}, {20, 0, 3, 2}};
    for (int estate : {estate_Commoners, estate_Nobles, estate_Thralls, estate_Warriors})
        for (int slot = 0; slot < kHealthSlots; ++slot) us.setEstateSlot(estate, slot, counts[estate][slot]);
    for (KeyValueCoding* p : us.leadersOfType(kLeadersInClanOrGone).playerClanPersonArray())
        if (auto* person = dynamic_cast<Person*>(p); person && person->isHome()) person->setLocation(loc_Away);
    ASSERT_EQ(us.fyrdwomen(), 0);
    ASSERT_EQ(us.warriorsAwayOnMissions(), 0);
    open();
    auto* war = show<WarScreenController>(screen_War);
    ASSERT_NE(war, nullptr) << "the War screen replaces the placeholder";
    EXPECT_EQ(war->eliteWarriors()->text(), QStringLiteral("20"));
    EXPECT_EQ(war->eliteWarriors()->accessibleName(), QStringLiteral("20 Swords, 3 sick, 2 wounded"));
    // The muster: 0.8 of half the healthy nobles and half the healthy commoners, (20 + 150) × 0.8;
    // its sick the commoners' sick share of it, 136 / 300 × 30 = 13.6.
    EXPECT_EQ(war->regularWarriors()->text(), QStringLiteral("136"));
    EXPECT_EQ(war->regularWarriorsSick()->text(), QStringLiteral("13"));
    EXPECT_EQ(war->regularWarriorsWounded()->text(), QString());
    EXPECT_EQ(war->regularWarriors()->accessibleName(), QStringLiteral("136 Bows, 13 sick"));
    EXPECT_EQ(war->firstAccessibleElement(), war->regularWarriors());

    // The captions by the screen's width: the tablet keeps the full words.
    EXPECT_EQ(war->woundedCaption()->text(), QStringLiteral("Wounded"));
    struct Case {
        double width;
        const char* away;
        const char* sick;
        const char* wounded;
    };
    for (const Case& c : {Case{320, "A", "S", "W"}, Case{480, "A", "S", "W"}, Case{481, "Away", "Sick", "Wound"},
                          Case{568, "Away", "Sick", "Wound"}, Case{569, "Away", "Sick", "Wounded"}, Case{1024, "Away", "Sick", "Wounded"}}) {
        SCOPED_TRACE(c.width);
        war->applyColumnCaptions(c.width);
        EXPECT_EQ(war->absentCaption()->text(), QLatin1String(c.away));
        EXPECT_EQ(war->sickCaption()->text(), QLatin1String(c.sick));
        EXPECT_EQ(war->woundedCaption()->text(), QLatin1String(c.wounded));
    }

    // A clan without commoners has no sick or wounded regulars; the figures are read when the
    // screen is made.
    us.setCommoners(0);
    ASSERT_NE(show<ClanScreenController>(screen_Clan), nullptr);
    war = show<WarScreenController>(screen_War);
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->regularWarriorsSick()->text(), QString());
    EXPECT_EQ(war->regularWarriorsWounded()->text(), QString());
}

// The raids by the clan list the latest seven; a tap on a row opens the raided clan's balloon, a
// second tap on the same row closes it and clears the selection. The works built are listed and
// cannot be selected.
TEST_F(WarScreenTest, TheRaidListsAndTheirBalloons)
{
    startGame(472, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    const QList<Clan*> others = us.clansDebuted();
    ASSERT_FALSE(others.isEmpty());
    for (int i = 0; i < 9; ++i) us.raided(others[i % others.size()]->index(), -4, i % 2 ? 1 : -1, 0);
    us.buildFortification(1);
    open();
    auto* war = show<WarScreenController>(screen_War);
    ASSERT_NE(war, nullptr);
    EXPECT_EQ(war->raidedDataSource()->count(), 7) << "the latest seven of nine";
    EXPECT_EQ(war->raidedByDataSource()->count(), qMin<qsizetype>(7, us.raiders().size()));
    EXPECT_EQ(war->fortDataSource()->count(), 1);
    EXPECT_EQ(war->fortifications()->selectionMode(), QAbstractItemView::NoSelection);

    QListView* list = war->raidedClans();
    const QPoint row = list->visualRect(war->raidedDataSource()->index(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    settle();
    ASSERT_NE(war->explanation(), nullptr) << "the raided clan's balloon";
    EXPECT_TRUE(war->explanation()->isVisible());
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1) << "the balloon's own notification keeps the row selected";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    settle();
    EXPECT_TRUE(war->explanation() == nullptr || !war->explanation()->isVisible()) << "a second tap closes the balloon";
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());

    // Another balloon closing clears the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
    settle();
    GameUI::hideAllDescriptions();
    settle();
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
}

// Each button opens its dialog through the game screen; the raid dialogs open under their own
// numbers, whether their screens are written yet or not.
TEST_F(WarScreenTest, TheButtonsOpenTheDialogs)
{
    ASSERT_NE(openWar(473), nullptr);
    // The screen comes back as a new one after each dialog: its buttons are looked up each time.
    const struct {
        StandardButton* (WarScreenController::*button)() const;
        int screen;
    } buttons[] = {{&WarScreenController::adjustWarriorsButton, screen_Warriors},
                   {&WarScreenController::fortificationsButton, screen_Fortify},
                   {&WarScreenController::raidButton, screen_Raid},
                   {&WarScreenController::herdRaidButton, screen_CattleRaid}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.screen);
        auto* war = installed<WarScreenController>();
        ASSERT_NE(war, nullptr) << "the War screen is up";
        StandardButton* button = (war->*b.button)();
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        BaseController* shown = screen->installedScreen();
        if (auto* vellum = qobject_cast<VellumController*>(shown)) shown = vellum->interior();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->screenIndex(), b.screen);
        closeDialog();
    }
    EXPECT_NE(installed<WarScreenController>(), nullptr);
}

// The slider's maximum: room for what the clan can keep, as far as its goods pay at 3 a recruit
// (4 with gifts); with no goods there is no room to recruit.
TEST_F(WarScreenTest, TheWarriorsMaximum)
{
    startGame(474, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    scantClan(us, 10, 30);
    open();
    auto* dialog = show<WarriorsDialogController>(screen_Warriors);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->slider()->value(), 10) << "opens at the present number";
    EXPECT_EQ(dialog->slider()->maximumValue(), 20);
    EXPECT_TRUE(dialog->recruitFromClan()->isSelected());
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
    dialog->slider()->setValue(15);
    ASSERT_TRUE(dialog->offerGifts()->isEnabled());
    QTest::mouseClick(dialog->offerGifts(), Qt::LeftButton);
    EXPECT_TRUE(dialog->offerGifts()->isSelected());
    EXPECT_EQ(dialog->slider()->maximumValue(), 17) << "gifts cost a good more each";
    EXPECT_EQ(dialog->slider()->value(), 15);
    QTest::mouseClick(dialog->offerGifts(), Qt::LeftButton);
    EXPECT_EQ(dialog->slider()->maximumValue(), 20);
    EXPECT_EQ(WarDecisions::mostWarriors(us, false), 20);
    EXPECT_EQ(WarDecisions::mostWarriors(us, true), 17);
    us.setGoods(0);
    EXPECT_EQ(WarDecisions::mostWarriors(us, false), 10) << "no goods, no recruits";
}

// Above the present number the dialog recruits, below it it dismisses, at it there is nothing
// to do; recruiting needs a way to recruit.
TEST_F(WarScreenTest, TheWarriorsDialogsOptionsFollowTheSlider)
{
    startGame(475, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    scantClan(us, 10, 30);
    open();
    auto* dialog = show<WarriorsDialogController>(screen_Warriors);
    ASSERT_NE(dialog, nullptr);
    struct Case {
        int value;
        bool action;
        const char* title;
        bool recruitOptions;
        bool severance;
    };
    for (const Case& c : {Case{14, true, "Recruit", true, false}, Case{6, true, "Dismiss", false, true}, Case{10, false, nullptr, false, false}}) {
        SCOPED_TRACE(c.value);
        dialog->slider()->setValue(c.value);
        EXPECT_EQ(dialog->actionButton()->isEnabled(), c.action);
        if (c.title) {
            EXPECT_EQ(dialog->actionButton()->title(ControlButton::Normal), QLatin1String(c.title));
            EXPECT_EQ(dialog->actionButton()->accessibleName(), QLatin1String(c.title)) << "a screen reader hears the title";
        }
        for (Checkbox* box : {dialog->recruitFromClan(), dialog->recruitOutside(), dialog->offerGifts()})
            EXPECT_EQ(box->isEnabled(), c.recruitOptions);
        EXPECT_EQ(dialog->severancePay()->isEnabled(), c.severance);
    }
    dialog->slider()->setValue(14);
    QTest::mouseClick(dialog->recruitFromClan(), Qt::LeftButton);
    EXPECT_FALSE(dialog->recruitFromClan()->isSelected());
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "no way to recruit";
    QTest::mouseClick(dialog->recruitOutside(), Qt::LeftButton);
    EXPECT_TRUE(dialog->actionButton()->isEnabled()) << "hiring from outside";
    EXPECT_EQ(us.warriors(), 10) << "moving the slider changes nothing";
}

// Recruiting from the clan makes one change: the recruits come from the commoners and cost 3
// goods each; the war leader reports it, and the turn ends only when the report is closed. A
// second tap changes nothing more.
TEST_F(WarScreenTest, RecruitingChangesTheClanOnceAndTheReportEndsTheTurn)
{
    Game& game = startGame(476, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    scantClan(us, 10, 30);
    open();
    auto* dialog = show<WarriorsDialogController>(screen_Warriors);
    ASSERT_NE(dialog, nullptr);
    const int commoners = us.commoners();
    const int time = game.time();
    const Person* speaker = WarDecisions::warriorsSpeaker(us);
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(speaker->index(), us.warLeader());
    dialog->slider()->setValue(14);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    settle();
    const int raised = us.warriors() - 10;
    EXPECT_GE(raised, 1);
    EXPECT_LE(raised, 4);
    EXPECT_EQ(us.commoners(), commoners - raised) << "the recruits come from the clan";
    EXPECT_EQ(us.goods(), 30 - 3 * raised) << "paid once";
    ResultsOverlay* results = overlay();
    ASSERT_NE(results, nullptr) << "the report";
    EXPECT_EQ(results->speakerIndex(), speaker->index());
    EXPECT_FALSE(results->result()->text().isEmpty());
    EXPECT_EQ(game.time(), time) << "the turn waits for the report";
    closeResultsAndPlayOn();
    EXPECT_EQ(game.time(), time + 1) << "one turn";
}

// Dismissing sets the warriors to the slider's number; with severance pay each departing
// warrior takes a good.
TEST_F(WarScreenTest, DismissingWithSeverancePay)
{
    Game& game = startGame(477, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    scantClan(us, 10, 30);
    open();
    auto* dialog = show<WarriorsDialogController>(screen_Warriors);
    ASSERT_NE(dialog, nullptr);
    const int time = game.time();
    dialog->slider()->setValue(7);
    QTest::mouseClick(dialog->severancePay(), Qt::LeftButton);
    ASSERT_TRUE(dialog->severancePay()->isSelected());
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(us.warriors(), 7);
    EXPECT_EQ(us.goods(), 27);
    ResultsOverlay* results = overlay();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->result()->text().startsWith(QStringLiteral("We dismissed 3 ")));
    closeResultsAndPlayOn();
    EXPECT_EQ(game.time(), time + 1);
}

// With nobody at home to lead the warriors, the chief reports the change (the report no longer
// asks the clan for a person it does not have).
TEST_F(WarScreenTest, WithoutAWarLeaderTheChiefReports)
{
    startGame(478, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    scantClan(us, 10, 30);
    QList<std::pair<Person*, int>> away;
    for (Person* person : us.leaders()) {
        away.append({person, person->location()});
        person->setLocation(loc_Away);
    }
    ASSERT_LT(us.warLeader(), 1) << "no war leader";
    const Person* chief = us.findPerson(us.chief());
    ASSERT_NE(chief, nullptr);
    EXPECT_EQ(WarDecisions::warriorsSpeaker(us), chief);
    open();
    auto* dialog = show<WarriorsDialogController>(screen_Warriors);
    ASSERT_NE(dialog, nullptr);
    dialog->slider()->setValue(8);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(us.warriors(), 8);
    ResultsOverlay* results = overlay();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->speakerIndex(), chief->index());
    for (const auto& [person, location] : away) person->setLocation(location);
}

// The fortify dialog opens with an empty cost line and a disabled button; a work picked shows
// its cost (an eighth less with the Builder blessing) and can be built when the goods reach it.
// Building it pays the cost and ends the turn. Opening the dialog answers the warning that a
// work was destroyed.
TEST_F(WarScreenTest, FortifyingWithTheBuilderDiscount)
{
    Game& game = startGame(479, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setFortifications(0);
    const int index = game.indexOfBlessing(QStringLiteral("Builder"));
    ASSERT_GE(index, 0);
    us.setBlessingLevel(index, 1);
    ASSERT_TRUE(us.blessingActive(QStringLiteral("Builder")));
    us.addConcern(Concern::concernWithID(WarDecisions::kFortDestroyedWarning));
    ASSERT_TRUE(us.haveConcern(WarDecisions::kFortDestroyedWarning));
    us.setGoods(17);
    open();
    auto* dialog = show<FortifyDialogController>(screen_Fortify);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(us.haveConcern(WarDecisions::kFortDestroyedWarning)) << "seeing the dialog answers the warning";
    // The cost shows for a chosen work alone (the list that holds the keys has its ringed row
    // chosen).
    const bool chosen = !dialog->buildable()->selectionModel()->selectedRows().isEmpty();
    EXPECT_EQ(dialog->cost()->text().isEmpty(), !chosen) << dialog->cost()->text().toStdString();
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
    ASSERT_GE(dialog->buildDataSource()->count(), 1);
    EXPECT_EQ(dialog->fortDataSource()->count(), 0);

    // The palisade costs 20 goods, 18 with the blessing.
    const auto choosePalisade = [&dialog] {
        QListView* list = dialog->buildable();
        int row = -1;
        for (int r = 0; r < dialog->buildDataSource()->count(); ++r)
            if (dialog->buildDataSource()->dataForRow(r).toMap().value(QStringLiteral("fort")).toInt() == 1) row = r;
        ASSERT_GE(row, 0) << "the palisade can be built";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(dialog->buildDataSource()->index(row)).center());
        settle();
        EXPECT_EQ(dialog->selectedFort(), 1);
        EXPECT_EQ(dialog->cost()->text(), QStringLiteral("Cost: 18 goods"));
    };
    choosePalisade();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "17 goods are too few";
    // With a good more, the dialog closed and opened again offers the build.
    closeDialog();
    us.setGoods(18);
    dialog = show<FortifyDialogController>(screen_Fortify);
    ASSERT_NE(dialog, nullptr);
    choosePalisade();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(dialog->actionButton()->isEnabled());
    const int time = game.time();
    // What the build left, told to the screens before the turn goes on.
    QList<int> goodsWhenTold;
    const auto token = NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kUpdateUINotification), [&](const Notification& n) {
        if (n.object == dialog) goodsWhenTold.append(us.goods());
    });
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    NotificationCenter::defaultCenter().removeObserver(token);
    settle();
    EXPECT_EQ(us.fortifications() & 1, 1) << "the palisade stands";
    EXPECT_EQ(goodsWhenTold, QList<int>{0}) << "paid once, with the discount";
    screenplayer::finishWhatShows([] { settle(); });
    EXPECT_EQ(game.time(), time + 1) << "one turn";

    // Without the blessing the full cost.
    us.setBlessingLevel(index, 0);
    EXPECT_EQ(WarDecisions::fortificationCost(us, 1), 20);
}

// A clan that has built every work sees one unselectable row saying so, and cannot build;
// cancelling the dialog builds nothing and ends no turn.
TEST_F(WarScreenTest, NothingLeftToFortify)
{
    Game& game = startGame(480, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setFortifications(0x7f);
    us.setGoods(500);
    open();
    show<WarScreenController>(screen_War);
    auto* dialog = show<FortifyDialogController>(screen_Fortify);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->buildable()->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(dialog->buildDataSource()->count(), 1) << "the row that says all are built";
    EXPECT_EQ(dialog->selectedFort(), 0);
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
    const int time = game.time();
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(game.time(), time);
    EXPECT_EQ(us.goods(), 500);
    EXPECT_NE(installed<WarScreenController>(), nullptr);
}

// The War screen, the warriors dialog recruiting, its report and the fortify dialog with a
// work chosen, on the tablet and the phone, for people to look at.
TEST_F(WarScreenTest, ScreenshotsOfTheWarScreenAndItsDialogs)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        startGame(481, 2);
        PlayerClan& us = *PlayerClan::playerClan();
        const QList<Clan*> others = us.clansDebuted();
        for (int i = 0; i < others.size() && i < 4; ++i) us.raided(others[i]->index(), i == 2 ? -9 : -4, i % 2 ? -1 : 1, 0);
        us.setFortifications(1 | FortificationDataSource::kHillfort);
        open();
        ASSERT_NE(show<WarScreenController>(screen_War), nullptr);
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("War-Screen-%1").arg(profile));

        auto* warriors = show<WarriorsDialogController>(screen_Warriors);
        ASSERT_NE(warriors, nullptr);
        warriors->slider()->setValue(std::min(warriors->slider()->maximumValue(), us.warriors() + 2));
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("War-Warriors-%1").arg(profile));
        QTest::mouseClick(warriors->actionButton(), Qt::LeftButton);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("War-WarriorsReport-%1").arg(profile));
        closeResultsAndPlayOn();

        // The hillfort stands; the palisade is to be built.
        us.setFortifications(FortificationDataSource::kHillfort);
        auto* fortify = show<FortifyDialogController>(screen_Fortify);
        ASSERT_NE(fortify, nullptr);
        if (fortify->buildDataSource()->count() > 0 && fortify->buildable()->selectionMode() != QAbstractItemView::NoSelection)
            QTest::mouseClick(fortify->buildable()->viewport(), Qt::LeftButton, {},
                              fortify->buildable()->visualRect(fortify->buildDataSource()->index(0)).center());
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("War-Fortify-%1").arg(profile));
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

}  // namespace
