// The caravan dialog on a started game of the sample chapter: the goal bits a choice of trades
// makes (the route alone, herds sold only above 100, horses traded only with a clan that keeps
// them), the boxes the clan can honour and the pairs that exclude each other, the route option
// by the chosen clan, the treasure boxes, when the send button may be pressed, and a caravan
// sent from the screen changing the game once and ending the turn; with screenshots on two
// profiles.
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"
#include "UiHarness.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Mission.h"
#include "game/TreasureList.h"
#include "model/Clan.h"
#include "platform/UserDefaults.h"
#include "playerclan/CaravanDecisions.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "ui/dialogs/CaravanDialogController.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/VellumController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/CrossDissolve.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/SegmentHolder.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/TreasureDataSource.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialCard.h"
#include "ui/tutorial/TutorialView.h"

#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class CaravanDialogTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        screen.reset();
        MapMaker::resetForTesting();
        GameScreenFixture::TearDown();
    }
    // The caravan dialog opened for `target` (the clan the scripts' "otherClan" holds).
    CaravanDialogController* openFor(Clan* target)
    {
        Game::setVariableToClan(QStringLiteral("otherClan"), target);
        if (!screen) open();
        screen->showManagementScreen(screen_Caravan, false);
        settle();
        BaseController* up = screen->installedScreen();
        if (auto* vellum = qobject_cast<VellumController*>(up)) up = vellum->interior();
        return qobject_cast<CaravanDialogController*>(up);
    }
    // A debuted clan that keeps horses (or not) and trades with us (or not).
    static Clan* debutedClan(bool keepsHorses)
    {
        for (Clan* clan : PlayerClan::playerClan()->clansDebuted())
            if (clan->hasHorses() == keepsHorses) return clan;
        return nullptr;
    }
    static void tick(Checkbox* box) { QTest::mouseClick(box, Qt::LeftButton); }
};

// The goal bits of a choice of trades, with the clan's own stock and the target's horses.
TEST_F(CaravanDialogTest, TheGoalBitsFollowTheBoxesAndWhatTheClansHold)
{
    startGame(491, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(30);
    us.setHorses(200);
    Clan* riders = debutedClan(true);
    Clan* walkers = nullptr;
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && !clan->hasHorses()) walkers = clan;
    ASSERT_NE(riders, nullptr);
    ASSERT_NE(walkers, nullptr) << "the sample chapter has a clan without horses";
    ASSERT_FALSE(us.horsesAreScant());

    using Trade = CaravanDecisions::Trade;
    struct Case {
        const char* what;
        Trade trade;
        int herds;
        Clan* target;
        int goal;
    };
    const auto with = [](auto set) {
        Trade t;
        set(t);
        return t;
    };
    const Case cases[] = {
        {"the route alone, whatever is ticked", with([](Trade& t) { t.establishRoute = t.sellGoods = t.buyFood = t.buyTreasure = true; }), 500,
         riders, goal_EstablishRoute},
        {"goods for food", with([](Trade& t) { t.sellGoods = t.buyFood = true; }), 500, riders, goal_SellGoods | goal_BuyFood},
        {"herds sold above 100", with([](Trade& t) { t.sellHerds = t.buyGoods = true; }), 101, riders, goal_SellCattle | goal_BuyGoods},
        {"no herds sold at 100", with([](Trade& t) { t.sellHerds = t.buyGoods = true; }), 100, riders, goal_BuyGoods},
        {"horses to a clan that keeps them", with([](Trade& t) { t.sellHorses = t.buyHerds = true; }), 500, riders,
         goal_SellHorses | goal_BuyCattle},
        {"no horses to a clan without", with([](Trade& t) { t.sellHorses = t.buyHerds = true; }), 500, walkers, goal_BuyCattle},
        {"no horses from a clan without", with([](Trade& t) { t.sellFood = t.buyHorses = true; }), 500, walkers, goal_SellFood},
        {"treasures both ways", with([](Trade& t) { t.sellTreasure = t.buyTreasure = true; }), 500, riders,
         goal_SellTreasure | goal_BuyTreasure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        us.setHerds(c.herds);
        EXPECT_EQ(CaravanDecisions::goalFor(c.trade, us, *c.target), c.goal);
    }
    // Scant horses sell none.
    us.setHorses(us.warriors() - 1);
    ASSERT_TRUE(us.horsesAreScant());
    EXPECT_EQ(CaravanDecisions::goalFor(with([](Trade& t) { t.sellHorses = t.buyGoods = true; }), us, *riders), goal_BuyGoods);
}

// The dialog: the escort's limits and the medium size; a pair's second box unticks the first,
// so a caravan that only buys cannot go; a sale with a purchase can; the route with a clan we
// do not trade with, not with one we do; a clan without treasures cannot sell one.
TEST_F(CaravanDialogTest, TheBoxesTheRouteAndTheSendButton)
{
    startGame(492, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(30);
    us.setHorses(100);
    us.setGoods(60);
    us.setHerds(300);
    while (!us.treasures().allTreasuresSorted().isEmpty()) us.treasures().removeTreasure(us.treasures().allTreasuresSorted().first());
    Clan* target = debutedClan(true);
    ASSERT_NE(target, nullptr);
    target->setHaveTrade(false);
    auto* dialog = openFor(target);
    ASSERT_NE(dialog, nullptr) << "the caravan dialog replaces the placeholder";
    ASSERT_GE(dialog->leaderIndex(), 1);
    const CaravanDecisions::CaravanLimits limits = CaravanDecisions::caravanLimits(us);
    EXPECT_EQ(dialog->eliteSlider()->baseMaximum(), us.warriors());
    EXPECT_EQ(dialog->regularSlider()->baseMaximum(), std::min(us.musterFor(kDoOffensiveBattle), 30));
    EXPECT_EQ(dialog->eliteSlider()->jointMaximum(), us.horses() - 1);
    EXPECT_EQ(dialog->eliteSlider()->value(), limits.elite);
    EXPECT_EQ(dialog->caravanSize()->selectedSegmentIndex(), 2) << "a medium caravan";
    ASSERT_EQ(dialog->clanList()->selectionModel()->selectedRows().size(), 1) << "the clan in \"otherClan\" is chosen";
    EXPECT_EQ(dialog->clanDataSource()->clanAtRow(dialog->clanList()->selectionModel()->selectedRows().first().row()), target);
    EXPECT_TRUE(dialog->sellBuy()->isSelected());
    EXPECT_TRUE(dialog->establishRoute()->isEnabled()) << "no trade with them yet";
    EXPECT_FALSE(dialog->sellTreasure()->isEnabled()) << "no treasure to sell";
    EXPECT_TRUE(dialog->sellGoods()->isEnabled());
    EXPECT_TRUE(dialog->sellHerds()->isEnabled());
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "nothing to trade yet";

    tick(dialog->sellFood());
    tick(dialog->buyFood());
    EXPECT_FALSE(dialog->sellFood()->isSelected());
    EXPECT_TRUE(dialog->buyFood()->isSelected());
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "a caravan that only buys";
    tick(dialog->sellGoods());
    EXPECT_TRUE(dialog->actionButton()->isEnabled()) << "goods for food";
    dialog->eliteSlider()->setValue(1);
    dialog->regularSlider()->setValue(0);
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "an escort of one";
    dialog->regularSlider()->setValue(1);
    EXPECT_TRUE(dialog->actionButton()->isEnabled());

    // The route: the commodity boxes wait, and the caravan may go.
    QTest::mouseClick(dialog->establishRoute(), Qt::LeftButton);
    EXPECT_TRUE(dialog->establishRoute()->isSelected());
    EXPECT_FALSE(dialog->sellBuy()->isSelected());
    EXPECT_FALSE(dialog->sellGoods()->isEnabled());
    EXPECT_TRUE(dialog->sellGoods()->isSelected()) << "the ticks stay";
    EXPECT_FALSE(dialog->buyTreasure()->isEnabled());
    EXPECT_TRUE(dialog->caravanSize()->middle()->isEnabled());
    EXPECT_TRUE(dialog->actionButton()->isEnabled());

    // A clan we already trade with: no new route.
    target->setHaveTrade(true);
    dialog->clanChosen(target);
    EXPECT_FALSE(dialog->establishRoute()->isEnabled());
    EXPECT_FALSE(dialog->establishRoute()->isSelected());
    EXPECT_TRUE(dialog->sellBuy()->isSelected());
    EXPECT_TRUE(dialog->buyTreasure()->isEnabled()) << "trading goods again, a treasure may be bought";
    EXPECT_TRUE(dialog->sellGoods()->isEnabled());
}

// A tap on the map chooses a clan the player clan has met; the player clan itself or a clan not
// yet met counts as no clan: the list's choice and "otherClan" are cleared and the caravan
// cannot go.
TEST_F(CaravanDialogTest, TheMapChoosesOnlyAClanTheClanHasMet)
{
    startGame(498, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(30);
    us.setHorses(100);
    const QList<Clan*> met = us.clansDebuted();
    ASSERT_GE(met.size(), 2);
    Clan* stranger = nullptr;
    for (Clan* clan : Clan::allClans())
        if (clan != &us && !met.contains(clan)) stranger = clan;
    auto* dialog = openFor(met.first());
    ASSERT_NE(dialog, nullptr);
    const auto listed = [dialog]() -> Clan* {
        const QModelIndexList rows = dialog->clanList()->selectionModel()->selectedRows();
        return rows.isEmpty() ? nullptr : dialog->clanDataSource()->clanAtRow(rows.first().row());
    };
    const auto tap = [dialog](Clan* clan) { dialog->mapTapped({{QStringLiteral("clan"), QVariant::fromValue(clan)}}); };
    tap(met.at(1));
    EXPECT_EQ(listed(), met.at(1));
    EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), met.at(1));
    QList<Clan*> nobody = {&us};
    if (stranger) nobody.append(stranger);
    for (Clan* clan : nobody) {
        SCOPED_TRACE(clan->name().toStdString());
        tap(met.at(1));
        tap(clan);
        EXPECT_EQ(listed(), nullptr);
        EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), nullptr);
        EXPECT_FALSE(dialog->actionButton()->isEnabled());
    }
}

// Selling a treasure: ticking the box chooses the first treasure, is a complete trade on its own,
// and holds the size and the commodity boxes.
TEST_F(CaravanDialogTest, SellingATreasureChoosesTheFirstAndIsEnough)
{
    Game& game = startGame(493, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(30);
    us.setHorses(100);
    us.treasures().addTreasure(game.treasureTable().treasureForKey(1005));
    auto* dialog = openFor(debutedClan(true));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->sellTreasure()->isEnabled());
    EXPECT_EQ(dialog->chosenTreasure(), nullptr);
    tick(dialog->sellTreasure());
    ASSERT_NE(dialog->chosenTreasure(), nullptr) << "the first treasure is chosen";
    EXPECT_EQ(dialog->chosenTreasure(), dialog->treasureDataSource()->treasureAtRow(0));
    EXPECT_FALSE(dialog->sellFood()->isEnabled());
    EXPECT_FALSE(dialog->caravanSize()->middle()->isEnabled());
    EXPECT_TRUE(dialog->actionButton()->isEnabled());
    tick(dialog->sellTreasure());
    EXPECT_EQ(dialog->chosenTreasure(), nullptr);
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
}

// The treasures' caption always shows; under it the list when the clan has a treasure to sell,
// else "None", as every empty list says.
TEST_F(CaravanDialogTest, TheTreasureCaptionSaysNoneWithoutATreasure)
{
    Game& game = startGame(493, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    for (const TreasurePtr& treasure : us.treasures().allTreasuresSorted()) us.treasures().removeTreasure(treasure);
    auto* dialog = openFor(debutedClan(true));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->treasureCaption()->isVisible());
    ASSERT_NE(dialog->noTreasures(), nullptr);
    EXPECT_TRUE(dialog->noTreasures()->isVisible());
    EXPECT_EQ(dialog->noTreasures()->text(), QStringLiteral("None"));
    EXPECT_FALSE(dialog->treasures()->isVisible()) << "no empty list under the word";
    EXPECT_FALSE(dialog->sellTreasure()->isEnabled());
    screen.reset();
    us.treasures().addTreasure(game.treasureTable().treasureForKey(1005));
    dialog = openFor(debutedClan(true));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->treasureCaption()->isVisible());
    EXPECT_TRUE(dialog->treasures()->isVisible());
    EXPECT_FALSE(dialog->noTreasures()->isVisible());
}

// A caravan sent from the Wealth screen: one trade mission with the chosen goal, clan, leader,
// escort and size; the leader counts as chosen once; a second tap sends nothing; the turn ends.
TEST_F(CaravanDialogTest, ACaravanSentFromTheScreenGoesOnceAndEndsTheTurn)
{
    Game& game = startGame(494, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(30);
    us.setHorses(100);
    us.setGoods(60);
    Clan* target = debutedClan(true);
    ASSERT_NE(target, nullptr);
    Game::setVariableToClan(QStringLiteral("otherClan"), target);
    open();
    screen->showManagementScreen(screen_Wealth, false);
    settle();
    auto* wealth = qobject_cast<WealthScreenController*>(screen->installedScreen());
    ASSERT_NE(wealth, nullptr);
    QTest::mouseClick(wealth->caravanButton(), Qt::LeftButton);
    settle();
    BaseController* up = screen->installedScreen();
    if (auto* vellum = qobject_cast<VellumController*>(up)) up = vellum->interior();
    auto* dialog = qobject_cast<CaravanDialogController*>(up);
    ASSERT_NE(dialog, nullptr);
    tick(dialog->sellGoods());
    tick(dialog->buyHerds());
    QTest::mouseClick(dialog->caravanSize()->right(), Qt::LeftButton);
    EXPECT_EQ(dialog->caravanSize()->selectedSegmentIndex(), 3);
    ASSERT_TRUE(dialog->actionButton()->isEnabled());
    const int leader = dialog->leaderIndex();
    const int elite = dialog->eliteSlider()->value();
    const int regular = dialog->regularSlider()->value();
    const int time = game.time();
    const auto before = game.queue().missionsOfType(type_TradeMission).size();
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);  // a second tap sends nothing more
    settle();
    const auto missions = game.queue().missionsOfType(type_TradeMission);
    ASSERT_EQ(missions.size(), before + 1) << "one caravan";
    const auto caravan = std::dynamic_pointer_cast<TradeMission>(missions.last());
    ASSERT_NE(caravan, nullptr);
    EXPECT_EQ(caravan->goal(), goal_SellGoods | goal_BuyCattle);
    EXPECT_EQ(caravan->clan(), target->index());
    EXPECT_EQ(caravan->leader(), leader);
    EXPECT_EQ(caravan->eliteEscort(), elite);
    EXPECT_EQ(caravan->regularEscort(), regular);
    EXPECT_EQ(caravan->caravanSize(), 3);
    EXPECT_GT(game.time(), time) << "the turn ended";
}

// On either profile the clans' and treasures' names show whole, the treasure list is as high as
// its treasures and scrolls with the choices around it, and the choices stand clear of their
// scroll bar; choosing the kind of caravan changes the boxes at once while the dialog dissolves
// into its new look.
TEST_F(CaravanDialogTest, WholeNamesTreasuresInTheChoicesAndADissolveOnAChange)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        Game& game = startGame(496, 2);
        PlayerClan& us = *PlayerClan::playerClan();
        while (!us.treasures().allTreasuresSorted().isEmpty()) us.treasures().removeTreasure(us.treasures().allTreasuresSorted().first());
        for (int key : {1005, 1007, 1003}) us.treasures().addTreasure(game.treasureTable().treasureForKey(key));
        Clan* target = debutedClan(true);
        ASSERT_NE(target, nullptr);
        target->setHaveTrade(false);
        auto* dialog = openFor(target);
        ASSERT_NE(dialog, nullptr);

        EXPECT_GE(dialog->clanList()->width(), PageLists::widthToShow(dialog->clanList())) << "no clan's name cut short";
        QListView* treasures = dialog->treasures();
        ASSERT_EQ(dialog->treasureDataSource()->count(), 3);
        EXPECT_EQ(treasures->height(), 3 * int(GameUI::listRowHeight())) << "as high as its treasures";
        EXPECT_EQ(treasures->verticalScrollBar()->maximum(), 0) << "it never scrolls on its own";
        EXPECT_GE(treasures->width() + ScrollBarStyle::thickness() + 2, PageLists::widthToShow(treasures)) << "no treasure's name cut short";
        QScrollArea* choices = dialog->tradeItemsScroller();
        const int room = choices->viewport()->width();
        for (QWidget* control : {static_cast<QWidget*>(dialog->sellBuy()), static_cast<QWidget*>(dialog->establishRoute()), static_cast<QWidget*>(treasures)})
            EXPECT_LE(control->mapTo(choices->widget(), QPoint(control->width(), 0)).x(), room) << control->accessibleName().toStdString();

        QTest::mouseClick(dialog->establishRoute(), Qt::LeftButton);
        EXPECT_TRUE(dialog->establishRoute()->isSelected());
        EXPECT_FALSE(dialog->buyTreasure()->isEnabled()) << "changed at once";
        EXPECT_NE(CrossDissolve::overlayOf(dialog), nullptr) << "dissolving into the new look";
        settle();
        EXPECT_EQ(CrossDissolve::overlayOf(dialog), nullptr);
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

// The sample chapter's notes: the Wealth screen of a clan that holds exotic goods tells what
// they are good for, and ticking a treasure box in the caravan dialog tells what a treasure
// trade is.
TEST_F(CaravanDialogTest, TheNotesOnExoticGoodsAndTradingATreasure)
{
    Game& game = startGame(497, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(30);
    us.setHorses(100);
    us.treasures().addTreasure(game.treasureTable().treasureForKey(1005));
    Game::setVariableToInteger(QStringLiteral("amberGoods"), 4);
    ASSERT_GT(us.discoveredExotics(), 0);
    ClearTutorialRecords();
    UserDefaults::standardUserDefaults().setBool(true, QString::fromLatin1(kEnableTutorialSetting));
    Tutorial::setSharedTutorial(Tutorial::create(Tutorial::urlFor(QStringLiteral("TutorialTips")), false));
    Tutorial* tutorial = Tutorial::sharedTutorial();
    ASSERT_NE(tutorial, nullptr);
    // The by-the-way cards of a game this old would come first.
    for (const char* done : {"ShowSaga", "SacredTime"}) tutorial->playerDid(QString::fromLatin1(done));
    const auto shownText = [tutorial] {
        return tutorial->currentView() && tutorial->currentView()->card() ? tutorial->currentView()->card()->currentText() : QString();
    };

    open();
    screen->showManagementScreen(screen_Wealth, false);
    settle();
    ASSERT_TRUE(WaitUntil([tutorial] { return tutorial->isShowing(); }));
    EXPECT_EQ(tutorial->lastNote(), QStringLiteral("HaveExotics"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("exotic goods"))) << shownText().toStdString();
    tutorial->hide();
    settle();

    auto* dialog = openFor(debutedClan(true));
    ASSERT_NE(dialog, nullptr);
    tick(dialog->sellTreasure());
    ASSERT_TRUE(WaitUntil([tutorial] { return tutorial->isShowing(); }));
    EXPECT_EQ(tutorial->lastNote(), QStringLiteral("TradeTreasure"));
    EXPECT_TRUE(shownText().contains(QStringLiteral("treasure"))) << shownText().toStdString();
    tutorial->hide();
    settle();
    screen.reset();
    Tutorial::setSharedTutorial(nullptr);
    ClearTutorialRecords();
    UserDefaults::standardUserDefaults().removeObjectForKey(QString::fromLatin1(kEnableTutorialSetting));
}

// The caravan dialog on the tablet and the phone, for people to look at.
TEST_F(CaravanDialogTest, ScreenshotsOfTheCaravanDialog)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        Game& game = startGame(495, 2);
        PlayerClan::playerClan()->treasures().addTreasure(game.treasureTable().treasureForKey(1005));
        auto* dialog = openFor(debutedClan(true));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is built";
        tick(dialog->sellGoods());
        tick(dialog->buyHerds());
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Caravan-Dialog-%1").arg(DeviceProfile::current().name));
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

}  // namespace
