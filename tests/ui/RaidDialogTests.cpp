// The raid and herd-raid dialogs on a started game of the sample chapter: the sliders' limits
// and the horses they share, when the action button may be pressed (a target, a warrior, a helper
// that is not the target), withdrawing a helper, the herd raid's own muster and missing helpers;
// a raid that arrives coming up as a battle on the battle screen and one that is called off
// showing its scene; with screenshots on two profiles.
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"
#include "UiHarness.h"

#include "combat/Combat.h"
#include "combat/Combatant.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/RaidDecisions.h"
#include "script/QueueKinds.h"
#include "script/ScriptTypes.h"
#include "ui/dialogs/HerdRaidDialogController.h"
#include "ui/dialogs/HonorRaidDialogController.h"
#include "ui/dialogs/RaidDialogController.h"
#include "ui/scene/BattleController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/VellumController.h"
#include "ui/screens/WarScreenController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIView+Corvel.h"

#include <QListView>
#include <QSignalSpy>
#include <QTest>

namespace {

class RaidDialogTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        screen.reset();
        MapMaker::resetForTesting();
        GameScreenFixture::TearDown();
    }
    // The game played on (no decisions taken) to the first turn of the Fire season, when no
    // crops keep the warriors at home.
    static void playToFireSeason(Game& game, quint32 seed)
    {
        HeadlessTurnDriver player(game, seed);
        player.setTakesDecisions(false);
        for (int i = 0; i < 40 && !(game.season() == kFireSeason && game.turnInYear() % 2 == 1); ++i) player.playTurn();
        EXPECT_EQ(game.season(), kFireSeason);
        // What the season brings (news of the fields in the Fire Season) is shown, as the game
        // shows it before the player acts; then nothing is left due.
        for (int i = 0; i < 10 && player.dispatchRunnableItems() > 0; ++i) {
        }
        EXPECT_EQ(player.dispatchRunnableItems(), 0);
    }
    // The dialog of that screen opened on the game.
    template <typename T>
    T* openDialog(int screenNumber)
    {
        if (!screen) open();
        screen->showManagementScreen(screenNumber, false);
        settle();
        return installed<T>();
    }
    static void clickRow(QListView* list, int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    }
    static int rowOf(ClanDataSource* dataSource, const Clan* clan) { return int(dataSource->clans().indexOf(const_cast<Clan*>(clan))); }
};

// The sliders take the clan's warriors, the raid's muster and the recommended numbers, and share
// the horses less one; the button waits for a target and a warrior; the same helper twice is
// withdrawn, and a helper that is the target keeps the button off.
TEST_F(RaidDialogTest, TheRaidDialogsLimitsAndItsButton)
{
    startGame(471, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(30);
    us.setHorses(25);
    auto* dialog = openDialog<RaidDialogController>(screen_Raid);
    ASSERT_NE(dialog, nullptr) << "the raid dialog is up on its own";
    EXPECT_EQ(dialog->type(), type_Raid);
    EXPECT_EQ(dialog->screenIndex(), screen_Raid);
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Raid);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("helperClan")), 0);
    EXPECT_EQ(dialog->eliteSlider()->baseMaximum(), us.warriors());
    EXPECT_EQ(dialog->regularSlider()->baseMaximum(), us.musterFor(kDoOffensiveBattle));
    EXPECT_EQ(dialog->eliteSlider()->linkedSlider(), dialog->regularSlider());
    EXPECT_EQ(dialog->eliteSlider()->jointMaximum(), us.horses() - 1);
    EXPECT_LE(dialog->eliteSlider()->value() + dialog->regularSlider()->value(), us.horses() - 1) << "every warrior rides";
    EXPECT_EQ(dialog->eliteSlider()->value(), std::min(us.recommendedEliteFor(type_Raid), us.warriors()));
    EXPECT_EQ(dialog->dataSource()->filter(), filter_RaidableClans);
    EXPECT_EQ(dialog->dataSource()->clans(), us.clansWeCanRaid());
    EXPECT_EQ(dialog->helperDataSource()->filter(), filter_AlliedClans);
    // With no target chosen (the list that holds the keys has its ringed row chosen), the button
    // waits.
    dialog->raidableClans()->clearSelection();
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "no target yet";

    ASSERT_FALSE(dialog->dataSource()->clans().isEmpty());
    Clan* target = dialog->dataSource()->clanAtRow(0);
    clickRow(dialog->raidableClans(), 0);
    EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), target);
    dialog->eliteSlider()->setValue(2);
    dialog->regularSlider()->setValue(5);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenElite")), 2);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("chosenRegular")), 5);
    EXPECT_TRUE(dialog->actionButton()->isEnabled());
    dialog->eliteSlider()->setValue(0);
    dialog->regularSlider()->setValue(0);
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "no warriors, no raid";
    dialog->regularSlider()->setValue(1);
    EXPECT_TRUE(dialog->actionButton()->isEnabled()) << "one warrior is enough to press";

    // A helper chosen, then chosen again: withdrawn.
    Clan* helper = nullptr;
    for (Clan* clan : Clan::allClans())
        if (clan != target && !clan->isPlayerClan() && clan->isActive() && !clan->isGroup()) helper = clan;
    ASSERT_NE(helper, nullptr);
    dialog->helperDataSource()->setClans({helper, target});
    clickRow(dialog->helperClans(), 0);
    EXPECT_EQ(Game::clanVariable(QStringLiteral("helperClan")), helper);
    EXPECT_TRUE(dialog->actionButton()->isEnabled());
    clickRow(dialog->helperClans(), 0);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("helperClan")), 0) << "the same helper twice is withdrawn";
    EXPECT_TRUE(dialog->helperClans()->selectionModel()->selectedRows().isEmpty());
    // The target as its own helper.
    clickRow(dialog->helperClans(), 1);
    EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "the helper is the target";
    clickRow(dialog->helperClans(), 1);
    EXPECT_TRUE(dialog->actionButton()->isEnabled());

    // A tap on the player clan on the map only clears the map's choice; on a clan that is no
    // target it leaves the list without a selection.
    dialog->mapTapped({{QStringLiteral("clan"), QVariant::fromValue<Clan*>(&us)}});
    EXPECT_EQ(Game::clanVariable(QStringLiteral("otherClan")), target);
    EXPECT_TRUE(dialog->actionButton()->isEnabled());
    Clan* notATarget = nullptr;
    for (Clan* clan : Clan::allClans())
        if (!clan->isPlayerClan() && !us.clansWeCanRaid().contains(clan)) notATarget = clan;
    if (notATarget) {
        dialog->mapTapped({{QStringLiteral("clan"), QVariant::fromValue<Clan*>(notATarget)}});
        EXPECT_TRUE(dialog->raidableClans()->selectionModel()->selectedRows().isEmpty());
        EXPECT_FALSE(dialog->actionButton()->isEnabled());
    }
    dialog->mapTapped({{QStringLiteral("clan"), QVariant::fromValue<Clan*>(target)}});
    ASSERT_EQ(dialog->raidableClans()->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(dialog->raidableClans()->selectionModel()->selectedRows().first().row(), rowOf(dialog->dataSource(), target));
}

// Without horses nobody can ride: both sliders stop at 0 and the raid cannot be launched.
TEST_F(RaidDialogTest, AClanWithoutHorsesCannotRaid)
{
    startGame(472, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(30);
    us.setHorses(0);
    auto* dialog = openDialog<RaidDialogController>(screen_Raid);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->eliteSlider()->jointMaximum(), 0);
    EXPECT_EQ(dialog->eliteSlider()->maximumValue(), 0);
    EXPECT_EQ(dialog->regularSlider()->maximumValue(), 0);
    dialog->regularSlider()->setValue(5);
    EXPECT_EQ(dialog->regularSlider()->value(), 0);
    ASSERT_FALSE(dialog->dataSource()->clans().isEmpty());
    clickRow(dialog->raidableClans(), 0);
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
}

// The herd raid: its own caption and button, the herd-raid targets, the herd raid's muster for
// the regulars (still sharing the horses), and no helpers at all.
TEST_F(RaidDialogTest, TheHerdRaidTakesItsOwnMusterAndAsksNoHelper)
{
    startGame(473, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(40);
    us.setHorses(30);
    auto* dialog = openDialog<HerdRaidDialogController>(screen_CattleRaid);
    ASSERT_NE(dialog, nullptr) << "the herd-raid dialog is up on its own";
    EXPECT_EQ(dialog->type(), type_CattleRaid);
    EXPECT_EQ(dialog->screenIndex(), screen_CattleRaid);
    EXPECT_EQ(dialog->caption()->text(), QStringLiteral("Herd Raid"));
    EXPECT_EQ(dialog->actionButton()->title(0), QStringLiteral("HERD RAID"));
    EXPECT_EQ(dialog->dataSource()->filter(), filter_HerdRaidableClans);
    EXPECT_EQ(dialog->dataSource()->clans(), us.clansWeCanHerdRaid());
    EXPECT_EQ(dialog->regularSlider()->baseMaximum(), us.musterFor(kDoCattleRaid));
    EXPECT_LE(us.musterFor(kDoCattleRaid), 25);
    EXPECT_EQ(dialog->eliteSlider()->jointMaximum(), us.horses() - 1);
    EXPECT_TRUE(dialog->helperGroup()->isHidden());
    EXPECT_EQ(Game::integerVariable(QStringLiteral("helperClan")), 0);
    const RaidDecisions::RaidLimits limits = RaidDecisions::raidLimits(us, type_CattleRaid);
    EXPECT_EQ(dialog->regularSlider()->value(), std::min(limits.regular, limits.regularMax));
}

// A raid that arrives: the target chosen, the warriors set and the button pressed, the combat is
// the game's battle against that clan and the battle screen shows our attack. A herd raid may
// also end before any fight (unseen, the herds are driven off; seen, it is called off): then its
// news shows instead, and another game is tried until one comes to blows.
TEST_F(RaidDialogTest, ARaidSentFromTheDialogArrivesAsABattle)
{
    for (const int kind : {type_Raid, type_CattleRaid}) {
        SCOPED_TRACE(kind == type_Raid ? "raid" : "herd raid");
        bool fought = false;
        for (quint32 seed = 474; seed < 484 && !fought; ++seed) {
            Game& game = startGame(seed, 2);
            playToFireSeason(game, seed);
            PlayerClan& us = *PlayerClan::playerClan();
            us.setWarriors(60);
            us.setHorses(80);
            RaidDialogController* dialog = kind == type_Raid ? openDialog<RaidDialogController>(screen_Raid)
                                                             : openDialog<HerdRaidDialogController>(screen_CattleRaid);
            ASSERT_NE(dialog, nullptr);
            ASSERT_FALSE(dialog->dataSource()->clans().isEmpty());
            Clan* target = dialog->dataSource()->clanAtRow(0);
            // Close by, so that no clan on the trail can turn the raid aside.
            target->setIsClose(true);
            clickRow(dialog->raidableClans(), 0);
            dialog->eliteSlider()->setValue(10);
            dialog->regularSlider()->setValue(std::min(20, dialog->regularSlider()->maximumValue()));
            const int elite = dialog->eliteSlider()->value();
            const int regular = dialog->regularSlider()->value();
            ASSERT_TRUE(dialog->actionButton()->isEnabled());
            const LogCapture log;
            QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
            QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);  // a second tap sends nothing more
            settle();
            Combat* combat = game.battle();
            ASSERT_NE(combat, nullptr) << "the raid is the game's battle";
            EXPECT_EQ(combat->them().clan(), target);
            EXPECT_EQ(combat->us().eliteWarriors(), elite);
            EXPECT_EQ(combat->us().regularWarriors(), regular);
            auto* battle = qobject_cast<BattleController*>(screen->installedScreen());
            if (kind == type_CattleRaid && !battle) {
                EXPECT_TRUE(screen->sceneName() == QLatin1String("news_HerdRaidWin") ||
                            screen->sceneName() == QLatin1String("news_HerdRaidCancelled"))
                    << screen->sceneName().toStdString();
            } else {
                ASSERT_NE(battle, nullptr) << "the battle screen is up";
                fought = true;
                EXPECT_FALSE(battle->weAreDefending()) << "our own attack";
                EXPECT_EQ(battle->battle(), combat);
                EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Raid);
                // The battle screen comes up before the turn's end is readied.
                const QStringList lines = log.lines();
                const auto lineOf = [&lines](const QString& start) {
                    for (qsizetype i = 0; i < lines.size(); ++i)
                        if (lines[i].contains(start)) return i;
                    return qsizetype(-1);
                };
                const qsizetype shown = lineOf(QStringLiteral("showRaid %1").arg(kDoOffensiveBattle));
                const qsizetype readied = lineOf(QStringLiteral("aboutToAdvanceTurn (from"));
                ASSERT_GE(shown, 0) << lines.join(QLatin1Char('\n')).toStdString();
                ASSERT_GE(readied, 0);
                EXPECT_LT(shown, readied) << "the battle shows first, then the turn is readied";
                SaveScreenshot(screen.get(), QStringLiteral("Raid-Battle-%1").arg(kind == type_Raid ? "raid" : "herd"));
            }
            screen.reset();
            MapMaker::resetForTesting();
            Game::reset();
        }
        EXPECT_TRUE(fought) << "a raid from the dialog came to a battle";
    }
}

// The dialog's action button slides out past the nearer side of the screen, taking no clicks on
// its way or while out, and slides back to its place, taking clicks again once it is in; both
// moves take the standard duration, passing through the places between.
TEST_F(RaidDialogTest, TheActionButtonSlidesOutAndBackIn)
{
    startGame(471, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(30);
    us.setHorses(25);
    auto* dialog = openDialog<RaidDialogController>(screen_Raid);
    ASSERT_NE(dialog, nullptr);
    // No target (the ringed row of the list that holds the keys is chosen): a click on the button
    // sends no raid away with the dialog.
    dialog->raidableClans()->clearSelection();
    StandardButton* button = dialog->actionButton();
    ASSERT_TRUE(button->isVisible());
    const bool toLeft = button->x() < 300;
    QWidget* root = button->window();
    const QRect place(button->mapTo(root, QPoint()), button->size());
    // Where the button is drawn now, in the window.
    const auto drawnAt = [&] { return place.translated(int(std::round(UIViewCorvel::transform(button).dx())), 0); };
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    button->setEnabled(true);
    // A click as the window gets it, where the button stands.
    const auto clickItsPlace = [&] {
        QTest::mouseClick(root->windowHandle(), Qt::LeftButton, {}, place.center());
        settle();
    };

    setDurationDivisor(10);  // the theme's own durations
    dialog->hideActionButtonAnimated(true);
    QAbstractAnimation* slide = UIViewCorvel::runningAnimation(button, QStringLiteral("actionSlide"));
    ASSERT_NE(slide, nullptr) << "it slides";
    EXPECT_NEAR(slide->totalDuration(), GameUI::standardDuration() * 1000, 2);
    slide->setCurrentTime(slide->totalDuration() / 2);
    const QRect halfway = drawnAt();
    EXPECT_NE(halfway, place) << "on its way";
    EXPECT_TRUE(halfway.intersects(root->rect())) << "still partly on the screen half-way";
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents)) << "no clicks while it moves";
    setDurationDivisor(1e7);
    settle();
    const QRect out = drawnAt();
    EXPECT_FALSE(out.intersects(root->rect())) << "out past the screen's edge";
    if (toLeft) {
        EXPECT_LT(out.right(), 0);
    } else {
        EXPECT_GE(out.left(), root->width());
    }
    EXPECT_TRUE(UIViewCorvel::isOffscreen(button));
    clickItsPlace();
    EXPECT_EQ(clicks.count(), 0) << "out of sight, it takes no clicks";

    dialog->showActionButtonAnimated(true);
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
    settle();
    EXPECT_TRUE(UIViewCorvel::transform(button).isIdentity()) << "back in its place";
    EXPECT_FALSE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
    clickItsPlace();
    EXPECT_EQ(clicks.count(), 1) << "back in, it takes clicks again";
    dialog->hideActionButtonAnimated(false);
    EXPECT_EQ(drawnAt(), out) << "without animation at once";
}

// The War screen's honour raid button opens the honour raid's dialog (screen 29): no helper is
// asked, the regulars are the honour raid's muster, and no force is recommended, so the button
// waits for warriors. Sent with enough elite to a clan close by, the raid arrives as an honour
// raid fought under its own message (honour and survival for objectives); with too few elite the
// rules call it off and say why.
TEST_F(RaidDialogTest, TheHonorRaidFromTheWarScreenArrivesAsAnHonorBattle)
{
    for (const int elite : {10, 3}) {
        SCOPED_TRACE(elite);
        Game& game = startGame(478, 2);
        playToFireSeason(game, 478);
        PlayerClan& us = *PlayerClan::playerClan();
        us.setWarriors(60);
        us.setHorses(80);
        if (!screen) open();
        screen->showManagementScreen(screen_War, false);
        settle();
        auto* war = installed<WarScreenController>();
        ASSERT_NE(war, nullptr);
        QTest::mouseClick(war->honorRaidButton(), Qt::LeftButton);
        settle();
        auto* dialog = installed<HonorRaidDialogController>();
        ASSERT_NE(dialog, nullptr) << "the honour raid has its dialog";
        EXPECT_EQ(dialog->screenIndex(), screen_HonorRaid);
        EXPECT_EQ(dialog->type(), type_HonorRaid);
        EXPECT_TRUE(dialog->helperGroup()->isHidden()) << "the honour is the clan's own";
        EXPECT_EQ(dialog->regularSlider()->baseMaximum(), us.musterFor(kDoOffensiveHonorRaid));
        EXPECT_EQ(dialog->eliteSlider()->value() + dialog->regularSlider()->value(), 0) << "no force recommended";
        ASSERT_FALSE(dialog->dataSource()->clans().isEmpty());
        Clan* target = dialog->dataSource()->clanAtRow(0);
        target->setIsClose(true);
        clickRow(dialog->raidableClans(), 0);
        EXPECT_FALSE(dialog->actionButton()->isEnabled()) << "no warriors yet";
        dialog->eliteSlider()->setValue(elite);
        dialog->regularSlider()->setValue(5);
        ASSERT_TRUE(dialog->actionButton()->isEnabled());
        QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
        settle();
        auto* battle = qobject_cast<BattleController*>(screen->installedScreen());
        if (elite >= 7) {
            ASSERT_NE(battle, nullptr) << "the battle screen is up";
            ASSERT_NE(game.battle(), nullptr);
            EXPECT_EQ(game.battle()->type(), type_HonorRaid);
            EXPECT_EQ(game.battle()->them().clan(), target);
            EXPECT_EQ(battle->type(), kDoOffensiveHonorRaid);
            EXPECT_FALSE(battle->weAreDefending());
        } else {
            EXPECT_EQ(battle, nullptr);
            EXPECT_EQ(screen->sceneName(), QStringLiteral("news_TooFewRaiders"));
        }
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

// A raid too small to go (no elite while the clan has warriors) is called off before it leaves:
// no battle, and the news that says why is shown.
TEST_F(RaidDialogTest, ARaidCalledOffShowsItsNewsInsteadOfABattle)
{
    Game& game = startGame(475, 2);
    playToFireSeason(game, 475);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(40);
    us.setHorses(50);
    auto* dialog = openDialog<RaidDialogController>(screen_Raid);
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->dataSource()->clans().isEmpty());
    dialog->dataSource()->clanAtRow(0)->setIsClose(true);
    clickRow(dialog->raidableClans(), 0);
    dialog->eliteSlider()->setValue(0);
    dialog->regularSlider()->setValue(10);
    ASSERT_TRUE(dialog->actionButton()->isEnabled());
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(qobject_cast<BattleController*>(screen->installedScreen()), nullptr) << "no battle";
    EXPECT_EQ(screen->sceneName(), QStringLiteral("news_TooFewRaiders"));
}

// On either profile the targets' names show whole, one close button offers itself (the HUD's on
// the phone, the dialog's own on the tablet), and the helper list, when no clan answers its
// filter, says so in place of an empty panel.
TEST_F(RaidDialogTest, WholeNamesOneCloseButtonAndWordsForNoHelpers)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(477, 2);
        for (Clan* clan : Clan::allClans()) {
            clan->setHaveAlliance(false);
            clan->setFavorsOwedUs(0);
        }
        auto* dialog = openDialog<RaidDialogController>(screen_Raid);
        ASSERT_NE(dialog, nullptr);
        ASSERT_FALSE(dialog->dataSource()->clans().isEmpty());
        EXPECT_GE(dialog->raidableClans()->width(), PageLists::widthToShow(dialog->raidableClans())) << "no name cut short";

        const bool phone = layout == DeviceLayout::Phone;
        EXPECT_EQ(dialog->closeButton()->isVisible(), !phone);
        EXPECT_EQ(screen->guidance()->closeButton()->isVisible(), phone);

        EXPECT_TRUE(dialog->noHelpers()->isVisible());
        EXPECT_FALSE(dialog->helperClans()->isVisible());
        EXPECT_EQ(dialog->noHelpers()->text(), QStringLiteral("No clan is allied with us."));
        dialog->filter()->setValue(1);
        dialog->filterChanged();
        EXPECT_EQ(dialog->noHelpers()->text(), QStringLiteral("No clan owes us favors."));
        // An ally: the list comes back in place of the words.
        Clan* ally = dialog->dataSource()->clanAtRow(0);
        ally->setHaveAlliance(true);
        dialog->filter()->setValue(0);
        dialog->filterChanged();
        EXPECT_FALSE(dialog->noHelpers()->isVisible());
        EXPECT_TRUE(dialog->helperClans()->isVisible());
        EXPECT_TRUE(dialog->helperDataSource()->clans().contains(ally));
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

// The raid, herd-raid and honour raid dialogs on the tablet and the phone, for people to look at.
TEST_F(RaidDialogTest, ScreenshotsOfTheRaidDialogs)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        startGame(476, 2);
        PlayerClan::playerClan()->setWarriors(40);
        PlayerClan::playerClan()->setHorses(50);
        auto* dialog = openDialog<RaidDialogController>(screen_Raid);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is built";
        if (!dialog->dataSource()->clans().isEmpty()) clickRow(dialog->raidableClans(), 0);
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Raid-Dialog-%1").arg(profile));
        closeDialog();
        auto* herd = openDialog<HerdRaidDialogController>(screen_CattleRaid);
        ASSERT_NE(herd, nullptr);
        EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending(); }));
        if (!herd->dataSource()->clans().isEmpty()) clickRow(herd->raidableClans(), 0);
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Raid-HerdDialog-%1").arg(profile));
        closeDialog();
        auto* honor = openDialog<HonorRaidDialogController>(screen_HonorRaid);
        ASSERT_NE(honor, nullptr);
        EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending(); }));
        if (!honor->dataSource()->clans().isEmpty()) clickRow(honor->raidableClans(), 0);
        honor->eliteSlider()->setValue(8);
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Raid-HonorDialog-%1").arg(profile));
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

}  // namespace
