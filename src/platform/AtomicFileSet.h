// Several files of one folder replaced as one unit. The new contents of every file of the set
// go first into one journal file, which is synced to the disk once and renamed into place: that
// rename is the moment the set is written. Then each file is replaced by a rename of its own
// (each synced first: an exchange of names, unlike a rename over a file, does not make the file
// system flush its bytes), and the journal goes. A journal in the folder therefore always means a
// set whose renames were interrupted (a kill, a crash) or a deferred set (below): recover()
// completes it. A stop before the journal's rename leaves every file as the previous set wrote it.
//
// A save makes no new file: the journal and each file are written into the temporary file the
// previous set left (the retired journal; a file's previous bytes, exchanged with it when it was
// replaced), since making a file costs a file system more than writing one. A synced set that
// replaces a deferred one keeps both journals (the retired one as a spare), so that the deferred
// sets after it need none either.
//
// Two files of a set with the same bytes (a kept save beside the snapshot) are written and synced
// once: the journal holds the bytes once, and the second file is a link to the first, put in
// place as any file is. A file found linked
// where a set writes (the first name's spare, once its bytes went on under the second name) is
// never written into: it is replaced by a new file, so the second name keeps its bytes.
//
// A file that only grows (a chronicle) may be added to instead of replaced: the journal holds the
// part that follows the bytes the file keeps, and the part is written in place after the
// journal's rename and synced before the journal goes.
//
// A set may also keep its synced journal (Durability::Journaled): the journal, which holds every
// file of the set whole (a file added to with the bytes it keeps, read back), is synced, and stays
// in the folder as its synced journal until the next synced or journaled set; the files are
// written without syncs of their own, since the synced journal writes them again after a power
// loss. Its successor syncs the files of it that it does not hold itself before it takes its place
// (a kept save of last year, written once), and recover() applies it before the journal of any set
// that followed it.
//
// A set may also be committed against a stop only (Durability::Deferred): its journal is written,
// not synced, into the folder's deferred journal, and there it stays; the files are left as the
// last synced set wrote them. That journal is one file, kept open from set to set and written in
// place, in two halves taken in turn: a set goes over the half of the set before the last, so a
// kill or a crash at any point still leaves the previous set or this one whole (the next
// recover() writes the newer whole half's files; a torn half fails its checksum). Each half names
// the synced journal it follows, and a synced or journaled set clears both halves once its own
// journal is in place: a half written before the folder's last synced set is never applied. A
// power loss may take the folder back to the last synced set, whose files the deferred sets never
// touch, and never to less than a whole set. The next set, deferred or synced, replaces the
// deferred one, so it must hold every file of it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AtomicFileSet {
public:
    struct File {
        QString name;  // a plain file name in the folder
        QByteArray bytes;
        // -1: `bytes` are the whole file. Else the file keeps its first `keeps` bytes as they are
        // and `bytes` follow them (whatever was beyond goes).
        qint64 keeps = -1;
        // The zlib CRC-32 of `bytes`, when their maker already has it (a save stream ends with the
        // checksum of what precedes it): the journal's own checksum then need not read them again.
        // A wrong one makes the journal fail its check, so that it never writes a file.
        std::optional<quint32> checksum;
        // A file added to (`keeps` 0 or more): its whole bytes once the set is written (the `keeps`
        // it keeps, then `bytes`), when its maker has them. A journal that holds every file whole
        // (Durability::Journaled) takes them rather than reading the kept bytes back from the file.
        // Empty: not known.
        QByteArray whole;
    };

    explicit AtomicFileSet(QString folder) : m_folder(std::move(folder)) {}

    const QString& folder() const { return m_folder; }
    // Adds a file to the set; a name added again replaces its earlier bytes. `checksum`: the
    // bytes' CRC-32, when known (File::checksum).
    void add(const QString& fileName, QByteArray bytes, std::optional<quint32> checksum = std::nullopt);
    // Adds to the set a file that keeps its first `keeps` bytes and goes on with `bytes`. The
    // commit refuses it, before it writes anything, when the file is not there or is shorter.
    // `whole`, when given: the file's bytes whole after the set (File::whole); bytes that are not
    // `keeps` bytes followed by `bytes` are not taken.
    void addToEnd(const QString& fileName, qint64 keeps, QByteArray bytes, QByteArray whole = QByteArray());
    const QList<File>& files() const { return m_files; }

    enum class Durability {
        Synced,   // the journal and every file are on the disk when the commit returns
        Deferred, // only the journal is written (not synced); it stays in the folder
        Journaled, // the journal is synced and stays as the synced journal; the files are not synced
    };
    // Writes the set. False, with why in `error`, when the journal could not be written or a file
    // to add to is not as the set expects (then every file is as it was, and no temporary file
    // stays behind) or when a file could not be replaced after it (then the journal stays and
    // recover() completes the set). A file to add to is added to as the last synced set left it:
    // a deferred set's additions are in its journal only.
    bool commit(QString* error = nullptr, Durability durability = Durability::Synced);

    // The folder's journal, and the temporary file it is written to before its rename (where the
    // last set's journal stays once that set is done).
    static QString journalFileName() { return QStringLiteral(".SaveSet"); }
    static QString journalTemporaryFileName() { return QStringLiteral(".SaveSet.new"); }
    // A second retired journal, which takes the temporary name when the next set's journal has
    // taken its place.
    static QString journalSpareFileName() { return QStringLiteral(".SaveSet.spare"); }
    // The journal of the last journaled set, kept until the next synced or journaled set.
    static QString syncedJournalFileName() { return QStringLiteral(".SaveSet.synced"); }
    // The deferred sets' journal: one file, kept open and written in place in two halves taken in
    // turn (each with its own checksum and the count of sets written); recover() applies the
    // whole half with the larger count, never a torn one or one older than the synced journal.
    static QString deferredJournalFileName() { return QStringLiteral(".SaveSet.deferred"); }
    // The temporary file a file of the set is written to before its rename (which then holds the
    // file's previous bytes, for the next set to write over).
    static QString temporaryFileName(const QString& fileName) { return fileName + QStringLiteral(".new"); }

    enum class Recovery {
        Whole,      // the files were already as the journal has them (or there is no journal)
        Completed,  // files the last set had not yet replaced were written now
        Unreadable, // the journal is damaged or names a file it may not write: nothing written
        Failed,     // a file could not be written
    };
    // Says whether a file of a journal holds what its owner writes under its name; when not, why.
    using WholeFileCheck = std::function<bool(const File& file, QString* why)>;
    // Completes the set a stop interrupted (or a deferred commit left): each file the journal
    // holds whose bytes differ is replaced by the journal's, synced (one that holds them already
    // is synced as it is), and the journal goes. The synced journal, when there is one, is
    // applied so first and goes before the other. `mayWrite` says which names the journal
    // may write (a journal is data from a file, so it writes only names its owner expects);
    // `isWhole`, when given, checks every file of the journal before any is written, so that a
    // journal whose checksum holds over damaged contents never replaces a good file. Why in
    // `error` unless Whole or Completed; an unreadable journal is left as it is. Removes the
    // temporary files of this class first (the journal's and its spare, and each "<name>.new" of a name
    // `mayWrite` allows).
    static Recovery recover(const QString& folder, const std::function<bool(const QString&)>& mayWrite,
                            QString* error = nullptr, const WholeFileCheck& isWhole = {});
    // Syncs the files of the folder's synced journal as they are and removes the journal: the
    // files stand on their own again, and a file changed afterwards by anything but a set is never
    // written back. True when there was none; false with why when a file could not be synced
    // (the journal then stays).
    static bool settle(const QString& folder, QString* error = nullptr);
    // The names the folder's journal holds, in their order; empty when there is none or it
    // cannot be read.
    static QStringList filesOfLastSet(const QString& folder);

    // Whether `name` is a plain file name a set may hold: no separators or zero bytes, not "."
    // or "..", not hidden (the journal's own names are), at most 255 UTF-8 bytes.
    static bool isPlainName(const QString& name);

    // Tests: the next commits stop as a kill would at `step` and return false: step 0 when the
    // journal's temporary file is written but not renamed; step k (1 or more) when the journal is
    // in place, k - 1 files are replaced and the k-th file's temporary file is written (a file
    // added to: not yet written; or, past the last file, when all are replaced and the journal is
    // not yet removed; a journaled set: past the last file and one more, when the synced journal
    // it replaces is moved aside and its own not yet in its place). -1, the default: never.
    // Step 0 of a deferred set written in place: before its half is written.
    static void setStopAtStepForTesting(int step);
    // Tests: the next deferred sets written in place stop as a kill would once the first `bytes`
    // bytes of their half are written (then the file is made anew by the next set); -1: never.
    static void setCutDeferredHalfForTesting(qint64 bytes);

private:
    QString m_folder;
    QList<File> m_files;
};
