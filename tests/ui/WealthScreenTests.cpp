// The Wealth screen on a started game of the sample chapter: its counts with what a screen reader
// says, the exotic goods, food and market texts with their light colour when empty, a redraw
// after the clan changes, the treasure list's balloon opened and closed, a trading partner's
// row clearing the treasure's, and the caravan button opening the caravan dialog; with
// screenshots on two profiles.
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "TestSupport.h"
#include "UiHarness.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/TreasureList.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/VellumController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/TreasureDataSource.h"

#include <QLabel>
#include <QListView>
#include <QTest>

namespace {

class WealthScreenTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        screen.reset();
        MapMaker::resetForTesting();
        GameScreenFixture::TearDown();
    }
    WealthScreenController* openWealth()
    {
        if (!screen) open();
        screen->showManagementScreen(screen_Wealth, false);
        settle();
        return qobject_cast<WealthScreenController*>(screen->installedScreen());
    }
    static void clickRow(QListView* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    // The treasure with that key from the chapter's table, given to the player clan.
    static void giveTreasure(Game& game, int key) { PlayerClan::playerClan()->treasures().addTreasure(game.treasureTable().treasureForKey(key)); }
};

// The counts and what a screen reader says of them; the goats row counts every cow as two goats
// (this chapter keeps goats); the texts come from the clan's rules, and a clan without exotic
// goods or a market shows them faded.
TEST_F(WealthScreenTest, TheLabelsShowTheClansWealth)
{
    Game& game = startGame(481, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setHerds(150);
    us.setHorses(12);
    us.setGoods(77);
    auto* wealth = openWealth();
    ASSERT_NE(wealth, nullptr) << "the Wealth screen replaces the placeholder";
    ASSERT_EQ(game.chapterCode(), 1);

    struct Count {
        StandardLabel* label;
        const char* text;
        const char* spoken;
    };
    for (const Count& c : {Count{wealth->cattle(), "150", "150 cattle"}, Count{wealth->goats(), "300", "300 goats"},
                           Count{wealth->horses(), "12", "12 horses"}, Count{wealth->goods(), "77", "77 goods"}}) {
        EXPECT_EQ(c.label->text(), QLatin1String(c.text));
        EXPECT_EQ(c.label->accessibleName(), QLatin1String(c.spoken));
    }
    EXPECT_EQ(wealth->ovicapridLabel()->text(), QStringLiteral("Goats"));

    EXPECT_EQ(wealth->exoticGoods()->text(), us.exoticGoodsText());
    if (us.totalExotics() == 0) {
        EXPECT_EQ(wealth->exoticGoods()->text(), QStringLiteral("None"));
        EXPECT_EQ(wealth->exoticGoods()->textColor(), GameUI::lightUIColor());
        EXPECT_EQ(wealth->exoticGoods()->accessibleName(), QStringLiteral("Exotic Goods: None")) << "the text, not the short form";
    }
    EXPECT_EQ(wealth->foodSupply()->text(), us.foodText());
    EXPECT_FALSE(wealth->foodSupply()->text().isEmpty());
    EXPECT_EQ(wealth->foodSupply()->accessibleName(), QStringLiteral("Food Stockpile: %1").arg(us.foodText()));
    EXPECT_EQ(wealth->marketFrequency()->text(), us.marketFrequencyText());
    EXPECT_EQ(wealth->marketFrequency()->accessibleName(), QStringLiteral("Market: %1").arg(us.marketFrequencyText()));
    EXPECT_EQ(wealth->marketFrequency()->textColor() == GameUI::lightUIColor(), us.marketSize() == 0);
    EXPECT_EQ(wealth->clanDataSource()->filter(), filter_TradeWithUs);

    // The clan changes: the next redraw shows it.
    us.setHerds(40);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    settle();
    EXPECT_EQ(wealth->cattle()->text(), QStringLiteral("40"));
    EXPECT_EQ(wealth->goats()->accessibleName(), QStringLiteral("80 goats"));
}

// A treasure's row opens its balloon, the same row again closes it; a trading partner's row
// clears the treasure's selection.
TEST_F(WealthScreenTest, TreasureAndPartnerRowsOpenAndCloseTheirBalloons)
{
    Game& game = startGame(482, 2);
    giveTreasure(game, 1005);
    PlayerClan& us = *PlayerClan::playerClan();
    Clan* partner = nullptr;
    for (Clan* clan : us.clansDebuted()) {
        partner = clan;
        break;
    }
    ASSERT_NE(partner, nullptr);
    partner->setHaveTrade(true);
    auto* wealth = openWealth();
    ASSERT_NE(wealth, nullptr);
    ASSERT_EQ(wealth->treasureDataSource()->treasures(), us.treasures().allTreasuresSorted());
    ASSERT_FALSE(wealth->treasureDataSource()->treasures().isEmpty());
    ASSERT_TRUE(wealth->clanDataSource()->clans().contains(partner)) << "a clan we trade with is listed";

    clickRow(wealth->treasures(), 0);
    EXPECT_EQ(wealth->selectedTable(), wealth->treasures()) << "the treasure's balloon is open";
    EXPECT_EQ(wealth->treasures()->selectionModel()->selectedRows().size(), 1);
    clickRow(wealth->treasures(), 0);
    EXPECT_EQ(wealth->selectedTable(), nullptr) << "and closed again";
    EXPECT_TRUE(wealth->treasures()->selectionModel()->selectedRows().isEmpty());

    clickRow(wealth->treasures(), 0);
    clickRow(wealth->tradeClans(), int(wealth->clanDataSource()->clans().indexOf(partner)));
    EXPECT_TRUE(wealth->treasures()->selectionModel()->selectedRows().isEmpty()) << "the partner's row clears the treasure's";
    EXPECT_EQ(wealth->selectedTable(), wealth->tradeClans());
}

// A list with no rows says "None" under its caption, faded as the empty texts on the left, and
// the word goes once the list has a row; its place is under the caption, above the list.
TEST_F(WealthScreenTest, AnEmptyListSaysNoneUnderItsCaption)
{
    Game& game = startGame(485, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    for (Clan* clan : us.clansDebuted()) clan->setHaveTrade(false);
    for (const TreasurePtr& treasure : us.treasures().allTreasuresSorted()) us.treasures().removeTreasure(treasure);
    auto* wealth = openWealth();
    ASSERT_NE(wealth, nullptr);
    ASSERT_EQ(wealth->tradeClans()->model()->rowCount(), 0);
    ASSERT_EQ(wealth->treasures()->model()->rowCount(), 0);

    struct EmptyList {
        const char* name;
        StandardLabel* none;
        QListView* list;
    };
    const EmptyList lists[] = {{"Trading Partners", wealth->noTradeClans(), wealth->tradeClans()},
                               {"Treasures", wealth->noTreasures(), wealth->treasures()}};
    const auto inPage = [&](const QWidget* w) { return QRect(w->mapTo(wealth, QPoint()), w->size()); };
    for (const EmptyList& empty : lists) {
        SCOPED_TRACE(empty.name);
        ASSERT_NE(empty.none, nullptr);
        EXPECT_TRUE(empty.none->isVisibleTo(wealth));
        EXPECT_EQ(empty.none->text(), QStringLiteral("None"));
        EXPECT_EQ(empty.none->textColor(), GameUI::lightUIColor());
        QLabel* caption = nullptr;
        for (QLabel* label : wealth->findChildren<QLabel*>())
            if (label->text() == QLatin1String(empty.name)) caption = label;
        ASSERT_NE(caption, nullptr);
        EXPECT_LE(inPage(caption).bottom(), inPage(empty.none).top()) << "under its caption";
        EXPECT_LE(inPage(empty.none).bottom(), inPage(empty.list).top()) << "above its list";
    }

    giveTreasure(game, 1005);
    ASSERT_FALSE(us.clansDebuted().isEmpty());
    us.clansDebuted().first()->setHaveTrade(true);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    settle();
    ASSERT_GT(wealth->treasures()->model()->rowCount(), 0);
    EXPECT_FALSE(wealth->noTreasures()->isVisibleTo(wealth)) << "a treasure is listed at the redraw";
    // The partners are chosen as the screen comes up.
    screen->showManagementScreen(screen_Clan, false);
    settle();
    wealth = openWealth();
    ASSERT_NE(wealth, nullptr);
    ASSERT_GT(wealth->tradeClans()->model()->rowCount(), 0);
    EXPECT_FALSE(wealth->noTradeClans()->isVisibleTo(wealth)) << "a partner is listed";
    EXPECT_FALSE(wealth->noTreasures()->isVisibleTo(wealth));
}

// The caravan button opens the caravan dialog.
TEST_F(WealthScreenTest, TheCaravanButtonOpensTheCaravanDialog)
{
    startGame(483, 2);
    auto* wealth = openWealth();
    ASSERT_NE(wealth, nullptr);
    QTest::mouseClick(wealth->caravanButton(), Qt::LeftButton);
    settle();
    BaseController* up = screen->installedScreen();
    if (auto* vellum = qobject_cast<VellumController*>(up)) up = vellum->interior();
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->screenIndex(), screen_Caravan);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Caravan);
}

// The Wealth screen on the tablet and the phone, for people to look at: on both it shows its
// title whole above the counts, inside the page.
TEST_F(WealthScreenTest, ScreenshotsOfTheWealthScreen)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        Game& game = startGame(484, 2);
        giveTreasure(game, 1005);
        if (!PlayerClan::playerClan()->clansDebuted().isEmpty()) PlayerClan::playerClan()->clansDebuted().first()->setHaveTrade(true);
        ASSERT_NE(openWealth(), nullptr);
        GameUI::hideAllDescriptions();
        settle();
        WealthScreenController* wealth = qobject_cast<WealthScreenController*>(screen->installedScreen());
        auto* title = wealth->findChild<QLabel*>(QStringLiteral("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->isVisibleTo(wealth)) << "no title on the " << DeviceProfile::current().name.toStdString();
        EXPECT_EQ(title->text(), QStringLiteral("Wealth"));
        const auto inPage = [&](const QWidget* w) { return QRect(w->mapTo(wealth, QPoint()), w->size()); };
        EXPECT_TRUE(wealth->rect().contains(inPage(title)));
        QLabel* cattle = nullptr;
        for (QLabel* label : wealth->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Cattle")) cattle = label;
        ASSERT_NE(cattle, nullptr) << "the counts' first row";
        EXPECT_LT(inPage(title).bottom(), inPage(cattle).top()) << "the counts start beside or above the title";
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Wealth-%1").arg(DeviceProfile::current().name));
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

}  // namespace
