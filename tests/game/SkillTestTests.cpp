// Skill tests in a started game of the sample chapter: the odds of tables B and P, the degree
// die, script bonuses, treasure bonuses and consequences, tag modifiers, the test record and the
// debugging switches.
#include "GameTestSupport.h"
#include "RuleTestSupport.h"
#include "SaveTestSupport.h"
#include "TestSupport.h"
#include "game/Game.h"
#include "game/SkillTestTables.h"
#include "game/SkillTests.h"
#include "game/TreasureTable.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/SceneQueue.h"
#include "utilities/Dice.h"
#include "utilities/RandomSource.h"
#include "utilities/SaveFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Keys far above the sample chapter's own treasures.
constexpr int kFirstTestTreasure = 9001;

// Builds one treasure definition whose name and summary come from its key, so 9001 is called
// "Treasure 9001", the text the log checks look for. The extra fields go in last and replace a
// default of the same name.
QVariantMap treasureEntry(int key, std::initializer_list<std::pair<QString, QVariant>> fields)
{
    QVariantMap map{{QStringLiteral("key"), key}, {QStringLiteral("name"), QStringLiteral("Treasure %1").arg(key)},
                    {QStringLiteral("summary"), QStringLiteral("treasure %1").arg(key)}};
    for (const auto& [name, value] : fields) map.insert(name, value);
    return map;
}

// A sample scene whose tags are "@backstop wandering".
const QString kTaggedScene = QStringLiteral("scene_BlightOnTheBarley");

// Each test works on one SkillTests object that lives as long as the fixture, so its modifiers and
// win counts add up over the calls of a test. A call through run leaves its degree in the member
// of that name, where the next call overwrites it.
class SkillTestTest : public SampleGameTest {
protected:
    // The order matters: leftover forcing goes before the game starts, the queue is emptied after
    // the treasures are taken away, and the seed is set last, so the draws of a test do not depend
    // on how many the start of the game took.
    void SetUp() override
    {
        SkillTests::resetDebuggingForTesting();
        game = &start(77);
        us = PlayerClan::playerClan();
        ASSERT_NE(us, nullptr);
        // The clan's own treasures would add their bonuses to every sum below.
        for (const TreasurePtr& treasure : us->treasures().allTreasures()) us->loseTreasure(treasure);
        ASSERT_TRUE(us->combinedTreasures().isEmpty());
        game->queue().clear();
        SeedRandom(77, 0);
    }
    // These settings are not held by the fixture object and would reach the next test. The trainer
    // source may also refer to a local variable of a test body that has ended by now, so it is
    // removed before the base class takes the game down.
    void TearDown() override
    {
        SkillTests::resetDebuggingForTesting();
        Game::setTrainerForceSource(nullptr);
        Dice::setDicePreference(0);
        UnseedRandomForTesting();
        SampleGameTest::TearDown();
    }

    // The d100 roll that a test made right after reseeding with `seed` will draw.
    static int rollAfterSeed(quint32 seed, int level)
    {
        // A test draws its degree die first and its d100 second, and the same two draws are
        // repeated here in that order. The second seeding rewinds the generator, so a test run
        // straight afterwards meets the roll returned. Any draw in between would break the match.
        SeedRandom(seed, 0);
        Dice::rollSides(kDegreeDieSides[level]);
        const int roll = Dice::d100();
        SeedRandom(seed, 0);
        return roll;
    }
    // A seed whose test roll is exactly `roll`.
    static quint32 seedForRoll(int roll, int level)
    {
        // The seed found holds for this level only, because the size of the degree die drawn first
        // depends on the level. If the search runs out, the failure is recorded and 0 comes back,
        // so the caller goes on with a seed that does not give its roll.
        for (quint32 seed = 1; seed < 200000; ++seed)
            if (rollAfterSeed(seed, level) == roll) return seed;
        ADD_FAILURE() << "no seed rolls " << roll;
        return 0;
    }

    // Puts the arguments that the tests vary first and defaults the rest: a Lore test against a
    // standard opposition, with no person, no scene, and its result counted in the record.
    bool run(int rating, int level, int modifier = 0, const QString& skill = QStringLiteral("Lore"),
             const QString& opposition = QStringLiteral("Standard"), Person* testee = nullptr, int options = 0,
             const QString& scene = QString(), bool passFail = true)
    {
        return tests.test(skill, rating, opposition, level, testee, options, modifier, scene, &degree, passFail);
    }
    // Adds the treasures to the game's table and gives them to the player clan.
    void giveTreasures(const QVariantList& entries)
    {
        // The definitions must be in the table before the loop, which looks each treasure up again
        // by its key to hand it to the clan.
        game->treasureTable().loadDefinitions(entries, QStringLiteral("GD-Treasure.lua"));
        for (const QVariant& entry : entries)
            us->treasures().addTreasure(game->treasureTable().treasureForKey(entry.toMap().value(QStringLiteral("key")).toInt()));
    }
    // The scripts queued under a name that starts so.
    QList<QueueItemPtr> queued(const QString& prefix) const
    {
        // Matching by prefix lets "code_Change" find "code_ChangeFood" and its like, so a test can
        // count all such scripts without knowing which of them was queued.
        QList<QueueItemPtr> found;
        for (const QueueItemPtr& item : game->queue().items())
            if (item->name().startsWith(prefix)) found.append(item);
        return found;
    }
    static int number(const char* name) { return Game::integerVariable(QLatin1String(name)); }
    static void setNumber(const char* name, int value) { Game::setVariableToInteger(QLatin1String(name), value); }

    Game* game = nullptr;
    PlayerClan* us = nullptr;
    SkillTests tests;
    int degree = 0;
};

}  // namespace

TEST_F(SkillTestTest, OddsFollowTableBForEveryRatingAndLevel)
{
    for (int rating = 0; rating <= 9; ++rating) {
        for (int level = vs_Easy; level <= vs_Heroic; ++level) {
            // A rating below 1 has no row to read and cannot win whatever the roll, while ratings
            // 7 to 9 share row 6.
            const int chance = rating < 1 ? -1 : kBaseChance[qMin(rating, 6)][level];
            for (quint32 seed = 1; seed <= 25; ++seed) {
                // This call also leaves the generator rewound to the seed, so the test on the next
                // line draws the very roll that was just read.
                const int roll = rollAfterSeed(seed * 7919, level);
                EXPECT_EQ(run(rating, level), rating >= 1 && roll <= chance)
                    << "rating " << rating << " level " << level << " roll " << roll;
                // The degree is set for lost tests too, even at rating 0, and stays within the die
                // of the level.
                EXPECT_TRUE(degree >= 1 && degree <= kDegreeDieSides[level]);
            }
        }
    }
}

TEST_F(SkillTestTest, ThresholdsAndModifierSteps)
{
    // Rating 3 against a standard opposition: 40 percent.
    SeedRandom(seedForRoll(40, vs_Standard), 0);
    EXPECT_TRUE(run(3, vs_Standard));
    SeedRandom(seedForRoll(41, vs_Standard), 0);
    EXPECT_FALSE(run(3, vs_Standard));
    // +11 steps add 40 points, +10 add 39, -11 take 40 away.
    struct Case {
        int modifier;
        int winsUpTo;
    };
    // Each limit is the base of 40 plus the points of the steps: -1 takes 10 away and leaves 30,
    // +4 adds 24 and gives 64.
    for (const Case& c : {Case{11, 80}, Case{10, 79}, Case{-11, 0}, Case{-1, 30}, Case{4, 64}}) {
        // With a limit of 0 there is no winning roll to try, as a d100 starts at 1; only the loss
        // on a roll of 1 is checked below.
        if (c.winsUpTo >= 1) {
            SeedRandom(seedForRoll(c.winsUpTo, vs_Standard), 0);
            EXPECT_TRUE(run(3, vs_Standard, c.modifier)) << c.modifier;
        }
        SeedRandom(seedForRoll(c.winsUpTo + 1, vs_Standard), 0);
        EXPECT_FALSE(run(3, vs_Standard, c.modifier)) << c.modifier;
        // Both getters give the modifier in steps, not in the percentage points it was turned
        // into.
        EXPECT_EQ(tests.lastModifier(), c.modifier);
        EXPECT_EQ(tests.lastRawModifier(), c.modifier);
    }
    // A rating of 9 reads the rating-6 row: 60 against heroic opposition.
    SeedRandom(seedForRoll(60, vs_Heroic), 0);
    EXPECT_TRUE(run(9, vs_Heroic));
    SeedRandom(seedForRoll(61, vs_Heroic), 0);
    EXPECT_FALSE(run(9, vs_Heroic));
    // The level must lie from vs_Easy up to just below vs_SIZE. Both ends are tried, and both
    // break the same check.
    EXPECT_FAILURE_CONTAINS(run(3, 0), "anOpposition >= vs_Easy");
    EXPECT_FAILURE_CONTAINS(run(3, vs_SIZE), "anOpposition >= vs_Easy");
}

TEST_F(SkillTestTest, FailTestAndBumpNextCombatRound)
{
    // With each roll at 1 a rating of 6 against an easy opposition wins, so only the failTest
    // variable can make the first test lose. That test sets it back to 0, and the same test then
    // wins.
    Dice::setDicePreference(-1);  // every roll 1
    setNumber("failTest", 1);
    EXPECT_FALSE(run(6, vs_Easy));
    EXPECT_EQ(number("failTest"), 0);
    EXPECT_TRUE(run(6, vs_Easy));

    // Back to seeded rolls, without which seedForRoll could not find the 21 it needs.
    Dice::setDicePreference(0);
    // The points do not grow with the value: 1 costs 20 points, while -2 below gives 20. A roll of
    // 21 tells the two cases apart, as it loses at 20 and wins at the usual 40.
    setNumber("bumpNextCombatRound", 1);  // 40 becomes 20
    SeedRandom(seedForRoll(21, vs_Standard), 0);
    EXPECT_FALSE(run(3, vs_Standard));
    EXPECT_EQ(number("bumpNextCombatRound"), 0);
    SeedRandom(seedForRoll(21, vs_Standard), 0);
    EXPECT_TRUE(run(3, vs_Standard));  // one test only
    setNumber("bumpNextCombatRound", -2);  // 40 becomes 60
    SeedRandom(seedForRoll(60, vs_Standard), 0);
    EXPECT_TRUE(run(3, vs_Standard));
}

TEST_F(SkillTestTest, ScriptBonusesForNextTests)
{
    // The 2 counts tests, not steps: two Magic tests get +1 each and the third gets nothing.
    setNumber("bonusNextMagicTests", 2);
    for (int expected : {1, 1, 0}) {
        run(3, vs_Standard, 0, QStringLiteral("Magic"), QStringLiteral("Magic"));
        EXPECT_EQ(tests.lastModifier(), expected);
    }
    EXPECT_EQ(number("bonusNextMagicTests"), 0);

    // Here the penalty variable counts one test at -1, while nextLoreBonus is an amount of 3 for a
    // single test, so the sum is 2. Asking for the bonus uses both up: nextLoreBonus is removed
    // altogether, and asking again gives 0.
    setNumber("penaltyNextLoreTests", 1);
    setNumber("nextLoreBonus", 3);
    EXPECT_EQ(tests.bonusForNext(QStringLiteral("Lore")), 2);
    EXPECT_FALSE(game->osl().variableExists(QStringLiteral("nextLoreBonus")));
    EXPECT_EQ(tests.bonusForNext(QStringLiteral("Lore")), 0);

    // A negative value is still applied in full. For Combat it also logs a warning, for Magic
    // below it does not.
    setNumber("bonusAllCombatTests", -2);
    {
        LogCapture log;
        EXPECT_EQ(tests.bonusForNext(QStringLiteral("Combat")), -2);
        EXPECT_TRUE(log.contains(QStringLiteral("warning: bonusAllCombatTests is -2 which might be an error")));
    }
    setNumber("bonusAllMagicTests", -2);
    {
        LogCapture log;
        EXPECT_EQ(tests.bonusForNext(QStringLiteral("Magic")), -2);
        EXPECT_FALSE(log.contains(QStringLiteral("might be an error")));
    }
    // The one-time bonus has to be above zero; a negative one breaks a check instead of acting as
    // a penalty.
    setNumber("nextDiplomacyBonus", -1);
    EXPECT_FAILURE_CONTAINS(tests.bonusForNext(QStringLiteral("Diplomacy")), "nextDiplomacyBonus is not positive");
}

TEST_F(SkillTestTest, TreasureBonusesAreLoggedAndUseTheTreasure)
{
    const QString season = game->seasonName();
    const int first = kFirstTestTreasure;
    // Each bonus is a different power of two, so the sum shows which of them counted: all six give
    // 63, and 59 would mean that the one for Magic in this season is missing. The season is asked
    // from the game because bonuses for another season would not apply.
    giveTreasures({
        treasureEntry(first, {{"modifiers", QVariantMap{{"Magic", 1}, {season, 2}, {"Magic in " + season, 4}}}}),
        treasureEntry(first + 1, {{"modifiers", QVariantMap{{"Chaos", 8}, {"Chaos in " + season, 16}}}, {"uses", 2},
                                  {"broken", "gone"}}),
        treasureEntry(first + 2, {{"modifiers", QVariantMap{{"@backstop", 32}}}}),
    });
    LogCapture log;
    run(3, vs_Standard, 0, QStringLiteral("Magic"), QStringLiteral("Chaos"), nullptr, 0, kTaggedScene);
    EXPECT_EQ(tests.lastModifier(), 1 + 2 + 4 + 8 + 16 + 32);
    EXPECT_EQ(tests.sceneName(), kTaggedScene);
    EXPECT_EQ(tests.sceneTags(), QStringLiteral("@backstop wandering"));
    for (const QString& line : {QStringLiteral(" skill bonus from Treasure %1").arg(first),
                                QStringLiteral(" season bonus from Treasure %1").arg(first),
                                QStringLiteral(" skillAndSeason bonus from Treasure %1").arg(first),
                                QStringLiteral("vs bonus from Treasure %1").arg(first + 1),
                                QStringLiteral("oppositionAndSeason bonus from Treasure %1").arg(first + 1),
                                QStringLiteral("tag bonus from Treasure %1").arg(first + 2),
                                QStringLiteral("bonusForTagsInScene @backstop wandering = 32")})
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
    // Two bonuses of the second treasure used both its uses: it broke, and its news is queued.
    EXPECT_FALSE(us->hasTreasure(first + 1));
    // The first treasure gave three bonuses and is still held, since its definition sets no number
    // of uses.
    EXPECT_TRUE(us->hasTreasure(first));
    ASSERT_EQ(queued(QStringLiteral("news_TreasureGone")).size(), 1);
    // The text under "broken" in the definition travels as the value of the queued news script.
    EXPECT_EQ(queued(QStringLiteral("news_TreasureGone")).first()->value()->string(), QStringLiteral("gone"));
}

TEST_F(SkillTestTest, OppositionBonusesOfPersonsConcernsAndBlessings)
{
    std::unique_ptr<Person> person = MakePerson(1, QStringLiteral("Ulfa"));
    Person& ulfa = *person;
    // The bonus against Divine is the level of concern 207 with its sign turned, and Spirits reads
    // concern 206 the same way. The levels are taken before any stress is added, so the checks
    // below hold whatever the clan starts with: 2 more stress lowers the bonus by 2.
    const int divine = -us->levelOfConcern(207);
    const int spirits = -us->levelOfConcern(206);
    // The values 1, 2 and 4 show which bonuses were counted. Fear alone gives 1; with the flag set
    // and the tag passed as well, all three give 7.
    ulfa.addBonusVs(1, QStringLiteral("Fear"));
    ulfa.addBonusVs(2, QStringLiteral("@Combat_Ram"));
    ulfa.addBonusVs(4, QStringLiteral("TESTEE"));
    EXPECT_EQ(tests.bonusVs(QStringLiteral("Fear"), &ulfa, false, QString()), 1);
    EXPECT_EQ(tests.bonusVs(QStringLiteral("Fear"), &ulfa, true, QStringLiteral("@Combat_Ram")), 7);
    // This blessing adds 1 against Fear, on top of the 1 of the person, and also 1 against
    // Despair, where no person is needed.
    us->setMagic(QStringLiteral("Hope"), 100);  // a blessing of no god: the clan holds it as given
    EXPECT_EQ(tests.bonusVs(QStringLiteral("Fear"), &ulfa, false, QString()), 2);
    EXPECT_EQ(tests.bonusVs(QStringLiteral("Despair"), nullptr, false, QString()), 1);
    us->setMagic(QStringLiteral("Smite Chaos"), 100);
    EXPECT_EQ(tests.bonusVs(QStringLiteral("Chaos"), nullptr, false, QString()), 1);
    EXPECT_EQ(tests.bonusVs(QStringLiteral("Buying"), nullptr, false, QString()), 0);
    EXPECT_EQ(tests.bonusVs(QStringLiteral("Divine"), nullptr, false, QString()), divine);
    us->addOngoingStress(207, 2);
    us->addOngoingStress(206, 3);
    EXPECT_EQ(tests.bonusVs(QStringLiteral("Divine"), nullptr, false, QString()), divine - 2);
    EXPECT_EQ(tests.bonusVs(QStringLiteral("Spirits"), nullptr, false, QString()), spirits - 3);
    // percentVs is the same bonus turned from steps into percentage points.
    EXPECT_EQ(tests.percentVs(QStringLiteral("Spirits"), QString()), ModifierPercent(spirits - 3));
    // Same skill and opposition: the opposition bonus is not added twice.
    run(3, vs_Standard, 0, QStringLiteral("Divine"), QStringLiteral("Divine"));
    EXPECT_EQ(tests.lastModifier(), 0);
}

TEST_F(SkillTestTest, TagModifiers)
{
    tests.addModifier(2, QStringLiteral("@backstop"));
    tests.addModifier(1, QStringLiteral("wandering"));
    EXPECT_EQ(tests.modifierForTag(QStringLiteral("@backstop")), 2);
    EXPECT_EQ(tests.bonusForTagsInScene(kTaggedScene), 3);
    EXPECT_EQ(tests.bonusForTagsInScene(QStringLiteral("code_Initial")), 0);  // a scene without tags
    // Adding to a tag sums with what it holds and does not replace it, so 2 and -2 leave 0.
    tests.addModifier(-2, QStringLiteral("@backstop"));
    EXPECT_EQ(tests.modifierForTag(QStringLiteral("@backstop")), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.vh"));
    // Two sets are written one after the other, the second of them empty, and they are read back
    // in the same order below.
    WriteSaveFile(path, [&](SaveFile& file) {
        tests.saveModifiersTo(file);
        SkillTests().saveModifiersTo(file);
    });
    SaveFile file;
    file.openForLoadFrom(path);
    SkillTests loaded;
    loaded.loadModifiersFrom(file);
    EXPECT_EQ(loaded.modifierForTag(QStringLiteral("wandering")), 1);
    EXPECT_EQ(loaded.modifierForTag(QStringLiteral("@backstop")), 0);
    // Loading replaces the modifiers held before: after the empty set nothing is left of the 1 for
    // "wandering".
    loaded.loadModifiersFrom(file);
    EXPECT_EQ(loaded.modifierForTag(QStringLiteral("wandering")), 0);
    tests.resetAllModifiers();
    EXPECT_EQ(tests.modifierForTag(QStringLiteral("wandering")), 0);
}

TEST_F(SkillTestTest, TreasureConsequencesChangeTheDegreeOrQueueScripts)
{
    const int first = kFirstTestTreasure;
    giveTreasures({treasureEntry(first, {{"onWin", QVariantList{"ANY", "q", 2}}})});
    SkillTests::forceTestDegree(10);  // a degree of 4 on the easy die
    SkillTests::forceTestResult(1);
    run(3, vs_Easy);
    EXPECT_EQ(degree, 4);
    // The degree is passed in and changed in place, so it is set before each direct call. Here 3
    // plus 2 would be 5.
    degree = 3;
    tests.consequencesOfTestResult(true, QStringLiteral("Lore"), QStringLiteral("Easy"), vs_Easy, nullptr, 0, &degree);
    EXPECT_EQ(degree, 4);  // capped by the 4-sided die

    // The first treasure has to go, or its +2 would mix with the -5 of the next one. That -5 would
    // take a degree of 3 below 1, and the degree is expected to stay at 3.
    us->loseTreasure(us->treasures().treasureForKey(first));
    giveTreasures({treasureEntry(first + 1, {{"onWin", QVariantList{"ANY", "q", -5}}}),
                   treasureEntry(first + 2, {{"onLose", QVariantList{"Magic", "food", 2}}}),
                   treasureEntry(first + 3, {{"onLose", QVariantList{"Magic", "food", 1}},
                                             {"requires", QVariantList{"@ritual"}}})});
    degree = 3;
    tests.consequencesOfTestResult(true, QStringLiteral("Lore"), QStringLiteral("Easy"), vs_Easy, nullptr, 0, &degree);
    EXPECT_EQ(degree, 3);
    tests.consequencesOfTestResult(false, QStringLiteral("Magic"), QStringLiteral("Hard"), vs_Hard, nullptr, 0, &degree);
    const QList<QueueItemPtr> changes = queued(QStringLiteral("code_Change"));
    ASSERT_EQ(changes.size(), 1);  // the last treasure needs a ritual scene
    // The script's name is "code_Change" followed by the treasure's word with a capital letter,
    // and the amount travels as its value.
    EXPECT_EQ(changes[0]->name(), QStringLiteral("code_ChangeFood"));
    EXPECT_EQ(changes[0]->value()->integerValue(), 2);
    EXPECT_EQ(changes[0]->clan(), -1);
}

TEST_F(SkillTestTest, RecordStreaksAndTheTrace)
{
    for (bool win : {true, true, false, false}) tests.trackTestResult(win);
    EXPECT_EQ(tests.passFail(), -2);
    EXPECT_EQ(tests.totalTests(), 4);
    EXPECT_EQ(tests.totalWins(), 2);
    EXPECT_FALSE(tests.lastTest());
    SkillTests streak;
    // The sign tells wins from losses and the size is the length of the run. A result of the other
    // kind starts again at 1 or -1 without passing through 0.
    int expected[] = {1, 2, -1, -2, 1};
    int i = 0;
    for (bool win : {true, true, false, false, true}) {
        streak.trackTestResult(win);
        EXPECT_EQ(streak.passFail(), expected[i++]);
    }
    run(0, vs_Easy, 0, QStringLiteral("Lore"), QStringLiteral("Easy"), nullptr, 0, QString(), false);
    EXPECT_EQ(tests.totalTests(), 4);  // without passFail nothing is tracked

    QStringList traces;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // The trace line arrives as a notification. The observer writes into a local list, so it is
    // removed as soon as the traced test has run.
    const auto token = center.addObserver(QStringLiteral("∆text"), [&](const Notification& note) {
        traces.append(note.userInfo.value(QStringLiteral("text")).toString());
    });
    SkillTests::setDebugQ(true);
    run(3, vs_Standard, 2, QStringLiteral("Lore"), QStringLiteral("Standard"));
    center.removeObserver(token);
    ASSERT_EQ(traces.size(), 1);
    EXPECT_EQ(traces[0], QStringLiteral("Lore vs Standard modifier +2/+2 q=%1").arg(degree));
}

TEST_F(SkillTestTest, ForcedResultsAndDegrees)
{
    giveTreasures({treasureEntry(kFirstTestTreasure, {{"modifiers", QVariantMap{{"Lore", 1}}}, {"uses", 3}, {"broken", "gone"},
                                                      {"onWin", QVariantList{"ANY", "FOOD", 1}}})});
    tests.addModifier(5, QStringLiteral("@feast"));
    // Results and die rolls wait in separate queues, each used from its front. The listing gives
    // the results first, then the rolls.
    SkillTests::forceTestResult(SkillTests::test_Win);
    SkillTests::forceTestResult(SkillTests::test_Lose);
    SkillTests::forceDieRoll(6);
    SkillTests::forceDieRoll(2);
    EXPECT_EQ(SkillTests::forceInfo(), QStringLiteral("W L 6 2"));
    {
        LogCapture log;
        EXPECT_TRUE(run(0, vs_Standard));  // forced before the rating is looked at
        EXPECT_TRUE(log.contains(QStringLiteral("forced win, q=%1").arg(degree)));
    }
    // A forced result leaves the win record alone.
    EXPECT_EQ(tests.totalTests(), 0);
    // No bonus used the treasure, but the consequence ran and used it once.
    EXPECT_EQ(queued(QStringLiteral("code_Change")).size(), 1);
    EXPECT_EQ(queued(QStringLiteral("code_ChangeFood")).size(), 1);  // the word capitalized
    EXPECT_EQ(us->treasures().treasureForKey(kFirstTestTreasure)->count(), 2);
    EXPECT_FALSE(run(6, vs_Easy));
    EXPECT_EQ(SkillTests::forceInfo(), QStringLiteral("6 2"));
    // The rolls come out in the order they were forced, and 0 means that none is left.
    EXPECT_EQ(SkillTests::forcedDieRoll(), 6);
    EXPECT_EQ(SkillTests::forcedDieRoll(), 2);
    EXPECT_EQ(SkillTests::forcedDieRoll(), 0);
    EXPECT_EQ(SkillTests::forceInfo(), QString());
    SkillTests::forceTestResult(1);
    // 999 is not a result but empties the queue, so the win forced just before is gone too.
    SkillTests::forceTestResult(999);
    EXPECT_EQ(SkillTests::forceInfo(), QString());
    EXPECT_FAILURE_CONTAINS(SkillTests::forceTestResult(2), "aResult == test_Win || aResult == test_Lose");

    for (int forced : {1, 2}) {
        SkillTests::forceTestDegree(forced);
        run(3, vs_Heroic);
        EXPECT_EQ(degree, forced);
    }
    // A forced degree is still held to the die of the level: 10 becomes 6 here and 4 on the easy
    // die.
    SkillTests::forceTestDegree(10);
    run(3, vs_Heroic);
    EXPECT_EQ(degree, 6);
}

TEST_F(SkillTestTest, TrainerForcing)
{
    std::optional<int> force = -1;
    // The source is asked anew at each test and reads the variable by reference, so setting it
    // below changes the next test.
    Game::setTrainerForceSource([&] { return force; });
    // With each roll at 1 a rating of 6 would win unforced, so the loss below can only come from
    // the trainer. It also makes the degree 1, as the log line expects.
    Dice::setDicePreference(-1);
    {
        LogCapture log;
        EXPECT_FALSE(run(6, vs_Easy));
        EXPECT_TRUE(log.contains(QStringLiteral("forced -1 from Trainer, q=1")));
    }
    force = 1;
    EXPECT_TRUE(run(0, vs_Heroic));
    force = 0;  // no forcing: the test is rolled
    EXPECT_TRUE(run(6, vs_Easy));
    EXPECT_FALSE(run(0, vs_Easy));
    // Only the two rolled tests are counted, not the two that the trainer forced.
    EXPECT_EQ(tests.totalTests(), 2);
}

TEST_F(SkillTestTest, TestedSkillWordsAndChances)
{
    std::unique_ptr<Person> person = MakePerson(1, QStringLiteral("Ulfa"));
    Person& ulfa = *person;
    ulfa.setLore(4.6);
    ulfa.setDiplomacy(2.5);
    ulfa.setMagic(5.2);
    // Skills are cut down to whole numbers, not rounded: 4.6 counts as 4. The case of the word
    // does not matter, and "SINGING" reads the poetry skill.
    EXPECT_EQ(SkillTests::testedSkill(QStringLiteral("Lore"), &ulfa), 4);
    EXPECT_EQ(SkillTests::testedSkill(QStringLiteral("custom"), &ulfa), 4);
    EXPECT_EQ(SkillTests::testedSkill(QStringLiteral("MAGIC"), &ulfa), 5);
    EXPECT_EQ(SkillTests::testedSkill(QStringLiteral("SINGING"), &ulfa), int(ulfa.poetry()));
    EXPECT_EQ(SkillTests::testedSkill(QStringLiteral("wedcultures"), &ulfa), int(ulfa.wedCultures()));
    EXPECT_EQ(SkillTests::testedSkill(QStringLiteral("diplomacy"), &ulfa), 2);
    {
        LogCapture log;
        // An unknown word is logged and counts as a skill of 0, while a null person breaks a
        // check.
        EXPECT_EQ(SkillTests::testedSkill(QStringLiteral("juggling"), &ulfa), 0);
        EXPECT_TRUE(log.contains(QStringLiteral("Unknown testedSkill: juggling")));
    }
    EXPECT_FAILURE_CONTAINS(SkillTests::testedSkill(QStringLiteral("lore"), nullptr), "aPerson != nil");

    // The chapter's chance of an event half-way through a foraging is 30 percent.
    ASSERT_EQ(game->constant(QStringLiteral("chanceOfForagingEvent")), 30);
    // Unlike seedForRoll, this looks at the first draw after seeding, because randomPercent rolls
    // no degree die before its d100. It leaves the generator rewound, ready for the call under
    // test.
    const auto seedForD100 = [](int roll) {
        for (quint32 seed = 1; seed < 200000; ++seed) {
            SeedRandom(seed, 0);
            if (Dice::d100() == roll) {
                SeedRandom(seed, 0);
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(seedForD100(30));
    EXPECT_TRUE(tests.randomPercent(QStringLiteral("chanceOfForagingEvent")));
    ASSERT_TRUE(seedForD100(31));
    EXPECT_FALSE(tests.randomPercent(QStringLiteral("chanceOfForagingEvent")));
    EXPECT_FAILURE_CONTAINS(tests.randomPercent(QStringLiteral("missing")), "constant: missing defined");
}
