// What a game offers the save folders: the facts a slot's description is made of, and the
// writers and readers of the game's own files. The game state implements SlotGame; a
// SlotGameLoader (registered with the SaveManager) reads a game back from a slot.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>

class SlotGame {
public:
    virtual ~SlotGame() = default;

    // The folder of the game's save slot; empty while the game has none.
    virtual QString saveSlot() const = 0;

    // The facts written into the slot's "saveInfo.plist".
    virtual QString chapterID() const = 0;
    virtual QString dataID() const = 0;          // empty when the game has none
    virtual QString playerClanName() const = 0;
    virtual QString lastPicture() const = 0;     // empty when no picture was shown yet
    virtual int lastPosition() const = 0;
    virtual QDateTime lastSave() const = 0;      // invalid until the game has been saved
    virtual QDateTime started() const = 0;
    virtual int winLose() const = 0;             // FinalState: 0 playing, 1 won, negative lost
    virtual bool didWin() const = 0;
    virtual QString nameForSave() const = 0;     // the game's date as text for the chooser
    virtual int year() const = 0;

    // When set, no save stream is written (and no file made); the rest of the slot still is.
    virtual bool doNotSave() const = 0;

    // The whole save stream / saga text as the slot's files keep them; the save folders write
    // them with the slot's other files as one unit. False (and why in `error`) on failure.
    virtual bool saveStreamBytes(QByteArray& out, QString* error) = 0;
    // The zlib CRC-32 of the bytes saveStreamBytes gave, when the stream carries what gives it
    // without reading them all; none when it does not. The journal of the save takes it as the
    // bytes' own: a wrong one fails the journal's check.
    virtual std::optional<quint32> saveStreamChecksum(const QByteArray& stream) const = 0;
    // The saga from byte `offset` on (0: the whole text).
    virtual bool sagaBytesFrom(qint64 offset, QByteArray& out, QString* error) = 0;
    // Names the saga's text: it changes whenever the text is replaced rather than added to, so
    // that a save may add to the slot's saga file only what followed the text it wrote before.
    virtual quint64 sagaLineage() const = 0;
    // Further files of the slot that the game keeps with every save (its statistics), each a
    // plain name and its whole bytes; written with the save as one unit.
    struct KeptFile {
        QString name;
        QByteArray bytes;
        // Not 0: the file only grows while this stays the same (see sagaLineage).
        quint64 lineage = 0;
    };
    virtual QList<KeptFile> filesKeptWithSave() const = 0;
    // Replaces the game's saga by the text file at `path`.
    virtual bool loadSaga(const QString& path, QString* error) = 0;

    // The last scene picture drawn at `size`; a null image when there is none to draw.
    virtual QImage lastPictureThumbnailOfSize(const QSize& size) const = 0;

    // Flushes the game's open files after a kept save.
    virtual void flush() = 0;
    // Queues the chapter's patch scripts after a load of one of its saves.
    virtual void queuePatches() = 0;
};

class SlotGameLoader {
public:
    virtual ~SlotGameLoader() = default;

    // Reads `fileName` (e.g. "Snapshot.vh") in the slot `folder` into a new shared game and
    // returns it (owned by the game state), or nullptr with the cause in `error`. Never throws
    // for a bad file: its exceptions become the error.
    virtual SlotGame* loadFromSlot(const QString& folder, const QString& fileName, QString* error,
                                   bool rebuildMap) = 0;
};
