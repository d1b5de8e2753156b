// The save folders: one folder per chapter under the save root, a "Slot<n>" folder per game in
// it, and the files of a slot (saves, sagas, "saveInfo.plist", "Thumbnail.png", logs). Makes,
// writes, loads, lists, duplicates, renames and deletes slots.
#pragma once

#include "platform/AtomicFileSet.h"
#include "utilities/SaveLimits.h"
#include "utilities/SavedGame.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ChapterManager;
class QObject;
class QThreadPool;
class SlotGame;
class SlotGameLoader;

class SaveManager {
public:
    enum class SaveKind { Snapshot, Kept };

    // The one manager, on the data folder, for the bundle's chapter and tutorial.
    static SaveManager& sharedManager();

    SaveManager(const QString& documentsDirectory, const QString& appChapterID,
                const QString& tutorialChapterID);
    ~SaveManager();

    // Reads games back from slots; the game state registers its loader (not owned).
    void setGameLoader(SlotGameLoader* loader) { m_loader = loader; }
    SlotGameLoader* gameLoader() const { return m_loader; }
    // The chapter catalogue asked by allChapters (not owned); the shared one when never set.
    void setCatalogue(const ChapterManager* catalogue) { m_catalogue = catalogue; }
    // The side of the square thumbnail written after a won game (the theme's
    // "chooseGameThumbnail"); 0, the default, writes none.
    void setThumbnailSide(int side) { m_thumbnailSide = side; }

    const QString& documentsDirectory() const { return m_root; }
    const QString& appChapterID() const { return m_appChapterID; }
    const QString& tutorialChapterID() const { return m_tutorialChapterID; }
    static QString extension() { return QStringLiteral("vh"); }
    static QString saveInfoFileName() { return SavedGame::saveInfoFileName(); }

    bool fromPrevious() const { return m_fromPrevious; }
    // "Snapshot" or "Save-<year>": the base name of the last save written.
    const QString& lastSaveName() const { return m_lastSaveName; }

    // The chapter's folder under the save root; empty when the id is not a plain name.
    QString chapterDirectory(const QString& chapterID) const;

    // Creates the lowest free "Slot<n>" (n from 1) in the chapter's folder, making the folder
    // as needed, and returns its path; empty (and logged) when it cannot.
    QString makeDirectoryForNewGameWithChapterID(const QString& chapterID);
    // Empties and recreates the app chapter's "Slot0"; its path, or empty (and logged).
    QString makeDirectoryForQuickstart();

    // A file of the slot that its owner keeps beside the game (a player's settings), written
    // with a save.
    struct SlotFile {
        QString name;  // a plain file name, not hidden
        QByteArray bytes;
    };
    // What one save writes: the snapshot, the kept save of the game's year, or both (from the
    // same serialised game), and further files of the slot.
    struct SaveRequest {
        bool snapshot = true;
        bool kept = false;
        QList<SlotFile> alsoWrite;
        // False: the save is written against a kill or a crash only (one journal, not synced; the
        // slot's files stay as the last synced save left them, AtomicFileSet::Durability::
        // Deferred). The next synced save, makeSavesDurable() or any call that reads or lists
        // the slots writes and syncs its files; a slot's load completes it. A power loss before
        // then may take the slot back to its last synced save, never to less than a whole save.
        bool synced = true;
    };

    // Writes the game into its slot: the save stream and the saga as "Snapshot" or
    // "Save-<year>" with the extensions "vh" and "txt", "saveInfo.plist", and after a won game
    // "Thumbnail.png". All the files of one save are one unit: a failure, a kill or a crash at
    // any point leaves the slot with every file of this save or every file of the previous one
    // (a stop after the unit was written is completed by the slot's next load or save, see
    // completeInterruptedSave). On a failure the failure is logged and false returned with the
    // cause in `error`. A save still being written in the background is waited for first.
    //
    // The snapshot's saga and the statistics grow with the game: while the slot's file is the one
    // this manager wrote last for the same text, a save adds to it only what followed.
    bool saveGame(SlotGame& game, SaveKind kind, QString* error = nullptr);
    bool saveGame(SlotGame& game, const SaveRequest& request, QString* error = nullptr);

    // The same save with its file work on the save writer's thread: the bytes are made here (the
    // game is read on its own thread), the files written there, one save after another in the
    // order they were asked for. The save before is waited for first, so that at most one is
    // being written and its outcome is known before the next is made. Once the writer is done,
    // on this manager's thread, a failure is logged as saveGame logs it and `failed` is called
    // with why. False (why in `error`, logged) only when the save could not be made; nothing is
    // written then and `failed` is not called.
    bool saveGameInBackground(SlotGame& game, const SaveRequest& request,
                              std::function<void(const QString& why)> failed = {}, QString* error = nullptr);
    // Waits for the save being written in the background, if any, and reports how it ended;
    // then writes and syncs the files of a save that was not synced (makeSavesDurable). Every
    // call that reads, lists or changes the slots waits first, so that it finds the files of the
    // last save.
    void waitForWrites() const;
    // Waits for the save being written in the background, if any, and reports how it ended (a
    // failure is logged and handed to its `failed` before this returns); a save not synced stays
    // so. The caller learns of a failure before it makes its next save.
    void waitForSaveInBackground() const { waitForWriter(); }
    // Writes and syncs the files of the last save when it was not synced (SaveRequest::synced),
    // after the save being written in the background; the files of a synced save, which its
    // journal stood in for, are synced and the journal goes, so that the slot's files stand on
    // their own. False (logged, why in `error`) when that failed: the slot then holds the save as
    // the next load completes it, or the one before.
    bool makeSavesDurable(QString* error = nullptr) const;

    // Puts a slot in order after a stop in the middle of a save: completes a save whose files
    // were written but not all put in place, and removes the temporary files a stop leaves. The
    // slot's loads and its first save in this manager do it. False (logged, why in `error`) when
    // a save could not be completed; the slot's files are then as the stop left them.
    bool completeInterruptedSave(const QString& folder, QString* error = nullptr);
    // Whether the slot holds a saved game (its snapshot), once any interrupted save is
    // completed. A slot without one (a new game stopped before its first save) is free for a
    // new game.
    bool holdsSavedGame(const QString& folder);

    // Loads "<name>.vh" of a slot as the shared game (with its saga "<name>.txt" unless this is
    // an import) and returns it; nullptr with the cause in `error` when it fails.
    SlotGame* loadGameNamed(const QString& name, const QString& folder, QString* error, bool rebuildMap,
                            bool log);
    SlotGame* loadSnapshotFromDirectory(const QString& folder, QString* error, bool rebuildMap);
    // Loads an earlier chapter's finished game to take over its clan: no saga, no map, no log.
    SlotGame* loadPreviousFromDirectory(const QString& folder, QString* error);

    // The paths of a slot's files (a save still being written is waited for first).
    QString snapshotSaveURLForGame(const SlotGame& game) const;
    QString snapshotSagaURLForGame(const SlotGame& game) const;
    QString snapshotSaveInfoURLForGame(const SlotGame& game) const;
    // The last kept save ("Save-<year - 1>") and its saga; empty below year 1.
    QString recentSaveURLForGame(const SlotGame& game) const;
    QString recentSagaURLForGame(const SlotGame& game) const;

    // The slot written last (the setting "lastSave"), and its record while it still exists.
    QString directoryOfLastSave() const;
    std::unique_ptr<SavedGame> lastSavedGame() const;

    // The catalogue's chapters in order; once the trainer is completed and the tutorial has no
    // saved game, the tutorial's chapter goes last.
    std::vector<ChapterInfo> allChapters() const;
    // A record for every slot folder of the chapter, in the file system's order. Hidden
    // entries are passed over; a slot whose record is missing or cannot be read is listed as an
    // unknown save (an unreadable record is logged, a missing one is not); a slot whose record
    // belongs to another chapter is logged and left out.
    std::vector<SavedGame> allSavedGamesForChapterID(const QString& chapterID) const;
    bool atLeastOneSavedGame() const;
    // The chooser's rows for section `section` (an index into allChapters): the chapter's
    // saved games that this app shows (unknown saves never), newest first, then the row that
    // starts a new game.
    std::vector<std::unique_ptr<BaseSavedGame>> savedGamesForSection(int section,
                                                                    const QString& appChapterID) const;

    // Removes the slot's folder; whether it is gone.
    bool deleteSavedGame(const SavedGame& game);
    // Removes every entry of the chapter's folder but hidden ones, keeping the folder.
    bool deleteAllSavedGamesForChapterID(const QString& chapterID);
    // Copies the whole slot to the next free "Slot<n>" of its chapter; whether it did.
    bool duplicateSavedGame(const SavedGame& game);
    // Renames the slot's folder within its chapter folder. `newName` must be one plain folder
    // name (no separators, not "." or "..", not hidden, no control characters, at most
    // kMaxSlotNameLength characters) that no entry of the chapter folder has yet. Whether the
    // slot was renamed; when not, why in `error`.
    bool renameSavedGame(const SavedGame& game, const QString& newName, QString* error = nullptr);

    // Whether `name` may become a slot's folder name (the rules of renameSavedGame, less the
    // check for an existing entry).
    static bool isValidSlotName(const QString& name);

private:
    struct PendingSave;
    // A file that only grows (the snapshot's saga, the statistics) as this manager's last save
    // left it: the text it holds, named by its lineage, and its size.
    struct GrowingFile {
        quint64 lineage = 0;
        qint64 size = -1;
    };
    // The files of a save, or nullptr when they could not be made (logged; why in `error`).
    std::shared_ptr<PendingSave> makeSave(SlotGame& game, const SaveRequest& request, QString* error);
    static void writeSave(PendingSave& save);
    // On this manager's thread, once a save is written: logs a failure, keeps what the files are.
    void finishSave(const std::shared_ptr<PendingSave>& save) const;
    // Waits for the writer only (a save's own wait: it holds any save not synced).
    void waitForWriter() const;
    // Settles the synced journal a save left (AtomicFileSet::settle); false (logged, why in
    // `error`) when a file could not be synced.
    bool settleSyncedJournal(QString* error = nullptr) const;

    // The last save when it was written unsynced: its slot and files (the next save holds them
    // all), and the growing files as they are once its files are written.
    struct DeferredSave {
        QString slot;
        QString what;
        QList<AtomicFileSet::File> files;
        QHash<QString, GrowingFile> growingAfter;
    };

    // Moves a file that cannot be read out of the way of the next save ("Snapshot.txt" to
    // "Snapshot-unreadable.txt", then "-2" ...); its new path, or empty when it could not move.
    static QString setAsideUnreadable(const QString& path);

    QString slotOf(const SlotGame& game) const;
    // Whether a file of that name belongs to a slot's saves (a temporary file named after one
    // is a save's leftover).
    static bool isSaveFileName(const QString& name);
    QString nextFreeSlotPath(const QString& chapterFolder) const;
    bool isSlotFolder(const QString& folder) const;
    const ChapterManager& catalogue() const;

    QString m_root;
    QString m_appChapterID;
    QString m_tutorialChapterID;
    SlotGameLoader* m_loader = nullptr;
    const ChapterManager* m_catalogue = nullptr;
    int m_thumbnailSide = 0;
    bool m_fromPrevious = false;
    QString m_lastSaveName;
    // The slot put in order for its saves (completeInterruptedSave) since it was last chosen;
    // emptied when a save failed, so that the next one puts the slot in order again.
    mutable QString m_slotInOrder;
    // The last save, while its files wait (SaveRequest::synced).
    mutable std::optional<DeferredSave> m_deferred;
    // The slot whose synced journal a save left (AtomicFileSet's journaled sets), until its files
    // are made to stand on their own (makeSavesDurable).
    mutable QString m_syncedJournalSlot;
    // By path, as the last save written left them.
    mutable QHash<QString, GrowingFile> m_growing;
    // The save the writer has or had in hand, until it is reported.
    mutable std::shared_ptr<PendingSave> m_pending;
    // The object the writer posts its reports to, on the thread that saves; made with the writer
    // and kept until the writer has finished (an object, not the application: the shared manager
    // outlives the application, and a write still under way at its end reports to nothing).
    std::unique_ptr<QObject> m_reporter;
    // The writer's one thread, made at the first save in the background.
    std::unique_ptr<QThreadPool> m_writer;
};
