// The chapter's game class: its start values, the blessings the questionnaire's answers give, the
// set-up scripts, the nursery of each people, and the saved record with both nurseries.
#include "chapters/GaldricGame.h"
#include "game/GameClassRegistry.h"
#include "GameTestSupport.h"
#include "model/Clan.h"
#include "model/Nursery.h"
#include "platform/Assert.h"
#include "platform/RunningUnitTests.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveFile.h"

#include <QTemporaryDir>

namespace {

// A nursery's record as the save holds it.
QByteArray recordOf(const Nursery& nursery)
{
    // The record goes to memory and the file is closed before its bytes are taken. Two nurseries
    // can then be compared byte for byte without reaching into their fields.
    SaveFile file;
    file.openForSaveToMemory(QStringLiteral("nursery"));
    nursery.saveTo(file);
    file.close();
    return file.savedBytes();
}

// Most tests here follow one path: start a game that still waits for its questionnaire, store
// answers as game variables, complete the questionnaire, then read the clan, the variables or the
// clock. Everything hangs on the one shared game, so cases run in a loop reset it before the next
// start.
class GaldricGameTest : public ::testing::Test {
protected:
    // Runs even when a fatal check ends a test early, so the reset at the end of a loop pass may
    // be missed without the game or seed leaking into the next test.
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
    }
    // A new game waiting for its questionnaire (the opening scene is queued, not played).
    static GaldricGame& startBeforeQuestionnaire(quint32 seed = 5)
    {
        Game::setSeedForNextGame(seed);
        // Casting to a reference throws if the chapter yields another game class, so the test
        // fails here instead of going on with a wrong object.
        return dynamic_cast<GaldricGame&>(Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0));
    }
    // The answers are variables of the running game. Call this after the start and before
    // questionnaireCompleted or applyQuestionnaireTo, which read them.
    static void answer(int firstGod, int famous, int treatment, int outsiders)
    {
        Game::setVariableToInteger(QStringLiteral("qaFirstGod"), firstGod);
        Game::setVariableToInteger(QStringLiteral("qaFamousEvent"), famous);
        Game::setVariableToInteger(QStringLiteral("qaOutsiderTreatment"), treatment);
        Game::setVariableToInteger(QStringLiteral("qaOutsiders"), outsiders);
    }
    // The level as the clan stores it (known deity or not).
    static int level(const char* blessing) { return PlayerClan::playerClan()->Clan::levelOfMagic(QLatin1String(blessing)); }
};

}  // namespace

TEST_F(GaldricGameTest, ANewGameStartsOnTheChaptersFirstValues)
{
    GaldricGame& game = startBeforeQuestionnaire();
    EXPECT_EQ(game.chapterCode(), 1);
    EXPECT_EQ(game.lastPicture(), QStringLiteral("intro09"));
    EXPECT_EQ(game.lastPosition(), 2);
    EXPECT_EQ(game.valueForKey(QStringLiteral("currentDeity")).toInt(), 103);
    EXPECT_EQ(game.valueForKey(QStringLiteral("currentSpirit")).toString(), QStringLiteral("Raven"));
    ASSERT_NE(game.saskaronNursery(), nullptr);
    ASSERT_NE(game.melkarinorNursery(), nullptr);
    EXPECT_EQ(game.saskaronNursery()->name(), QStringLiteral("Saskaron"));
    EXPECT_EQ(game.melkarinorNursery()->name(), QStringLiteral("Melkarinor"));
    EXPECT_EQ(game.time(), 9) << "the questionnaire has not been answered";
}

TEST_F(GaldricGameTest, EachPeopleTakesItsPeopleFromItsNursery)
{
    GaldricGame& game = startBeforeQuestionnaire();
    const struct {
        int culture;
        Nursery* nursery;
    } cases[] = {
        {3, game.melkarinorNursery()}, {4, game.saskaronNursery()}, {5, game.saskaronNursery()},
        {6, game.saskaronNursery()},   {1, game.melkarinorNursery()}, {7, game.melkarinorNursery()},
    };
    // One clan changes its culture for each case, so the nursery has to follow the present culture
    // and not the one the clan was made with. Cultures 4, 5 and 6 share one nursery; 1, 3 and 7
    // share the other.
    Clan* clan = Clan::clanWithName<Clan>(QStringLiteral("Fixture"), QString(), QVariantMap{{QStringLiteral("templateName"), QStringLiteral("fixture")}});
    for (const auto& c : cases) {
        clan->setCulture(c.culture);
        EXPECT_EQ(game.nurseryForClan(*clan), c.nursery) << c.culture;
    }
    EXPECT_EQ(game.nurseryForOutsider(), game.melkarinorNursery());
}

TEST_F(GaldricGameTest, TheAnswersGiveTheClanItsFirstShrineAndBlessings)
{
    struct Case {
        const char* label;
        int firstGod, famous, treatment, outsiders;
        int shrineDeity;
        const char* godBlessing;
        const char* deedBlessing;
        const char* outsiderBlessing;  // null: none
    };
    // God 311 gives the shrine of deity 4 with Protection; the other gods tried give deity 3 with
    // Crafting. Only treatments 2 and 3 bring an outsiders' blessing, picked by the kind of
    // outsider: 1 gives BlessBarley, 2 GoatMilk, 3 Tracking, and the unknown kind 9 also ends at
    // Tracking. So 312, 2, 2, 1 yields Crafting, Steadfast and BlessBarley.
    const Case cases[] = {
        {"Kasmar, milk, outsiders driven off", 311, 1, 1, 1, 4, "Protection", "CowMilk", nullptr},
        {"Ombrisa, steadfast, farmers taken in", 312, 2, 2, 1, 3, "Crafting", "Steadfast", "BlessBarley"},
        {"any other god, advice, goatherds learned from", 7, 3, 3, 2, 3, "Crafting", "Advice", "GoatMilk"},
        {"clan lore, hunters taken in", 311, 4, 2, 3, 4, "Protection", "ClanLore", "Tracking"},
        {"healing, strangers of no kind learned from", 312, 5, 3, 9, 3, "Crafting", "Healing", "Tracking"},
        {"barley, outsiders ignored", 312, 6, 4, 1, 3, "Crafting", "BlessBarley", nullptr},
        {"market", 312, 7, 1, 2, 3, "Crafting", "Market", nullptr},
        {"cooperation", 311, 8, 0, 1, 4, "Protection", "Cooperation", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GaldricGame& game = startBeforeQuestionnaire();
        PlayerClan* clan = PlayerClan::playerClan();
        answer(c.firstGod, c.famous, c.treatment, c.outsiders);
        game.questionnaireCompleted();
        EXPECT_EQ(clan->templeSizeFor(c.shrineDeity), 1);
        // Of deities 3 and 4 just one gets a shrine, so the one not chosen must stay at size 0.
        EXPECT_EQ(clan->templeSizeFor(c.shrineDeity == 4 ? 3 : 4), 0);
        EXPECT_TRUE(clan->deityKnown(c.shrineDeity));
        EXPECT_GE(level(c.godBlessing), 0);
        EXPECT_GE(level(c.deedBlessing), 0);
        if (c.outsiderBlessing) {
            EXPECT_GE(level(c.outsiderBlessing), 0);
        }
        for (const char* other : {"BlessBarley", "GoatMilk", "Tracking"}) {
            // BlessBarley can come from the deed as well as from outsiders. In the row with deed 6
            // and treatment 4 there is no outsiders' blessing, yet BlessBarley is learned, so both
            // sources are left out of the check.
            if ((!c.outsiderBlessing || qstrcmp(other, c.outsiderBlessing) != 0) && qstrcmp(other, c.deedBlessing) != 0) {
                EXPECT_LT(level(other), 0) << other << " is not learned";
            }
        }
        EXPECT_EQ(game.time(), 10) << "the first turn of play has begun";
        Game::reset();
    }
}

TEST_F(GaldricGameTest, ABlessingTheClanAlreadyHasIsNotLearnedAgain)
{
    // The deed's blessing keeps its level when the clan knows it (its deity known); the
    // outsiders' blessing, when it is active already, adds to the clan's magic instead. Of a
    // deity the clan does not know, both are learned afresh.
    for (bool deitiesKnown : {true, false}) {
        SCOPED_TRACE(deitiesKnown);
        startBeforeQuestionnaire();
        PlayerClan* clan = PlayerClan::playerClan();
        clan->setDeityKnown(10, deitiesKnown);  // Market's
        clan->setDeityKnown(104, deitiesKnown);  // Tracking's
        clan->setMagic(QStringLiteral("Market"), 100);
        clan->setMagic(QStringLiteral("Tracking"), 100);
        const int magic = clan->magic();
        // Deed 7 gives Market, and treatment 2 with outsiders 3 gives Tracking, the two blessings
        // set to 100 above.
        answer(312, 7, 2, 3);
        // Applied directly to the clan, without going through questionnaireCompleted, which also
        // runs the set-up scripts and moves the clock on.
        GaldricGame::applyQuestionnaireTo(*clan);
        EXPECT_EQ(level("Market"), deitiesKnown ? 100 : 0);
        EXPECT_EQ(level("Tracking"), deitiesKnown ? 100 : 0);
        // With the deities known, both blessings stay at 100 and only Tracking, the outsiders'
        // one, adds 1 to the magic. With them unknown, both fall to level 0 as newly learned and
        // the magic does not change.
        EXPECT_EQ(clan->magic(), magic + (deitiesKnown ? 1 : 0));
        Game::reset();
    }
}

TEST_F(GaldricGameTest, AFamousDeedOutsideTheQuestionsIsAFaultOfTheScenes)
{
    // The deeds run from 1 to 8, so 0 and 9 are the nearest values outside the range on either
    // side.
    for (int famous : {0, 9, -3}) {
        SCOPED_TRACE(famous);
        GaldricGame& game = startBeforeQuestionnaire();
        answer(312, famous, 1, 1);
        EXPECT_TRUE(AssertionText([&] { game.questionnaireCompleted(); }).startsWith(QStringLiteral("Invalid qaFamousEvent")));
        Game::reset();
    }
    // A player's game logs it and goes on without the deed's blessing.
    GaldricGame& game = startBeforeQuestionnaire();
    // Treatment 1 brings no outsiders' blessing. That matters for the last loop: treatment 2 with
    // outsiders 1 would teach BlessBarley, which is also the blessing of deed 6, and the check
    // would fail for a reason unrelated to the deed.
    answer(312, 12, 1, 1);
    LogCapture log;
    // With this flag off, the invalid deed is logged and not raised as an assertion. The flag
    // outlives this test, so it is put back on both ways out, and an exception is passed on after
    // that.
    SetRunningUnitTests(false);
    try {
        game.questionnaireCompleted();
    } catch (...) {
        SetRunningUnitTests(true);
        throw;
    }
    SetRunningUnitTests(true);
    EXPECT_TRUE(log.contains(QStringLiteral("ERROR: Invalid qaFamousEvent 12")));
    // The rest of the questionnaire still took effect: the clock moved from 9 to 10 and god 312
    // gave the shrine of deity 3.
    EXPECT_EQ(game.time(), 10);
    EXPECT_EQ(PlayerClan::playerClan()->templeSizeFor(3), 1);
    // None of the eight deeds' blessings may have been given in place of the invalid one.
    for (int event = 1; event <= 8; ++event) {
        const QString deed = GaldricGame::blessingForFamousEvent(event);
        EXPECT_LT(PlayerClan::playerClan()->Clan::levelOfMagic(deed), 0) << deed.toStdString();
    }
}

TEST_F(GaldricGameTest, TheSetUpScriptsRunAndTheFirstGameGetsItsOwn)
{
    for (int firstEver : {0, 1}) {
        SCOPED_TRACE(firstEver);
        GaldricGame& game = startBeforeQuestionnaire();
        Game::setVariableToInteger(QStringLiteral("firstEver"), firstEver);
        // Cleared first, so that a 1 afterwards can only come from completing the questionnaire.
        // The expected value equals firstEver: 0 leaves the hints off, 1 turns them on, while
        // setupDone becomes 1 in both passes.
        Game::setVariableToInteger(QStringLiteral("gentleHints"), 0);
        game.questionnaireCompleted();
        EXPECT_EQ(Game::integerVariable(QStringLiteral("setupDone")), 1);
        EXPECT_EQ(Game::integerVariable(QStringLiteral("gentleHints")), firstEver);
        Game::reset();
    }
}

TEST_F(GaldricGameTest, TheQuestionnairesUsageEventNamesTheAnswers)
{
    startBeforeQuestionnaire();
    const struct {
        int firstGod;
        // Only 311 is reported as Kasmar. Any other value tried, even 0 for no answer, comes out
        // as Ombrisa.
        const char* god;
    } gods[] = {{311, "Kasmar"}, {312, "Ombrisa"}, {0, "Ombrisa"}};
    Game::setVariableToClan(QStringLiteral("qaAncestralEnemy"), Clan::clanWithStereotype(QStringLiteral("pureHorse")));
    answer(311, 6, 3, 2);
    Game::setVariableToInteger(QStringLiteral("qaPreserved"), 2);
    Game::setVariableToInteger(QStringLiteral("qaDivision"), 1);
    Game::setVariableToInteger(QStringLiteral("difficultyLevel"), 3);
    for (const auto& g : gods) {
        // Replaces the god stored by answer above. The parameters are built afresh from the
        // variables at each call, so the other seven must come out the same in every pass.
        Game::setVariableToInteger(QStringLiteral("qaFirstGod"), g.firstGod);
        const QVariantMap parameters = GaldricGame::questionnaireEventParameters();
        // The size is checked because the lookups below would not notice an extra key.
        EXPECT_EQ(parameters.size(), 8);
        EXPECT_EQ(parameters.value(QStringLiteral("qaFirstGod")).toString(), QLatin1String(g.god));
        // The enemy is stored as a clan but reported by name.
        EXPECT_EQ(parameters.value(QStringLiteral("qaAncestralEnemy")).toString(),
                  Clan::clanWithStereotype(QStringLiteral("pureHorse"))->name());
        EXPECT_EQ(parameters.value(QStringLiteral("qaFamousEvent")).toInt(), 6);
        EXPECT_EQ(parameters.value(QStringLiteral("qaPreserved")).toInt(), 2);
        EXPECT_EQ(parameters.value(QStringLiteral("qaDivision")).toInt(), 1);
        EXPECT_EQ(parameters.value(QStringLiteral("qaOutsiders")).toInt(), 2);
        EXPECT_EQ(parameters.value(QStringLiteral("qaOutsiderTreatment")).toInt(), 3);
        EXPECT_EQ(parameters.value(QStringLiteral("difficultyLevel")).toInt(), 3);
    }
}

TEST_F(GaldricGameTest, TheSavedGameKeepsBothNurseries)
{
    Game::setSeedForNextGame(8);
    auto& game = dynamic_cast<GaldricGame&>(Game::startUnitTest());
    // Names in use in each nursery, each its own.
    ASSERT_TRUE(game.saskaronNursery()->lockName(game.saskaronNursery()->randomMaleNameLocked(false), 40));
    // A male name locked in one nursery and a female name in the other give the two records
    // different contents.
    ASSERT_TRUE(game.melkarinorNursery()->lockName(game.melkarinorNursery()->randomFemaleNameLocked(false), 70));
    const QByteArray saskaron = recordOf(*game.saskaronNursery());
    const QByteArray melkarinor = recordOf(*game.melkarinorNursery());
    // If the records were equal, nurseries swapped on loading would pass unnoticed.
    ASSERT_NE(saskaron, melkarinor);

    QTemporaryDir folder;
    ASSERT_TRUE(game.saveToURL(folder.filePath(QStringLiteral("Snapshot.vh"))));
    GameLoadError error;
    // The expected records were copied out as bytes before this load, so the comparisons below do
    // not depend on the first game's objects.
    Game* loaded = Game::loadFromSlot(folder.path(), QStringLiteral("Snapshot.vh"), &error, false);
    ASSERT_NE(loaded, nullptr) << error.description.toStdString();
    auto* galdric = dynamic_cast<GaldricGame*>(loaded);
    ASSERT_NE(galdric, nullptr);
    EXPECT_EQ(recordOf(*galdric->saskaronNursery()), saskaron);
    EXPECT_EQ(recordOf(*galdric->melkarinorNursery()), melkarinor);
    // Read back in their order: a game whose nurseries were swapped would not match.
    EXPECT_NE(recordOf(*galdric->saskaronNursery()), recordOf(*galdric->melkarinorNursery()));
}

TEST_F(GaldricGameTest, AnotherChaptersGameKeepsEmptyNurseriesAndStillReadsTwo)
{
    // A game of the chapter that continues this one, read as the earlier game of an import.
    startBeforeQuestionnaire();
    const std::shared_ptr<Chapter> other(Chapter::initWithURL(BundleResourceURL(QStringLiteral("Hearthfall"), Chapter::extension())));
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(other->isCurrentOrTutorial());
    // Makes a game straight from the other chapter's class name, apart from the shared game
    // started above. Ownership moves from the Game pointer to the GaldricGame one; a game of
    // another class would come back as null, which the fatal check below catches.
    const auto make = [&] {
        std::unique_ptr<Game> made = MakeGameOfClass(other->classForGame());
        made->initWithChapter(other);
        return std::unique_ptr<GaldricGame>(dynamic_cast<GaldricGame*>(made.release()));
    };
    const std::unique_ptr<GaldricGame> earlier = make();
    ASSERT_NE(earlier, nullptr);
    EXPECT_TRUE(earlier->saskaronNursery()->maleNames().isEmpty());
    EXPECT_TRUE(earlier->melkarinorNursery()->femaleNames().isEmpty());
    // A game of the chapter itself starts with 103 here, so a 4 shows that the chapter's own first
    // values were not applied.
    EXPECT_EQ(earlier->valueForKey(QStringLiteral("currentDeity")).toInt(), 4) << "Game's start values stay";
    EXPECT_TRUE(earlier->lastPicture().isEmpty());

    // The records of this chapter's nurseries load into them, in their order.
    auto& game = dynamic_cast<GaldricGame&>(Game::sharedGame());
    // A locked name makes this record differ from that of a nursery nobody has used.
    game.saskaronNursery()->lockName(game.saskaronNursery()->randomMaleNameLocked(false), 33);
    SaveFile out;
    out.openForSaveToMemory(QStringLiteral("nurseries"));
    // Both records go into one file back to back, so the loads below must read them in the same
    // order.
    game.saskaronNursery()->saveTo(out);
    game.melkarinorNursery()->saveTo(out);
    out.close();
    SaveFile in;
    in.openForLoadFromBytes(out.savedBytes(), QStringLiteral("nurseries"));
    earlier->saskaronNursery()->loadFrom(in);
    earlier->melkarinorNursery()->loadFrom(in);
    // Saving the loaded nursery again must give the same bytes, which shows that nothing the
    // record holds was lost on the way through.
    EXPECT_EQ(recordOf(*earlier->saskaronNursery()), recordOf(*game.saskaronNursery()));
    EXPECT_EQ(recordOf(*earlier->melkarinorNursery()), recordOf(*game.melkarinorNursery()));
}
