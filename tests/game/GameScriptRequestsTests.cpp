// The script-variable facade, queue items handed to the variables, saga breaks, the least
// recent and least used script, and the variables report.
#include "GameTestSupport.h"
#include "script/OSL.h"
#include "platform/Paths.h"
#include "script/ScriptManager.h"
#include "script/ScriptVariableNames.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Starts a Galdric game for each test and checks how variables, queue items, saga breaks and
// script choices behave through it. The static accessors of Game and the fixture's pointer reach
// the same running game, so a value written through one is seen through the other. Script
// metadata, the queue and the saga are changed directly to set up a case. The pointer is good only
// until TearDown resets the game.
class GameFacadeTest : public ::testing::Test {
protected:
    void SetUp() override { game = &Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0); }
    void TearDown() override { Game::reset(); }
    Game* game = nullptr;
};

// Uses no fixture, because the fixture would start a game. The reset drops one that an earlier
// test may have left.
TEST(GameFacadeWithoutGame, ReadersAnswerNothingAndSettersDoNothing)
{
    Game::reset();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("anything")), 0);
    EXPECT_FALSE(Game::booleanVariable(QStringLiteral("anything")));
    EXPECT_TRUE(Game::stringVariable(QStringLiteral("anything")).isNull());
    EXPECT_EQ(Game::clanVariable(QStringLiteral("anything")), nullptr);
    Game::setVariableToInteger(QStringLiteral("anything"), 3);
    Game::setVariableToValue(QStringLiteral("anything"), OSLValue::valueWithInteger(3));
    // The typed readers can fall back to 0, false or null, but variable() hands out the value
    // object itself and throws when there is no game to hold it.
    EXPECT_THROW(Game::variable(QStringLiteral("anything")), NSInternalInconsistencyException);
}

TEST_F(GameFacadeTest, ReadingAndWritingVariables)
{
    EXPECT_EQ(Game::integerVariable(QStringLiteral("neverSet")), 0);
    EXPECT_TRUE(Game::stringVariable(QStringLiteral("neverSet")).isNull());
    // This must come before the call to variable() below. The typed readers leave a missing
    // variable missing, while variable() creates it with the value zero.
    EXPECT_FALSE(game->osl().variableExists(QStringLiteral("neverset")));
    EXPECT_TRUE(Game::variable(QStringLiteral("neverSet"))->isZero());
    EXPECT_TRUE(game->osl().variableExists(QStringLiteral("neverset")));

    // Names ignore case, so "Count", "count" and "COUNT" are one variable. Its 4 reads as true
    // because it is not zero.
    Game::setVariableToInteger(QStringLiteral("Count"), 4);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("count")), 4);
    EXPECT_TRUE(Game::booleanVariable(QStringLiteral("COUNT")));
    Game::setVariableToString(QStringLiteral("label"), QStringLiteral("ford"));
    EXPECT_EQ(Game::stringVariable(QStringLiteral("label")), QStringLiteral("ford"));
    // A number is not turned into text: the string reader answers null for the 4 stored here.
    EXPECT_TRUE(Game::stringVariable(QStringLiteral("count")).isNull());
    EXPECT_TRUE(Game::stringVariable(QStringLiteral("neverSetText")).isNull());
    EXPECT_FALSE(game->osl().variableExists(QStringLiteral("neversettext")));

    // The value object itself: changing it changes the variable.
    Game::variable(QStringLiteral("count"))->addInteger(1);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("count")), 5);
    // A copy: changing the source afterwards does not.
    OSLValue source = OSLValue::valueWithInteger(8);
    Game::setVariableToValue(QStringLiteral("copied"), source);
    source.addInteger(1);
    EXPECT_EQ(Game::integerVariable(QStringLiteral("copied")), 8);
}

TEST_F(GameFacadeTest, AQueueItemHandsItsDataToTheVariables)
{
    // The 77 is a marker: it is still there afterwards only if an item with clan 0 does not write
    // the variable.
    Game::setVariableToInteger(var_triggerClan, 77);
    game->setVariablesForQueueItem(QueueItem(QStringLiteral("scene_Feast"), 1, 0, 0, OSLValue::valueWithInteger(4)));
    EXPECT_EQ(Game::integerVariable(var_triggerClan), 77);  // clan 0 leaves it
    EXPECT_EQ(Game::integerVariable(var_triggerValue), 4);
    EXPECT_EQ(Game::integerVariable(var_noDelta), 0);
    // This item follows the first on purpose. The 4 left by that one shows that an item without a
    // value does not clear triggerValue, while the -3 in place of 1 turns noDelta from 0 to 1.
    game->setVariablesForQueueItem(QueueItem(QStringLiteral("scene_Feast"), -3, 0));
    EXPECT_EQ(Game::integerVariable(var_noDelta), 1);
    EXPECT_EQ(Game::integerVariable(var_triggerValue), 4);  // no value leaves it
}

TEST_F(GameFacadeTest, DontBreakSagaSkipsOneBreak)
{
    game->appendSaga(QStringLiteral("First."), game->year());
    // The flag is used up by the break it suppresses. The first addSagaBreak adds nothing and
    // clears it, so the second one, with no further setting, breaks as usual.
    Game::setVariableToInteger(var_dontBreakSaga, 1);
    game->addSagaBreak();
    EXPECT_FALSE(Game::booleanVariable(var_dontBreakSaga));
    game->appendSaga(QStringLiteral("Second."), game->year());
    game->addSagaBreak();
    game->appendSaga(QStringLiteral("Third."), game->year());
    // Closes the entry before the year's text is read back.
    game->finishSagaEntry();
    const QString text = game->saga().textOfYear(game->year());
    const qsizetype first = text.indexOf(QStringLiteral("First."));
    const qsizetype second = text.indexOf(QStringLiteral("Second."));
    const qsizetype third = text.indexOf(QStringLiteral("Third."));
    // A text that is not found gives -1, and the slices below would then mean nothing, so the test
    // stops here.
    ASSERT_TRUE(first >= 0 && second > first && third > second) << text.toStdString();
    EXPECT_FALSE(text.mid(first, second - first).contains(QLatin1Char('\n')));  // the skipped break
    EXPECT_TRUE(text.mid(second, third - second).contains(QStringLiteral("\n\n")));
}

TEST_F(GameFacadeTest, QueueingAndAskingAboutScripts)
{
    // A new game already has its opening scene queued. Clearing the queue leaves the answers below
    // to depend on what this test adds.
    game->queue().clear();
    EXPECT_TRUE(game->isSafeToQueueScript(QStringLiteral("scene_Feast")));
    ASSERT_NE(game->queueUniqueScript(QStringLiteral("scene_Feast"), 2), nullptr);
    // A null result means the script was already waiting and no second item was made.
    EXPECT_EQ(game->queueUniqueScript(QStringLiteral("scene_Feast"), 2), nullptr);
    EXPECT_FALSE(game->isSafeToQueueScript(QStringLiteral("scene_Feast")));
    // Unlike queueUniqueScript, this accepts a script that is already waiting. An item queued
    // without a clan carries -1, and a name the catalogue lacks gives null instead of an item.
    EXPECT_EQ(game->queueScript(QStringLiteral("scene_Feast"), 1, OSLValue::valueWithInteger(3))->clan(), -1);
    EXPECT_EQ(game->queueScript(QStringLiteral("scene_NoSuchScene"), 1), nullptr);
    // This scene was not queued here, so the refusal comes from its metadata and not from the
    // queue.
    game->scripts().metadataForName(QStringLiteral("scene_ThinHarvest"))->noRepeat = 2;
    EXPECT_FALSE(game->isSafeToQueueScript(QStringLiteral("scene_ThinHarvest")));
    EXPECT_TRUE(game->scriptHasTag(QStringLiteral("news_TravellersAtTheFord"), QStringLiteral("RandomScene")));
    EXPECT_FALSE(game->scriptHasTag(QStringLiteral("news_TravellersAtTheFord"), QStringLiteral("@early")));
    // Script names are found whatever their case.
    EXPECT_TRUE(game->scriptExists(QStringLiteral("scene_feast")));
}

TEST_F(GameFacadeTest, RunningAScriptAtOnce)
{
    // An empty name is a caller's mistake and throws, whereas an unknown name, further down, is
    // only logged.
    EXPECT_THROW(game->runScript(QString()), NSInternalInconsistencyException);
    // The start has already set this counter, so the test compares with its present value and not
    // with a fixed number.
    const int seen = Game::integerVariable(QStringLiteral("seasonsSeen"));
    game->runScript(QStringLiteral("fragment_SeaSeason"));
    EXPECT_EQ(Game::integerVariable(QStringLiteral("seasonsSeen")), seen + 1);
    EXPECT_EQ(Game::stringVariable(QStringLiteral("seasonName")), QStringLiteral("SeaSeason"));
    EXPECT_EQ(game->textFromRunningScript(QStringLiteral("news_FirstShoots")),
              QStringLiteral("Green shoots stand in rows along the river meadows."));

    // A scene the catalogue lacks (a damaged scene file) is logged, and the game goes on.
    const LogCapture log;
    // The log capture has to exist before this call to catch the message. The caller gets null and
    // no exception.
    EXPECT_EQ(game->runScript(QStringLiteral("code_Nowhere")), nullptr);
    EXPECT_TRUE(game->textFromRunningScript(QStringLiteral("code_Nowhere")).isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("code_Nowhere not run: scriptWithName: code_Nowhere does not exist")));
}

TEST_F(GameFacadeTest, LeastRecentAndLeastUsedScripts)
{
    ScriptManager& scripts = game->scripts();
    // Writes the usage record straight into the metadata, so a history can be set up without
    // running any scene.
    auto set = [&](const char* name, int used, int lastRun) {
        SceneMetadata* scene = scripts.metadataForName(QString::fromLatin1(name));
        scene->used = used;
        scene->lastRun = lastRun;
    };
    const QStringList names{QStringLiteral("scene_Feast"), QStringLiteral("scene_ThinHarvest"),
                            QStringLiteral("scene_WolvesAtTheFold")};
    set("scene_Feast", 2, 30);
    set("scene_ThinHarvest", 1, 25);
    set("scene_WolvesAtTheFold", 1, 12);
    // The last runs are 30, 25 and 12, and the earliest wins. By use, the Feast drops out with 2
    // against 1; ThinHarvest then drops out because 25 is later than 12, which leaves one possible
    // answer.
    EXPECT_EQ(game->leastRecentScript(names), QStringLiteral("scene_WolvesAtTheFold"));
    // Of the two used least, the one run last is left out.
    EXPECT_EQ(game->leastUsedScript(names), QStringLiteral("scene_WolvesAtTheFold"));
    set("scene_ThinHarvest", 1, 0);
    // A last run of 0 counts as the earliest of all, ahead of 12 and 30.
    EXPECT_EQ(game->leastRecentScript(names), QStringLiteral("scene_ThinHarvest"));
    // One candidate is taken even when it ran last.
    EXPECT_EQ(game->leastUsedScript({QStringLiteral("scene_Feast")}), QStringLiteral("scene_Feast"));
}

TEST_F(GameFacadeTest, TheVariablesReportLeavesOutLocalsEolAndConstants)
{
    // The call is made for its side effect: reading creates the variable, which the report must
    // then list with 0.
    Game::variable(QStringLiteral("createdByReading"));
    Game::setVariableToInteger(QStringLiteral("herdsCounted"), 12);
    const QString path = game->variablesForReport();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Variables.txt"));
    EXPECT_EQ(QFileInfo(path).path(), QDir(PrivateTemporaryFolder()).path());
    // Each line is a lower-case name, a tab and the value. Empty pieces, such as one after a final
    // line break, are skipped because the length check below would fail on them.
    const QStringList lines = QString::fromUtf8(ReadFileBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("herdscounted\t12")));
    EXPECT_TRUE(lines.contains(QStringLiteral("createdbyreading\t0")));
    for (const QString& line : lines) {
        const QString name = line.section(QLatin1Char('\t'), 0, 0);
        // One-letter names are the scripts' locals, so a name in the report has at least two
        // characters.
        EXPECT_GT(name.size(), 1) << line.toStdString();
        EXPECT_NE(name, QStringLiteral("eol"));
        EXPECT_NE(name, QStringLiteral("foodneededperturn"));  // a chapter constant
    }

    QTemporaryDir other;
    EXPECT_EQ(game->variablesForReport(other.path()), QDir(other.path()).filePath(QStringLiteral("Variables.txt")));
    // The report does not create missing folders. A null path tells the caller that nothing was
    // written.
    EXPECT_TRUE(game->variablesForReport(other.filePath(QStringLiteral("missing/folder"))).isNull());
}

}  // namespace
