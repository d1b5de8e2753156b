// Fixture scenes written in the assembler's form and compiled at build time, run by one headless
// runner against the expectations written beside them; and the same scenes with their words
// corrupted at random, which must end in logged errors and never bring the program down.
#include "InterpreterTestSupport.h"
#include "utilities/RandomSource.h"
#include "script/ScriptManager.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <random>

namespace {

// The common stem of the two files compiled from the fixture scenes; the test class adds ".data"
// and ".metadata".
const QString kInterpreterFixtures = QStringLiteral(VARNHOL_TEST_BINARY_DIR "/scenes/Fixtures");

// A game whose catalogue is the compiled fixture files.
class CatalogueGame : public FakeGame {
public:
    explicit CatalogueGame(ScriptManager& manager) : m_manager(manager) {}

    std::optional<int> sceneType(const QString& name) const override
    {
        const SceneMetadata* metadata = m_manager.metadataForNameReportError(name, false);
        if (!metadata) return std::nullopt;
        return metadata->type;
    }
    // Each call makes a new FakeScene with its own copy of the words, so one run cannot alter what
    // the next starts from. An unknown name gives nullptr.
    std::unique_ptr<RunningScene> scriptWithName(const QString& name) override
    {
        if (!m_manager.scriptExists(name)) return nullptr;
        const std::vector<uint16_t> words = m_manager.sceneWords(name);
        return std::make_unique<FakeScene>(name, QList<quint16>(words.begin(), words.end()));
    }
    bool scriptHasTag(const QString& name, const QString& tag) override
    {
        return m_manager.tagsForName(name).contains(tag.toLower());
    }

private:
    ScriptManager& m_manager;
};

// The "# expect:" line of each scene of a fixture source: name -> "key=value" items.
QMap<QString, QStringList> ReadExpectations(const QString& path)
{
    QMap<QString, QStringList> expectations;
    QString scene;
    const QString text = QString::fromUtf8(ReadFileBytes(path));
    // A value is either a quoted text, which may hold spaces, or a run without spaces: text="Go
    // on." food=3 gives two items. The quotes stay in the item because the test uses them to
    // choose between text and number.
    static const QRegularExpression item(QStringLiteral(R"((\w+)=("[^"]*"|\S+))"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Expect lines belong to the nearest scene line above them, and several for one scene add
        // up.
        if (trimmed.startsWith(QLatin1String("scene "))) scene = trimmed.mid(6).section(QLatin1Char(' '), 0, 0);
        if (!trimmed.startsWith(QLatin1String("# expect:"))) continue;
        auto matches = item.globalMatch(trimmed.mid(9));
        while (matches.hasNext()) expectations[scene] << matches.next().captured(0);
    }
    return expectations;
}

// manager is declared before game because game keeps a reference to it: members are built in the
// order of declaration and destroyed in reverse.
class InterpreterFixtureTest : public ::testing::Test {
protected:
    InterpreterFixtureTest() : manager(kInterpreterFixtures + QStringLiteral(".data"), kInterpreterFixtures + QStringLiteral(".metadata")), game(manager) {}

    ScriptManager manager;
    FakeWorld world;
    CatalogueGame game;
    LogCapture log;
};

}  // namespace

TEST_F(InterpreterFixtureTest, EveryFixtureSceneEndsAsItsExpectationsSay)
{
    const QMap<QString, QStringList> expectations = ReadExpectations(FixturePath(QStringLiteral("scenes/interpreter.scene")));
    // Without this, a missing or misread source would leave the loop below empty and the test
    // would pass having run nothing.
    ASSERT_GE(expectations.size(), 8);
    for (auto it = expectations.begin(); it != expectations.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        game.queue.clear();
        // A fresh interpreter keeps the variables of one scene out of the next. The game is
        // shared, hence the cleared queue.
        OSL osl;
        std::unique_ptr<RunningScene> scene = game.scriptWithName(it.key());
        ASSERT_TRUE(scene);
        scene->runWithOSL(osl);
        EXPECT_FALSE(osl.isStillRunning());
        for (const QString& expectation : it.value()) {
            const QString key = expectation.section(QLatin1Char('='), 0, 0);
            QString expected = expectation.section(QLatin1Char('='), 1);
            const bool quoted = expected.startsWith(QLatin1Char('"'));
            if (quoted) expected = expected.mid(1, expected.size() - 2);
            QString actual;
            if (key == QLatin1String("text")) {
                actual = scene->text();
            } else if (key == QLatin1String("queued")) {
                QStringList entries;
                for (const FakeGame::Queued& entry : game.queue) entries << QStringLiteral("%1:%2").arg(entry.name).arg(entry.delay);
                actual = entries.join(QLatin1Char(','));
            } else {
                const OSLValuePtr value = osl.objectForKeyedSubscript(key);
                // QString::number writes a whole double without a decimal point and keeps six
                // significant digits, so a source must say 3 and not 3.0.
                actual = quoted ? value->stringValue() : QString::number(value->doubleValue());
            }
            EXPECT_EQ(actual, expected) << key.toStdString();
        }
    }
    EXPECT_FALSE(log.contains(QStringLiteral("ERROR")));
}

TEST_F(InterpreterFixtureTest, CorruptedScenesEndInErrorsNotInCrashes)
{
    // A corrupted jump can loop for ever; the budget ends such a run. The setting is static and
    // outlives the interpreters made here, so it is put back to 0 after the loops.
    OSL::setRunBudgetForTesting(20000);
    // Fixed seeds, here and for the program's own random source, make a failing run repeatable.
    std::mt19937 random(20240601);
    SeedRandom(99, 0);
    int runs = 0;
    int errors = 0;
    const std::vector<SceneMetadata>& scenes = manager.scenes();
    ASSERT_FALSE(scenes.empty());
    for (int round = 0; round < 120; ++round) {
        for (const SceneMetadata& metadata : scenes) {
            const std::vector<uint16_t> original = manager.sceneWords(metadata.name);
            QList<quint16> words(original.begin(), original.end());
            const int changes = 1 + int(random() % 4);
            for (int i = 0; i < changes; ++i) {
                const qsizetype at = qsizetype(random() % quint32(words.size()));
                switch (random() % 3) {
                case 0: words[at] = quint16(random()); break;                 // any word
                case 1: words[at] ^= quint16(1u << (random() % 16)); break;   // one bit
                default: words[at] = quint16(random() % 0x0B00); break;       // a command word
                }
            }
            // About one scene in eight is cut to a length between 1 and its present size, so it is
            // never empty.
            if (random() % 8 == 0) words.resize(qsizetype(random() % quint32(words.size())) + 1);  // cut short
            FakeScene scene(metadata.name, words);
            OSL osl;
            // Clears the error so that firstErrorMessage afterwards speaks of this run alone.
            Log::resetError();
            scene.runWithOSL(osl);
            // A suspended script gets up to three answers and is then abandoned. With responses
            // open, about half of the answers run a response's code instead of merely restarting.
            for (int answer = 0; osl.isStillRunning() && answer < 3; ++answer) {
                osl.value().assignInteger(int(random() % 5));
                if (scene.responses.activeSize() > 0 && random() % 2 == 0) {
                    osl.runBytecodesPosWhy(scene.words(), scene.responses.activeResponse(1)->gosub(), QStringLiteral("® 1"));
                    if (osl.isStillRunning()) osl.restart();
                } else {
                    osl.restart();
                }
            }
            ++runs;
            if (!Log::firstErrorMessage().isNull()) ++errors;
        }
    }
    OSL::setRunBudgetForTesting(0);
    // 120 rounds reach 2000 runs only with 17 scenes or more (17 * 120 = 2040). Getting this far
    // shows that none of the runs brought the program down.
    EXPECT_GE(runs, 2000);
    EXPECT_GT(errors, runs / 4) << "corrupted words are reported";
}
