// A stand-in for the game state in the save-folder tests: fixed facts, a save stream and a saga
// of given bytes, and a loader that reads them back from a slot.
#pragma once

#include "utilities/SaveManager.h"
#include "utilities/SlotGame.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <stdexcept>

class FakeSlotGame : public SlotGame {
public:
    QString slot;
    QString chapter = QStringLiteral("Galdric");
    QString data = QStringLiteral("GD");
    QString clan = QStringLiteral("Hrafnung");
    QString picture = QStringLiteral("intro09");
    int position = 2;
    QDateTime saved = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC);
    QDateTime begun = QDateTime(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
    int finalState = 0;
    QString dateText = QStringLiteral("Clan Lore");
    int gameYear = 3;
    bool skipStream = false;
    QByteArray stream = "Qelt-stream";
    QByteArray saga = "0000\nThe clan gathered.";
    QList<KeptFile> keptFiles;
    QImage thumbnail;

    // What the save folders asked of it.
    int flushes = 0;
    int patchesQueued = 0;
    QStringList sagasLoaded;
    QByteArray loadedSaga;

    QString saveSlot() const override { return slot; }
    QString chapterID() const override { return chapter; }
    QString dataID() const override { return data; }
    QString playerClanName() const override { return clan; }
    QString lastPicture() const override { return picture; }
    int lastPosition() const override { return position; }
    QDateTime lastSave() const override { return saved; }
    QDateTime started() const override { return begun; }
    int winLose() const override { return finalState; }
    bool didWin() const override { return finalState == 1; }
    QString nameForSave() const override { return dateText; }
    int year() const override { return gameYear; }
    bool doNotSave() const override { return skipStream; }

    bool saveStreamBytes(QByteArray& out, QString*) override
    {
        out = stream;
        return true;
    }
    // Given bytes carry no checksum of their own.
    std::optional<quint32> saveStreamChecksum(const QByteArray&) const override { return std::nullopt; }
    bool sagaBytesFrom(qint64 offset, QByteArray& out, QString*) override
    {
        out = saga.mid(offset);
        return true;
    }
    // Any change of the text is a new one: every save writes it whole.
    quint64 sagaLineage() const override { return qHashBits(saga.constData(), size_t(saga.size())); }
    QList<KeptFile> filesKeptWithSave() const override { return keptFiles; }
    bool loadSaga(const QString& path, QString* error) override
    {
        sagasLoaded.append(path);
        if (!QFileInfo::exists(path)) {
            *error = QStringLiteral("missing");
            return false;
        }
        loadedSaga = ReadFileBytes(path);
        return true;
    }
    QImage lastPictureThumbnailOfSize(const QSize& size) const override
    {
        return thumbnail.isNull() ? QImage() : thumbnail.scaled(size);
    }
    void flush() override { ++flushes; }
    void queuePatches() override { ++patchesQueued; }

};

// Reads a FakeSlotGame back: the stream's bytes from the slot, and what the manager's state was.
class FakeSlotGameLoader : public SlotGameLoader {
public:
    explicit FakeSlotGameLoader(const SaveManager& manager) : m_manager(manager) {}

    enum class Outcome { Load, Fail, Throw };
    Outcome outcome = Outcome::Load;
    FakeSlotGame game;

    QStringList loads;            // "<folder>|<file name>" per call
    bool rebuildMapAsked = false;
    bool fromPreviousDuringLoad = false;

    SlotGame* loadFromSlot(const QString& folder, const QString& fileName, QString* error,
                           bool rebuildMap) override
    {
        loads.append(folder + QLatin1Char('|') + fileName);
        rebuildMapAsked = rebuildMap;
        fromPreviousDuringLoad = m_manager.fromPrevious();
        if (outcome == Outcome::Throw) throw std::runtime_error("loader broke");
        const QString path = QDir(folder).filePath(fileName);
        if (outcome == Outcome::Fail || !QFileInfo::exists(path)) {
            *error = QStringLiteral("Unable to read save file: %1 (file format may have changed).").arg(fileName);
            return nullptr;
        }
        game = FakeSlotGame();
        game.slot = folder;
        game.stream = ReadFileBytes(path);
        return &game;
    }

private:
    const SaveManager& m_manager;
};
