// Test helpers for the game state: a copy of the sample chapter's bundle in a temporary folder
// (made the main bundle while it lives) whose scene files can be compiled from the sample's
// sources plus scenes of the test, and the fixture that starts the sample chapter from a seed.
#pragma once

#include "platform/Bundle.h"
#include "game/Game.h"
#include "SampleBundle.h"
#include "scenec/SceneAssembler.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class GameTestBundle {
public:
    // A copy of the built sample bundle. `extraScenes` (scene-language text) is compiled with
    // the sample's sources unless `withSample` is false.
    explicit GameTestBundle(const QString& extraScenes = QString(), bool withSample = true)
    {
        CopyBuiltSampleBundle(m_dir.path());
        if (!extraScenes.isNull() || !withSample) compileScenes(extraScenes, withSample);
        Bundle::setMainBundlePath(m_dir.path());
    }
    ~GameTestBundle()
    {
        Game::reset();
        Bundle::setMainBundlePath(QString());
    }
    GameTestBundle(const GameTestBundle&) = delete;
    GameTestBundle& operator=(const GameTestBundle&) = delete;

    QString path() const { return m_dir.path(); }
    void writeFile(const QString& name, const QByteArray& bytes) { WriteFileBytes(m_dir.filePath(name), bytes); }

private:
    void compileScenes(const QString& extraScenes, bool withSample)
    {
        QStringList sources = withSample ? SampleSceneSources() : QStringList();
        if (!extraScenes.isEmpty()) {
            const QString extra = m_dir.filePath(QStringLiteral("test.scene"));
            WriteFileBytes(extra, extraScenes.toUtf8());
            sources.append(extra);
        }
        QStringList messages;
        const bool ok = CompileSceneFiles(sources, m_dir.filePath(QStringLiteral("GD-Galdric")), 1234, &messages);
        EXPECT_TRUE(ok) << messages.join(QLatin1Char('\n')).toStdString();
    }

    QTemporaryDir m_dir;
};

// A suite whose tests share one copy of the sample bundle, compiled once for the suite with the
// fixture scenes that `Suite::scenes()` gives.
template <typename Suite>
class SharedBundleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_bundle = std::make_unique<GameTestBundle>(Suite::scenes()); }
    static void TearDownTestSuite() { s_bundle.reset(); }

private:
    static inline std::unique_ptr<GameTestBundle> s_bundle;
};

// A test that starts games of the sample chapter from a seed; each test's game ends with it.
class SampleGameTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Game::reset();
        Game::setSeedForNextGame(std::nullopt);
        Game::setHistoryForNextGame(std::nullopt);
    }
    static Game& start(quint32 seed)
    {
        Game::setSeedForNextGame(seed);
        return Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    }
};
