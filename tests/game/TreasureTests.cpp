// Treasures: definitions and their checks, battle uses, who a treasure helps and by how much,
// the texts, the lists (merging, removal, expiry) and the saved records.
#include "combat/Combat.h"
#include "combat/CombatTables.h"
#include "model/Clan.h"
#include "ModelTestSupport.h"
#include "GameTestSupport.h"
#include "RuleTestSupport.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/ScriptManager.h"
#include "utilities/SaveFile.h"
#include "SaveTestSupport.h"
#include "TestSupport.h"
#include "game/Treasure.h"
#include "game/TreasureList.h"
#include "game/TreasureTable.h"
#include "game/WorldModelLimits.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Checks treasures at three levels: the definition dictionary, the single treasure built on it,
// and the list that holds treasures and saves them. Tests either build a definition on the spot,
// so that one field can be varied alone, or take a known key from the sample table of the running
// game. The answers also depend on state outside the treasure, such as game variables, the player
// clan's king, the chapter's values and the combat at hand, so a test sets that state just before
// it asks. The fixture starts a new game with a fixed seed for each test, which keeps such changes
// from reaching the next one.
QVariantMap entry(std::initializer_list<std::pair<QString, QVariant>> fields)
{
    // These three fields make an entry that passes the definition's checks, so a failing case
    // fails for the field it changes and not for something left out.
    QVariantMap map{{QStringLiteral("key"), 2000}, {QStringLiteral("name"), QStringLiteral("Test Cup")},
                    {QStringLiteral("summary"), QStringLiteral("a cup for tests")}};
    // Inserting over an existing key replaces it, so a caller can override a default: {"key",
    // 1389} takes the place of 2000, and an empty name takes the place of "Test Cup".
    for (const auto& [key, value] : fields) map.insert(key, value);
    return map;
}

// Builds the treasure straight from its definition without going through the game's table, so the
// key need not exist there. Any field that the definition refuses makes the call fail here.
TreasurePtr treasureOf(std::initializer_list<std::pair<QString, QVariant>> fields)
{
    return Treasure::initWithDefinition(TreasureDefinition::initWithDictionary(entry(fields)));
}

// Makes the inner map that goes under the "modifiers" field. Plain keys name skills, oppositions
// or seasons, while a leading "=" names a user, "@" a tag and "^" a zone.
QVariantMap modifiers(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap map;
    for (const auto& [key, value] : entries) map.insert(key, value);
    return map;
}

// Battles between the player clan and another clan of the running game, made the "raider" clan of
// culture 3, which defends against our plain raid; our side has taken "charge" with objective 1
// and theirs fights for objective 2.
class Battles {
public:
    Battles()
    {
        // The loop runs through all clans, and the test on `enemy` keeps the first match. Needs a
        // running game, so a Battles object is made inside a test body, after the fixture's SetUp.
        for (Clan* clan : Clan::allClans())
            if (!clan->isPlayerClan() && !clan->isGroup() && !enemy) enemy = clan;
        EXPECT_NE(enemy, nullptr);
        // Changes the clan in the game itself, so all combats from this object face culture 3. The
        // opponentCulture checks count on it: 3 matches, and the group condition 80 does not.
        enemy->setCulture(3);
    }
    // Returns a new combat on each call, owned by the caller. Changes to one combat's sides, score
    // or winner do not carry over to the next, but both share the same enemy clan.
    std::unique_ptr<Combat> make() const
    {
        auto combat = std::make_unique<Combat>();
        combat->initWithType(type_Raid, Combatant::initWithClan(PlayerClan::playerClan()->index(), false, 20, 5),
                             Combatant::initWithClan(enemy->index(), true, 20, 5), 0);
        // The option and the two objectives differ from what the failing checks ask for, such as
        // "ambush" or opponent objective 1, so a condition that looked at the wrong side would
        // show.
        combat->us().playerChose(CombatOption::optionWithKey(QStringLiteral("charge")));
        combat->us().setObjective(1);
        combat->them().setObjective(2);
        return combat;
    }
    Clan* enemy = nullptr;
};

// The scene whose use reveals the true summary of a treasure that has a preliminary one.
const char kShieldScene[] = R"(
scene news_ShieldInfo
trigger named
    Text "The shield's makers are known at last."
    R
)";

// The script bundle is built once for the suite because it does not change, while the game is
// started anew for each test because nearly all tests alter it.
class TreasureTest : public ::testing::Test {
protected:
    // Runs before the first SetUp, so the shield scene is already in the bundle when a game starts
    // and its metadata can be looked up by name.
    static void SetUpTestSuite() { s_bundle = std::make_unique<GameTestBundle>(QString::fromUtf8(kShieldScene)); }
    static void TearDownTestSuite() { s_bundle.reset(); }
    void SetUp() override
    {
        // The seed applies to the next game started, so it has to be set before startUnitTest.
        Game::setSeedForNextGame(4242);
        game = &Game::startUnitTest();
        player = PlayerClan::playerClan();
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override
    {
        Game::reset();
        // Clears the seed so that a game started later by another suite does not inherit 4242.
        Game::setSeedForNextGame(std::nullopt);
    }
    TreasureTable& table() { return game->treasureTable(); }
    // Hands out a treasure with a count of 1 that is separate from earlier ones for the same key.
    // Tests rely on this when they change the count or reward of one sample and then ask for
    // another.
    TreasurePtr sample(int key) { return table().treasureForKey(key); }

    static inline std::unique_ptr<GameTestBundle> s_bundle;
    Game* game = nullptr;
    PlayerClan* player = nullptr;
};

}  // namespace

TEST_F(TreasureTest, DefinitionDefaultsAndChecks)
{
    const TreasureDefinitionPtr plain = TreasureDefinition::initWithDictionary(entry({}));
    EXPECT_EQ(plain->value(), 100);
    EXPECT_TRUE(plain->stealable());
    EXPECT_TRUE(plain->thePrefix());
    EXPECT_FALSE(plain->hasModifiers());
    EXPECT_EQ(plain->description(), QStringLiteral("Test Cup"));
    EXPECT_EQ(TreasureDefinition::initWithDictionary(entry({{"chosenLeader", true}}))->description(),
              QStringLiteral("Test Cup chosenLeader"));
    // Function numbers are not one unbroken range: 0 and 120 are accepted here, while 50 is
    // refused among the cases below.
    EXPECT_EQ(TreasureDefinition::initWithDictionary(entry({{"fn", 0}}))->fn(), 0);
    EXPECT_EQ(TreasureDefinition::initWithDictionary(entry({{"fn", 120}}))->fn(), 120);
    // Key 1389 may have uses without a "broken" field. The same entry under key 2000 is refused
    // below with "has broken with uses", so this exception hangs on the key.
    EXPECT_EQ(TreasureDefinition::initWithDictionary(entry({{"key", 1389}, {"uses", 2}}))->uses(), 2);

    struct Case {
        // A QVariant and not a map, because the first case passes a plain text to reach the check
        // that the input is a dictionary at all.
        QVariant dictionary;
        const char* failure;
    };
    const Case cases[] = {
        {QStringLiteral("a cup"), "initWithDictionary: not dictionary a cup"},
        {entry({{"name", QString()}}), "has name"},
        {entry({{"summary", QString()}}), "has summary"},
        {entry({{"fn", 50}}), "valid function"},
        {entry({{"type", 100}}), "valid type"},
        {entry({{"uses", 2}}), "2000 has broken with uses"},
        {entry({{"colour", 2}}), "unknown key colour"},
        {entry({{"value", QStringLiteral("lots")}}), "key value takes a number"},
        {entry({{"battle", 3}}), "initWithDictionary: not dictionary 3"},
        {entry({{"battle", QVariantMap{{QStringLiteral("speed"), 1}}}}), "battle: unknown key speed"},
        {entry({{"modifiers", QVariantMap{{QStringLiteral("Combat"), QStringLiteral("x")}}}}), "modifier Combat is not a number"},
        {entry({{"requires", QVariantList{1}}}), "key requires takes a list of texts"},
        {entry({{"onWin", QVariantList{QStringLiteral("ANY")}}}), "key onWin takes [skill, change, amount]"},
    };
    for (const Case& c : cases) {
        // FailureOf gives back the failure's message as text, and the case looks for a part of it.
        // A dictionary that is wrongly accepted, or refused for another reason, therefore fails
        // the case and prints what came instead.
        const QString failure = FailureOf([&] { TreasureDefinition::initWithDictionary(c.dictionary); });
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.failure))) << c.failure << " / " << failure.toStdString();
    }
}

TEST_F(TreasureTest, BattleUseCultureRule)
{
    struct Case {
        int condition, culture;
        bool matches;
    };
    // Condition 0 accepts the culture it is given, and 7 is a plain comparison that takes 7 and
    // refuses 6. The conditions 80, 90 and 100 cover groups instead: 80 takes 4 and 5 but not 3,
    // 90 takes 3 but not 4, and 100 takes 3 but neither 1 nor 2.
    const Case cases[] = {{0, 2, true},   {80, 4, true},  {80, 5, true},  {80, 3, false}, {90, 4, false},
                          {90, 3, true},  {100, 3, true}, {100, 2, false}, {100, 1, false}, {7, 7, true},
                          {7, 6, false}};
    for (const Case& c : cases)
        EXPECT_EQ(BattleInfo::cultureMatches(c.condition, c.culture), c.matches) << c.condition << " " << c.culture;
}

TEST_F(TreasureTest, BattleUsePickabilityAndRelevance)
{
    Battles battles;
    const std::unique_ptr<Combat> combat = battles.make();
    TreasurePtr banner = sample(1004);  // attacker only, chosen for battle
    EXPECT_TRUE(banner->isPickableFor(*combat));
    // The second argument says whether the treasure was chosen for this battle. Being pickable is
    // the earlier question, whether it may be chosen at all, so the banner can be pickable and
    // still not relevant.
    EXPECT_FALSE(banner->isRelevantFor(*combat, false));  // not chosen
    EXPECT_TRUE(banner->isRelevantFor(*combat, true));
    EXPECT_EQ(banner->ferocityForCombat(*combat, true), 1);
    // Turning our side into the defender breaks the banner's attacker condition, so it can no
    // longer be picked and its ferocity falls from 1 to 0 even though it counts as chosen.
    combat->us().setIsDefender(true);
    EXPECT_FALSE(banner->isPickableFor(*combat));
    EXPECT_FALSE(banner->isRelevantFor(*combat, true));
    EXPECT_EQ(banner->ferocityForCombat(*combat, true), 0);
    EXPECT_TRUE(sample(1001)->isPickableFor(*combat));    // no battle use: pickable
    EXPECT_FALSE(sample(1001)->isRelevantFor(*combat, true));  // but never relevant

    // Builds the battle use without a treasure around it, so a condition can be tested alone. An
    // empty part of the dictionary sets no condition, and those given together must all hold.
    const auto battle = [](std::initializer_list<std::pair<QString, QVariant>> fields) {
        QVariantMap map;
        for (const auto& [key, value] : fields) map.insert(key, value);
        return BattleInfo::initWithDictionary(map);
    };
    // A second combat is needed because our side in the first one has been made the defender.
    const std::unique_ptr<Combat> fight = battles.make();
    fight->setState(state_InContact);
    // With 3 points against 5 we are losing, and vpGreaterThan 2 holds because 3 > 2. The
    // comparison is strict, so vpGreaterThan 3 fails on the same score.
    fight->us().setVictoryPoints(3);
    fight->them().setVictoryPoints(5);
    EXPECT_TRUE(battle({{"engaged", true}, {"weAreLosing", true}, {"vpGreaterThan", 2}}).isRelevantFor(*fight));
    EXPECT_FALSE(battle({{"vpGreaterThan", 3}}).isRelevantFor(*fight));
    EXPECT_FALSE(battle({{"win", true}}).isRelevantFor(*fight));
    fight->setWinner(kUs);
    EXPECT_TRUE(battle({{"win", true}}).isRelevantFor(*fight));
    EXPECT_FALSE(battle({{"loss", true}}).isRelevantFor(*fight));
    // Takes the winner away again so that the remaining checks run on an undecided battle.
    fight->setWinner(0);
    EXPECT_FALSE(battle({{"defender", true}}).isRelevantFor(*fight));
    EXPECT_FALSE(battle({{"bonusForOption", "ambush"}}).isRelevantFor(*fight));
    EXPECT_TRUE(battle({{"bonusForOption", "charge"}}).isRelevantFor(*fight));
    EXPECT_TRUE(battle({{"objective", 1}, {"opponentObjective", 2}}).isRelevantFor(*fight));
    EXPECT_FALSE(battle({{"opponentObjective", 1}}).isRelevantFor(*fight));
    EXPECT_FALSE(battle({{"usedOption", "feint"}}).isRelevantFor(*fight));
    fight->appendOptionUsed(QStringLiteral("feint"));
    EXPECT_TRUE(battle({{"usedOption", "feint"}}).isRelevantFor(*fight));
    EXPECT_TRUE(battle({{"lastOption", "feint"}}).isRelevantFor(*fight));
    // A second option separates the two conditions: usedOption looks for the text among the
    // options used so far, while lastOption compares the latest one, which is now "hold", so
    // "feint" no longer matches.
    fight->appendOptionUsed(QStringLiteral("hold"));
    EXPECT_FALSE(battle({{"lastOption", "feint"}}).isRelevantFor(*fight));
    EXPECT_FALSE(battle({{"opponentStereotype", "headfoe"}}).isPickableFor(*fight));  // no head foe
    // The head foe is the raider clan: battles against the head foe's stereotype are pickable.
    Game::setVariableToClan(QStringLiteral("headfoe"), battles.enemy);
    EXPECT_TRUE(battle({{"opponentStereotype", "headfoe"}}).isPickableFor(*fight));
    EXPECT_FALSE(battle({{"opponentStereotype", "trader"}}).isPickableFor(*fight));
    EXPECT_FALSE(battle({{"type", 2}}).isPickableFor(*fight));
    EXPECT_TRUE(battle({{"type", type_Raid}}).isPickableFor(*fight));
    EXPECT_TRUE(battle({{"opponentCulture", 3}}).isPickableFor(*fight));
    EXPECT_FALSE(battle({{"opponentCulture", 80}}).isPickableFor(*fight));
    // Done last because it changes the clan in the game and not just this combat. The combat was
    // made before the change, and the noGroup condition still has to see it.
    battles.enemy->setClanGroup(clanGroup_Group);
    EXPECT_FALSE(battle({{"noGroup", true}}).isPickableFor(*fight));
}

TEST_F(TreasureTest, WhoATreasureHelps)
{
    // Ulfa is a woman of religion 2 and gets trait 10; Berrin is a man of religion 1. The
    // conditions below are chosen to match one of these values or to miss it.
    std::unique_ptr<Person> ulfaPerson = MakePerson(1, QStringLiteral("Ulfa"), 'F', 2);
    ulfaPerson->addTrait(10);
    std::unique_ptr<Person> berrinPerson = MakePerson(2, QStringLiteral("Berrin"), 'M', 1);
    Person& ulfa = *ulfaPerson;
    Person& berrin = *berrinPerson;

    EXPECT_FALSE(treasureOf({{"chosenLeader", true}})->givesBonusWhenUsedBy(&ulfa, false));
    EXPECT_TRUE(treasureOf({{"chosenLeader", true}})->givesBonusWhenUsedBy(&ulfa, true));
    EXPECT_FALSE(treasureOf({{"gender", 'M'}})->givesBonusWhenUsedBy(&ulfa, false));
    // With no user given, the gender and trait conditions pass, since there is nobody to refuse.
    // The king condition is different: it needs a user who is the king, so null fails there.
    EXPECT_TRUE(treasureOf({{"gender", 'M'}})->givesBonusWhenUsedBy(nullptr, false));
    // A match with either religion field is enough: Ulfa's 2 is found in religion2 though religion
    // asks for 3. With religion 3 alone she is refused.
    EXPECT_TRUE(treasureOf({{"religion", 3}, {"religion2", 2}})->givesBonusWhenUsedBy(&ulfa, false));
    EXPECT_FALSE(treasureOf({{"religion", 3}})->givesBonusWhenUsedBy(&ulfa, false));
    // A user named in the modifiers passes the gender and worship tests.
    TreasurePtr named = treasureOf({{"religion", 3}, {"modifiers", modifiers({{"=Ulfa", 1}})}});
    EXPECT_TRUE(named->givesBonusWhenUsedBy(&ulfa, false));
    EXPECT_FALSE(treasureOf({{"king", true}})->givesBonusWhenUsedBy(nullptr, false));
    EXPECT_FALSE(treasureOf({{"king", true}})->givesBonusWhenUsedBy(&ulfa, false));
    // The king condition compares the user with the king stored in the player clan, so the same
    // treasure definition gives the opposite answer once the index is set.
    player->setKing(ulfa.index());
    EXPECT_TRUE(treasureOf({{"king", true}})->givesBonusWhenUsedBy(&ulfa, false));
    EXPECT_TRUE(treasureOf({{"trait", 10}})->givesBonusWhenUsedBy(&ulfa, false));
    EXPECT_FALSE(treasureOf({{"trait", 12}})->givesBonusWhenUsedBy(&ulfa, false));
    EXPECT_TRUE(treasureOf({{"trait", 12}})->givesBonusWhenUsedBy(nullptr, false));
    // Special keys.
    EXPECT_FALSE(treasureOf({{"key", 1355}, {"trait", 50}})->givesBonusWhenUsedBy(&ulfa, false));
    // Neither person has trait 50, so a pass here comes from the key's own rule. For 1355 being
    // the chosen leader makes up for the missing trait; for 1356 it does not. Key 1597 lets Berrin
    // through although the gender asked for is 'F'.
    EXPECT_TRUE(treasureOf({{"key", 1355}, {"trait", 50}})->givesBonusWhenUsedBy(&ulfa, true));
    EXPECT_FALSE(treasureOf({{"key", 1356}, {"trait", 50}})->givesBonusWhenUsedBy(&ulfa, true));
    EXPECT_TRUE(treasureOf({{"key", 1557}, {"trait", 50}})->givesBonusWhenUsedBy(&berrin, false));
    EXPECT_FALSE(treasureOf({{"key", 1557}, {"trait", 50}})->givesBonusWhenUsedBy(&ulfa, false));
    EXPECT_TRUE(treasureOf({{"key", 1597}, {"gender", 'F'}})->givesBonusWhenUsedBy(&berrin, false));

    // Chief variables.
    TreasurePtr chiefs = treasureOf({{"chief", QVariantList{QStringLiteral("hero1"), QStringLiteral("hero2")}}});
    EXPECT_FALSE(chiefs->okForChief());
    const int chief = player->realChief();
    ASSERT_GT(chief, 0);
    // Having a chief is not enough while none of the listed variables names that person.
    EXPECT_FALSE(chiefs->okForChief());
    // Sets the second variable and leaves hero1 unset, which shows that one match anywhere in the
    // list is enough. A treasure without such a list passes for any chief.
    Game::setVariableToPerson(QStringLiteral("hero2"), player->findPerson(chief), chief);
    EXPECT_TRUE(chiefs->okForChief());
    EXPECT_TRUE(treasureOf({})->okForChief());
}

TEST_F(TreasureTest, SkillOppositionTagSeasonAndZoneBonuses)
{
    std::unique_ptr<Person> ulfaPerson = MakePerson(1, QStringLiteral("Ulfa"));
    Person& ulfa = *ulfaPerson;
    // The values differ so that a sum shows which entries went into it. For example 11 can be told
    // apart as 5 for "Chaos" plus 6 for "=Ulfa", with "ANY" left out.
    TreasurePtr cup = treasureOf({{"modifiers", modifiers({{"Combat", 2}, {"ANY", 1}, {"Sea Season", 3},
                                                           {"Combat in Sea Season", 4}, {"Chaos", 5},
                                                           {"=Ulfa", 6}, {"@feast", 7}, {"@headfoe", 8},
                                                           {"^Stonewold", 9}})}});
    // The last argument decides whether "ANY" is added: 2 + 1 = 3 with it and 2 without. The 6 for
    // "=Ulfa" is not part of the skill bonus, though Ulfa is the user; it counts in bonusForTestVs
    // below.
    EXPECT_EQ(cup->bonusForSkill(QStringLiteral("Combat"), &ulfa, false, QString(), true), 3);
    EXPECT_EQ(cup->bonusForSkill(QStringLiteral("Combat"), &ulfa, false, QString(), false), 2);
    EXPECT_EQ(cup->bonusForSkill(QStringLiteral("Lore"), &ulfa, false, QString(), true), 1);
    EXPECT_EQ(cup->bonusForSeason(QStringLiteral("Sea Season")), 3);
    // The season text is looked up as a whole key, so this gives 4 and does not add the 3 of plain
    // "Sea Season".
    EXPECT_EQ(cup->bonusForSeason(QStringLiteral("Combat in Sea Season")), 4);
    EXPECT_EQ(cup->bonusForTestVs(QStringLiteral("Chaos"), &ulfa, false, QString(), nullptr), 11);
    EXPECT_EQ(cup->bonusForTestVs(QStringLiteral("Chaos"), nullptr, false, QString(), nullptr), 5);
    EXPECT_EQ(cup->bonusForTags(QStringLiteral("@feast @winter")), 7);
    EXPECT_EQ(cup->bonusForTags(QStringLiteral("@Feast")), 0);  // tag keys are case-sensitive
    EXPECT_EQ(cup->bonusForTags(QString()), 0);
    // The "@headfoe" modifier stands for whatever tag this variable holds. With it set to
    // "@corlings" the two tags give 7 + 8 = 15. The variable stays set for the rest of the test,
    // and the last checks on the head foe need it.
    Game::setVariableToString(QStringLiteral("headfoeTag"), QStringLiteral("@corlings"));
    EXPECT_EQ(cup->bonusForTags(QStringLiteral("@feast @corlings")), 15);
    EXPECT_EQ(cup->bonusInZone(QStringLiteral("Stonewold")), 9);
    EXPECT_EQ(cup->bonusInZone(QStringLiteral("Ashfen")), 0);

    // Tag conditions of the skill bonus, ignoring case.
    const QVariantMap combat = modifiers({{"Combat", 2}});
    TreasurePtr excluded = treasureOf({{"modifiers", combat}, {"excludedTags", QVariantList{QStringLiteral("@night")}}});
    EXPECT_EQ(excluded->bonusForSkill(QStringLiteral("Combat"), nullptr, false, QStringLiteral("@Night"), false), 0);
    EXPECT_EQ(excluded->bonusForSkill(QStringLiteral("Combat"), nullptr, false, QStringLiteral("@day"), false), 2);
    TreasurePtr required = treasureOf({{"modifiers", combat}, {"requires", QVariantList{QStringLiteral("@a"), QStringLiteral("@b")}}});
    // One tag out of "requires" is enough, and "@B" matches "@b". With "requiresAll" below, "@a"
    // alone gives 0 because "@b" is absent.
    EXPECT_EQ(required->bonusForSkill(QStringLiteral("Combat"), nullptr, false, QStringLiteral("@B"), false), 2);
    EXPECT_EQ(required->bonusForSkill(QStringLiteral("Combat"), nullptr, false, QStringLiteral("@c"), false), 0);
    TreasurePtr all = treasureOf({{"modifiers", combat}, {"requiresAll", QVariantList{QStringLiteral("@a"), QStringLiteral("@b")}}});
    EXPECT_EQ(all->bonusForSkill(QStringLiteral("Combat"), nullptr, false, QStringLiteral("@a @b"), false), 2);
    EXPECT_EQ(all->bonusForSkill(QStringLiteral("Combat"), nullptr, false, QStringLiteral("@a"), false), 0);

    // A variable must be 6 or more, for skills and oppositions alike.
    TreasurePtr gated = treasureOf({{"modifiers", modifiers({{"Combat", 2}, {"Chaos", 1}})}, {"variable", QStringLiteral("shieldPower")}});
    // 5 is the highest value that still blocks the bonus and 6 the lowest that allows it, so the
    // pair pins the limit exactly.
    Game::setVariableToInteger(QStringLiteral("shieldPower"), 5);
    EXPECT_EQ(gated->bonusForSkill(QStringLiteral("Combat"), nullptr, false, QString(), false), 0);
    EXPECT_EQ(gated->bonusForTestVs(QStringLiteral("Chaos"), nullptr, false, QString(), nullptr), 0);
    Game::setVariableToInteger(QStringLiteral("shieldPower"), 6);
    EXPECT_EQ(gated->bonusForSkill(QStringLiteral("Combat"), nullptr, false, QString(), false), 2);
    EXPECT_EQ(gated->bonusForTestVs(QStringLiteral("Chaos"), nullptr, false, QString(), nullptr), 1);

    // The opposition bonus of a battle treasure counts only when chosen for the battle.
    TreasurePtr banner = sample(1004);
    EXPECT_EQ(banner->bonusForTestVs(QStringLiteral("Combat"), nullptr, false, QString(), nullptr), 0);
    Battles battles;
    const std::unique_ptr<Combat> fight = battles.make();
    // Passing the combat does not by itself bring the bonus. Our side must also have this
    // treasure's key set as its battle treasure, which the next step does.
    EXPECT_EQ(banner->bonusForTestVs(QStringLiteral("Combat"), nullptr, false, QString(), fight.get()), 0);
    fight->us().setBattleTreasure(1004);
    EXPECT_EQ(banner->bonusForTestVs(QStringLiteral("Combat"), nullptr, false, QString(), fight.get()), 1);
    TreasurePtr foe = treasureOf({{"modifiers", modifiers({{"Chaos", 2}})}, {"requires", QVariantList{QStringLiteral("@headfoe")}}});
    // The required "@headfoe" is replaced by the variable's tag before comparing, so "@Corlings"
    // satisfies it, ignoring case. The literal "@headfoe" in the test's tags does not.
    EXPECT_EQ(foe->bonusForTestVs(QStringLiteral("Chaos"), nullptr, false, QStringLiteral("@Corlings"), nullptr), 2);
    EXPECT_EQ(foe->bonusForTestVs(QStringLiteral("Chaos"), nullptr, false, QStringLiteral("@headfoe"), nullptr), 0);
}

TEST_F(TreasureTest, ConsequencesDiscountsAndWorship)
{
    TreasurePtr bones = sample(1008);  // onWin ANY q 1
    EXPECT_TRUE(bones->consequencesForSkill(QStringLiteral("Lore"), QStringLiteral("Standard"), nullptr, false));
    TreasurePtr losing = treasureOf({{"onLose", QVariantList{QStringLiteral("Magic"), QStringLiteral("magic"), 1}}});
    EXPECT_TRUE(losing->consequencesForSkill(QStringLiteral("Magic"), QStringLiteral("Standard"), nullptr, false));
    // The first list item is compared with both texts passed in, so "Magic" as the second one is
    // enough even though the skill is "Lore".
    EXPECT_TRUE(losing->consequencesForSkill(QStringLiteral("Lore"), QStringLiteral("Magic"), nullptr, false));
    EXPECT_FALSE(losing->consequencesForSkill(QStringLiteral("Lore"), QStringLiteral("Standard"), nullptr, false));
    EXPECT_FALSE(treasureOf({})->consequencesForSkill(QStringLiteral("Lore"), QStringLiteral("Standard"), nullptr, false));

    // Both benefits depend on the worship matching: religion 2 gets a discount of 2 and 5 worship
    // points, religion 1 gets no discount. A treasure with modifiers gives no discount at all.
    TreasurePtr comb = sample(1003);  // religion 2, no modifiers
    EXPECT_EQ(comb->goodsDiscountFor(2), 2);
    EXPECT_EQ(comb->worshipPointsFor(2), 5);
    EXPECT_EQ(comb->goodsDiscountFor(1), 0);
    EXPECT_EQ(sample(1007)->goodsDiscountFor(2), 0);  // has modifiers
}

TEST_F(TreasureTest, Texts)
{
    TreasurePtr stone = sample(1001);
    EXPECT_EQ(stone->theName(), QStringLiteral("the Speaking Stone"));
    EXPECT_EQ(sample(1008)->theName(), QStringLiteral("Lucky Knucklebones"));
    EXPECT_EQ(stone->found(), QStringLiteral("a smooth grey stone that hums in the hand"));
    EXPECT_EQ(sample(1002)->found(), sample(1002)->summary());

    // The preliminary summary is written out with the game's placeholders.
    TreasurePtr hidden = treasureOf({{"preliminarySummary", QStringLiteral("a shield of <ourClan.name> make")},
                                     {"found", QStringLiteral("a shield")}});
    // The expected text is put together from the player clan's name, and the next check makes sure
    // that the name is not empty, as otherwise the placeholder test would prove little.
    const QString made = QStringLiteral("a shield of %1 make").arg(player->name());
    EXPECT_FALSE(player->name().isEmpty());
    EXPECT_EQ(hidden->summary(), made);
    EXPECT_EQ(hidden->found(), made);
    // Marks the scene as played without running it. That mark alone moves both texts from the
    // preliminary wording to the real ones, on the same treasure object.
    game->scripts().metadataForName(QStringLiteral("news_ShieldInfo"))->used = 1;
    EXPECT_EQ(hidden->summary(), QStringLiteral("a cup for tests"));
    EXPECT_EQ(hidden->found(), QStringLiteral("a shield"));

    struct Case {
        TreasurePtr treasure;
        int count;
        const char* parens;
        const char* uses;
        const char* description;
    };
    // A plain count above 1 is shown in brackets, but not for a treasure with limited uses unless
    // showUses is on. With showUses the count reads as uses left, with "use" or "uses" to fit, and
    // the description gains "× 4". A battle note shares the brackets with the count, as in "(2;
    // use in battle)".
    const Case cases[] = {
        {treasureOf({}), 1, "A cup for tests", "a cup for tests", "Test Cup"},
        {treasureOf({}), 3, "A cup for tests (3)", "a cup for tests", "Test Cup"},
        {treasureOf({{"uses", 3}, {"broken", QStringLiteral("gone")}}), 3, "A cup for tests", "a cup for tests", "Test Cup"},
        {treasureOf({{"showUses", true}}), 1, "A cup for tests (1 more use)", "A cup for tests (1 more use)", "Test Cup"},
        {treasureOf({{"showUses", true}}), 4, "A cup for tests (4 more uses)", "A cup for tests (4 more uses)", "Test Cup × 4"},
        {treasureOf({{"chooseForBattle", true}}), 1, "A cup for tests (use in battle)", "a cup for tests", "Test Cup"},
        {treasureOf({{"chooseForBattle", true}}), 2, "A cup for tests (2; use in battle)", "a cup for tests", "Test Cup"},
    };
    for (const Case& c : cases) {
        c.treasure->setCount(c.count);
        EXPECT_EQ(c.treasure->summaryWithParens(), QString::fromUtf8(c.parens));
        EXPECT_EQ(c.treasure->summaryWithUses(), QString::fromUtf8(c.uses));
        EXPECT_EQ(c.treasure->description(), QString::fromUtf8(c.description));
    }
}

TEST_F(TreasureTest, ListsMergeRemoveAndCount)
{
    TreasureList list;
    // Both refused calls leave the list empty, which the count of one unique treasure after the
    // first real addition depends on.
    EXPECT_FAILURE_CONTAINS(list.addTreasure(nullptr), "addTreasure: nil");
    EXPECT_FAILURE_CONTAINS(list.addTreasure(std::make_shared<Treasure>()), "addTreasure: 0");

    list.addTreasure(sample(1001));
    TreasurePtr more = sample(1001);
    // Equal keys without a reward merge into one entry, and the counts add up: 1 + 4 = 5.
    more->setCount(4);
    list.addTreasure(more);
    EXPECT_EQ(list.uniqueTreasures(), 1);
    EXPECT_EQ(list.treasureForKey(1001)->count(), 5);
    EXPECT_NE(list.treasureForKey(1001), more);  // the list holds its own copy

    TreasurePtr rewarded = sample(1001);
    // The reward text is part of what tells entries apart, so this one does not merge with the 5
    // already there. Looking up by key still finds the earlier entry.
    rewarded->setReward(QStringLiteral("for the Corling peace"));
    list.addTreasure(rewarded);
    EXPECT_EQ(list.uniqueTreasures(), 2);
    EXPECT_EQ(list.treasureForKey(1001)->count(), 5);  // still the first entry
    EXPECT_TRUE(list.containsTreasure(*rewarded));
    EXPECT_TRUE(list.containsTreasure(*sample(1001)));  // a receiver without reward matches any
    EXPECT_FALSE(list.containsKey(1002));

    TreasurePtr three = sample(1001);
    // The first removal leaves 5 - 3 = 2. The second asks for more than is left and drops the
    // entry instead of going below zero or taking the rest from the rewarded one.
    three->setCount(3);
    list.removeTreasure(three);
    EXPECT_EQ(list.treasureForKey(1001)->count(), 2);
    list.removeTreasure(three);  // 3 of 2: the entry goes, the rewarded copy stays
    EXPECT_EQ(list.uniqueTreasures(), 1);
    EXPECT_EQ(list.treasureForKey(1001)->reward(), QStringLiteral("for the Corling peace"));
    // Removing null or a key that the list does not hold changes nothing and raises no failure.
    list.removeTreasure(nullptr);
    list.removeTreasure(sample(1002));
    EXPECT_EQ(list.uniqueTreasures(), 1);

    TreasureList counted;
    TreasurePtr once = treasureOf({{"key", 1049}});
    // The total of 3 is 1 for key 1049, whatever its count of 4, plus 2 for the horns.
    once->setCount(4);
    counted.addTreasure(once);
    TreasurePtr two = sample(1002);
    two->setCount(2);
    counted.addTreasure(two);
    EXPECT_EQ(counted.totalTreasures(), 3);
}

TEST_F(TreasureTest, MergedCountsStopWhereALoadStops)
{
    TreasureList list;
    TreasurePtr many = sample(1001);
    // One below the limit, so adding a single treasure lands exactly on it. Adding `many` again
    // would pass it by far, and the merged count stays at the limit.
    many->setCount(kMaxTreasureCount - 1);
    list.addTreasure(many);
    list.addTreasure(sample(1001));
    EXPECT_EQ(list.treasureForKey(1001)->count(), kMaxTreasureCount);
    list.addTreasure(many);
    EXPECT_EQ(list.treasureForKey(1001)->count(), kMaxTreasureCount);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.vh"));
    // Loading refuses a count above the limit, so a merge without a cap could write a save that
    // can't be read back. The round trip shows that the highest merged count still loads.
    WriteSaveFile(path, [&](SaveFile& file) { list.saveTo(file); });
    SaveFile file;
    file.openForLoadFrom(path);
    TreasureList loaded;
    loaded.initFrom(file);
    EXPECT_EQ(loaded.treasureForKey(1001)->count(), kMaxTreasureCount);
}

TEST_F(TreasureTest, ExpiryAndQueries)
{
    TreasureList list;
    TreasurePtr brief = sample(1002);
    brief->setTurnsRemaining(1);
    brief->setReward(QStringLiteral("a feast gift"));
    list.addTreasure(brief);
    TreasurePtr twoTurns = sample(1012);
    twoTurns->setTurnsRemaining(2);
    list.addTreasure(twoTurns);
    list.addTreasure(sample(1007));
    {
        // The capture lives in its own block, so each one sees the message of a single turn. The
        // first turn brings the horn from 1 to 0 and the staff from 2 to 1; the second ends the
        // staff.
        LogCapture log;
        list.advanceTurn();
        EXPECT_TRUE(log.contains(QStringLiteral("expiring Hunters' Horn (a feast gift)")));
    }
    EXPECT_FALSE(list.containsKey(1002));
    EXPECT_TRUE(list.containsKey(1012));
    {
        LogCapture log;
        list.advanceTurn();
        EXPECT_TRUE(log.contains(QStringLiteral("expiring Guide Staff")));
    }
    for (int turn = 0; turn < 5; ++turn) list.advanceTurn();
    EXPECT_TRUE(list.containsKey(1007));  // 0 never expires

    list.addTreasure(sample(1004));
    list.addTreasure(sample(1003));
    // The earlier staff has expired, so this is a new entry with no turn limit. The additions are
    // out of alphabetical order on purpose for the sorted list that follows.
    list.addTreasure(sample(1012));
    QStringList sorted;
    for (const TreasurePtr& t : list.allTreasuresSorted()) sorted.append(t->name());
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("Amber Comb"), QStringLiteral("Bones of the First Mother"),
                                   QStringLiteral("Guide Staff"), QStringLiteral("Raven Banner")}));
    ASSERT_EQ(list.battleTreasures().size(), 1);
    EXPECT_EQ(list.battleTreasures().first()->key(), 1004);
    ASSERT_EQ(list.plunderableTreasuresWhen(3).size(), 1);
    EXPECT_EQ(list.plunderableTreasuresWhen(3).first()->key(), 1012);
    EXPECT_EQ(list.stealableTreasures().size(), 3);  // the bones are not stealable
    EXPECT_EQ(list.mostValuableTreasure()->key(), 1007);
    EXPECT_NE(list.randomTreasure(), nullptr);
    // An empty list answers null for both the random and the most valuable treasure, so callers
    // have to check the result.
    list.reset();
    EXPECT_EQ(list.randomTreasure(), nullptr);
    EXPECT_EQ(list.mostValuableTreasure(), nullptr);
}

TEST_F(TreasureTest, MostValuableAmongEqualsAndNoneWithoutValue)
{
    TreasureList list;
    list.addTreasure(treasureOf({{"key", 2001}, {"name", QStringLiteral("A")}, {"value", 300}}));
    list.addTreasure(treasureOf({{"key", 2002}, {"name", QStringLiteral("B")}, {"value", 200}}));
    list.addTreasure(treasureOf({{"key", 2003}, {"name", QStringLiteral("C")}, {"value", 300}}));
    // The two treasures worth 300 must both turn up and the one worth 200 never. With an even
    // choice, 40 draws would miss one of the pair with a chance of about 2 in 2^40.
    QSet<int> seen;
    for (int draw = 0; draw < 40; ++draw) seen.insert(list.mostValuableTreasure()->key());
    EXPECT_EQ(seen, (QSet<int>{2001, 2003}));

    TreasureList worthless;
    // A value of 0 does not count as most valuable, so the answer is null although the list is not
    // empty.
    worthless.addTreasure(treasureOf({{"key", 2004}, {"value", 0}}));
    EXPECT_EQ(worthless.mostValuableTreasure(), nullptr);
}

TEST_F(TreasureTest, SavedListsRoundTripAndDropWhatTheChapterDrops)
{
    TreasureList list;
    TreasurePtr salve = sample(1005);
    salve->setCount(2);
    salve->setPerson(4);
    salve->setTurnsRemaining(6);
    salve->setReward(QStringLiteral("for healing the bull"));
    list.addTreasure(salve);
    EXPECT_EQ(list.treasureForKey(1005)->person(), 0);  // the holder is not copied
    // Set on the list's own copy, since adding the treasure left its holder at 0. Without this the
    // save would not show whether the holder is kept.
    list.treasureForKey(1005)->setPerson(4);
    list.addTreasure(sample(1001));
    list.addTreasure(sample(1012));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.vh"));
    WriteSaveFile(path, [&](SaveFile& file) { list.saveTo(file); });
    // Reads the saved list, as one of an earlier chapter when `previousChapter`, and checks it.
    auto readBack = [&](bool previousChapter, const std::function<void(const TreasureList&)>& check) {
        // Each reading opens the same file again with a fresh list, so only the chapter's values
        // and the flag differ between readings.
        SaveFile file;
        file.openForLoadFrom(path);
        // Has to be set before initFrom, which treats the records differently for an earlier
        // chapter: nothing is dropped and the treasures come back without a definition.
        if (previousChapter) file.setPreviousChapter(true);
        TreasureList loaded;
        loaded.initFrom(file);
        file.close();
        check(loaded);
    };
    readBack(false, [&](const TreasureList& loaded) {
        ASSERT_EQ(loaded.uniqueTreasures(), 3);
        const TreasurePtr back = loaded.allTreasures().first();
        EXPECT_EQ(back->key(), 1005);
        EXPECT_EQ(back->count(), 2);
        EXPECT_EQ(back->person(), 4);
        EXPECT_EQ(back->turnsRemaining(), 6);
        EXPECT_EQ(back->reward(), QStringLiteral("for healing the bull"));
        // The definition is the table's own object, found again by key on loading, and not one
        // rebuilt from the save.
        EXPECT_EQ(back->definition(), table().treasureDefinitionForKey(1005));
    });
    // The dropped key sits in the middle of the saved list, so finding 1012 afterwards shows that
    // its record was still read to the end before being left out.
    game->chapter().setValueForKey(QVariantList{1001}, QStringLiteral("treasuresToDrop"));
    readBack(false, [&](const TreasureList& loaded) {
        EXPECT_EQ(loaded.uniqueTreasures(), 2);
        EXPECT_FALSE(loaded.containsKey(1001));
        EXPECT_TRUE(loaded.containsKey(1012));
    });
    readBack(true, [&](const TreasureList& loaded) {
        EXPECT_EQ(loaded.uniqueTreasures(), 3);
        EXPECT_EQ(loaded.allTreasures().first()->definition(), nullptr);
    });
    game->chapter().setValueForKey(QVariantList(), QStringLiteral("treasuresToDrop"));
    // Leaves the table with 1001 but without 1005. The drop list is emptied first, so the load
    // fails on 1005, the first record in the file, for want of a definition.
    table().loadDefinitions({entry({{"key", 1001}, {"name", QStringLiteral("Speaking Stone")}})},
                                    QStringLiteral("GD-Treasure.lua"));
    SaveFile file;
    file.openForLoadFrom(path);
    TreasureList loaded;
    EXPECT_FAILURE_CONTAINS(loaded.initFrom(file), "TreasureDefinition exists for 1005");
}

TEST_F(TreasureTest, SavedCountOutsideItsRangeIsRefused)
{
    // The values lie just outside both ends of the range from 1 to the limit, plus a negative one.
    for (int count : {0, -1, kMaxTreasureCount + 1}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("one.vh"));
        TreasurePtr treasure = sample(1001);
        // Neither setCount nor saveTo objects to these values, so the bad count reaches the file
        // and the check on loading is the one being tested.
        treasure->setCount(count);
        WriteSaveFile(path, [&](SaveFile& file) { treasure->saveTo(file); });
        SaveFile file;
        file.openForLoadFrom(path);
        Treasure loaded;
        const QString failure = FailureOf([&] { loaded.initFrom(file); });
        EXPECT_TRUE(failure.contains(QStringLiteral("valid count"))) << count << ": " << failure.toStdString();
    }
}
