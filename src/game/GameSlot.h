// The running game as the save folders see it: the facts of a slot's description and the
// writers and readers of the game's save stream and saga. Owned by its game.
#pragma once

#include "utilities/SlotGame.h"

class Game;

class GameSlot : public SlotGame {
public:
    explicit GameSlot(Game& game) : m_game(game) {}

    QString saveSlot() const override;
    QString chapterID() const override;
    QString dataID() const override;
    QString playerClanName() const override;
    QString lastPicture() const override;
    int lastPosition() const override;
    QDateTime lastSave() const override;
    QDateTime started() const override;
    int winLose() const override;
    bool didWin() const override;
    QString nameForSave() const override;
    int year() const override;
    bool doNotSave() const override;
    bool saveStreamBytes(QByteArray& out, QString* error) override;
    // From the checksum the stream ends with (SaveFile::close), of all the bytes before it.
    std::optional<quint32> saveStreamChecksum(const QByteArray& stream) const override;
    bool sagaBytesFrom(qint64 offset, QByteArray& out, QString* error) override;
    quint64 sagaLineage() const override;
    // The player clan's statistics file, when the game keeps one.
    QList<KeptFile> filesKeptWithSave() const override;
    bool loadSaga(const QString& path, QString* error) override;
    // Scene pictures are drawn by the screens; without them there is no thumbnail.
    QImage lastPictureThumbnailOfSize(const QSize& size) const override;
    void flush() override;
    void queuePatches() override;

    Game& game() const { return m_game; }

private:
    Game& m_game;
};

// Reads games back from slots for the save folders (register it with SaveManager::setGameLoader).
class GameSlotLoader : public SlotGameLoader {
public:
    SlotGame* loadFromSlot(const QString& folder, const QString& fileName, QString* error, bool rebuildMap) override;
};
