// The save folders: slots made, written, loaded, listed, copied, renamed and removed.
#include "utilities/SaveManager.h"

#include "platform/AtomicFile.h"
#include "platform/AtomicFileSet.h"
#include "utilities/ChapterManager.h"
#include "utilities/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveFile.h"
#include "utilities/SlotGame.h"
#include "platform/UserDefaults.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWaitCondition>
#include <algorithm>
#include <utility>
#include <sys/stat.h>

namespace {

const QString kLastSaveKey = QStringLiteral("lastSave");
const QString kTrainerCompletedKey = QStringLiteral("trainerCompleted");
const QString kSnapshotName = QStringLiteral("Snapshot");
const QString kSagaExtension = QStringLiteral("txt");

QString slotName(int number) { return QStringLiteral("Slot%1").arg(number); }

// The slot the setting "lastSave" names as this program last wrote it (only this file writes
// it): a save into that slot again asks the settings nothing.
QMutex g_lastSaveLock;
QString g_lastSaveWritten;

void writeLastSave(const QString& slot)
{
    QMutexLocker lock(&g_lastSaveLock);
    if (g_lastSaveWritten == slot) return;
    if (UserDefaults::standardUserDefaults().stringForKey(kLastSaveKey) != slot)
        UserDefaults::standardUserDefaults().setObject(slot, kLastSaveKey);
    g_lastSaveWritten = slot;
}

QString keptSaveName(int year) { return QStringLiteral("Save-%1").arg(year); }

// The save files' names kept as known by isSaveFileName: a game's save names a few files and a
// new kept save once a year.
constexpr qsizetype kMostNamesKept = 4096;

// Copies the folder `from` into the new folder `to`, hidden files included. Symbolic links are
// not followed (a slot holds none of its own making).
bool copyFolder(const QString& from, const QString& to, QString* error)
{
    if (!QDir().mkdir(to)) {
        *error = QStringLiteral("cannot create %1").arg(to);
        return false;
    }
    const QFileInfoList entries = QDir(from).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isSymLink()) {
            Log::message(QStringLiteral("Not copying the link %1").arg(entry.filePath()));
        } else if (entry.isDir()) {
            if (!copyFolder(entry.filePath(), target, error)) return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            *error = QStringLiteral("cannot copy %1 to %2").arg(entry.filePath(), target);
            return false;
        }
    }
    return true;
}

}  // namespace

SaveManager& SaveManager::sharedManager()
{
    static std::unique_ptr<SaveManager> shared =
        std::make_unique<SaveManager>(DataFolder(), AppChapterID(), TutorialChapterID());
    return *shared;
}

SaveManager::SaveManager(const QString& documentsDirectory, const QString& appChapterID,
                         const QString& tutorialChapterID)
    : m_root(QDir(documentsDirectory).absolutePath()),
      m_appChapterID(appChapterID),
      m_tutorialChapterID(tutorialChapterID)
{
}


const ChapterManager& SaveManager::catalogue() const
{
    return m_catalogue ? *m_catalogue : ChapterManager::sharedManager();
}

// --- folders -------------------------------------------------------------------------------

QString SaveManager::chapterDirectory(const QString& chapterID) const
{
    if (!IsPlainFileName(chapterID) || chapterID.startsWith(QLatin1Char('.'))) return {};
    return QDir(m_root).filePath(chapterID);
}

QString SaveManager::nextFreeSlotPath(const QString& chapterFolder) const
{
    const QDir folder(chapterFolder);
    for (int n = 1;; ++n) {
        const QFileInfo slot(folder.filePath(slotName(n)));
        if (!slot.exists() && !slot.isSymLink()) return slot.filePath();
    }
}

QString SaveManager::makeDirectoryForNewGameWithChapterID(const QString& chapterID)
{
    waitForWrites();
    const QString chapterFolder = chapterDirectory(chapterID);
    if (chapterFolder.isEmpty() || !QDir().mkpath(chapterFolder)) {
        Log::error(QStringLiteral("Cannot make a save folder for chapter %1").arg(chapterID));
        return {};
    }
    // mkdir claims a number atomically: it fails when the entry already exists.
    const QDir folder(chapterFolder);
    for (int n = 1;; ++n) {
        const QString name = slotName(n);
        if (folder.mkdir(name)) return folder.filePath(name);
        const QFileInfo existing(folder.filePath(name));
        if (!existing.exists() && !existing.isSymLink()) {
            Log::error(QStringLiteral("Cannot create the save folder %1").arg(existing.filePath()));
            return {};
        }
    }
}

QString SaveManager::makeDirectoryForQuickstart()
{
    waitForWrites();
    const QString chapterFolder = chapterDirectory(m_appChapterID);
    if (chapterFolder.isEmpty()) {
        Log::error(QStringLiteral("Cannot make the quick-start folder: no chapter"));
        return {};
    }
    const QString slot = QDir(chapterFolder).filePath(slotName(0));
    if (QFileInfo::exists(slot) && !QDir(slot).removeRecursively())
        Log::error(QStringLiteral("Cannot empty the quick-start folder %1").arg(slot));
    if (!QDir().mkpath(slot)) {
        Log::error(QStringLiteral("Cannot create the quick-start folder %1").arg(slot));
        return {};
    }
    return slot;
}

bool SaveManager::isSlotFolder(const QString& folder) const
{
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink() || info.fileName().startsWith(QLatin1Char('.'))) return false;
    const QFileInfo chapter(info.absolutePath());
    return !chapter.isSymLink() &&
           QFileInfo(chapter.absolutePath()).canonicalFilePath() == QFileInfo(m_root).canonicalFilePath();
}

// --- saving --------------------------------------------------------------------------------

QString SaveManager::slotOf(const SlotGame& game) const { return game.saveSlot(); }

bool SaveManager::saveGame(SlotGame& game, SaveKind kind, QString* error)
{
    SaveRequest request;
    request.snapshot = kind == SaveKind::Snapshot;
    request.kept = kind == SaveKind::Kept;
    return saveGame(game, request, error);
}

// One save between its making and its report: the files, what the messages call it, and how
// the writer left it.
struct SaveManager::PendingSave {
    explicit PendingSave(const QString& folder) : files(folder) {}
    AtomicFileSet files;
    QString what;
    QString slot;
    // Written unsynced (SaveRequest::synced): the files stay as they were.
    bool deferred = false;
    // The files that only grow, by path, once this save's files are written; and, for a deferred
    // save, as they stay meanwhile.
    QHash<QString, GrowingFile> growingAfter;
    QHash<QString, GrowingFile> growingMeanwhile;
    std::function<void(const QString&)> failed;

    QMutex lock;
    QWaitCondition written;
    bool done = false;  // under `lock`
    bool ok = false;
    QString why;
    bool reported = false;  // on the manager's thread
};

SaveManager::~SaveManager()
{
    // A save in hand is written before the manager goes, and the files of one not synced. It is
    // not reported: the shared manager goes at the program's end, after the settings and the
    // log. The writer's thread is joined before the object it reports to goes, and a report
    // still posted goes with it.
    m_writer.reset();
    m_reporter.reset();
    if (m_deferred) {
        AtomicFileSet files(m_deferred->slot);
        for (const AtomicFileSet::File& file : m_deferred->files) files.addToEnd(file.name, file.keeps, file.bytes, file.whole);
        if (files.commit()) m_syncedJournalSlot.clear();
    }
    if (!m_syncedJournalSlot.isEmpty()) AtomicFileSet::settle(m_syncedJournalSlot);
}

bool SaveManager::saveGame(SlotGame& game, const SaveRequest& request, QString* error)
{
    waitForWriter();
    const std::shared_ptr<PendingSave> save = makeSave(game, request, error);
    if (!save) return false;
    writeSave(*save);
    finishSave(save);
    if (!save->ok && error) *error = save->why;
    return save->ok;
}

bool SaveManager::saveGameInBackground(SlotGame& game, const SaveRequest& request,
                                       std::function<void(const QString&)> failed, QString* error)
{
    waitForWriter();
    const std::shared_ptr<PendingSave> save = makeSave(game, request, error);
    if (!save) return false;
    save->failed = std::move(failed);
    if (!QCoreApplication::instance()) {
        // No event loop to report on: the save is written here.
        writeSave(*save);
        finishSave(save);
        return true;
    }
    if (!m_writer) {
        m_reporter = std::make_unique<QObject>();
        m_writer = std::make_unique<QThreadPool>();
        m_writer->setObjectName(QStringLiteral("SaveWriter"));
        m_writer->setMaxThreadCount(1);
        m_writer->setExpiryTimeout(-1);
    }
    m_pending = save;
    QObject* reporter = m_reporter.get();
    m_writer->start([save, reporter, this] {
        writeSave(*save);
        // Runs on the reporter's thread, and never once the reporter (and so this manager) is gone.
        QMetaObject::invokeMethod(reporter, [save, this] { finishSave(save); }, Qt::QueuedConnection);
    });
    return true;
}

void SaveManager::waitForWrites() const
{
    makeSavesDurable();
}

bool SaveManager::makeSavesDurable(QString* error) const
{
    waitForWriter();
    if (!m_deferred) return settleSyncedJournal(error);
    const DeferredSave deferred = std::move(*m_deferred);
    m_deferred.reset();
    // The same files again, synced: the journal in place is replaced by this one, whose files are
    // then written.
    AtomicFileSet files(deferred.slot);
    for (const AtomicFileSet::File& file : deferred.files) files.addToEnd(file.name, file.keeps, file.bytes, file.whole);
    QString why;
    if (!files.commit(&why)) {
        m_growing.clear();
        m_slotInOrder.clear();
        Log::error(QStringLiteral("Unable to save %1 in %2: %3").arg(deferred.what, deferred.slot, why));
        if (error) *error = why;
        return false;
    }
    m_growing = deferred.growingAfter;
    // The synced set removed its slot's synced journal.
    if (m_syncedJournalSlot == deferred.slot) m_syncedJournalSlot.clear();
    return settleSyncedJournal(error);
}

bool SaveManager::settleSyncedJournal(QString* error) const
{
    if (m_syncedJournalSlot.isEmpty()) return true;
    const QString slot = std::exchange(m_syncedJournalSlot, QString());
    QString why;
    if (AtomicFileSet::settle(slot, &why)) return true;
    Log::error(QStringLiteral("Unable to save the files of %1: %2").arg(slot, why));
    if (error) *error = why;
    return false;
}

void SaveManager::waitForWriter() const
{
    const std::shared_ptr<PendingSave> save = m_pending;
    if (!save) return;
    {
        QMutexLocker lock(&save->lock);
        while (!save->done) save->written.wait(&save->lock);
    }
    finishSave(save);
    // The writer's report of it, posted or about to be, has nothing left to tell: it goes, so
    // that a thread with no event loop (the headless player) keeps no queue of them, each holding
    // its save's bytes. (One posted after this goes with the next wait.)
    if (m_reporter) QCoreApplication::removePostedEvents(m_reporter.get(), QEvent::MetaCall);
}

std::shared_ptr<SaveManager::PendingSave> SaveManager::makeSave(SlotGame& game, const SaveRequest& request, QString* error)
{
    const QString slot = slotOf(game);
    VH_ASSERT(!slot.isEmpty(), QStringLiteral("Game has known save slot"));
    VH_PARAMETER_ASSERT(request.snapshot || request.kept);
    const QString kept = keptSaveName(game.year());
    // A save not synced in another slot is written first, and another slot's synced journal
    // settled: this one holds only its own slot's.
    const bool elsewhere = (m_deferred && m_deferred->slot != slot) || (!m_syncedJournalSlot.isEmpty() && m_syncedJournalSlot != slot);
    if (elsewhere && !makeSavesDurable(error)) return nullptr;
    m_lastSaveName = request.kept ? kept : kSnapshotName;
    auto save = std::make_shared<PendingSave>(slot);
    save->slot = slot;
    save->what = request.snapshot && request.kept ? QStringLiteral("%1 and %2").arg(kSnapshotName, kept) : m_lastSaveName;
    const auto fail = [&](const QString& why) {
        Log::error(QStringLiteral("Unable to save %1 in %2: %3").arg(save->what, slot, why));
        if (error) *error = why;
        return nullptr;
    };
    // A slot is put in order once, before its first save here: later saves leave nothing to.
    // (What cannot be put in order is logged; this save then replaces it.)
    if (m_slotInOrder != slot) {
        completeInterruptedSave(slot);
        m_slotInOrder = slot;
        m_growing.clear();
    }

    // The files of the save go to the disk together: each one is written whole with all the
    // others or not at all (AtomicFileSet).
    AtomicFileSet& files = save->files;
    QString why;
    if (!game.doNotSave()) {
        QByteArray stream;
        if (!game.saveStreamBytes(stream, &why)) return fail(why);
        const std::optional<quint32> checksum = game.saveStreamChecksum(stream);
        if (request.snapshot) files.add(kSnapshotName + QLatin1Char('.') + extension(), stream, checksum);
        if (request.kept) files.add(kept + QLatin1Char('.') + extension(), stream, checksum);
    }
    // The snapshot's saga and the statistics only grow: what this manager wrote of the same text
    // stays, and only what followed is added. (The save stream records the saga's whole size, so
    // a stop before the set is written leaves a saga that a load reads as the previous save's.)
    // The bytes a file keeps, or -1 when it is written whole: a new text, or a file changed by
    // anything else since.
    const QDir slotFolder(slot);
    const auto keptBytes = [&](const QString& name, quint64 lineage) -> qint64 {
        const QString path = slotFolder.filePath(name);
        const auto found = m_growing.constFind(path);
        if (lineage == 0 || found == m_growing.constEnd() || found->lineage != lineage || found->size < 0) return -1;
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 && qint64(info.st_size) == found->size ? found->size : -1;
    };
    const auto addGrowing = [&](const QString& name, quint64 lineage, qint64 keeps, const QByteArray& bytes, qint64 bytesFrom) {
        if (lineage != 0) save->growingAfter.insert(slotFolder.filePath(name), {lineage, bytesFrom + bytes.size()});
        // Bytes from the file's start are its whole bytes, which a synced save's journal holds
        // (a deferred one's does not: its files keep no reference to the game's growing bytes).
        const bool whole = request.synced && bytesFrom == 0;
        if (keeps >= 0) files.addToEnd(name, keeps, bytes.mid(keeps - bytesFrom), whole ? bytes : QByteArray());
        else files.add(name, bytes);
    };
    const QString sagaName = kSnapshotName + QLatin1Char('.') + kSagaExtension;
    const quint64 lineage = game.sagaLineage();
    const qint64 sagaKeeps = request.snapshot ? keptBytes(sagaName, lineage) : -1;
    // The kept save's saga is a file of its own, written whole; a synced save's journal holds the
    // snapshot's saga whole, from the game's bytes rather than the file's read back. (The game
    // gives its saga whole without a copy.)
    const qint64 sagaFrom = request.kept || request.synced ? 0 : std::max<qint64>(sagaKeeps, 0);
    QByteArray saga;
    if (!game.sagaBytesFrom(sagaFrom, saga, &why)) return fail(why);
    if (request.snapshot) addGrowing(sagaName, lineage, sagaKeeps, saga, sagaFrom);
    if (request.kept) files.add(kept + QLatin1Char('.') + kSagaExtension, saga);
    files.add(saveInfoFileName(), SavedGame::saveInfoBytesForGame(game));
    for (const SlotGame::KeptFile& file : game.filesKeptWithSave()) {
        VH_ASSERT(AtomicFileSet::isPlainName(file.name) && isSaveFileName(file.name),
                  QStringLiteral("a file kept with the game is named as the slot's save files are"));
        const qint64 keeps = keptBytes(file.name, file.lineage);
        addGrowing(file.name, file.lineage, keeps <= file.bytes.size() ? keeps : -1, file.bytes, 0);
    }
    for (const SlotFile& file : request.alsoWrite) {
        VH_ASSERT(AtomicFileSet::isPlainName(file.name) && isSaveFileName(file.name),
                  QStringLiteral("a slot file is named as the slot's save files are"));
        files.add(file.name, file.bytes);
    }
    if (game.didWin() && m_thumbnailSide > 0) {
        const QImage thumbnail = game.lastPictureThumbnailOfSize(QSize(m_thumbnailSide, m_thumbnailSide));
        if (!thumbnail.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (thumbnail.save(&buffer, "PNG")) files.add(SavedGame::thumbnailFileName(), png);
            else Log::error(QStringLiteral("Unable to draw the thumbnail for %1").arg(slot));
        }
    }
    // A save not synced before this one is replaced by it: its files that this one does not write
    // again are written with it.
    if (m_deferred) {
        for (const AtomicFileSet::File& file : m_deferred->files) {
            const bool written = std::any_of(files.files().cbegin(), files.files().cend(),
                                             [&](const AtomicFileSet::File& mine) { return mine.name == file.name; });
            if (written) continue;
            files.addToEnd(file.name, file.keeps, file.bytes, file.whole);
            const QString path = slotFolder.filePath(file.name);
            if (const auto grown = m_deferred->growingAfter.constFind(path); grown != m_deferred->growingAfter.constEnd())
                save->growingAfter.insert(path, *grown);
        }
    }
    save->deferred = !request.synced;
    // A deferred save leaves the files as they are, and so what they hold.
    if (save->deferred) save->growingMeanwhile = m_growing;
    // Until the writer is done the growing files are not known: a save made meanwhile writes them
    // whole.
    m_growing.clear();
    if (request.kept) game.flush();
    return save;
}

void SaveManager::writeSave(PendingSave& save)
{
    QString why;
    // A synced save keeps its journal until the next one: its files need no syncs of their own.
    const bool ok = save.files.commit(&why, save.deferred ? AtomicFileSet::Durability::Deferred : AtomicFileSet::Durability::Journaled);
    QMutexLocker lock(&save.lock);
    save.ok = ok;
    save.why = why;
    save.done = true;
    save.written.wakeAll();
}

void SaveManager::finishSave(const std::shared_ptr<PendingSave>& save) const
{
    if (save->reported) return;
    save->reported = true;
    if (m_pending == save) m_pending.reset();
    if (!save->ok) {
        // What the slot holds is now what its next load would make of it: the next save puts it
        // in order first.
        m_growing.clear();
        m_deferred.reset();
        m_slotInOrder.clear();
        Log::error(QStringLiteral("Unable to save %1 in %2: %3").arg(save->what, save->slot, save->why));
        if (save->failed) save->failed(save->why);
        return;
    }
    if (save->deferred) {
        m_growing = save->growingMeanwhile;
        m_deferred = DeferredSave{save->slot, save->what, save->files.files(), save->growingAfter};
    } else {
        m_growing = save->growingAfter;
        m_deferred.reset();
        // Another slot's synced journal was settled before this save was made (a save in another
        // slot makes the one before durable first).
        m_syncedJournalSlot = save->slot;
    }
    // The setting is written only when it changes: a game saves into one slot.
    if (!RunningUnitTests()) writeLastSave(save->slot);
}

bool SaveManager::isSaveFileName(const QString& name)
{
    static const QRegularExpression saveFile(
        QStringLiteral("^((Snapshot|Save-[0-9]{1,9})\\.(vh|txt)|saveInfo\\.plist|Thumbnail\\.png|[A-Za-z]+\\.plist|[A-Za-z]+Data\\.txt)$"));
    // Every save asks again about the same few names: those found are kept.
    thread_local QSet<QString> found;
    if (found.contains(name)) return true;
    if (!saveFile.match(name).hasMatch()) return false;
    if (found.size() < kMostNamesKept) found.insert(name);
    return true;
}

bool SaveManager::completeInterruptedSave(const QString& folder, QString* error)
{
    waitForWrites();
    // The temporary files beside the files: this program's ("<name>.new", which a whole save
    // leaves too, holding the previous bytes for the next save to write into) and those a stop
    // left in older releases, which wrote each file through its own ("<name>.XXXXXX").
    static const QRegularExpression leftover(QStringLiteral("^(.+)\\.(new|[A-Za-z0-9]{6})$"));
    const QDir slot(folder);
    for (const QString& name : slot.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort)) {
        const QRegularExpressionMatch match = leftover.match(name);
        if (!match.hasMatch() || !isSaveFileName(match.captured(1))) continue;
        if (QFile::remove(slot.filePath(name))) Log::message(QStringLiteral("Removed %1, a temporary file of the slot's saves").arg(slot.filePath(name)));
    }
    QString why;
    // A journal's saves must read as saves before they replace the slot's: its checksum only
    // says the journal is as it was written.
    const auto isWhole = [](const AtomicFileSet::File& file, QString* damage) {
        return !file.name.endsWith(QLatin1Char('.') + extension()) || SaveFile::isWholeSavedGame(file.bytes, damage);
    };
    switch (AtomicFileSet::recover(folder, &SaveManager::isSaveFileName, &why, isWhole)) {
    case AtomicFileSet::Recovery::Whole:
        return true;
    case AtomicFileSet::Recovery::Completed:
        Log::message(QStringLiteral("Completed the interrupted save in %1").arg(folder));
        return true;
    case AtomicFileSet::Recovery::Unreadable: {
        // Each file of the slot is whole (each was renamed into place whole, and the synced
        // journal, when readable, has written its files again): the slot loads as they are, and
        // each journal left is kept aside for a person to look at.
        QString aside;
        for (const QString& journal : {AtomicFileSet::syncedJournalFileName(), AtomicFileSet::deferredJournalFileName(), AtomicFileSet::journalFileName()}) {
            if (!QFileInfo::exists(slot.filePath(journal))) continue;
            for (int n = 1; n <= kMaxSetAsideFiles; ++n) {
                const QString candidate = slot.filePath(journal + QStringLiteral("-unreadable") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)));
                if (QFileInfo::exists(candidate)) continue;
                if (QFile::rename(slot.filePath(journal), candidate)) aside = candidate;
                break;
            }
        }
        Log::error(QStringLiteral("Unable to complete the interrupted save in %1: %2; the slot's files are used as they are%3")
                       .arg(folder, why, aside.isEmpty() ? QString() : QStringLiteral(", the journal is kept as %1").arg(QFileInfo(aside).fileName())));
        break;
    }
    case AtomicFileSet::Recovery::Failed:
        Log::error(QStringLiteral("Unable to complete the interrupted save in %1: %2").arg(folder, why));
        break;
    }
    if (error) *error = why;
    return false;
}

bool SaveManager::holdsSavedGame(const QString& folder)
{
    waitForWrites();
    if (!QFileInfo(folder).isDir()) return false;
    completeInterruptedSave(folder);
    return QFileInfo::exists(QDir(folder).filePath(kSnapshotName + QLatin1Char('.') + extension()));
}

// --- loading -------------------------------------------------------------------------------

SlotGame* SaveManager::loadGameNamed(const QString& name, const QString& folder, QString* error,
                                     bool rebuildMap, bool log)
{
    waitForWrites();
    // An import's flag lasts for its one load, however that load ends.
    struct ClearWhenDone {
        bool& flag;
        ~ClearWhenDone() { flag = false; }
    } clearFromPrevious{m_fromPrevious};

    VH_ASSERT(m_loader, QStringLiteral("no game loader registered"));
    if (!IsPlainFileName(name)) {
        if (error) *error = QStringLiteral("Unable to read save file: %1 is not a save name").arg(name);
        return nullptr;
    }
    // The slot's log is opened first, so that what putting the slot in order does is logged
    // there.
    if (log) Log::logToFolder(folder);
    // A save that a stop interrupted is completed first: the game and its saga are then the
    // last whole save's. (When it cannot be, the files load as they are: each is whole.)
    if (!m_fromPrevious && completeInterruptedSave(folder)) m_slotInOrder = folder;
    QString why;
    SlotGame* game = m_loader->loadFromSlot(folder, name + QLatin1Char('.') + extension(), &why, rebuildMap);
    if (!game) {
        if (error) *error = why;
        return nullptr;
    }
    const QDir slot(folder);
    const QString fileName = name + QLatin1Char('.') + extension();
    if (log) {
        // Reading the game closed the logs of the game it replaced: they are this slot's again.
        if (QFileInfo(Log::logFilePath()).absolutePath() != QFileInfo(folder).absoluteFilePath()) Log::logToFolder(folder);
        Log::messagePartial(QStringLiteral("Loaded %1 from %2").arg(fileName, QFileInfo(folder).fileName()));
    }
    if (!m_fromPrevious) {
        const QString sagaPath = slot.filePath(name + QLatin1Char('.') + kSagaExtension);
        if (!game->loadSaga(sagaPath, &why)) {
            // The game goes on with a new saga, which the next save writes in this file's place:
            // a file that is there but cannot be read is set aside first, never overwritten.
            const bool there = QFileInfo::exists(sagaPath);
            const QString aside = there ? setAsideUnreadable(sagaPath) : QString();
            if (!aside.isEmpty())
                Log::error(QStringLiteral("Unable to read the saga %1: %2; it is kept as %3, and the game goes on with a new saga")
                               .arg(sagaPath, why, QFileInfo(aside).fileName()));
            else if (!there)
                Log::error(QStringLiteral("Unable to read the saga %1: %2; the game goes on with a new saga").arg(sagaPath, why));
            else
                Log::error(QStringLiteral("Unable to read the saga %1: %2").arg(sagaPath, why));
        }
    }
    if (log) {
        const QDateTime started = game->started().toLocalTime();
        QString begun = QLocale::c().toString(started, QStringLiteral("ddMMMyy HH:mm"));
        if (begun.isEmpty()) begun = started.isValid() ? started.toString() : QStringLiteral("(unknown)");
        Log::messagePartial(QStringLiteral(" (begun %1)\n").arg(begun));
    }
    if (!m_fromPrevious && !RunningUnitTests()) game->queuePatches();
    return game;
}

QString SaveManager::setAsideUnreadable(const QString& path)
{
    const QFileInfo file(path);
    const QDir folder = file.dir();
    for (int n = 1; n <= kMaxSetAsideFiles; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1-unreadable.%2").arg(file.completeBaseName(), file.suffix())
                                    : QStringLiteral("%1-unreadable-%2.%3").arg(file.completeBaseName()).arg(n).arg(file.suffix());
        const QString aside = folder.filePath(name);
        if (QFileInfo::exists(aside)) continue;
        if (QFile::rename(path, aside)) return aside;
        break;
    }
    return QString();
}

SlotGame* SaveManager::loadSnapshotFromDirectory(const QString& folder, QString* error, bool rebuildMap)
{
    return loadGameNamed(kSnapshotName, folder, error, rebuildMap, true);
}

SlotGame* SaveManager::loadPreviousFromDirectory(const QString& folder, QString* error)
{
    waitForWrites();
    m_fromPrevious = true;
    return loadGameNamed(kSnapshotName, folder, error, false, false);
}

// --- the files of a game's slot ------------------------------------------------------------

QString SaveManager::snapshotSaveURLForGame(const SlotGame& game) const
{
    waitForWrites();  // a file read by its path is the one the last save wrote
    const QString slot = slotOf(game);
    return slot.isEmpty() ? QString() : QDir(slot).filePath(kSnapshotName + QLatin1Char('.') + extension());
}

QString SaveManager::snapshotSagaURLForGame(const SlotGame& game) const
{
    waitForWrites();  // a file read by its path is the one the last save wrote
    const QString slot = slotOf(game);
    return slot.isEmpty() ? QString() : QDir(slot).filePath(kSnapshotName + QLatin1Char('.') + kSagaExtension);
}

QString SaveManager::snapshotSaveInfoURLForGame(const SlotGame& game) const
{
    waitForWrites();  // a file read by its path is the one the last save wrote
    const QString slot = slotOf(game);
    return slot.isEmpty() ? QString() : QDir(slot).filePath(saveInfoFileName());
}

QString SaveManager::recentSaveURLForGame(const SlotGame& game) const
{
    waitForWrites();  // a file read by its path is the one the last save wrote
    const QString slot = slotOf(game);
    if (slot.isEmpty() || game.year() < 1) return {};
    return QDir(slot).filePath(keptSaveName(game.year() - 1) + QLatin1Char('.') + extension());
}

QString SaveManager::recentSagaURLForGame(const SlotGame& game) const
{
    waitForWrites();  // a file read by its path is the one the last save wrote
    const QString slot = slotOf(game);
    if (slot.isEmpty() || game.year() < 1) return {};
    return QDir(slot).filePath(keptSaveName(game.year() - 1) + QLatin1Char('.') + kSagaExtension);
}

QString SaveManager::directoryOfLastSave() const
{
    waitForWrites();
    return UserDefaults::standardUserDefaults().stringForKey(kLastSaveKey);
}

std::unique_ptr<SavedGame> SaveManager::lastSavedGame() const
{
    const QString folder = directoryOfLastSave();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return nullptr;
    return std::make_unique<SavedGame>(folder);
}

// --- listing -------------------------------------------------------------------------------

std::vector<ChapterInfo> SaveManager::allChapters() const
{
    std::vector<ChapterInfo> chapters = catalogue().allChapters();
    if (UserDefaults::standardUserDefaults().boolForKey(kTrainerCompletedKey) && !m_tutorialChapterID.isEmpty() &&
        allSavedGamesForChapterID(m_tutorialChapterID).empty()) {
        const auto tutorial = std::find_if(chapters.begin(), chapters.end(), [&](const ChapterInfo& info) {
            return info.chapterID() == m_tutorialChapterID;
        });
        if (tutorial != chapters.end()) std::rotate(tutorial, tutorial + 1, chapters.end());
    }
    return chapters;
}

std::vector<SavedGame> SaveManager::allSavedGamesForChapterID(const QString& chapterID) const
{
    waitForWrites();
    std::vector<SavedGame> games;
    const QString chapterFolder = chapterDirectory(chapterID);
    if (chapterFolder.isEmpty()) return games;
    const QFileInfoList entries = QDir(chapterFolder).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        SavedGame game(entry.filePath());
        if (!game.isReadable()) {
            // Listed as an unknown save. A slot that has no record yet (a new game not saved so
            // far) is no fault; a record that is there but unreadable is.
            if (QFileInfo::exists(QDir(entry.filePath()).filePath(saveInfoFileName())))
                Log::error(QStringLiteral("Saved game %1 cannot be read: %2").arg(entry.filePath(), game.readError()));
            games.push_back(std::move(game));
        } else if (game.chapterID() != chapterID) {
            Log::error(QStringLiteral("Saved game %1 left out: it belongs to chapter %2, not %3")
                           .arg(entry.filePath(), game.chapterID(), chapterID));
        } else {
            games.push_back(std::move(game));
        }
    }
    return games;
}

bool SaveManager::atLeastOneSavedGame() const
{
    for (const ChapterInfo& chapter : allChapters())
        if (!allSavedGamesForChapterID(chapter.chapterID()).empty()) return true;
    return false;
}

std::vector<std::unique_ptr<BaseSavedGame>> SaveManager::savedGamesForSection(int section,
                                                                            const QString& appChapterID) const
{
    const std::vector<ChapterInfo> chapters = allChapters();
    VH_PARAMETER_ASSERT(section >= 0 && section < int(chapters.size()));
    const ChapterInfo& chapter = chapters[size_t(section)];

    struct Row {
        SavedGame game;
        QDateTime saved;
    };
    std::vector<Row> kept;
    for (SavedGame& game : allSavedGamesForChapterID(chapter.chapterID())) {
        if (game.chapterID().isEmpty()) continue;  // an unknown save cannot be opened
        const bool shown = game.chapterID() == m_tutorialChapterID || chapter.chapterID() == appChapterID ||
                           (game.state() == 1 && catalogue().canOpenGamesFrom(game.chapterID(), appChapterID));
        if (shown) {
            const QDateTime saved = game.dateSaved();
            kept.push_back({std::move(game), saved});
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Row& a, const Row& b) { return a.saved > b.saved; });

    std::vector<std::unique_ptr<BaseSavedGame>> rows;
    for (Row& row : kept) rows.push_back(std::make_unique<SavedGame>(std::move(row.game)));
    rows.push_back(std::make_unique<StartableGame>(chapter));
    return rows;
}

// --- deleting, copying, renaming -----------------------------------------------------------

bool SaveManager::deleteSavedGame(const SavedGame& game)
{
    waitForWrites();
    if (!isSlotFolder(game.folderURL())) {
        Log::error(QStringLiteral("Not deleting %1: not a save slot").arg(game.folderURL()));
        return false;
    }
    return QDir(game.folderURL()).removeRecursively();
}

bool SaveManager::deleteAllSavedGamesForChapterID(const QString& chapterID)
{
    waitForWrites();
    const QString chapterFolder = chapterDirectory(chapterID);
    if (chapterFolder.isEmpty()) return false;
    bool removed = true;
    const QFileInfoList entries = QDir(chapterFolder).entryInfoList(
        QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        const bool ok = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                            : QFile::remove(entry.filePath());
        removed = removed && ok;
    }
    return removed;
}

bool SaveManager::duplicateSavedGame(const SavedGame& game)
{
    waitForWrites();
    const QString from = game.folderURL();
    if (!isSlotFolder(from)) {
        Log::error(QStringLiteral("Not duplicating %1: not a save slot").arg(from));
        return false;
    }
    // The copy is made in a hidden folder beside the slots and takes its slot name only once
    // complete, so a failure never leaves a half-copied slot in the list.
    const QString chapterFolder = QFileInfo(from).absolutePath();
    QTemporaryDir staging(QDir(chapterFolder).filePath(QStringLiteral(".duplicate-XXXXXX")));
    QString why;
    const QString copy = QDir(staging.path()).filePath(QStringLiteral("slot"));
    if (!staging.isValid() || !copyFolder(from, copy, &why)) {
        Log::error(QStringLiteral("Unable to duplicate %1: %2").arg(from, staging.isValid() ? why : staging.errorString()));
        return false;
    }
    for (;;) {
        const QString target = nextFreeSlotPath(chapterFolder);
        if (QDir().rename(copy, target)) return true;
        if (!QFileInfo::exists(target)) {
            Log::error(QStringLiteral("Unable to duplicate %1 as %2").arg(from, target));
            return false;
        }
    }
}

bool SaveManager::isValidSlotName(const QString& name)
{
    if (!IsPlainFileName(name, kMaxSlotNameLength) || name.startsWith(QLatin1Char('.')) ||
        name.trimmed().isEmpty())
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool SaveManager::renameSavedGame(const SavedGame& game, const QString& newName, QString* error)
{
    waitForWrites();
    const auto refuse = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    const QString from = game.folderURL();
    if (!isValidSlotName(newName))
        return refuse(QStringLiteral("\"%1\" is not a plain folder name of at most %2 characters")
                          .arg(newName)
                          .arg(kMaxSlotNameLength));
    if (!isSlotFolder(from)) return refuse(QStringLiteral("%1 is not a save slot").arg(from));
    const QFileInfo target(QDir(QFileInfo(from).absolutePath()).filePath(newName));
    if (target.exists() || target.isSymLink()) return refuse(QStringLiteral("\"%1\" already exists").arg(newName));
    if (!QDir().rename(from, target.filePath()))
        return refuse(QStringLiteral("cannot rename %1 to \"%2\"").arg(from, newName));
    if (directoryOfLastSave() == from) {
        QMutexLocker lock(&g_lastSaveLock);
        UserDefaults::standardUserDefaults().setObject(target.filePath(), kLastSaveKey);
        g_lastSaveWritten = target.filePath();
    }
    return true;
}
