// Trigger conditions, the weights of the random list, the random scene and rumour, selection by
// tag, use counters and repeat waits, and the catalogue's record in a saved game.
#include "GameTestSupport.h"
#include "headless/HeadlessTurnDriver.h"
#include "script/OSL.h"
#include "utilities/RandomSource.h"
#include "utilities/SaveFile.h"
#include "SaveTestSupport.h"
#include "script/SceneTriggers.h"
#include "script/ScriptManager.h"
#include "script/ScriptVariableNames.h"

#include <gtest/gtest.h>

namespace {

// Most scenes here carry a single rotation or state tag, so an entry count in the tests can be
// traced to one rule. The tests look scenes up by exact name and depend on these tags, so changing
// one changes the expected counts.
const char kWeightedScenes[] = R"(
scene scene_Plain
condition TRUE
    R
scene scene_Super
tags superheavyrotation
condition TRUE
    R
scene scene_Very
tags veryheavyrotation
condition TRUE
    R
scene scene_Heavy
tags heavyrotation
condition TRUE
    R
scene scene_FirstGame
tags heavyrotationiffirstgame
condition TRUE
    R
scene scene_NighAtEnd
tags endisnighhighpriority
condition TRUE
    R
scene scene_Chaos
tags chaosthreat
condition TRUE
    R
scene scene_Disaster
tags @disaster heavyrotation
condition TRUE
    R
scene scene_PlainDisaster
tags @disaster
condition TRUE
    R
scene scene_Wanderer
tags wandering
condition TRUE
    R
scene news_Random
tags randomscene
trigger always
    R
scene news_Plain
trigger news
    R
scene news_Rumor
tags rumor @rumor
trigger news
    R
scene scene_Disabled
tags @closed
condition TRUE
    R
scene scene_WhenFlag
condition flagSet == 1
    R
scene scene_Quest
trigger quest
    R
scene scene_Staple
tags staple
condition TRUE
    MayRepeat
    R
scene scene_Early
tags earlyrepeat
condition TRUE
    MayRepeat
    R
)";

// Every test starts a new game on the same scene text. A test may therefore change tags, counters
// and variables freely, as long as it does so through this game.
class SceneTriggersTest : public SharedBundleTest<SceneTriggersTest> {
public:
    static QString scenes() { return QString::fromUtf8(kWeightedScenes); }

protected:
    void SetUp() override
    {
        // The seed must be set before the game starts, because it applies to the next game only.
        // It is cleared right after, so that a game started elsewhere does not inherit 42.
        Game::setSeedForNextGame(42);
        game = &Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
        Game::setSeedForNextGame(std::nullopt);
    }
    void TearDown() override { Game::reset(); }

    // The weight of a scene is the number of times its name stands in the list, so counting equal
    // strings reads the weight back. A scene that was left out gives 0.
    int entries(const QStringList& list, const char* name) const { return int(list.count(QString::fromLatin1(name))); }
    // The list is built anew on each call from the present scripts, variables and year. A test can
    // thus change one of them and see the effect in its next call.
    QStringList weighted(const RandomSceneWeights& weights = {})
    {
        return RandomSceneNamesAdjusted(game->scripts(), game->osl(), game->year(), weights);
    }

    // Borrowed from Game, which ends the object in reset(); the pointer must not be used after
    // TearDown.
    Game* game = nullptr;
};

TEST_F(SceneTriggersTest, RotationTagsWeighTheRandomList)
{
    Game::setVariableToInteger(var_firstEver, 0);
    const QStringList list = weighted();
    struct Case {
        const char* name;
        int entries;
    };
    // A plain scene has one base entry and the rotation tags add to it: heavyrotation adds 2 and
    // gives 3, the very form gives 5 and the super form 11. A scene waiting for news or a quest
    // gets none, while news_Random enters through its randomscene tag.
    const Case cases[] = {
        {"scene_Plain", 1}, {"scene_Super", 11},     {"scene_Very", 5},     {"scene_Heavy", 3},
        {"scene_FirstGame", 3},                      {"scene_NighAtEnd", 1}, // no blank after the tag
        {"scene_Wanderer", 0}, {"news_Random", 1},   {"news_Plain", 0},     {"scene_Quest", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(entries(list, c.name), c.entries) << c.name;

    // The count is 3 with the variable at 0 and at 1, so this tag weighs like heavyrotation in
    // both states.
    Game::setVariableToInteger(var_firstEver, 1);
    EXPECT_EQ(entries(weighted(), "scene_FirstGame"), 3);
}

// RandomScenesAdjusted keeps each scene once with its weight, while RandomSceneNamesAdjusted
// writes every entry out. Both must agree index by index, or the same random number would pick
// different scenes.
TEST_F(SceneTriggersTest, TheShortListNamesWhatTheWrittenOutListNames)
{
    // These values differ from the defaults so that the two forms are also compared where the
    // state of the game plays a part.
    Game::setVariableToInteger(var_chaosThreat, 3);
    RandomSceneWeights weights;
    weights.ridingHigh = true;
    weights.cheerNeeded = 1;
    const RandomSceneList list = RandomScenesAdjusted(game->scripts(), game->osl(), game->year(), weights);
    const QStringList names = weighted(weights);
    ASSERT_EQ(list.size(), names.size());
    // Without a repeated scene the comparison below would pass even if nameAt ignored the weights.
    ASSERT_GT(list.size(), int(list.scenes.size())) << "some scenes stand more than once";
    for (int i = 0; i < list.size(); ++i) EXPECT_EQ(list.nameAt(i), names.at(i)) << i;
    // Valid indexes run from 0 to size() - 1, so size() itself is the first one refused.
    EXPECT_THROW(list.nameAt(list.size()), NSInternalInconsistencyException);
    EXPECT_THROW(list.nameAt(-1), NSInternalInconsistencyException);
    EXPECT_EQ(RandomSceneList().size(), 0);
}

TEST_F(SceneTriggersTest, TheStateOfTheGameWeighsTheRandomList)
{
    // For the two values tried, the scene tagged chaosthreat has as many entries as the variable
    // says: 4, then 1.
    Game::setVariableToInteger(var_chaosThreat, 4);
    EXPECT_EQ(entries(weighted(), "scene_Chaos"), 4);
    Game::setVariableToInteger(var_chaosThreat, 1);
    EXPECT_EQ(entries(weighted(), "scene_Chaos"), 1);

    RandomSceneWeights weights;
    weights.disaster = 100;  // early years: disasters earn only their rotation entries
    QStringList list = weighted(weights);
    // The base entry is gone and no rotation tag replaces it, so 0 remain. scene_Disaster keeps
    // the 2 that heavyrotation adds.
    EXPECT_EQ(entries(list, "scene_PlainDisaster"), 0);
    EXPECT_EQ(entries(list, "scene_Disaster"), 2);
    // A negative adjustment makes disasters more frequent, but not by one entry per step: -1 gives
    // 2 entries and -3 gives 3.
    weights.disaster = -1;
    EXPECT_EQ(entries(weighted(weights), "scene_PlainDisaster"), 2);
    weights.disaster = -3;
    EXPECT_EQ(entries(weighted(weights), "scene_PlainDisaster"), 3);
    weights.disaster = 1;
    // The exception is caught by hand because its reason is checked too. ADD_FAILURE is needed,
    // since a call that returned normally would otherwise let the test pass.
    try {
        weighted(weights);
        ADD_FAILURE() << "a disaster adjustment of 1 is refused";
    } catch (const NSInternalInconsistencyException& e) {
        EXPECT_TRUE(e.reason().contains(QStringLiteral("aDisasterAdjustment > 1")));
    }

    // With finalDoom set, an ordinary scene drops out and the one tagged endisnighhighpriority
    // stays. The call uses default weights, as the local ones still hold the refused value 1.
    Game::setVariableToInteger(QStringLiteral("finalDoom"), 1);
    list = weighted();
    EXPECT_EQ(entries(list, "scene_NighAtEnd"), 1);
    EXPECT_EQ(entries(list, "scene_Plain"), 0);
}

TEST_F(SceneTriggersTest, RunTimeTagsWeighTheNextListAtOnce)
{
    ScriptManager& scripts = game->scripts();
    RandomSceneWeights weights;
    weights.disaster = 100;  // a scene tagged "@disaster" loses its base entry
    EXPECT_EQ(entries(weighted(weights), "scene_Plain"), 1);
    // A tag added at run time counts like one written in the scene text, so scene_Plain is now a
    // disaster and falls from 1 entry to 0.
    scripts.addTag(QStringLiteral("@disaster"), QStringLiteral("scene_Plain"));
    EXPECT_EQ(entries(weighted(weights), "scene_Plain"), 0);
    // Disabling a tag closes every scene that carries it, whatever its other tags: heavyrotation
    // does not keep scene_Disaster in the list.
    scripts.disableTag(QStringLiteral("@disaster"));
    QStringList list = weighted();
    EXPECT_EQ(entries(list, "scene_Plain"), 0) << "a disabled tag leaves the scene out";
    EXPECT_EQ(entries(list, "scene_Disaster"), 0);
    scripts.enableTag(QStringLiteral("@disaster"));
    scripts.removeTag(QStringLiteral("@disaster"), QStringLiteral("scene_Plain"));
    EXPECT_EQ(entries(weighted(weights), "scene_Plain"), 1);
    // The added tag has an "@" in front, yet it shuts the scene out just as the written tag
    // wandering does for scene_Wanderer.
    scripts.setDynamicTags({{QStringLiteral("scene_Plain"), QStringLiteral("@wandering")}});
    EXPECT_EQ(entries(weighted(), "scene_Plain"), 0);
    // The dynamic tags must be emptied first. Otherwise scene_Plain would still carry @wandering,
    // and the count of 1 below could not be reached.
    scripts.setDynamicTags({});
    scripts.setDisabledTags({QStringLiteral("@wandering"), QStringLiteral("eavy")});
    list = weighted();
    EXPECT_EQ(entries(list, "scene_Plain"), 1);
    EXPECT_EQ(entries(list, "scene_Heavy"), 0) << "a disabled tag is found inside a longer word";
}

TEST_F(SceneTriggersTest, ConditionsAndSpecialTriggers)
{
    OSL& osl = game->osl();
    ScriptManager& scripts = game->scripts();
    EXPECT_TRUE(CheckConditionForScene(scripts, QStringLiteral("scene_Plain"), osl));
    // The variable has not been set yet, so the comparison with 1 fails; setting it is enough to
    // make the same scene pass.
    EXPECT_FALSE(CheckConditionForScene(scripts, QStringLiteral("scene_WhenFlag"), osl));
    Game::setVariableToInteger(QStringLiteral("flagSet"), 1);
    EXPECT_TRUE(CheckConditionForScene(scripts, QStringLiteral("scene_WhenFlag"), osl));
    EXPECT_TRUE(CheckConditionForScene(scripts, QStringLiteral("news_Random"), osl));
    EXPECT_FALSE(CheckConditionForScene(scripts, QStringLiteral("news_Rumor"), osl));
    // The last argument admits news tagged as a rumour. It does not open news in general, as
    // news_Plain still fails.
    EXPECT_TRUE(CheckConditionForScene(scripts, QStringLiteral("news_Rumor"), osl, true));
    EXPECT_FALSE(CheckConditionForScene(scripts, QStringLiteral("news_Plain"), osl, true));
    EXPECT_FALSE(CheckConditionForScene(scripts, QStringLiteral("scene_Quest"), osl));

    scripts.disableTag(QStringLiteral("@closed"));
    // The written condition is TRUE, so only the disabled tag can make the check fail.
    EXPECT_FALSE(CheckConditionForScene(scripts, QStringLiteral("scene_Disabled"), osl));
    EXPECT_EQ(entries(weighted(), "scene_Disabled"), 0);
    scripts.enableTag(QStringLiteral("@closed"));
    EXPECT_TRUE(CheckConditionForScene(scripts, QStringLiteral("scene_Disabled"), osl));
}

TEST_F(SceneTriggersTest, SelectionByTagAndRumors)
{
    ScriptManager& scripts = game->scripts();
    EXPECT_TRUE(Rumors(scripts).contains(QStringLiteral("news_Rumor")));
    EXPECT_FALSE(Rumors(scripts).contains(QStringLiteral("news_Random")));  // news by tag, not a rumour
    // A wait above 0 takes the scene out of Rumors, while the plain selection by tag still returns
    // it with these arguments.
    scripts.metadataForName(QStringLiteral("news_Rumor"))->noRepeat = 3;
    EXPECT_FALSE(Rumors(scripts).contains(QStringLiteral("news_Rumor")));
    EXPECT_TRUE(ScriptsWithTag(scripts, QStringLiteral("rumor"), QString(), -1, -1, false).contains(QStringLiteral("news_Rumor")));
    // The tag is matched without regard to case and inside longer words, so the super and very
    // forms are found as well. The third argument names a tag that excludes: scene_Disaster has
    // heavyrotation but also @disaster.
    const QStringList heavy = ScriptsWithTag(scripts, QStringLiteral("HEAVYROTATION"), QStringLiteral("@disaster"), 1, 1, false);
    for (const char* name : {"scene_Super", "scene_Very", "scene_Heavy", "scene_FirstGame"})
        EXPECT_TRUE(heavy.contains(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(heavy.contains(QStringLiteral("scene_Disaster")));
    EXPECT_FALSE(heavy.contains(QStringLiteral("news_Random")));
}

TEST_F(SceneTriggersTest, UseCountersAndRepeatWaits)
{
    ScriptManager& scripts = game->scripts();
    HeadlessTurnDriver driver(*game, 1);
    driver.playScene(QStringLiteral("scene_Plain"));
    EXPECT_TRUE(SceneUsed(scripts, QStringLiteral("scene_Plain")));
    EXPECT_EQ(TimesUsed(scripts, QStringLiteral("scene_Plain")), 1);
    // This holds because no time passes between playing the scene and the check.
    EXPECT_EQ(LastRunOfScene(scripts, QStringLiteral("scene_Plain"), true), game->time());
    // scene_Plain has no MayRepeat and gets this long wait. Among those with MayRepeat, the tag
    // staple gives 3 and earlyrepeat gives 1.
    EXPECT_EQ(scripts.metadataForName(QStringLiteral("scene_Plain"))->noRepeat, 32767);
    driver.playScene(QStringLiteral("scene_Staple"));
    driver.playScene(QStringLiteral("scene_Early"));
    EXPECT_EQ(scripts.metadataForName(QStringLiteral("scene_Staple"))->noRepeat, 3);
    EXPECT_EQ(scripts.metadataForName(QStringLiteral("scene_Early"))->noRepeat, 1);
    // A new year takes one off each wait: 3 becomes 2, and 1 becomes 0.
    AdvanceSceneYear(scripts);
    EXPECT_EQ(scripts.metadataForName(QStringLiteral("scene_Staple"))->noRepeat, 2);
    EXPECT_EQ(scripts.metadataForName(QStringLiteral("scene_Early"))->noRepeat, 0);

    LogCapture log;
    // Asking about an unknown name is harmless and gives false or 0 with a line in the log,
    // whereas recording a use of it throws.
    EXPECT_FALSE(SceneUsed(scripts, QStringLiteral("scene_Nothing")));
    EXPECT_EQ(TimesUsed(scripts, QStringLiteral("scene_Nothing")), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("timesUsed: scene_Nothing does not exist (name is case-sensitive)")));
    EXPECT_THROW(UseScene(scripts, QStringLiteral("scene_Nothing"), 3), NSInternalInconsistencyException);
}

TEST_F(SceneTriggersTest, TheRandomSceneSkipsScenesUsedOftenUntilTheTwentiethDraw)
{
    ScriptManager& scripts = game->scripts();
    // Only scene_Plain may be taken, and it has run four times.
    for (const SceneMetadata& scene : scripts.scenes())
        scripts.metadataForName(scene.name)->noRepeat = scene.name == QLatin1String("scene_Plain") ? 0 : 5;
    // Four uses do not bar the scene, but the draw passes over it until enough attempts have
    // failed.
    scripts.metadataForName(QStringLiteral("scene_Plain"))->used = 4;
    // The draws are random, so the limit is checked over several rounds, each with its own log.
    for (int round = 0; round < 5; ++round) {
        // The scene drawn last is never drawn again directly, so without this reset the second
        // round would find nothing.
        game->setLastRandomScene(QString());
        LogCapture log;
        EXPECT_EQ(game->randomScene(), QStringLiteral("scene_Plain"));
        const QStringList lines = log.lines().filter(QStringLiteral("randomScene scene_Plain (from "));
        ASSERT_EQ(lines.size(), 1);
        // The number stands between " after " and the next blank. If the log's wording changed,
        // toInt would give 0 and the check below would fail.
        const int iterations = lines.first().section(QStringLiteral(" after "), 1).section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_GE(iterations, 20) << lines.first().toStdString();
    }
    EXPECT_EQ(game->lastRandomScene(), QStringLiteral("scene_Plain"));
    LogCapture log;
    // The same scene twice in a row is never drawn: now nothing passes, and the draw gives up.
    EXPECT_TRUE(game->randomScene().isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("randomScene: none of")));
}

TEST_F(SceneTriggersTest, TheRandomSceneGivesUpWhenThereAreNoCandidates)
{
    ScriptManager& scripts = game->scripts();
    // The scenes still stand in the list, but each has a wait and is refused when drawn.
    for (const SceneMetadata& scene : scripts.scenes()) scripts.metadataForName(scene.name)->noRepeat = 5;
    // The difference of the two counts bounds the work: the draw must stop by itself within 1000
    // random numbers.
    const quint32 before = RandomDrawCount();
    EXPECT_TRUE(game->randomScene().isNull());
    EXPECT_LE(RandomDrawCount() - before, quint32(1000));

    // At the end only scenes tagged for it may come, and the one that is has been closed.
    Game::setVariableToInteger(QStringLiteral("finalDoom"), 1);
    // Closing the one remaining scene leaves the list empty, which is logged differently from a
    // list whose scenes are all refused.
    scripts.addTag(QStringLiteral("@gone"), QStringLiteral("scene_NighAtEnd"));
    scripts.disableTag(QStringLiteral("@gone"));
    LogCapture log;
    EXPECT_TRUE(game->randomScene().isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("randomScene: no candidate scenes")));
}

TEST_F(SceneTriggersTest, TheCatalogueRecordIsSavedAndRead)
{
    ScriptManager& scripts = game->scripts();
    SceneMetadata* plain = scripts.metadataForName(QStringLiteral("scene_Plain"));
    plain->used = 3;
    plain->lastRun = 21;
    plain->noRepeat = 7;
    scripts.disableTag(QStringLiteral("@closed"));
    scripts.addTag(QStringLiteral("@staple"), QStringLiteral("scene_Heavy"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("catalogue.vh"));
    WriteSaveFile(path, [&](SaveFile& file) { scripts.saveTo(file); });
    // The values are changed after saving, so that finding them again below proves they came from
    // the file.
    plain->used = 0;
    plain->lastRun = 0;
    plain->noRepeat = 0;
    scripts.enableTag(QStringLiteral("@closed"));
    scripts.removeTag(QStringLiteral("@*"), QStringLiteral("scene_Heavy"));

    SaveFile file;
    file.openForLoadFrom(path);
    // The record is read into the existing catalogue entries, which is why plain can still be used
    // afterwards.
    scripts.loadFrom(file);
    file.close();
    EXPECT_EQ(plain->used, 3);
    EXPECT_EQ(plain->lastRun, 21);
    EXPECT_EQ(plain->noRepeat, 7);
    EXPECT_TRUE(scripts.isTagDisabled(QStringLiteral("@closed")));
    // The written tags come first and those added at run time follow after " + ".
    EXPECT_EQ(scripts.tagsForName(QStringLiteral("scene_Heavy")), QStringLiteral("heavyrotation + @staple"));

    // An earlier chapter's record keeps its tags but not its counters.
    plain->used = 0;
    SaveFile previous;
    previous.openForLoadFrom(path);
    // The mark must be set before loadFrom, which decides by it whether to take the counters.
    previous.setPreviousChapter(true);
    scripts.loadFrom(previous);
    previous.close();
    EXPECT_EQ(plain->used, 0);
}

TEST_F(SceneTriggersTest, ARecordOfVersionFiveHasNoLastRun)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.vh"));
    // The record is written by hand in the order in which loadFrom reads it: the number of scenes,
    // each scene's fields, then an empty array and an empty dictionary.
    WriteSaveFile(path, [&](SaveFile& file) {
        file.outputInt32(1);
        file.outputString(QStringLiteral("scene_Plain"));
        file.outputInt32(4);  // noRepeat
        file.outputInt32(2);  // used; no lastRun before version 6
        file.outputArray(QList<QString>(), kStringValue);
        file.outputDictionary(QHash<QString, QString>(), kStringKey, kStringValue);
    });
    // WriteSaveFile puts the current version in the header, so it is overwritten afterwards. Four
    // bytes replace four, and the rest of the record keeps its place.
    QByteArray bytes = ReadFileBytes(path);
    const qint32 version = 5;
    bytes.replace(4, 4, reinterpret_cast<const char*>(&version), 4);  // the header's version, little-endian
    WriteFileBytes(path, bytes);

    SceneMetadata* plain = game->scripts().metadataForName(QStringLiteral("scene_Plain"));
    // A value other than 0 shows that loading an old record clears the field and does not just
    // leave it alone.
    plain->lastRun = 17;
    SaveFile file;
    file.openForLoadFrom(path);
    // If the header were not changed, the reader would expect a lastRun that was not written, so
    // the test stops here.
    ASSERT_EQ(file.loadVersion(), 5);
    game->scripts().loadFrom(file);
    file.close();
    EXPECT_EQ(plain->noRepeat, 4);
    EXPECT_EQ(plain->used, 2);
    EXPECT_EQ(plain->lastRun, 0);
}

}  // namespace
