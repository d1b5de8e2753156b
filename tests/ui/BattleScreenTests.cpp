// The battle, news and results screens on a started game of the sample chapter: the status
// track's cells for each state of a combat, the status panel's counts, a raid fought on the
// battle screen from its preparation to the results (a tactic chosen, the end leading to the
// results), an ally's call for a parley accepted and refused, a champions' fight, the results'
// table, and the news panel's opening, closing, Escape and saving; with screenshots of a round,
// the results and the news on two profiles.
#include "TestSupport.h"
#include "DrawingChecks.h"
#include "GameScreenFixture.h"
#include "ScreenPlayer.h"
#include "UiHarness.h"

#include "combat/Combat.h"
#include "combat/CombatOption.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Treasure.h"
#include "game/TreasureList.h"
#include "headless/HeadlessTurnDriver.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "script/ScriptTypes.h"
#include "ui/dialogs/RaidDialogController.h"
#include "utilities/SaveManager.h"
#include "ui/scene/BattleController.h"
#include "ui/scene/BattleResultsController.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/scene/CombatStatusView.h"
#include "ui/scene/NewsController.h"
#include "ui/screens/MapMaker.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/CombatValue.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/AchievementsVh.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>

namespace {

class BattleScreenTest : public GameScreenFixture {
protected:
    // A clan that may raid the player clan.
    static Clan* someRaider()
    {
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && clan->isActive()) return clan;
        return nullptr;
    }
    // A raid on the clan, through the loop, up to the battle screen.
    BattleController* raidOnUs(Game& game)
    {
        Clan* raider = someRaider();
        EXPECT_NE(raider, nullptr);
        if (!raider) return nullptr;
        game.queue().queueRaid(type_Raid, 0, raider->index(), 0);
        GameController::sharedController().advanceTurn();
        settle();
        return qobject_cast<BattleController*>(screen->installedScreen());
    }
    // Our raid on an ally, sent from the raid dialog as a player sends it, through the
    // preparation to the first round's tactics: an ally we fall upon only talks in the first
    // round, so a tactic played now brings their call for a parley. Played in the Fire season,
    // when no crops keep the warriors at home, on a clan close by that no other can turn the raid
    // from.
    BattleController* raidAnAllyToItsCallForAParley(quint32 seed)
    {
        Game& game = startGame(seed, 2);
        HeadlessTurnDriver player(game, seed);
        player.setTakesDecisions(false);
        for (int i = 0; i < 40 && !(game.season() == kFireSeason && game.turnInYear() % 2 == 1); ++i) player.playTurn();
        EXPECT_EQ(game.season(), kFireSeason);
        PlayerClan& us = *PlayerClan::playerClan();
        us.setWarriors(60);
        us.setHorses(80);
        open();
        screen->showManagementScreen(screen_Raid, false);
        settle();
        auto* dialog = installed<RaidDialogController>();
        EXPECT_NE(dialog, nullptr);
        if (!dialog || dialog->dataSource()->clans().isEmpty()) return nullptr;
        Clan* ally = dialog->dataSource()->clanAtRow(0);
        ally->setHaveAlliance(true);
        ally->setIsClose(true);
        QListView* list = dialog->raidableClans();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        dialog->eliteSlider()->setValue(10);
        dialog->regularSlider()->setValue(std::min(20, dialog->regularSlider()->maximumValue()));
        QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
        settle();
        auto* battle = installed<BattleController>();
        EXPECT_NE(battle, nullptr) << "the raid comes to the battle screen";
        if (!battle || !battle->proceedButton()) return nullptr;
        EXPECT_FALSE(battle->weAreDefending());
        EXPECT_EQ(battle->battle()->them().clan(), ally);
        QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
        settle();
        StandardButton* hold = tacticButton(battle, "hold");
        EXPECT_NE(hold, nullptr) << "the lines are apart: holding the line is offered";
        if (!hold) return nullptr;
        QTest::mouseClick(hold, Qt::LeftButton);
        settle();
        return battle;
    }
    // The button of the round's tactic with that key, or null.
    static StandardButton* tacticButton(BattleController* battle, const char* key)
    {
        const QList<StandardButton*> buttons = battle->optionButtons();
        const CombatOptionList& options = battle->responseOptions();
        for (int i = 0; i < int(options.size()) && i < int(buttons.size()); ++i)
            if (options.at(i)->key() == QLatin1String(key)) return buttons.at(i);
        return nullptr;
    }
    // Whether a visible label of the screen says `text`, among others.
    static bool showsText(QWidget* page, const QString& text)
    {
        for (const QLabel* label : page->findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(text)) return true;
        return false;
    }
    NewsController* results() const { return qobject_cast<NewsController*>(screen->resultsScreen()); }
    // Plays the battle's rounds with the option the computer would choose for our side, until
    // the combat is over; the rounds played.
    static int fightToTheEnd(BattleController* battle)
    {
        int rounds = 0;
        Combat* combat = battle->battle();
        while (combat->state() != state_Final && rounds < Combat::kMaxRounds) {
            const QList<StandardButton*> buttons = battle->optionButtons();
            if (buttons.isEmpty()) {
                // A scene of the battle (a parley, a champion): answered as a player would.
                if (!screenplayer::answerPage(battle)) break;
                settle();
                continue;
            }
            combat->us().aiDecideOptionAmong(battle->responseOptions(), *combat);
            const int tag = int(battle->responseOptions().indexOf(combat->us().option())) + 1;
            QTest::mouseClick(buttons.at(std::max(0, tag - 1)), Qt::LeftButton);
            ++rounds;
            settle();
        }
        return rounds;
    }
};

// --- The track ----------------------------------------------------------------------------------

struct TrackCase {
    const char* what;
    bool weAttack;
    int state;
    int ourPoints;
    int theirPoints;
    int winner;
    int theirCell;
    int ourCell;
    bool theirHidden;
    bool ourHidden;
};

// Each state of a combat puts the two icons on their cells; the lead moves them, never past the
// cell before victory until victory is reached; the end hides the loser, or both sides.
TEST_F(BattleScreenTest, TheTrackPlacesBothSidesByStateAndLead)
{
    Game& game = startGame(41);
    Clan* raider = someRaider();
    ASSERT_NE(raider, nullptr);
    const TrackCase cases[] = {
        {"defending, in contact, even", false, state_InContact, 0, 0, 0, 4, 5, false, false},
        {"defending, in contact, their lead of 2", false, state_InContact, 0, 2, 0, 6, 7, false, false},
        {"defending, their 4 points to none: capped before victory", false, state_InContact, 0, 4, 0, 8, 9, false, false},
        {"defending, their 5 points: victory is not capped", false, state_InContact, 0, 5, 0, 9, 10, false, false},
        {"defending, in melee with their lead of 1: one cell", false, state_Melee, 0, 1, 0, 5, 5, false, false},
        {"defending, our lead of 2 in melee", false, state_Melee, 2, 0, 0, 2, 2, false, false},
        {"attacking while disengaged, whatever the points", true, state_Disengaged, 3, 1, 0, 4, 7, false, false},
        {"attacking, a parley proposed", true, state_ParleyProposed, 0, 0, 0, 4, 7, false, false},
        {"attacking, we won", true, state_Final, 5, 1, kUs, 0, 1, true, false},
        {"attacking, they won", true, state_Final, 0, 5, kThem, 10, 0, false, true},
        {"defending, both sides left the field", false, state_Final, 2, 2, 0, 0, 0, true, true},
        {"defending, a battle scene ended it", false, state_Final, 0, 0, kScriptWon, 0, 0, true, true},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Combat> combat =
            c.weAttack ? Combat::raidAgainstBy(type_Raid, *raider, Combatant::initWithClan(PlayerClan::playerClan()->index(), false, 10, 3))
                       : Combat::raidByObjective(type_Raid, *raider, 0);
        combat->setVpNeeded(5);
        combat->setState(c.state);
        combat->us().setVictoryPoints(c.ourPoints);
        combat->them().setVictoryPoints(c.theirPoints);
        combat->setWinner(c.winner);
        const CombatGridPlacement p = CombatGridPlacement::forCombat(*combat, 24, 24);
        EXPECT_EQ(p.theirCell, c.theirCell);
        EXPECT_EQ(p.ourCell, c.ourCell);
        EXPECT_EQ(p.theirIconHidden, c.theirHidden);
        EXPECT_EQ(p.ourIconHidden, c.ourHidden);
        // Equal icons: their icon's right edge meets the right edge of its cell.
        EXPECT_DOUBLE_EQ(p.themIconLeading + 24, p.origin + 24 * (c.theirCell + 1));
        EXPECT_DOUBLE_EQ(p.usIconLeading, p.origin + 24 * c.ourCell);
    }
    (void)game;
}

// The marks of victory points grow from the centre line, ours to the left and theirs to the
// right, never wider than five cells.
TEST_F(BattleScreenTest, VictoryPointMarksGrowFromTheCentreAndStopAtFiveCells)
{
    startGame(42);
    std::unique_ptr<Combat> combat = Combat::raidByObjective(type_Raid, *someRaider(), 0);
    combat->setVpNeeded(8);
    combat->setState(state_InContact);
    combat->us().setVictoryPoints(6);
    combat->them().setVictoryPoints(2);
    const CombatGridPlacement p = CombatGridPlacement::forCombat(*combat, 24, 24);
    const double centre = p.origin + 24 * p.centre;
    EXPECT_TRUE(p.usVPShown);
    EXPECT_DOUBLE_EQ(p.usVPWidth, 120) << "six points draw five cells";
    EXPECT_DOUBLE_EQ(p.usVPLeading + p.usVPWidth, centre);
    EXPECT_TRUE(p.themVPShown);
    EXPECT_DOUBLE_EQ(p.themVPWidth, 48);
    EXPECT_DOUBLE_EQ(p.themVPLeading, centre);
    combat->us().setVictoryPoints(0);
    EXPECT_FALSE(CombatGridPlacement::forCombat(*combat, 24, 24).usVPShown);
}

// The panel: our helpers follow our counts with the reserves' mark; their side shows its
// reserves only; the names tell who won.
TEST_F(BattleScreenTest, ThePanelShowsHelpersReservesAndTheWinner)
{
    startGame(43);
    std::unique_ptr<Combat> combat = Combat::raidByObjective(type_Raid, *someRaider(), 0);
    Combatant& us = combat->us();
    us.setEliteWarriors(9);
    us.setRegularWarriors(20);
    us.allocateReserves();
    ASSERT_TRUE(us.haveReserves());
    us.setHelperEliteWarriors(3);
    us.setHelperRegularWarriors(0);
    Combatant& them = combat->them();
    them.setEliteWarriors(12);
    them.setRegularWarriors(30);
    them.allocateReserves();
    ASSERT_TRUE(them.haveReserves());
    combat->setState(state_Final);
    combat->setWinner(kUs);
    CombatStatusView panel;
    panel.resize(320, 150);
    panel.updateToCombat(*combat, false);
    EXPECT_EQ(panel.usElite()->suffix(), QStringLiteral(" + R + 3"));
    EXPECT_EQ(panel.usRegular()->suffix(), QStringLiteral(" + R + 0"));
    EXPECT_EQ(panel.themElite()->suffix(), QStringLiteral(" + R"));
    EXPECT_EQ(panel.usName()->accessibleName(), panel.usName()->text() + QStringLiteral(", winner"));
    EXPECT_EQ(panel.themName()->accessibleName(), panel.themName()->text() + QStringLiteral(", loser"));
    EXPECT_FALSE(panel.winPicture()->isHidden());
    EXPECT_TRUE(panel.losePicture()->isHidden());
    combat->setWinner(0);
    panel.updateToCombat(*combat, false);
    EXPECT_TRUE(panel.winPicture()->isHidden()) << "a battle without a winner shows neither picture";
    EXPECT_TRUE(panel.losePicture()->isHidden());
    EXPECT_TRUE(panel.grid()->usIcon()->isHidden());
    EXPECT_TRUE(panel.grid()->themIcon()->isHidden());
}

// --- The battle screen ------------------------------------------------------------------------------

// A raid on the clan is fought on the battle screen: the preparation offers the magic the clan
// can spend and the defender's objectives; a tactic plays a round; the end offers the results,
// whose closing ends the raid and returns to the management screen.
TEST_F(BattleScreenTest, ARaidIsFoughtFromThePreparationToTheResults)
{
    Game& game = startGame(44);
    open();
    PlayerClan& us = *PlayerClan::playerClan();
    us.setMagic(9);
    BattleController* battle = raidOnUs(game);
    ASSERT_NE(battle, nullptr) << "the raid shows on the battle screen";
    EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Raid);
    EXPECT_TRUE(battle->weAreDefending());
    EXPECT_EQ(battle->scriptName(), QStringLiteral("battle_SetupDefense"));
    ASSERT_NE(battle->magicSlider(), nullptr);
    EXPECT_EQ(battle->magicSlider()->maximumValue(), 5) << "at most 5 magic in a battle";
    QList<int> keys;
    for (const auto& button : battle->radioButtons()) keys << button->tag();
    EXPECT_EQ(keys, (QList<int>{objective_DriveOff, objective_Kill, objective_Survival}));
    EXPECT_TRUE(battle->radioButtons().first()->isChecked());
    Combat* combat = battle->battle();
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->us().objective(), objective_DriveOff);
    // Exactly one objective is drawn as chosen (the selected state the drawing reads), after
    // clicks and after Space on a focused one.
    const auto drawnChosen = [battle] {
        QList<int> chosen;
        for (const auto& button : battle->radioButtons())
            if (button->isSelected()) chosen << button->tag();
        return chosen;
    };
    EXPECT_EQ(drawnChosen(), QList<int>{objective_DriveOff});
    QTest::mouseClick(battle->radioButtons().last(), Qt::LeftButton);
    EXPECT_EQ(combat->us().objective(), objective_Survival);
    EXPECT_FALSE(battle->radioButtons().first()->isChecked());
    EXPECT_EQ(drawnChosen(), QList<int>{objective_Survival});
    QTest::mouseClick(battle->radioButtons().at(1), Qt::LeftButton);
    EXPECT_EQ(combat->us().objective(), objective_Kill);
    EXPECT_EQ(drawnChosen(), QList<int>{objective_Kill});
    battle->radioButtons().last()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(battle->radioButtons().last(), Qt::Key_Space);
    EXPECT_EQ(combat->us().objective(), objective_Survival);
    EXPECT_EQ(drawnChosen(), QList<int>{objective_Survival}) << "by the keys too";

    battle->magicSlider()->setValue(3);
    const int warMagic = us.warMagic();
    ASSERT_NE(battle->proceedButton(), nullptr);
    QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(us.magic(), 6);
    EXPECT_EQ(combat->us().battleMagicUsed(), 3 + warMagic);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("objective")), objective_Survival);
    EXPECT_TRUE(battle->status()->isVisible());
    ASSERT_FALSE(battle->optionButtons().isEmpty()) << "the first round's tactics";
    EXPECT_EQ(battle->optionButtons().size(), battle->responseOptions().size());
    SaveScreenshot(screen.get(), QStringLiteral("Battle-Round-%1").arg(DeviceProfile::current().name));

    // A tactic plays a round.
    const int round = combat->round();
    const QString chosen = battle->optionButtons().first()->title(0);
    QTest::mouseClick(battle->optionButtons().first(), Qt::LeftButton);
    settle();
    EXPECT_GT(combat->round(), round);
    EXPECT_EQ(battle->introText()->text(), chosen) << "the chosen tactic stays at the top";

    fightToTheEnd(battle);
    ASSERT_EQ(combat->state(), state_Final);
    EXPECT_TRUE(combat->combatFinished());
    ASSERT_NE(battle->proceedButton(), nullptr);
    QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(results(), nullptr) << "the results follow";
    EXPECT_EQ(results()->scriptName(), QStringLiteral("battle_Results"));
    EXPECT_EQ(results()->type(), type_Raid);
    ASSERT_NE(results()->cancelButton(), nullptr);
    QTest::mouseClick(results()->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(game.battle(), nullptr) << "the raid is over";
    EXPECT_NE(GameController::sharedController().currentScreen(), screen_Raid);
    EXPECT_EQ(qobject_cast<BattleController*>(screen->installedScreen()), nullptr);
}

// A click on the picture hides the text and the status panel; another brings them back. The
// preparation offers the treasure list only when the clan holds a treasure for this battle.
TEST_F(BattleScreenTest, AClickOnThePictureHidesTheTextAndBringsItBack)
{
    Game& game = startGame(56);
    open();
    BattleController* battle = raidOnUs(game);
    ASSERT_NE(battle, nullptr);
    bool pickable = false;
    for (const TreasurePtr& treasure : PlayerClan::playerClan()->treasures().battleTreasures())
        pickable = pickable || treasure->isPickableFor(*battle->battle());
    EXPECT_EQ(battle->chooseList() != nullptr, pickable) << "\"Use Treasure\" only with a treasure to use";
    QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(battle->status()->isVisible());
    // The picture's side away from the text.
    QWidget* column = battle->findChild<QWidget*>(QStringLiteral("textHolder"));
    ASSERT_NE(column, nullptr);
    const QRect text = column->geometry();
    const QPoint picture(text.left() > battle->width() / 2 ? 40 : battle->width() - 40, battle->height() / 2);
    QTest::mouseClick(battle, Qt::LeftButton, {}, picture);
    settle();
    EXPECT_TRUE(battle->backgroundRevealed());
    EXPECT_FALSE(column->isVisible());
    EXPECT_FALSE(battle->status()->isVisible());
    SaveScreenshot(screen.get(), QStringLiteral("Battle-Picture-%1").arg(DeviceProfile::current().name));
    QTest::mouseClick(battle, Qt::LeftButton, {}, picture);
    settle();
    EXPECT_FALSE(battle->backgroundRevealed());
    EXPECT_TRUE(column->isVisible());
    EXPECT_TRUE(battle->status()->isVisible());
    EXPECT_FALSE(battle->optionButtons().isEmpty());
}

// An ally we raid calls for a parley in the first round, and the screen asks whether we
// agree. Accepted, the parley plays its scene on the battle screen: taking what they offer (10
// goods) ends the battle with its results told. Refused, the round's tactics come back with no
// round played, and the fight goes on.
TEST_F(BattleScreenTest, AnAllysCallForAParleyAcceptedOrRefused)
{
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "refused");
        BattleController* battle = raidAnAllyToItsCallForAParley(49);
        ASSERT_NE(battle, nullptr);
        Combat* combat = battle->battle();
        ASSERT_EQ(combat->state(), state_ParleyProposed) << "their herald calls for a parley";
        EXPECT_TRUE(showsText(battle, QStringLiteral("They called out an offer to talk."))) << "the round's outcome is told";
        EXPECT_TRUE(battle->optionButtons().isEmpty()) << "no tactic while the question stands";
        auto* yes = battle->findChild<StandardButton*>(QStringLiteral("parleyYes"));
        auto* no = battle->findChild<StandardButton*>(QStringLiteral("parleyNo"));
        ASSERT_NE(yes, nullptr);
        ASSERT_NE(no, nullptr);
        const int round = combat->round();
        const int goods = PlayerClan::playerClan()->goods();
        if (accept) {
            QTest::mouseClick(yes, Qt::LeftButton);
            settle();
            EXPECT_TRUE(battle->parleying());
            EXPECT_EQ(combat->state(), state_Parleying);
            EXPECT_EQ(battle->scriptName(), QStringLiteral("battle_TheyParleyOffense"));
            ASSERT_NE(battle->buttonNumber(1), nullptr) << "the parley's answers";
            QTest::mouseClick(battle->buttonNumber(1), Qt::LeftButton);
            settle();
            EXPECT_EQ(PlayerClan::playerClan()->goods(), goods + 10);
            EXPECT_EQ(combat->state(), state_Final) << "the parley ended the battle";
            EXPECT_TRUE(combat->combatFinished());
            ASSERT_NE(battle->proceedButton(), nullptr);
            QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
            settle();
            ASSERT_NE(results(), nullptr);
            EXPECT_EQ(results()->scriptName(), QStringLiteral("battle_Results"));
        } else {
            QTest::mouseClick(no, Qt::LeftButton);
            settle();
            EXPECT_FALSE(battle->parleying());
            EXPECT_EQ(combat->state(), state_Disengaged);
            EXPECT_EQ(combat->round(), round) << "no round is played";
            EXPECT_EQ(PlayerClan::playerClan()->goods(), goods);
            EXPECT_FALSE(battle->optionButtons().isEmpty()) << "the round's tactics again";
            EXPECT_EQ(battle->introText()->text(), QStringLiteral("Do you agree to parley? No."));
            ASSERT_NE(tacticButton(battle, "hold"), nullptr);
            QTest::mouseClick(tacticButton(battle, "hold"), Qt::LeftButton);
            settle();
            EXPECT_GT(combat->round(), round) << "the fight goes on";
            EXPECT_NE(combat->state(), state_ParleyProposed) << "an ally talks in the first round only";
        }
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

// A heroic combat plays the champions' scene, which tells its part and stops without a button
// of its own: its verdict is taken, the round closed, and "Proceed" goes on with the battle.
// The champions step out as the rules let them, once the lines are in contact: the more elite
// warriors on the field, the likelier, and only with a leader fit to fight.
TEST_F(BattleScreenTest, AHeroicSceneWithoutAButtonOfItsOwnStillGoesOn)
{
    Game& game = startGame(50);
    PlayerClan& us = *PlayerClan::playerClan();
    us.setWarriors(200);
    for (Person* leader : us.leaders()) leader->setCombat(6);
    open();
    BattleController* battle = raidOnUs(game);
    ASSERT_NE(battle, nullptr);
    QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
    settle();
    Combat* combat = battle->battle();
    // Rounds fought holding the line until the champions step out.
    int round = combat->round();
    for (int i = 0; i < Combat::kMaxRounds && !battle->takingChance() && combat->state() != state_Final; ++i) {
        StandardButton* hold = tacticButton(battle, "hold");
        ASSERT_NE(hold, nullptr) << "holding the line is offered in every state of the fight";
        round = combat->round();
        QTest::mouseClick(hold, Qt::LeftButton);
        settle();
    }
    ASSERT_TRUE(battle->takingChance()) << "the lines came into contact and the champions stepped out";
    const QString heroic = battle->scriptName();
    EXPECT_TRUE(heroic.startsWith(QLatin1String("battle_"))) << heroic.toStdString();
    EXPECT_TRUE(combat->isHeroicCombat());
    EXPECT_TRUE(battle->takingChance());
    EXPECT_FALSE(battle->heroGroup()->isHidden()) << "the hero shows";
    EXPECT_GT(combat->round(), round) << "the round is closed";
    ASSERT_NE(battle->proceedButton(), nullptr) << "the screen never waits without a way on";
    // The keys are on the way on, not on the hero's face, whose Return opens the hero's card.
    QWidget* keys = FocusScope::keyHolder(battle);
    EXPECT_EQ(keys, battle->proceedButton()) << "the keys are on " << (keys ? keys->metaObject()->className() : "nothing");
    SaveScreenshot(screen.get(), QStringLiteral("Battle-Hero-%1").arg(DeviceProfile::current().name));
    QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
    settle();
    if (combat->state() != state_Final) {
        EXPECT_FALSE(battle->takingChance());
        EXPECT_FALSE(battle->optionButtons().isEmpty()) << "the battle goes on";
    } else {
        EXPECT_NE(results(), nullptr);
    }
}

// The results of a raid fought to its end on the battle screen: the table reads the casualty
// counts the combat wrote, under the raiders' name, and its captions tell what each column counts.
TEST_F(BattleScreenTest, TheResultsShowTheCountsTheCombatWrote)
{
    Game& game = startGame(47);
    open();
    BattleController* battle = raidOnUs(game);
    ASSERT_NE(battle, nullptr) << "the raid shows on the battle screen";
    const Clan* raider = battle->battle()->them().clan();
    ASSERT_NE(raider, nullptr);
    // Before the battle no count is written: each column the combat leaves alone reads 0.
    for (const auto& column : BattleResultsController::columns()) {
        Game::setVariableToInteger(QLatin1String(column.theirs), 0);
        Game::setVariableToInteger(QLatin1String(column.ours), 0);
    }
    // Fought to kill, so that both sides lose warriors.
    ASSERT_EQ(battle->radioButtons().size(), 3);
    QTest::mouseClick(battle->radioButtons().at(1), Qt::LeftButton);
    ASSERT_EQ(battle->battle()->us().objective(), objective_Kill);
    ASSERT_NE(battle->proceedButton(), nullptr);
    QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
    settle();
    fightToTheEnd(battle);
    ASSERT_EQ(battle->battle()->state(), state_Final);
    ASSERT_NE(battle->proceedButton(), nullptr);
    QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
    settle();
    auto* shown = qobject_cast<BattleResultsController*>(screen->resultsScreen());
    ASSERT_NE(shown, nullptr) << "the results follow the battle";
    EXPECT_EQ(shown->screenIndex(), screen_BattleResults);
    // The keys are on Close, the panel's action, not on the speaker's face beside the text,
    // where Return opened the speaker's card and the panel stayed.
    settle();
    QWidget* keys = FocusScope::keyHolder(shown);
    EXPECT_EQ(keys, shown->cancelButton()) << "the keys are on " << (keys ? keys->metaObject()->className() : "nothing");
    EXPECT_EQ(shown->themLabel()->text(), raider->plural());
    int written = 0;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& column = BattleResultsController::columns()[i];
        const int theirs = Game::integerVariable(QLatin1String(column.theirs));
        const int ours = Game::integerVariable(QLatin1String(column.ours));
        written += theirs + ours;
        EXPECT_EQ(shown->theirCount(i)->text(), QString::number(theirs));
        EXPECT_EQ(shown->ourCount(i)->text(), QString::number(ours));
        EXPECT_EQ(shown->caption(i)->accessibleName(), QStringLiteral("%1: %2 %3, %4 ours.").arg(shown->caption(i)->text()).arg(theirs).arg(raider->plural()).arg(ours));
    }
    EXPECT_GT(written, 0) << "the battle cost someone something";
    const Clan* player = PlayerClan::playerClan();
    if (player->elitePlural() != raider->elitePlural()) {
        EXPECT_EQ(shown->caption(0)->text(), QStringLiteral("Elite Killed"));
    }
    // The titles are in title case throughout: "Elite Warriors Killed", never "Elite warriors Killed".
    for (int i = 0; i < 4; ++i)
        for (const QString& word : shown->caption(i)->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(word.front().isUpper()) << shown->caption(i)->text().toStdString();
    EXPECT_EQ(BattleResultsController::titleFor(QStringLiteral("elite warriors"), QStringLiteral("Killed")), QStringLiteral("Elite Warriors Killed"));
    SaveScreenshot(screen.get(), QStringLiteral("Battle-Results-%1").arg(DeviceProfile::current().name));
    // The panel hides what lies beneath it: the battle's counts under it showed through as ghosts
    // of words between its own.
    auto* panel = shown->findChild<QWidget*>(QStringLiteral("newsPanel"));
    ASSERT_NE(panel, nullptr);
    QImage alone(panel->size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::transparent);
    panel->render(&alone, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect inside = alone.rect().adjusted(alone.width() / 4, 8, -alone.width() / 4, -8);
    int seeThrough = 0;
    for (int y = inside.top(); y <= inside.bottom(); y += 4)
        for (int x = inside.left(); x <= inside.right(); x += 4) seeThrough += qAlpha(alone.pixel(x, y)) < 255;
    EXPECT_EQ(seeThrough, 0) << "the panel lets what is beneath it show through";
    // Escape closes the results and ends the raid.
    QTest::keyClick(shown, Qt::Key_Escape);
    settle();
    EXPECT_EQ(screen->resultsScreen(), nullptr);
    EXPECT_EQ(game.battle(), nullptr);
}

// The news, a raid's battle and the battle's results each ask the achievements service to sign
// the player in, as a scene does.
TEST_F(BattleScreenTest, NewsARaidAndResultsSignThePlayerIn)
{
    Game& game = startGame(48);
    open();
    // The results come at the end of the raid's battle, fought to its end first.
    QPointer<BattleController> battle;
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"news", {}, [&] { screen->showNews(QStringLiteral("news_HerdRaidWin"), kQueueNews); }},
        {"raid", {}, [&] {
             battle = raidOnUs(game);
             EXPECT_NE(battle, nullptr);
         }},
        {"results",
         [&] {
             ASSERT_TRUE(battle && battle->proceedButton());
             QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
             settle();
             fightToTheEnd(battle);
             ASSERT_TRUE(battle && battle->proceedButton()) << "the battle's end offers its results";
         },
         [&] {
             QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
             settle();
             EXPECT_NE(screen->resultsScreen(), nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        ASSERT_FALSE(HasFatalFailure());
        AchievementsVh::resetSharedManager();
        AchievementsVh::setEnabledUnderTests(true);
        ASSERT_FALSE(AchievementsVh::sharedManager().triedToAuthenticate());
        c.show();
        EXPECT_TRUE(AchievementsVh::sharedManager().triedToAuthenticate());
        EXPECT_TRUE(AchievementsVh::sharedManager().isAuthenticated());
        AchievementsVh::setEnabledUnderTests(false);
        settle();
    }
}

// --- The news -----------------------------------------------------------------------------------------

// The panel opens in three standard durations and closes in two, furled to 108 points; Escape
// closes it while it has its close button; news closed saves the game, a herd raid's outcome
// inside a scene does not. News without a speaker is told without a portrait.
TEST_F(BattleScreenTest, NewsOpensClosesOnEscapeAndSavesUnlessAHerdRaidsOutcome)
{
    Game& game = startGame(46);
    open();
    setDurationDivisor(10);  // the theme's own durations
    const double standard = GameUI::standardDuration();
    const QString snapshot = QDir(game.saveSlot()).filePath(QStringLiteral("Snapshot.vh"));
    struct Case {
        int type;
        bool saves;
    };
    for (const Case c : {Case{kQueueNews, true}, Case{type_CattleRaid, false}}) {
        SCOPED_TRACE(c.type);
        QFile::remove(snapshot);
        screen->showNews(QStringLiteral("news_HerdRaidWin"), c.type);
        auto* news = qobject_cast<NewsController*>(screen->newsScreen());
        ASSERT_NE(news, nullptr);
        EXPECT_EQ(news->speaker(), nullptr);
        EXPECT_TRUE(news->speakerButton()->isHidden()) << "no portrait for news without a speaker";
        EXPECT_DOUBLE_EQ(news->transitionIn(true, true, {}), 3 * standard);
        settle();
        EXPECT_NEAR(news->clipper()->width(), news->unfurledWidth(), 1);
        if (c.type == kQueueNews) SaveScreenshot(screen.get(), QStringLiteral("News-%1").arg(DeviceProfile::current().name));
        ASSERT_NE(news->cancelButton(), nullptr) << "a news page without responses keeps its close button";
        QPointer<NewsController> alive(news);
        QTest::keyClick(news, Qt::Key_Escape);
        EXPECT_TRUE(news->isClosing());
        settle();
        if (alive) {
            EXPECT_NEAR(alive->clipper()->width(), 108, 1) << "furled to 108 points";
        }
        // The save is written on the writer's thread: a write still under way would land after
        // the next case removed the file.
        SaveManager::sharedManager().waitForWrites();
        EXPECT_EQ(QFileInfo::exists(snapshot), c.saves);
        if (c.type == kQueueNews) {
            EXPECT_EQ(screen->newsScreen(), nullptr);
        }
    }
    // The close transition's length.
    screen->showNews(QStringLiteral("news_HerdRaidWin"), kQueueNews);
    auto* news = qobject_cast<NewsController*>(screen->newsScreen());
    ASSERT_NE(news, nullptr);
    settle();
    EXPECT_DOUBLE_EQ(news->transitionIn(false, true, {}), 2 * standard);
    settle();
    setDurationDivisor(1e7);
}

// A line or two of news on a panel as tall as its words, on the tablet and the phone alike: the
// words show whole without scrolling, and the panel takes well under half the screen's height
// (not a whole sheet of empty parchment), standing inside the screen at its foot.
TEST_F(BattleScreenTest, ALineOfNewsStandsOnAPanelAsTallAsItsWords)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(47);
        open();
        screen->showNews(QStringLiteral("news_NoEmissary"), kQueueNews);
        settle();
        auto* news = qobject_cast<NewsController*>(screen->newsScreen());
        ASSERT_NE(news, nullptr);
        auto* scroller = news->findChild<QScrollArea*>();
        ASSERT_TRUE(scroller && scroller->isVisible()) << "the words' column";
        EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0) << "the words show whole";
        const QRect panel(news->clipper()->mapTo(screen.get(), QPoint()), news->clipper()->size());
        EXPECT_TRUE(screen->rect().contains(panel)) << "inside the screen";
        EXPECT_LT(panel.height(), screen->height() / 2) << "panel " << panel.height() << " tall on a screen " << screen->height() << " tall";
        EXPECT_GT(panel.bottom(), screen->height() * 3 / 4) << "at the screen's foot";
        const QStringList faults = LayoutFaults(screen.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        screen.reset();
        Game::reset();
    }
}

// A news page with responses has no close button: Escape does nothing there.
TEST_F(BattleScreenTest, EscapeDoesNothingOnNewsThatAsksForAnAnswer)
{
    startGame(47);
    open();
    screen->showNews(QStringLiteral("battle_TheyParleyOffense"), kQueueNews);
    settle();
    auto* news = qobject_cast<NewsController*>(screen->newsScreen());
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->cancelButton(), nullptr);
    EXPECT_GT(news->responseCount(), 0);
    EXPECT_FALSE(news->accessibilityPerformEscape());
    EXPECT_FALSE(news->isClosing());
}

// A speaker or hero whose deity the chapter does not describe is shown without a rune or its
// disc, not stopped by an assertion.
TEST_F(BattleScreenTest, APortraitOfAnUndescribedDeitysWorshipperShowsNoRune)
{
    Game& game = startGame(55);
    int undescribed = 1;
    while (game.infoForDeity(undescribed)) ++undescribed;
    LeaderButton button;
    EXPECT_NO_THROW(button.showDeityRune(undescribed));
    EXPECT_EQ(button.deityRune(), nullptr);
    EXPECT_EQ(button.runeBackground(), nullptr);
}

// The screens on the tablet and the phone, for people to look at.
TEST_F(BattleScreenTest, ScreenshotsOfTheBattleScreensOnTwoProfiles)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        Game& game = startGame(48);
        open();
        BattleController* battle = raidOnUs(game);
        ASSERT_NE(battle, nullptr);
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Battle-Preparation-%1").arg(profile));
        QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
        settle();
        ASSERT_FALSE(battle->optionButtons().isEmpty());
        QTest::mouseClick(battle->optionButtons().first(), Qt::LeftButton);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Battle-Round-%1").arg(profile));
        fightToTheEnd(battle);
        ASSERT_EQ(battle->battle()->state(), state_Final);
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Battle-End-%1").arg(profile));
        QTest::mouseClick(battle->proceedButton(), Qt::LeftButton);
        settle();
        ASSERT_NE(results(), nullptr);
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Battle-Results-%1").arg(profile));
        QTest::mouseClick(results()->cancelButton(), Qt::LeftButton);
        settle();
        screen->showNews(QStringLiteral("news_HerdRaidWin"), kQueueNews);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("News-%1").arg(profile));
        screen.reset();
        Game::reset();
    }
}

}  // namespace

