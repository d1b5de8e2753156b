// The game's side of the save folders: a slot's facts, the stream and the saga, and the loader.
#include "game/GameSlot.h"

#include "game/Game.h"
#include "game/Saga.h"
#include "platform/Crc32.h"
#include "playerclan/PlayerClanTracker.h"
#include "utilities/SaveLimits.h"

#include <QtEndian>

// Answers the save folders' questions about a running game by passing them to the Game it refers
// to, so no copy of a fact can go stale here. Where writing the stream or reading the saga throws
// a VhException, it becomes a false result with the reason as text. The loader goes the other way:
// it has Game read itself from a slot and hands back the view that this game holds.
QString GameSlot::saveSlot() const { return m_game.saveSlot(); }
QString GameSlot::chapterID() const { return m_game.chapterID(); }
QString GameSlot::dataID() const { return m_game.dataID(); }
QString GameSlot::lastPicture() const { return m_game.lastPicture(); }
int GameSlot::lastPosition() const { return m_game.lastPosition(); }
QDateTime GameSlot::lastSave() const { return m_game.lastSave(); }
QDateTime GameSlot::started() const { return m_game.started(); }
int GameSlot::winLose() const { return m_game.winLose(); }
bool GameSlot::didWin() const { return m_game.didWin(); }
QString GameSlot::nameForSave() const { return m_game.nameForSave(); }
int GameSlot::year() const { return m_game.year(); }
bool GameSlot::doNotSave() const { return m_game.doNotSave(); }
void GameSlot::flush() { m_game.flush(); }
void GameSlot::queuePatches() { m_game.queuePatches(); }

QImage GameSlot::lastPictureThumbnailOfSize(const QSize& size) const { return m_game.lastPictureThumbnailOfSize(size); }

QString GameSlot::playerClanName() const { return m_game.playerClanName(); }

bool GameSlot::saveStreamBytes(QByteArray& out, QString* error)
{
    try {
        // On a throw the assignment never happens, so the caller's bytes stay as they were.
        out = m_game.saveStreamBytes();
        return true;
    } catch (const VhException& e) {
        if (error) *error = e.reason();
        return false;
    }
}

std::optional<quint32> GameSlot::saveStreamChecksum(const QByteArray& stream) const
{
    // Twelve bytes are the least that hold the version at bytes 4 to 7 and a separate checksum in
    // the last four. A shorter stream, or one of a version before checksums, gives no answer
    // rather than a wrong one.
    if (stream.size() < 12 || qFromLittleEndian<qint32>(stream.constData() + 4) < kSaveChecksumSinceVersion) return std::nullopt;
    // The stream ends with the checksum of what precedes it: the whole one goes on over those
    // four bytes.
    const char* last = stream.constData() + stream.size() - 4;
    return Crc32::update(qFromLittleEndian<quint32>(last), last, 4);
}

bool GameSlot::sagaBytesFrom(qint64 offset, QByteArray& out, QString*)
{
    out = m_game.saga().finishedContentsFrom(offset);
    return true;
}

quint64 GameSlot::sagaLineage() const { return m_game.saga().lineage(); }

QList<SlotGame::KeptFile> GameSlot::filesKeptWithSave() const
{
    const PlayerClanTracker* statistics = m_game.pcTracker();
    // Without an open statistics file the list is empty, which is no error.
    if (!statistics || !statistics->isOpen()) return {};
    return {{statistics->fileName(), statistics->contents(), statistics->lineage()}};
}

bool GameSlot::loadSaga(const QString& path, QString* error)
{
    try {
        QString why;
        // A refusal comes back as false with its reason, a failure as an exception; both end in
        // the same false below.
        if (m_game.saga().loadFromURL(path, &why, m_game.sagaBytesAtSave())) return true;
        if (error) *error = why;
    } catch (const VhException& e) {
        if (error) *error = e.reason();
    }
    return false;
}

SlotGame* GameSlotLoader::loadFromSlot(const QString& folder, const QString& fileName, QString* error, bool rebuildMap)
{
    GameLoadError why;
    Game* game = Game::loadFromSlot(folder, fileName, &why, rebuildMap);
    if (!game) {
        if (error) *error = why.description;
        return nullptr;
    }
    // The view belongs to the game, so the caller must not delete it.
    return &game->slotGame();
}
