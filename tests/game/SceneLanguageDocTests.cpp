// The scene language's guide (docs/scene-language.md) holds what it says: every ```scene block
// compiles with the sample chapter without an error or a warning, every ```output after a scene
// block is what its first scene shows when played with the first answers, and every ```broken
// block gives exactly the messages of the ```output block after it.
#include "GameTestSupport.h"
#include "scenec/SceneBuiltins.h"
#include "game/GameTypes.h"
#include "headless/HeadlessTurnDriver.h"
#include "script/OSL.h"
#include "utilities/Log.h"
#include "utilities/RandomSource.h"
#include "script/SceneTriggers.h"
#include "script/ScriptManager.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kGuide = QStringLiteral(VARNHOL_CONTENT_DIR "/../docs/scene-language.md");

struct DocBlock {
    QString kind;  // the fence's word: "scene", "broken", "output", ...
    QString text;
    int line = 0;  // of the fence
};

std::vector<DocBlock> ReadBlocks()
{
    std::vector<DocBlock> blocks;
    const QStringList lines = QString::fromUtf8(ReadFileBytes(kGuide)).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QLatin1String("```"))) continue;
        DocBlock block{lines[i].mid(3).trimmed(), QString(), i + 1};
        QStringList body;
        for (++i; i < lines.size() && !lines[i].startsWith(QLatin1String("```")); ++i) body << lines[i];
        block.text = body.join(QLatin1Char('\n')) + QLatin1Char('\n');
        blocks.push_back(block);
    }
    return blocks;
}

// The name of a block's first scene.
QString FirstScene(const DocBlock& block)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^scene (\\S+)"), QRegularExpression::MultilineOption).match(block.text);
    return match.captured(1);
}

QString AllExamples(const std::vector<DocBlock>& blocks)
{
    QString all;
    for (const DocBlock& block : blocks)
        if (block.kind == QLatin1String("scene")) all += block.text + QLatin1Char('\n');
    return all;
}

class SceneLanguageGuide : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        blocks = new std::vector<DocBlock>(ReadBlocks());
        bundle = new GameTestBundle(AllExamples(*blocks));
    }
    static void TearDownTestSuite()
    {
        delete bundle;
        delete blocks;
        bundle = nullptr;
        blocks = nullptr;
    }
    void TearDown() override { Game::reset(); }
    Game& newGame()
    {
        Game::reset();
        Game::setSeedForNextGame(1);
        return Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 100);
    }

    static std::vector<DocBlock>* blocks;
    static GameTestBundle* bundle;
};

std::vector<DocBlock>* SceneLanguageGuide::blocks = nullptr;
GameTestBundle* SceneLanguageGuide::bundle = nullptr;

}  // namespace

TEST_F(SceneLanguageGuide, EveryExampleCompilesWithTheSampleChapterWithoutAWarning)
{
    SceneAssembler assembler;
    for (const QString& source : SampleSceneSources()) assembler.addFile(source);
    int examples = 0;
    for (const DocBlock& block : *blocks) {
        if (block.kind != QLatin1String("scene")) continue;
        // Blank lines before the block, so that messages give the guide's own line numbers.
        assembler.addSource(QStringLiteral("scene-language.md"), QString(block.line, QLatin1Char('\n')) + block.text);
        ++examples;
    }
    ASSERT_GT(examples, 0) << "the guide's examples are in ```scene blocks";
    assembler.finish();
    for (const SourceError& message : assembler.errors()) ADD_FAILURE() << message.toString().toStdString();
    for (const SourceError& message : assembler.warnings()) ADD_FAILURE() << message.toString().toStdString();
}

TEST_F(SceneLanguageGuide, EveryExampleShowsWhatTheGuideSays)
{
    int shown = 0;
    for (size_t i = 0; i + 1 < blocks->size(); ++i) {
        const DocBlock& example = (*blocks)[i];
        if (example.kind != QLatin1String("scene") || (*blocks)[i + 1].kind != QLatin1String("output")) continue;
        // Output blocks one after the other are the outcomes the example may have (a person's
        // gender, say): one of them is shown.
        QStringList outcomes;
        for (size_t j = i + 1; j < blocks->size() && (*blocks)[j].kind == QLatin1String("output"); ++j) outcomes << (*blocks)[j].text;
        const QString scene = FirstScene(example);
        SCOPED_TRACE(QStringLiteral("%1 at line %2").arg(scene).arg(example.line).toStdString());
        Game& game = newGame();
        // The game's random draws from here on depend on the example alone, not on how many the
        // start of a game took.
        SeedRandom(1, 0);
        QStringList transcript;
        HeadlessTurnDriver driver(game, 1);
        driver.setAnswersFirst(true);
        driver.setTranscript(&transcript);
        ASSERT_TRUE(driver.playScene(scene));
        ASSERT_FALSE(transcript.isEmpty());
        transcript.removeFirst();  // "== <scene>"
        const QString shownText = transcript.join(QLatin1Char('\n')) + QLatin1Char('\n');
        EXPECT_TRUE(outcomes.contains(shownText)) << shownText.toStdString() << "is not one of\n"
                                                  << outcomes.join(QStringLiteral("--\n")).toStdString();
        ++shown;
    }
    EXPECT_GE(shown, 6) << "the first scene and one example per kind of placeholder";
}

// Every example is played, not only compiled: each scene of each example runs to its end with
// the first answers, and nothing it does is logged as an error.
TEST_F(SceneLanguageGuide, EveryExamplePlaysWithoutAnError)
{
    int played = 0;
    const QRegularExpression sceneLine(QStringLiteral("^scene (\\S+)"), QRegularExpression::MultilineOption);
    for (const DocBlock& example : *blocks) {
        if (example.kind != QLatin1String("scene")) continue;
        for (auto it = sceneLine.globalMatch(example.text); it.hasNext();) {
            const QString scene = it.next().captured(1);
            SCOPED_TRACE(QStringLiteral("%1 at line %2").arg(scene).arg(example.line).toStdString());
            Game& game = newGame();
            SeedRandom(1, 0);
            Log::resetError();
            HeadlessTurnDriver driver(game, 1);
            driver.setAnswersFirst(true);
            EXPECT_TRUE(driver.playScene(scene));
            EXPECT_TRUE(Log::firstErrorMessage().isNull()) << Log::firstErrorMessage().toStdString();
            ++played;
        }
    }
    EXPECT_GE(played, 9) << "the scenes of the guide's examples";
}

TEST_F(SceneLanguageGuide, BrokenExamplesGiveTheMessagesShown)
{
    int broken = 0;
    for (size_t i = 0; i + 1 < blocks->size(); ++i) {
        const DocBlock& example = (*blocks)[i];
        const DocBlock& output = (*blocks)[i + 1];
        if (example.kind != QLatin1String("broken")) continue;
        ASSERT_EQ(output.kind, QLatin1String("output")) << "a broken example at line " << example.line << " needs its messages";
        SceneAssembler assembler;
        for (const QString& source : SampleSceneSources()) assembler.addFile(source);
        assembler.addSource(QStringLiteral("example.scene"), example.text);
        assembler.finish();
        QStringList messages;
        for (const SourceError& message : assembler.messages()) messages << message.toString();
        EXPECT_EQ((messages.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString(), output.text.toStdString()) << "at line " << example.line;
        ++broken;
    }
    EXPECT_GT(broken, 0);
}

// The guide's list of built-in functions is the registry's, as `varnhol-scenec --builtins`
// prints it between the list's two marker lines.
TEST(SceneLanguageGuideList, TheBuiltinFunctionsAreListedAsTheRegistryHasThem)
{
    const QString guide = QString::fromUtf8(ReadFileBytes(kGuide));
    const QString begin = QStringLiteral("<!-- built-in functions: varnhol-scenec --builtins -->\n");
    const QString end = QStringLiteral("<!-- end of the built-in functions -->\n");
    const qsizetype from = guide.indexOf(begin);
    const qsizetype to = guide.indexOf(end);
    ASSERT_GE(from, 0) << "the guide lists the built-in functions after " << begin.toStdString();
    ASSERT_GT(to, from);
    const QString listed = guide.mid(from + begin.size(), to - from - begin.size());
    EXPECT_EQ(listed.toStdString(), BuiltinFunctionsMarkdown().toStdString())
        << "the guide's list differs from the registry: print it again with varnhol-scenec --builtins";
    EXPECT_TRUE(listed.contains(QStringLiteral("| `GameYear` | no arguments |")));
}

// The delays of the example that queues scenes, from the Sacred Time turn where the tests'
// games start.
TEST_F(SceneLanguageGuide, TheDelaysExampleQueuesWhenTheGuideSays)
{
    Game& game = newGame();
    HeadlessTurnDriver driver(game, 1);
    ASSERT_EQ(game.season(), kSacredTime);
    ASSERT_TRUE(driver.playScene(QStringLiteral("scene_Promise")));
    ASSERT_TRUE(game.queue().earliestOccurrenceOf(QStringLiteral("news_FirstShoots")));
    ASSERT_TRUE(game.queue().earliestOccurrenceOf(QStringLiteral("scene_Feast")));
    EXPECT_EQ(game.queue().earliestOccurrenceOf(QStringLiteral("news_FirstShoots"))->turnsLeft(), 3);
    EXPECT_EQ(game.queue().earliestOccurrenceOf(QStringLiteral("scene_Feast"))->turnsLeft(), 2);
}

// The first example's condition: offered from the second year on while food is short.
TEST_F(SceneLanguageGuide, TheFirstExamplesConditionHoldsWhenTheGuideSays)
{
    const struct {
        int yearsSeen;
        int food;
        bool offered;
    } cases[] = {{1, 40, false}, {2, 40, true}, {5, 49, true}, {2, 50, false}};
    for (const auto& c : cases) {
        Game& game = newGame();
        Game::setVariableToInteger(QStringLiteral("yearsSeen"), c.yearsSeen);
        Game::setVariableToInteger(QStringLiteral("food"), c.food);
        EXPECT_EQ(CheckConditionForScene(game.scripts(), QStringLiteral("scene_LeanWinter"), game.osl()), c.offered) << c.yearsSeen << " " << c.food;
    }
    // A new game has both: food at 40 from "code_Initial", and years counted from its first
    // Sacred Time.
    Game& game = newGame();
    EXPECT_EQ(Game::integerVariable(QStringLiteral("food")), 40);
    EXPECT_FALSE(CheckConditionForScene(game.scripts(), QStringLiteral("scene_LeanWinter"), game.osl()));
}
