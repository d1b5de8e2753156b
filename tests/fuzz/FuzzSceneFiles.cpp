// The compiled scene files: an input is a metadata file, optionally followed by the separator
// below and a data file (the chapter's own data file otherwise). The catalogue opens them and
// reads every scene's words and condition; when it accepts them, a new game of the sample chapter
// runs on them for a turn, as the game would run a bundle whose scene files were damaged.
#include "FuzzSupport.h"

#include "game/Game.h"
#include "headless/HeadlessSession.h"
#include "script/SceneFiles.h"
#include "script/ScriptManager.h"

#include <QDir>
#include <QFile>

namespace {

const QByteArray kSeparator = QByteArrayLiteral("\n--scene-data--\n");

}  // namespace

VARNHOL_FUZZ_TARGET
{
    static const QByteArray chapterData = [] {
        QFile file(QDir(fuzz::ScratchFolder()).filePath(QStringLiteral("GD-Galdric.data")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    const auto [metadata, given] = fuzz::SplitInput(fuzz::Bytes(data, size), kSeparator);
    const QString dataPath = fuzz::WriteInput(QStringLiteral("GD-Galdric.data"), given.isNull() ? chapterData : given);
    const QString metadataPath = fuzz::WriteInput(QStringLiteral("GD-Galdric.metadata"), metadata);

    {
        QString error;
        const std::unique_ptr<ScriptManager> scenes = ScriptManager::open(dataPath, metadataPath, &error);
        if (!scenes) return 0;
        for (const SceneMetadata& scene : scenes->scenes()) {
            scenes->sceneWords(scene.name);
            scenes->conditionCodeForScene(scene.name);
            scenes->tagsForName(scene.name);
        }
    }

    Game::setSeedForNextGame(7);
    Game* started = nullptr;
    try {
        started = &Game::startWithChapterID(QStringLiteral("Galdric"), QString(), QString(), 0);
    } catch (const SceneFileException&) {
        // Scene files without the scenes every game runs are refused when the game starts.
        Game::reset();
        return 0;
    }
    Game& game = *started;
    HeadlessSession session(game, 7, nullptr);
    session.playTurns(2);
    Game::reset();
    return 0;
}
