// Sets of files replaced as one unit: the journal's layout, its write, the renames, and the
// completion of a set that a stop interrupted or a deferred commit left.
//
// A synced set syncs its journal, then each file before it takes its place, and the journal goes
// only after every file is in place. A kill or a crash at any point leaves either no journal and
// the previous set, or the journal, from which recover() completes the set. A deferred set writes
// its journal only, into a half of the folder's deferred journal (written in place, below); the
// files wait for recover() or a synced set, which holds the deferred one.
// A journaled set syncs its journal alone and keeps it as the synced journal: a power loss that
// takes any file it wrote leaves the synced journal to write it again, and the deferred journals
// after it, damaged or not, are applied over it. The next synced or journaled set syncs the files
// of that journal that it does not hold itself before the journal goes.
//
// The journal: the 8 bytes "VhSaveS2"; a little-endian uint32 count of files; per file a uint32
// name length, the name in UTF-8, a uint64 count of the bytes the file keeps (all ones: none, the
// bytes are the whole file), a uint64 byte count and the bytes; then the zlib CRC-32 of
// everything before it as a uint32. A journal of an older release begins "VhSaveSt" and has no
// count of kept bytes: its files are whole.
//
// A set in which two whole files have the same bytes (the year's kept save beside the snapshot,
// its saga beside the snapshot's) begins "VhSaveS3" and holds those bytes once: the later file's
// count of kept bytes is all ones but the last bit, its byte count is the index of the earlier
// whole file whose bytes it has, and no bytes follow its head.
#include "platform/AtomicFileSet.h"

#include "platform/Assert.h"
#include "platform/AtomicFile.h"
#include "platform/Crc32.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QtEndian>
#include <atomic>
#include <mutex>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace AtomicFileSetDetail {

constexpr char kMagic[] = "VhSaveS2";
constexpr char kWholeFilesMagic[] = "VhSaveSt";
constexpr char kSharedBytesMagic[] = "VhSaveS3";
// A file's count of kept bytes in a journal with shared bytes: its bytes are an earlier file's.
constexpr quint64 kSameBytesAs = ~quint64(0) - 1;
constexpr qsizetype kMagicLength = 8;
constexpr quint64 kWholeFile = ~quint64(0);
// A set holds a game's few files; a journal that claims more is not one of ours.
constexpr quint32 kMaxFiles = 256;
constexpr qsizetype kMaxNameBytes = 255;
// The largest journal read back: far above any game's save.
constexpr qint64 kMaxJournalBytes = qint64(1) << 30;

std::atomic<int> g_stopAtStep{-1};

QByteArray nativePath(const QString& folder, const QString& name)
{
    // A plain name in a folder: the folder's path and the name joined by a separator name the same
    // file as QDir::filePath does, without making a QDir for every file of every save.
    if (folder.isEmpty()) return QFile::encodeName(QDir(folder).filePath(name));
    return QFile::encodeName(folder + QLatin1Char('/') + name);
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// A run of bytes of a file being written: a file's bytes, or one part of a journal.
struct Piece {
    const char* data;
    qint64 size;
};

// Writes the first `allowed` bytes of the pieces, one after another, into the open file `fd` from
// `offset` on; the bytes written. All the pieces go in one call where the system takes them so:
// the journal's parts are never copied into one buffer first. `code` is 0 or the cause of a stop.
off_t writePieces(int fd, std::span<const Piece> pieces, off_t offset, qint64 allowed, int* code)
{
    constexpr int kMostPiecesACall = 64;
    size_t first = 0;   // the piece the next byte comes from
    qint64 within = 0;  // and how far into it
    off_t at = 0;
    *code = 0;
    while (at < allowed) {
        iovec parts[kMostPiecesACall];
        int count = 0;
        qint64 room = allowed - at;
        for (size_t i = first; i < pieces.size() && count < kMostPiecesACall && room > 0; ++i) {
            const qint64 skip = i == first ? within : 0;
            const qint64 size = qMin(pieces[i].size - skip, room);
            if (size <= 0) continue;
            parts[count++] = {const_cast<char*>(pieces[i].data + skip), size_t(size)};
            room -= size;
        }
        if (count == 0) break;
        const ssize_t written = ::pwritev(fd, parts, count, offset + at);
        if (written < 0) {
            if (errno == EINTR) continue;
            *code = errno;
            break;
        }
        if (written == 0) break;
        at += written;
        for (qint64 left = written; left > 0 && first < pieces.size();) {
            const qint64 rest = pieces[first].size - within;
            if (left < rest) {
                within += left;
                break;
            }
            left -= rest;
            ++first;
            within = 0;
        }
    }
    return at;
}

// Writes the pieces, one after another, into the file at `path`, synced to the disk when `sync`.
// A plain file already there (the spare a set keeps for its next commit) is written over, so
// that a save makes no new file; anything else there (a link, a file linked from elsewhere, left
// by a stop or put there) goes first and a new file is made, so that a link is replaced and never
// followed. A failure removes the file and says why. A `failAfter` of 0 or more fails the write as
// a full disk would once that many bytes are written.
bool writeFile(const QByteArray& path, std::span<const Piece> pieces, bool sync, qint64 failAfter, int* code)
{
    int fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    off_t before = 0;  // the bytes the file held: beyond the new ones, they are cut off
    if (fd >= 0) {
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
            ::close(fd);
            fd = -1;
            ::unlink(path.constData());
        } else {
            before = info.st_size;
        }
    } else if (errno != ENOENT) {
        ::unlink(path.constData());
    }
    if (fd < 0) {
        constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
        fd = ::open(path.constData(), kFlags, 0666);
        if (fd < 0 && errno == EEXIST) {
            ::unlink(path.constData());
            fd = ::open(path.constData(), kFlags, 0666);
        }
    }
    if (fd < 0) {
        *code = errno;
        return false;
    }
    qint64 total = 0;
    for (const Piece& piece : pieces) total += piece.size;
    const qint64 allowed = failAfter >= 0 ? qMin(total, failAfter) : total;
    const off_t at = writePieces(fd, pieces, 0, allowed, code);
    if (*code == 0 && at < total) *code = ENOSPC;
    if (*code == 0 && before > off_t(total) && ::ftruncate(fd, off_t(total)) != 0) *code = errno;
    if (*code == 0 && sync && ::fdatasync(fd) != 0) *code = errno;
    if (::close(fd) != 0 && *code == 0) *code = errno;
    if (*code != 0) {
        ::unlink(path.constData());
        return false;
    }
    return true;
}

bool writeFile(const QByteArray& path, const QByteArray& bytes, bool sync, qint64 failAfter, int* code)
{
    const Piece whole{bytes.constData(), bytes.size()};
    return writeFile(path, std::span<const Piece>(&whole, 1), sync, failAfter, code);
}

// Puts the file at `from` in the place of `to`. The file `to` was goes to `from`, so that the next
// commit writes into it rather than making a new file; where the two cannot be exchanged (no file
// at `to` yet, or a file system that cannot) `from` is renamed over `to`. False with the cause;
// `exchanged`, when given, says which it was.
bool putInPlace(const QByteArray& from, const QByteArray& to, int* code, bool* exchanged = nullptr)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        if (exchanged) *exchanged = true;
        return true;
    }
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        *code = errno;
        return false;
    }
    if (::rename(from.constData(), to.constData()) == 0) return true;
    *code = errno;
    return false;
}

// Gives the file at `existing` the second name `name`, in place of whatever `name` was. False
// with the cause where the file system cannot (then nothing is named `name`).
bool linkAs(const QByteArray& existing, const QByteArray& name, int* code)
{
    if (::link(existing.constData(), name.constData()) == 0) return true;
    if (errno == EEXIST) {
        ::unlink(name.constData());
        if (::link(existing.constData(), name.constData()) == 0) return true;
    }
    *code = errno;
    ::unlink(name.constData());
    return false;
}

// The size of the plain file at `path` (links are not followed); -1 with the cause in `code`
// when there is none.
qint64 plainFileSize(const QByteArray& path, int* code)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        *code = errno;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        *code = EINVAL;
        return -1;
    }
    return qint64(info.st_size);
}

// Reads the first `count` bytes of the open file `fd` into `out`; false with the cause when the
// file is shorter or cannot be read.
bool readFirst(int fd, qint64 count, QByteArray* out, int* code)
{
    out->resize(count);
    qint64 read = 0;
    while (read < count) {
        const ssize_t got = ::pread(fd, out->data() + read, size_t(count - read), off_t(read));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            *code = got < 0 ? errno : EIO;
            return false;
        }
        read += got;
    }
    return true;
}

// The first `count` bytes of the plain file at `path` (links are not followed); false with the
// cause when they cannot be read.
bool readFirst(const QByteArray& path, qint64 count, QByteArray* out, int* code)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *code = errno;
        return false;
    }
    const bool read = readFirst(fd, count, out, code);
    ::close(fd);
    return read;
}

// Syncs the file at `path` to the disk as it is (links are not followed); a file that is not
// there has nothing to sync. False with the cause when the sync failed.
bool syncFile(const QByteArray& path, int* code)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return true;
        *code = errno;
        return false;
    }
    const bool synced = ::fdatasync(fd) == 0;
    if (!synced) *code = errno;
    ::close(fd);
    return synced;
}

// Writes `bytes` after the first `keeps` bytes of the file at `path` and cuts it there, synced
// when `sync`: the journal that holds the bytes may go once this returns true.
bool writeAfter(const QByteArray& path, qint64 keeps, const QByteArray& bytes, int* code, bool sync = true)
{
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *code = errno;
        return false;
    }
    *code = 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *code = errno;
        ::close(fd);
        return false;
    }
    if (info.st_nlink != 1) {
        // The file has a second name (a kept copy of a set that wrote the same bytes): added to in
        // place, it would change under that name too. It is written anew, its kept bytes and
        // these, and takes the place of this name only.
        QByteArray kept;
        const bool read = readFirst(fd, keeps, &kept, code);
        ::close(fd);
        if (!read) return false;
        const Piece pieces[] = {{kept.constData(), kept.size()}, {bytes.constData(), bytes.size()}};
        const QByteArray temporary = QFile::encodeName(AtomicFileSet::temporaryFileName(QFile::decodeName(path)));
        if (!writeFile(temporary, std::span<const Piece>(pieces), sync, -1, code)) return false;
        if (::rename(temporary.constData(), path.constData()) != 0) {
            *code = errno;
            ::unlink(temporary.constData());
            return false;
        }
        return true;
    }
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    off_t at = off_t(keeps);
    while (left > 0) {
        const ssize_t written = ::pwrite(fd, data, size_t(left), at);
        if (written < 0) {
            if (errno == EINTR) continue;
            *code = errno;
            break;
        }
        data += written;
        left -= written;
        at += written;
    }
    if (*code == 0 && ::ftruncate(fd, off_t(keeps + bytes.size())) != 0) *code = errno;
    if (*code == 0 && sync && ::fdatasync(fd) != 0) *code = errno;
    if (::close(fd) != 0 && *code == 0) *code = errno;
    return *code == 0;
}

void appendUInt32(QByteArray& out, quint32 value)
{
    const quint32 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

void appendUInt64(QByteArray& out, quint64 value)
{
    const quint64 little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// The zlib CRC-32 of `size` bytes, continuing `crc` (0 to begin).
quint32 checksum(quint32 crc, const char* data, qsizetype size) { return Crc32::update(crc, data, size); }

// A journal as the pieces it is written from: its own small parts (the magic, the count, each
// file's name and counts, the checksum) gathered in `heads`, and each file's bytes where they
// already are, so that a save's bytes are not copied again to be written.
struct Journal {
    QByteArray heads;
    std::vector<Piece> pieces;
};

Journal encodeJournal(const QList<AtomicFileSet::File>& files)
{
    Journal journal;
    // A whole file with the same bytes as an earlier whole one (most often the very same bytes)
    // names that one in place of its bytes.
    std::vector<qsizetype> sameAs(size_t(files.size()), -1);
    bool sharing = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const AtomicFileSet::File& file = files[i];
        if (file.keeps >= 0 || file.bytes.isEmpty()) continue;
        for (qsizetype j = 0; j < i && sameAs[size_t(i)] < 0; ++j) {
            const AtomicFileSet::File& earlier = files[j];
            if (earlier.keeps >= 0 || sameAs[size_t(j)] >= 0 || earlier.bytes.size() != file.bytes.size()) continue;
            if (earlier.bytes.constData() == file.bytes.constData() || earlier.bytes == file.bytes) sameAs[size_t(i)] = j;
        }
        sharing = sharing || sameAs[size_t(i)] >= 0;
    }
    qsizetype headSize = kMagicLength + 4 + 4;
    for (const AtomicFileSet::File& file : files) headSize += 4 + file.name.size() * 3 + 16;
    journal.heads.reserve(headSize);  // never grown below: the pieces point into it
    // Where each of its own parts ends in `heads`, between the files' bytes.
    std::vector<qsizetype> ends;
    ends.reserve(size_t(files.size()) + 1);
    journal.heads.append(sharing ? kSharedBytesMagic : kMagic, kMagicLength);
    appendUInt32(journal.heads, quint32(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const AtomicFileSet::File& file = files[i];
        const QByteArray name = file.name.toUtf8();
        appendUInt32(journal.heads, quint32(name.size()));
        journal.heads.append(name);
        if (sameAs[size_t(i)] >= 0) {
            appendUInt64(journal.heads, kSameBytesAs);
            appendUInt64(journal.heads, quint64(sameAs[size_t(i)]));
        } else {
            appendUInt64(journal.heads, file.keeps < 0 ? kWholeFile : quint64(file.keeps));
            appendUInt64(journal.heads, quint64(file.bytes.size()));
        }
        ends.push_back(journal.heads.size());
    }
    const char* heads = journal.heads.constData();
    journal.pieces.reserve(2 * size_t(files.size()) + 2);
    qsizetype from = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        journal.pieces.push_back({heads + from, ends[size_t(i)] - from});
        journal.pieces.push_back({files[i].bytes.constData(), sameAs[size_t(i)] >= 0 ? 0 : files[i].bytes.size()});
        from = ends[size_t(i)];
    }
    if (from < journal.heads.size()) journal.pieces.push_back({heads + from, journal.heads.size() - from});
    // The files' bytes are read for the checksum only where their own is not known; the same
    // bytes twice in a set (a kept save beside the snapshot) are read once.
    quint32 crc = 0;
    std::vector<std::pair<Piece, quint32>> known;
    for (size_t i = 0; i < journal.pieces.size(); ++i) {
        const Piece& piece = journal.pieces[i];
        if (i % 2 == 0 || piece.size == 0) {
            crc = checksum(crc, piece.data, piece.size);
            continue;
        }
        const AtomicFileSet::File& file = files[qsizetype(i / 2)];
        std::optional<quint32> bytesCrc = file.checksum;
        for (const auto& [seen, seenCrc] : known)
            if (!bytesCrc && seen.data == piece.data && seen.size == piece.size) bytesCrc = seenCrc;
        if (!bytesCrc) bytesCrc = checksum(0, piece.data, piece.size);
        known.push_back({piece, *bytesCrc});
        crc = Crc32::combine(crc, *bytesCrc, piece.size);
    }
    const qsizetype checksumAt = journal.heads.size();
    appendUInt32(journal.heads, crc);
    VH_ASSERT(journal.heads.constData() == heads, QStringLiteral("the journal's parts stay where its pieces point"));
    journal.pieces.push_back({heads + checksumAt, 4});
    return journal;
}

// Reads a journal's files; false with why when the bytes are not a whole journal.
bool decodeJournal(const QByteArray& bytes, QList<AtomicFileSet::File>* files, QString* why)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    const bool sharing = size >= kMagicLength && std::memcmp(data, kSharedBytesMagic, kMagicLength) == 0;
    const bool withKeptBytes = sharing || (size >= kMagicLength && std::memcmp(data, kMagic, kMagicLength) == 0);
    if (size < kMagicLength + 8 || (!withKeptBytes && std::memcmp(data, kWholeFilesMagic, kMagicLength) != 0)) {
        *why = QStringLiteral("not a journal of saved files");
        return false;
    }
    if (qFromLittleEndian<quint32>(data + size - 4) != checksum(0, data, size - 4)) {
        *why = QStringLiteral("its checksum does not match: the journal is damaged");
        return false;
    }
    qsizetype at = kMagicLength;
    const qsizetype end = size - 4;
    const auto take = [&](qsizetype count) {
        if (count < 0 || count > end - at) return false;
        at += count;
        return true;
    };
    const quint32 count = qFromLittleEndian<quint32>(data + at);
    at += 4;
    if (count > kMaxFiles) {
        *why = QStringLiteral("it claims %1 files").arg(count);
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        if (!take(4)) break;
        const quint32 nameBytes = qFromLittleEndian<quint32>(data + at - 4);
        if (nameBytes > quint32(kMaxNameBytes) || !take(qsizetype(nameBytes))) break;
        const QByteArray rawName(data + at - nameBytes, qsizetype(nameBytes));
        const QString name = QString::fromUtf8(rawName);
        if (name.toUtf8() != rawName || !AtomicFileSet::isPlainName(name)) {
            *why = QStringLiteral("it names a file \"%1\" that is no plain name").arg(name);
            return false;
        }
        qint64 keeps = -1;
        if (withKeptBytes) {
            if (!take(8)) break;
            const quint64 kept = qFromLittleEndian<quint64>(data + at - 8);
            if (sharing && kept == kSameBytesAs) {
                if (!take(8)) break;
                const quint64 index = qFromLittleEndian<quint64>(data + at - 8);
                if (index >= quint64(files->size()) || (*files)[qsizetype(index)].keeps >= 0) {
                    *why = QStringLiteral("it gives %1 the bytes of a file it does not hold whole before it").arg(name);
                    files->clear();
                    return false;
                }
                files->append({name, (*files)[qsizetype(index)].bytes, -1, std::nullopt, {}});
                continue;
            }
            if (kept != kWholeFile) {
                if (kept > quint64(kMaxJournalBytes) * 64) {
                    *why = QStringLiteral("it adds to %1 after %2 bytes").arg(name).arg(kept);
                    return false;
                }
                keeps = qint64(kept);
            }
        }
        if (!take(8)) break;
        const quint64 fileBytes = qFromLittleEndian<quint64>(data + at - 8);
        if (fileBytes > quint64(end - at)) break;
        take(qsizetype(fileBytes));
        files->append({name, QByteArray(data + at - qsizetype(fileBytes), qsizetype(fileBytes)), keeps, std::nullopt, {}});
    }
    if (files->size() != qsizetype(count) || at != end) {
        files->clear();
        *why = QStringLiteral("its records do not fill it exactly");
        return false;
    }
    return true;
}

// Reads and decodes the folder's journal `name`: false when there is none (`why` empty) or it is
// not a whole journal (`why` says so).
bool readJournal(const QString& folder, const QString& name, QList<AtomicFileSet::File>* files, QString* why)
{
    QFile journal(QDir(folder).filePath(name));
    if (!journal.exists()) return false;
    if (!journal.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("cannot read %1: %2").arg(journal.fileName(), journal.errorString());
        return false;
    }
    if (journal.size() > kMaxJournalBytes) {
        *why = QStringLiteral("%1 is larger than any save").arg(journal.fileName());
        return false;
    }
    QString reason;
    if (!decodeJournal(journal.readAll(), files, &reason)) {
        *why = QStringLiteral("%1: %2").arg(journal.fileName(), reason);
        return false;
    }
    return true;
}

// The names of the files the journal at `path` holds, read from their heads alone (the bytes are
// neither read nor checked: a name is only ever used to sync the file of that name, if any);
// nothing when there is no journal. The names up to the first that cannot be read.
std::optional<QStringList> namesInJournal(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    QStringList names;
    char head[kMagicLength + 4];
    if (::pread(fd, head, sizeof head, 0) == qsizetype(sizeof head)) {
        const bool sharing = std::memcmp(head, kSharedBytesMagic, kMagicLength) == 0;
        const bool withKeptBytes = sharing || std::memcmp(head, kMagic, kMagicLength) == 0;
        const quint32 count = qFromLittleEndian<quint32>(head + kMagicLength);
        off_t at = sizeof head;
        char file[4 + kMaxNameBytes + 16];
        for (quint32 i = 0; i < qMin(count, kMaxFiles); ++i) {
            const ssize_t got = ::pread(fd, file, sizeof file, at);
            if (got < 4) break;
            const quint32 nameBytes = qFromLittleEndian<quint32>(file);
            const qsizetype countsAt = 4 + qsizetype(nameBytes) + (withKeptBytes ? 8 : 0);
            if (nameBytes > quint32(kMaxNameBytes) || got < countsAt + 8) break;
            names.append(QString::fromUtf8(file + 4, qsizetype(nameBytes)));
            // A file with an earlier file's bytes has none of its own after its head.
            const bool shared = sharing && qFromLittleEndian<quint64>(file + countsAt - 8) == kSameBytesAs;
            at += off_t(countsAt + 8) + (shared ? 0 : off_t(qFromLittleEndian<quint64>(file + countsAt)));
        }
    }
    ::close(fd);
    return names;
}

// The stop a test asked for, at `step`.
bool stopsAt(int step) { return g_stopAtStep.load() == step; }

// --- the deferred sets' journal, written in place ---------------------------------------------
//
// The deferred sets of a game follow one another every turn: their journal is one file kept open
// and written in place, in two halves taken in turn, so that a set costs one write, not a file's
// open, cut, close and rename. The file begins with its head, written once with the file: the 8
// bytes "VhHalves", a little-endian uint64 "stride" (where the second half begins, after the
// head), the CRC-32 of those 16 bytes as a uint32 and 4 zero bytes. Each half, at 32 and at 32 +
// stride: the 8 bytes "VhHalf01", a uint64 count of the sets written (each set one more than the
// one before), a uint64 naming the synced journal the set follows (1 << 32 | that journal's
// checksum, or 0 when there was none), a uint64 length of the journal that follows, that journal
// (as any other, with its own checksum), and the CRC-32 of the half's head and journal.
//
// A set is written over the older half: a stop while it is written leaves that half torn (its
// checksum fails) and the other, the set before, whole. recover() applies the whole half with the
// larger count of those that follow the folder's synced journal; a half written before the last
// synced or journaled set follows another journal (or is cleared by that set) and is never
// applied. A set that does not fit its half, or a file not as this process left it, is written
// as a new file in its place (the head and the first half, renamed into place).

constexpr char kHalvesMagic[] = "VhHalves";
constexpr char kHalfMagic[] = "VhHalf01";
constexpr qint64 kHalvesHeadBytes = 32;
constexpr qint64 kHalfHeadBytes = 32;
constexpr qint64 kSmallestStride = 64 * 1024;
constexpr qint64 kStrideStep = 4096;
constexpr quint64 kFollowsNoJournal = 0;

// The file this process writes deferred sets into: its descriptor, kept open from set to set.
struct OpenHalves {
    QString folder;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 stride = 0;
    int newest = -1;  // the half of the last set written, -1 none (or cleared)
    quint64 count = 0;
    quint64 follows = kFollowsNoJournal;
};
std::mutex g_halvesLock;
OpenHalves g_halves;  // under g_halvesLock

void forgetHalves()
{
    if (g_halves.fd >= 0) ::close(g_halves.fd);
    g_halves = OpenHalves();
}

void forgetHalvesOf(const QString& folder)
{
    std::lock_guard lock(g_halvesLock);
    if (g_halves.folder == folder) forgetHalves();
}

qint64 halfOffset(qint64 stride, int half) { return kHalvesHeadBytes + (half == 0 ? 0 : stride); }

// Whether the file this process keeps open is the one at the folder's name for it, as it left it.
bool halvesStillInPlace(const QString& folder)
{
    if (g_halves.fd < 0 || g_halves.folder != folder) return false;
    struct stat info {};
    const QByteArray path = nativePath(folder, AtomicFileSet::deferredJournalFileName());
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 &&
           info.st_dev == g_halves.device && info.st_ino == g_halves.inode;
}

// Which synced journal the folder has: 1 << 32 | its checksum (its last four bytes), or 0 when
// there is none.
quint64 syncedJournalTag(const QString& folder)
{
    const int fd = ::open(nativePath(folder, AtomicFileSet::syncedJournalFileName()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return kFollowsNoJournal;
    quint64 tag = kFollowsNoJournal;
    struct stat info {};
    char crc[4];
    if (::fstat(fd, &info) == 0 && info.st_size >= kMagicLength + 8 && ::pread(fd, crc, 4, info.st_size - 4) == 4)
        tag = (quint64(1) << 32) | qFromLittleEndian<quint32>(crc);
    ::close(fd);
    return tag;
}

quint64 journalTag(const Journal& journal)
{
    return (quint64(1) << 32) | qFromLittleEndian<quint32>(journal.heads.constData() + journal.heads.size() - 4);
}

QByteArray halvesHead(qint64 stride)
{
    QByteArray head(kHalvesMagic, kMagicLength);
    appendUInt64(head, quint64(stride));
    appendUInt32(head, checksum(0, head.constData(), head.size()));
    head.append(kHalvesHeadBytes - head.size(), '\0');
    return head;
}

// A half's head and its checksum, for `journal`: the pieces to write are the head, the journal's
// and the checksum.
struct Half {
    QByteArray head;
    QByteArray trailer;
    std::vector<Piece> pieces;
    qint64 size = 0;
};

Half makeHalf(const Journal& journal, quint64 count, quint64 follows)
{
    Half half;
    qint64 length = 0;
    for (const Piece& piece : journal.pieces) length += piece.size;
    half.head = QByteArray(kHalfMagic, kMagicLength);
    appendUInt64(half.head, count);
    appendUInt64(half.head, follows);
    appendUInt64(half.head, quint64(length));
    // The journal's checksum covers all of it but its last four bytes, which are that checksum.
    const quint32 journalCrc = qFromLittleEndian<quint32>(journal.heads.constData() + journal.heads.size() - 4);
    const quint32 wholeJournalCrc = checksum(journalCrc, journal.heads.constData() + journal.heads.size() - 4, 4);
    const quint32 crc = Crc32::combine(checksum(0, half.head.constData(), half.head.size()), wholeJournalCrc, length);
    appendUInt32(half.trailer, crc);
    half.pieces.push_back({half.head.constData(), half.head.size()});
    half.pieces.insert(half.pieces.end(), journal.pieces.begin(), journal.pieces.end());
    half.pieces.push_back({half.trailer.constData(), half.trailer.size()});
    half.size = kHalfHeadBytes + length + 4;
    return half;
}

// Reads the folder's halves: the journal of the whole half with the larger count among those that
// follow the synced journal `follows`, in `journal`. False when there is none (no file, a damaged
// head, torn or older halves).
bool newestHalf(const QString& folder, quint64 follows, QByteArray* journal)
{
    QFile file(QDir(folder).filePath(AtomicFileSet::deferredJournalFileName()));
    if (!file.open(QIODevice::ReadOnly) || file.size() > 3 * kMaxJournalBytes) return false;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < kHalvesHeadBytes || std::memcmp(bytes.constData(), kHalvesMagic, kMagicLength) != 0 ||
        qFromLittleEndian<quint32>(bytes.constData() + 16) != checksum(0, bytes.constData(), 16))
        return false;
    const quint64 stride = qFromLittleEndian<quint64>(bytes.constData() + 8);
    if (stride > quint64(kMaxJournalBytes)) return false;
    quint64 best = 0;
    bool found = false;
    for (int half = 0; half < 2; ++half) {
        const qint64 at = halfOffset(qint64(stride), half);
        if (bytes.size() - at < kHalfHeadBytes + 4) continue;
        const char* head = bytes.constData() + at;
        if (std::memcmp(head, kHalfMagic, kMagicLength) != 0) continue;
        const quint64 count = qFromLittleEndian<quint64>(head + 8);
        const quint64 length = qFromLittleEndian<quint64>(head + 24);
        if (length > quint64(bytes.size() - at - kHalfHeadBytes - 4) || (half == 0 && qint64(length) + kHalfHeadBytes + 4 > qint64(stride)))
            continue;
        const quint32 crc = qFromLittleEndian<quint32>(head + kHalfHeadBytes + length);
        if (crc != checksum(0, head, kHalfHeadBytes + qint64(length))) continue;
        if (qFromLittleEndian<quint64>(head + 16) != follows || (found && count <= best)) continue;
        best = count;
        found = true;
        *journal = bytes.mid(at + kHalfHeadBytes, qsizetype(length));
    }
    return found;
}

// Writes the first `size` bytes of a half (or none, when a test stops before): a stop meanwhile.
bool writeHalfForTest(int fd, const Half& half, qint64 at, qint64 size)
{
    int code = 0;
    writePieces(fd, half.pieces, off_t(at), size, &code);
    return false;
}

std::atomic<qint64> g_halfCutAt{-1};

// Writes a deferred set's journal into the folder's halves. False with why, the set before whole.
bool writeDeferred(const QString& folder, const Journal& journal, QString* why)
{
    std::lock_guard lock(g_halvesLock);
    int code = 0;
    const qint64 failAfter = AtomicFileWriter::failAfterBytesForTesting();
    const bool inPlace = halvesStillInPlace(folder);
    if (!inPlace) forgetHalves();
    const quint64 follows = inPlace ? g_halves.follows : syncedJournalTag(folder);
    const quint64 count = g_halves.count + 1;
    const Half half = makeHalf(journal, count, follows);
    if (inPlace && half.size <= g_halves.stride) {
        const int target = g_halves.newest == 0 ? 1 : 0;
        const qint64 at = halfOffset(g_halves.stride, target);
        if (stopsAt(0)) {
            *why = QStringLiteral("stopped for a test before the journal's half is written");
            return false;
        }
        if (const qint64 cut = g_halfCutAt.load(); cut >= 0) {
            writeHalfForTest(g_halves.fd, half, at, qMin(cut, half.size));
            forgetHalves();
            *why = QStringLiteral("stopped for a test after %1 bytes of the journal's half").arg(cut);
            return false;
        }
        const qint64 allowed = failAfter >= 0 ? qMin(half.size, failAfter) : half.size;
        const off_t written = writePieces(g_halves.fd, half.pieces, off_t(at), allowed, &code);
        if (code == 0 && written < half.size) code = ENOSPC;
        if (code != 0) {
            forgetHalves();
            *why = QStringLiteral("cannot write %1: %2").arg(QDir(folder).filePath(AtomicFileSet::deferredJournalFileName()), systemError(code));
            return false;
        }
        g_halves.newest = target;
        g_halves.count = count;
        return true;
    }
    // A new file, the head and the first half, put in place whole.
    qint64 stride = qMax(kSmallestStride, 2 * half.size);
    stride = (stride + kStrideStep - 1) / kStrideStep * kStrideStep;
    const QByteArray head = halvesHead(stride);
    std::vector<Piece> pieces{{head.constData(), head.size()}};
    pieces.insert(pieces.end(), half.pieces.begin(), half.pieces.end());
    const QByteArray temporary = nativePath(folder, AtomicFileSet::journalTemporaryFileName());
    if (!writeFile(temporary, pieces, false, failAfter, &code)) {
        // The folder itself may be missing: a new slot, or one removed under a running game.
        if (code != ENOENT || !QDir().mkpath(folder) || !writeFile(temporary, pieces, false, failAfter, &code)) {
            *why = QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(temporary), systemError(code));
            return false;
        }
    }
    if (stopsAt(0) || g_halfCutAt.load() >= 0) {
        *why = QStringLiteral("stopped for a test before the journal's rename");
        return false;
    }
    const QByteArray path = nativePath(folder, AtomicFileSet::deferredJournalFileName());
    if (::rename(temporary.constData(), path.constData()) != 0) {
        code = errno;
        ::unlink(temporary.constData());
        *why = QStringLiteral("cannot rename %1: %2").arg(QFile::decodeName(temporary), systemError(code));
        return false;
    }
    // Kept open for the sets that follow; one that cannot be is made anew by the next.
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0) {
        g_halves = {folder, fd, info.st_dev, info.st_ino, stride, 0, count, follows};
    } else if (fd >= 0) {
        ::close(fd);
    }
    return true;
}

// A synced or journaled set, once its journal is in place, clears the halves: the sets in them are
// older than it (and it holds their files). `follows`: the synced journal the folder keeps after
// the set, for the sets that follow.
void clearHalves(const QString& folder, quint64 follows)
{
    std::lock_guard lock(g_halvesLock);
    static const char kCleared[kMagicLength] = {};
    if (halvesStillInPlace(folder)) {
        ::pwrite(g_halves.fd, kCleared, kMagicLength, off_t(halfOffset(g_halves.stride, 0)));
        ::pwrite(g_halves.fd, kCleared, kMagicLength, off_t(halfOffset(g_halves.stride, 1)));
        g_halves.newest = -1;
        g_halves.follows = follows;
        return;
    }
    forgetHalves();
    const QByteArray path = nativePath(folder, AtomicFileSet::deferredJournalFileName());
    const int fd = ::open(path.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    char head[kHalvesHeadBytes];
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_nlink == 1 && ::pread(fd, head, sizeof head, 0) == qsizetype(sizeof head) &&
        std::memcmp(head, kHalvesMagic, kMagicLength) == 0 && qFromLittleEndian<quint32>(head + 16) == checksum(0, head, 16)) {
        const qint64 stride = qint64(qFromLittleEndian<quint64>(head + 8));
        if (stride > 0 && stride <= kMaxJournalBytes) {
            ::pwrite(fd, kCleared, kMagicLength, off_t(halfOffset(stride, 0)));
            ::pwrite(fd, kCleared, kMagicLength, off_t(halfOffset(stride, 1)));
            g_halves = {folder, fd, info.st_dev, info.st_ino, stride, -1, 0, follows};
            return;
        }
    }
    // Not a file of halves as this class writes them: it goes.
    ::close(fd);
    ::unlink(path.constData());
}

}  // namespace AtomicFileSetDetail


void AtomicFileSet::setStopAtStepForTesting(int step) { AtomicFileSetDetail::g_stopAtStep = step; }

void AtomicFileSet::setCutDeferredHalfForTesting(qint64 bytes) { AtomicFileSetDetail::g_halfCutAt = bytes; }

bool AtomicFileSet::isPlainName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')) || name.toUtf8().size() > AtomicFileSetDetail::kMaxNameBytes) return false;
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

void AtomicFileSet::add(const QString& fileName, QByteArray bytes, std::optional<quint32> checksum)
{
    addToEnd(fileName, -1, std::move(bytes));
    if (checksum) m_files.back().checksum = checksum;
}

void AtomicFileSet::addToEnd(const QString& fileName, qint64 keeps, QByteArray bytes, QByteArray whole)
{
    // Whole bytes are only ever taken as what the file holds after the set: any others go.
    if (keeps < 0 || whole.size() != keeps + bytes.size() || QByteArrayView(whole).sliced(keeps) != QByteArrayView(bytes)) whole.clear();
    for (File& file : m_files) {
        if (file.name == fileName) {
            file.bytes = std::move(bytes);
            file.keeps = keeps;
            file.checksum.reset();
            file.whole = std::move(whole);
            return;
        }
    }
    m_files.append({fileName, std::move(bytes), keeps, std::nullopt, std::move(whole)});
}

bool AtomicFileSet::commit(QString* error, Durability durability)
{
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        // What the folder's halves follow is read again from the folder by the next set.
        AtomicFileSetDetail::forgetHalvesOf(m_folder);
        return false;
    };
    for (const File& file : m_files)
        if (!isPlainName(file.name)) return fail(QStringLiteral("\"%1\" is not a plain file name").arg(file.name));
    if (m_files.isEmpty()) return true;
    int code = 0;
    // A file to add to must hold what it keeps: else the set is refused before it is written. One
    // that holds just that and has nothing added is left as it is.
    QList<bool> asItIs(m_files.size(), false);
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        const File& file = m_files[i];
        if (file.keeps < 0) continue;
        const qint64 size = AtomicFileSetDetail::plainFileSize(AtomicFileSetDetail::nativePath(m_folder, file.name), &code);
        if (size < 0)
            return fail(QStringLiteral("cannot add to %1: %2").arg(QDir(m_folder).filePath(file.name), AtomicFileSetDetail::systemError(code)));
        if (size < file.keeps)
            return fail(QStringLiteral("cannot add to %1: it holds %2 bytes, not the %3 it was written with")
                            .arg(QDir(m_folder).filePath(file.name)).arg(size).arg(file.keeps));
        asItIs[i] = file.bytes.isEmpty() && size == file.keeps;
    }

    const QByteArray temporary = AtomicFileSetDetail::nativePath(m_folder, journalTemporaryFileName());
    const bool synced = durability != Durability::Deferred;  // the journal, at least
    const bool journaled = durability == Durability::Journaled;
    // A journal that stays as the synced one holds each file whole: the bytes a file added to
    // keeps were written by a set that did not sync them.
    QList<File> held;
    if (journaled) {
        held = m_files;
        for (File& file : held) {
            if (file.keeps < 0) continue;
            // The whole bytes its maker gave, else the kept ones read back and the new ones after.
            QByteArray whole = file.whole;
            if (whole.isNull()) {
                if (!AtomicFileSetDetail::readFirst(AtomicFileSetDetail::nativePath(m_folder, file.name), file.keeps, &whole, &code))
                    return fail(QStringLiteral("cannot read %1: %2").arg(QDir(m_folder).filePath(file.name), AtomicFileSetDetail::systemError(code)));
                whole.append(file.bytes);
            }
            file = {file.name, std::move(whole), -1, std::nullopt, {}};
        }
    }
    const AtomicFileSetDetail::Journal journal = AtomicFileSetDetail::encodeJournal(journaled ? held : m_files);
    // A deferred set is written once its journal's half is: the files wait for a synced set or
    // for recover().
    if (!synced) {
        QString why;
        return AtomicFileSetDetail::writeDeferred(m_folder, journal, &why) || fail(why);
    }
    const qint64 failAfter = AtomicFileWriter::failAfterBytesForTesting();
    if (!AtomicFileSetDetail::writeFile(temporary, journal.pieces, synced, failAfter, &code)) {
        // The folder itself may be missing: a new slot, or one removed under a running game.
        if (code != ENOENT || !QDir().mkpath(m_folder) || !AtomicFileSetDetail::writeFile(temporary, journal.pieces, synced, failAfter, &code))
            return fail(QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(temporary), AtomicFileSetDetail::systemError(code)));
    }
    if (AtomicFileSetDetail::stopsAt(0)) return fail(QStringLiteral("stopped for a test before the journal's rename"));
    // A journal in place (of an older release's deferred set) goes to the temporary name, for the
    // next set to write over: this set holds all of it.
    bool exchanged = false;
    if (!AtomicFileSetDetail::putInPlace(temporary, AtomicFileSetDetail::nativePath(m_folder, journalFileName()), &code, &exchanged)) {
        ::unlink(temporary.constData());
        return fail(QStringLiteral("cannot rename %1: %2").arg(QFile::decodeName(temporary), AtomicFileSetDetail::systemError(code)));
    }
    // With no journal before it, the temporary name is free now: the spare journal a synced set
    // kept takes it, for the next set to write into.
    const QByteArray spare = AtomicFileSetDetail::nativePath(m_folder, journalSpareFileName());
    if (!exchanged) ::rename(spare.constData(), temporary.constData());
    // This set holds every file of the deferred sets before it: their halves are cleared.
    AtomicFileSetDetail::clearHalves(m_folder, journaled ? AtomicFileSetDetail::journalTag(journal) : AtomicFileSetDetail::kFollowsNoJournal);

    // The synced journal of a set before this one goes once this set is done: its files that this
    // set does not write are synced now, as they are.
    const QByteArray syncedPath = AtomicFileSetDetail::nativePath(m_folder, syncedJournalFileName());
    const std::optional<QStringList> syncedBefore = AtomicFileSetDetail::namesInJournal(syncedPath);
    const bool replacesSyncedJournal = syncedBefore.has_value();
    for (const QString& name : syncedBefore.value_or(QStringList())) {
        const bool written = std::any_of(m_files.cbegin(), m_files.cend(), [&](const File& mine) { return mine.name == name; });
        if (!written && isPlainName(name) && !AtomicFileSetDetail::syncFile(AtomicFileSetDetail::nativePath(m_folder, name), &code))
            return fail(QStringLiteral("cannot sync %1: %2").arg(QDir(m_folder).filePath(name), AtomicFileSetDetail::systemError(code)));
    }

    // The set is written: from here on a failure leaves it for recover() to complete.
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        const File& file = m_files[i];
        const QByteArray target = AtomicFileSetDetail::nativePath(m_folder, file.name);
        if (file.keeps >= 0) {
            if (AtomicFileSetDetail::stopsAt(int(i) + 1)) return fail(QStringLiteral("stopped for a test before adding to %1").arg(file.name));
            if (asItIs[i]) continue;
            if (!AtomicFileSetDetail::writeAfter(target, file.keeps, file.bytes, &code, !journaled))
                return fail(QStringLiteral("cannot add to %1: %2").arg(QFile::decodeName(target), AtomicFileSetDetail::systemError(code)));
            continue;
        }
        // The bytes reach the disk before the file takes its place: an exchange of names, unlike a
        // rename over a file, does not make the file system flush them first, and the journal that
        // could write them again goes once the set is done.
        const QByteArray fileTemporary = AtomicFileSetDetail::nativePath(m_folder, temporaryFileName(file.name));
        // The very bytes of a file this set already put in place (a kept save beside the snapshot)
        // are that file under a second name: its bytes are on the disk already. (The first name's
        // next set finds the file linked and writes a new one, so the second keeps these bytes.)
        bool linked = false;
        for (qsizetype j = 0; j < i && !linked; ++j) {
            const File& placed = m_files[j];
            if (placed.keeps >= 0 || placed.bytes.size() != file.bytes.size() || placed.bytes != file.bytes) continue;
            linked = AtomicFileSetDetail::linkAs(AtomicFileSetDetail::nativePath(m_folder, placed.name), fileTemporary, &code);
        }
        if (!linked && !AtomicFileSetDetail::writeFile(fileTemporary, file.bytes, !journaled, -1, &code))
            return fail(QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(fileTemporary), AtomicFileSetDetail::systemError(code)));
        if (AtomicFileSetDetail::stopsAt(int(i) + 1)) return fail(QStringLiteral("stopped for a test before replacing %1").arg(file.name));
        if (!AtomicFileSetDetail::putInPlace(fileTemporary, target, &code)) {
            ::unlink(fileTemporary.constData());
            return fail(QStringLiteral("cannot replace %1: %2").arg(QFile::decodeName(target), AtomicFileSetDetail::systemError(code)));
        }
    }
    if (AtomicFileSetDetail::stopsAt(int(m_files.size()) + 1)) return fail(QStringLiteral("stopped for a test after the last file"));
    const QByteArray done = AtomicFileSetDetail::nativePath(m_folder, journalFileName());
    if (journaled) {
        // The synced journal before goes first (its files are on the disk, those of this set are
        // in this journal), then this one takes its name. The one before is kept as the spare
        // where that name is free.
        if (replacesSyncedJournal &&
            ::renameat2(AT_FDCWD, syncedPath.constData(), AT_FDCWD, spare.constData(), RENAME_NOREPLACE) != 0)
            ::unlink(syncedPath.constData());
        if (AtomicFileSetDetail::stopsAt(int(m_files.size()) + 2)) return fail(QStringLiteral("stopped for a test before the synced journal's rename"));
        if (::rename(done.constData(), syncedPath.constData()) != 0) {
            code = errno;
            return fail(QStringLiteral("cannot rename %1: %2").arg(QFile::decodeName(done), AtomicFileSetDetail::systemError(code)));
        }
        return true;
    }
    // Every file of the set is on the disk: a synced journal before it is no longer needed, and
    // goes before this one.
    if (replacesSyncedJournal) ::unlink(syncedPath.constData());
    // The set is done: its journal goes back to the temporary name, where the next set's journal
    // is written over it. Where a deferred journal this set replaced holds that name, the journal
    // is kept as the spare, so that the deferred sets that follow make no new file.
    const auto keep = [&] {
        if (::renameat2(AT_FDCWD, done.constData(), AT_FDCWD, temporary.constData(), RENAME_NOREPLACE) == 0) return true;
        if (errno == EEXIST) return ::rename(done.constData(), spare.constData()) == 0;
        return ::rename(done.constData(), temporary.constData()) == 0;
    };
    if (!keep()) ::unlink(done.constData());
    return true;
}

AtomicFileSet::Recovery AtomicFileSet::recover(const QString& folder, const std::function<bool(const QString&)>& mayWrite,
                                               QString* error, const WholeFileCheck& isWhole)
{
    const auto give = [&](Recovery outcome, const QString& why) {
        if (error) *error = why;
        return outcome;
    };
    ::unlink(AtomicFileSetDetail::nativePath(folder, journalTemporaryFileName()).constData());
    ::unlink(AtomicFileSetDetail::nativePath(folder, journalSpareFileName()).constData());
    const QString suffix = temporaryFileName(QString());
    for (const QString& name : QDir(folder).entryList({QLatin1Char('*') + suffix}, QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString of = name.chopped(suffix.size());
        if (isPlainName(of) && mayWrite(of)) ::unlink(AtomicFileSetDetail::nativePath(folder, name).constData());
    }
    // The synced journal first, then the deferred set that followed it (a power loss may have
    // damaged that one, never the synced one), then a set interrupted after them, which holds
    // every file of the deferred one. Each is read and checked whole before it writes a file; the
    // journals go once every file is on the disk, the synced one first (the halves that follow it
    // are never applied without it, and their files are written by then).
    AtomicFileSetDetail::forgetHalvesOf(folder);
    const quint64 follows = AtomicFileSetDetail::syncedJournalTag(folder);
    bool completed = false;
    QStringList applied;
    const auto removeApplied = [&] {
        for (const QString& name : applied) ::unlink(AtomicFileSetDetail::nativePath(folder, name).constData());
    };
    const auto unreadable = [&](const QString& why) {
        removeApplied();
        return give(Recovery::Unreadable, why);
    };
    for (const QString& journalName : {syncedJournalFileName(), deferredJournalFileName(), journalFileName()}) {
        QList<File> files;
        QString why;
        if (journalName == deferredJournalFileName()) {
            // A torn half or one older than the synced journal is no set: the half before it, or
            // none, is applied.
            QByteArray journal;
            const bool exists = QFileInfo::exists(QDir(folder).filePath(journalName));
            if (exists) applied.append(journalName);
            if (!exists || !AtomicFileSetDetail::newestHalf(folder, follows, &journal)) continue;
            applied.removeLast();
            QString reason;
            if (!AtomicFileSetDetail::decodeJournal(journal, &files, &reason))
                return unreadable(QStringLiteral("%1: %2").arg(QDir(folder).filePath(journalName), reason));
        } else if (!AtomicFileSetDetail::readJournal(folder, journalName, &files, &why)) {
            if (why.isEmpty()) continue;
            return unreadable(why);
        }
        for (const File& file : files) {
            if (!mayWrite(file.name))
                return unreadable( QStringLiteral("%1 names a file it may not write: \"%2\"")
                                                       .arg(QDir(folder).filePath(journalName), file.name));
            QString damage;
            if (isWhole && !isWhole(file, &damage))
                return unreadable( QStringLiteral("%1 holds a damaged %2: %3")
                                                       .arg(QDir(folder).filePath(journalName), file.name, damage));
        }
        for (const File& file : files) {
            const QByteArray target = AtomicFileSetDetail::nativePath(folder, file.name);
            int code = 0;
            if (file.keeps >= 0) {
                const qint64 size = AtomicFileSetDetail::plainFileSize(target, &code);
                if (size < file.keeps)
                    return give(Recovery::Failed, QStringLiteral("cannot add to %1: it holds %2 bytes, not the %3 it keeps")
                                                      .arg(QFile::decodeName(target)).arg(qMax<qint64>(size, 0)).arg(file.keeps));
                if (size == file.keeps + file.bytes.size()) {
                    QFile current(QFile::decodeName(target));
                    // Already added to, perhaps by a set that did not sync it: synced as it is.
                    if (current.open(QIODevice::ReadOnly) && current.seek(file.keeps) && current.read(file.bytes.size()) == file.bytes) {
                        if (!AtomicFileSetDetail::syncFile(target, &code))
                            return give(Recovery::Failed, QStringLiteral("cannot sync %1: %2").arg(QFile::decodeName(target), AtomicFileSetDetail::systemError(code)));
                        continue;
                    }
                }
                if (!AtomicFileSetDetail::writeAfter(target, file.keeps, file.bytes, &code))
                    return give(Recovery::Failed, QStringLiteral("cannot add to %1: %2").arg(QFile::decodeName(target), AtomicFileSetDetail::systemError(code)));
                completed = true;
                continue;
            }
            const QByteArray fileTemporary = AtomicFileSetDetail::nativePath(folder, temporaryFileName(file.name));
            ::unlink(fileTemporary.constData());
            QFile current(QDir(folder).filePath(file.name));
            if (current.open(QIODevice::ReadOnly) && current.size() == file.bytes.size() && current.readAll() == file.bytes) {
                // The journal's bytes, perhaps from a set that did not sync them: synced as they are.
                current.close();
                if (!AtomicFileSetDetail::syncFile(target, &code))
                    return give(Recovery::Failed, QStringLiteral("cannot sync %1: %2").arg(current.fileName(), AtomicFileSetDetail::systemError(code)));
                continue;
            }
            current.close();
            // Synced before its rename: the journal, which goes next, may never have been.
            if (!AtomicFileSetDetail::writeFile(fileTemporary, file.bytes, true, -1, &code))
                return give(Recovery::Failed,
                            QStringLiteral("cannot write %1: %2").arg(QFile::decodeName(fileTemporary), AtomicFileSetDetail::systemError(code)));
            if (::rename(fileTemporary.constData(), target.constData()) != 0) {
                code = errno;
                ::unlink(fileTemporary.constData());
                return give(Recovery::Failed, QStringLiteral("cannot replace %1: %2").arg(current.fileName(), AtomicFileSetDetail::systemError(code)));
            }
            completed = true;
        }
        applied.append(journalName);
    }
    removeApplied();
    return completed ? Recovery::Completed : Recovery::Whole;
}

bool AtomicFileSet::settle(const QString& folder, QString* error)
{
    const QByteArray journal = AtomicFileSetDetail::nativePath(folder, syncedJournalFileName());
    const std::optional<QStringList> names = AtomicFileSetDetail::namesInJournal(journal);
    if (!names) return true;
    // A deferred set that follows the synced journal is applied after it by recover(): the synced
    // journal stays for it (a synced set replaces both).
    QByteArray waiting;
    if (AtomicFileSetDetail::newestHalf(folder, AtomicFileSetDetail::syncedJournalTag(folder), &waiting)) return true;
    for (const QString& name : *names) {
        int code = 0;
        if (isPlainName(name) && !AtomicFileSetDetail::syncFile(AtomicFileSetDetail::nativePath(folder, name), &code)) {
            if (error) *error = QStringLiteral("cannot sync %1: %2").arg(QDir(folder).filePath(name), AtomicFileSetDetail::systemError(code));
            return false;
        }
    }
    ::unlink(journal.constData());
    return true;
}

QStringList AtomicFileSet::filesOfLastSet(const QString& folder)
{
    QList<File> files;
    QString why;
    QStringList names;
    QByteArray deferred;
    if (AtomicFileSetDetail::readJournal(folder, journalFileName(), &files, &why) ||
        (AtomicFileSetDetail::newestHalf(folder, AtomicFileSetDetail::syncedJournalTag(folder), &deferred) &&
         AtomicFileSetDetail::decodeJournal(deferred, &files, &why)))
        for (const File& file : files) names.append(file.name);
    return names;
}
