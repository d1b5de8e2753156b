// Sets of files replaced as one unit: a stop at every step of a commit leaves a folder that
// recover() turns into the old set or the new one, whole; a commit after the first makes no new
// file; a full disk changes nothing; a damaged or hostile journal writes nothing; a link where a
// temporary file goes is never followed.
#include "platform/AtomicFile.h"
#include "platform/AtomicFileSet.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFileSetTesting {

const QStringList kSetNames = {QStringLiteral("game.vh"), QStringLiteral("game.txt"), QStringLiteral("info.plist")};

bool AnySetName(const QString& name) { return kSetNames.contains(name); }

// The folder's files, hidden ones included, sorted.
QStringList FilesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return names;
}

// The three files as a set of one generation writes them.
QMap<QString, QByteArray> Generation(const QByteArray& tag)
{
    return {{kSetNames[0], "stream " + tag + QByteArray(5000, 's')},
            {kSetNames[1], "saga " + tag},
            {kSetNames[2], "<plist>" + tag + "</plist>"}};
}

bool Commit(const QString& folder, const QMap<QString, QByteArray>& files, QString* error = nullptr)
{
    AtomicFileSet set(folder);
    for (const QString& name : kSetNames) set.add(name, files.value(name));
    return set.commit(error);
}

QMap<QString, QByteArray> Contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : kSetNames) files.insert(name, ReadFileBytes(QDir(folder).filePath(name)));
    return files;
}

// zlib's CRC-32, as a journal ends with it.
quint32 zlibCrc32(const QByteArray& bytes)
{
    quint32 table[256];
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    quint32 sum = 0xFFFFFFFFu;
    for (char byte : bytes) sum = table[(sum ^ quint8(byte)) & 0xFF] ^ (sum >> 8);
    return sum ^ 0xFFFFFFFFu;
}

// The deferred sets' journal as it lies in its file: the head's stride, and each half's count, the
// synced journal it follows, its journal and whether its checksum holds.
struct DeferredHalf {
    qint64 at = 0;
    quint64 count = 0;
    quint64 follows = 0;
    QByteArray journal;
    bool whole = false;
};

QString DeferredJournalPath(const QString& folder) { return QDir(folder).filePath(AtomicFileSet::deferredJournalFileName()); }

qint64 StrideOf(const QByteArray& file) { return qint64(qFromLittleEndian<quint64>(file.constData() + 8)); }

DeferredHalf HalfOf(const QByteArray& file, int half)
{
    DeferredHalf found;
    found.at = 32 + (half == 0 ? 0 : StrideOf(file));
    if (file.size() < found.at + 36) return found;
    const char* head = file.constData() + found.at;
    found.count = qFromLittleEndian<quint64>(head + 8);
    found.follows = qFromLittleEndian<quint64>(head + 16);
    const qint64 length = qint64(qFromLittleEndian<quint64>(head + 24));
    if (file.size() < found.at + 36 + length) return found;
    found.journal = file.mid(found.at + 32, length);
    found.whole = QByteArray(head, 8) == "VhHalf01" &&
                  zlibCrc32(file.mid(found.at, 32 + length)) == qFromLittleEndian<quint32>(head + 32 + length);
    return found;
}

// The journal of the folder's last deferred set: the whole half with the larger count.
QByteArray DeferredJournal(const QString& folder)
{
    const QByteArray file = ReadFileBytes(DeferredJournalPath(folder));
    const DeferredHalf first = HalfOf(file, 0);
    const DeferredHalf second = HalfOf(file, 1);
    if (first.whole && (!second.whole || first.count > second.count)) return first.journal;
    return second.whole ? second.journal : QByteArray();
}

// Gives a half of the file a new count and synced journal to follow, its checksum made to hold.
void RewriteHalf(QByteArray& file, int half, quint64 count, quint64 follows)
{
    const DeferredHalf found = HalfOf(file, half);
    const quint64 countLittle = qToLittleEndian(count);
    const quint64 followsLittle = qToLittleEndian(follows);
    file.replace(found.at + 8, 8, reinterpret_cast<const char*>(&countLittle), 8);
    file.replace(found.at + 16, 8, reinterpret_cast<const char*>(&followsLittle), 8);
    const quint32 crc = qToLittleEndian(zlibCrc32(file.mid(found.at, 32 + found.journal.size())));
    file.replace(found.at + 32 + found.journal.size(), 4, reinterpret_cast<const char*>(&crc), 4);
}

class AtomicFileSetTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AtomicFileSet::setStopAtStepForTesting(-1);
        AtomicFileSet::setCutDeferredHalfForTesting(-1);
        AtomicFileWriter::setFailAfterBytesForTesting(-1);
    }
    QString folder() const { return m_dir.path(); }
    QTemporaryDir m_dir;
};


// What stays beside the files once a commit is done is the previous set's bytes under the
// temporary names, which the next commit writes over: no commit after the first makes a file.
TEST_F(AtomicFileSetTest, ACommitReplacesEveryFileAndMakesNoNewFileAfterTheFirst)
{
    ASSERT_TRUE(Commit(folder(), Generation("one")));
    ASSERT_TRUE(Commit(folder(), Generation("two")));
    EXPECT_EQ(Contents(folder()), Generation("two"));
    QStringList expected = kSetNames;
    for (const QString& name : kSetNames) {
        expected.append(AtomicFileSet::temporaryFileName(name));
        EXPECT_EQ(ReadFileBytes(QDir(folder()).filePath(AtomicFileSet::temporaryFileName(name))), Generation("one")[name]);
    }
    expected.append(AtomicFileSet::journalTemporaryFileName());
    expected.sort();
    EXPECT_EQ(FilesIn(folder()), expected) << "no journal stays";

    const auto inodes = [this] {
        QList<quint64> numbers;
        for (const QString& name : FilesIn(folder())) {
            struct stat info {};
            EXPECT_EQ(::lstat(QFile::encodeName(QDir(folder()).filePath(name)).constData(), &info), 0) << name.toStdString();
            numbers.append(quint64(info.st_ino));
        }
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    const QList<quint64> before = inodes();
    ASSERT_TRUE(Commit(folder(), Generation("three")));
    EXPECT_EQ(Contents(folder()), Generation("three"));
    EXPECT_EQ(inodes(), before) << "the commit wrote into the files it found";

    QString error;
    EXPECT_EQ(AtomicFileSet::recover(folder(), AnySetName, &error), AtomicFileSet::Recovery::Whole) << error.toStdString();
    expected = kSetNames;
    expected.sort();
    EXPECT_EQ(FilesIn(folder()), expected) << "recover() removes the temporary files";
    EXPECT_EQ(Contents(folder()), Generation("three"));
}

// A headless game's rhythm: deferred sets, then a synced one that replaces the last, again and
// again. Once the folder holds its spares, a round writes every file into one the folder had:
// each file the round started with is held open, so a file made anew could never have its number.
TEST_F(AtomicFileSetTest, DeferredSetsAndTheSyncedOnesBetweenThemMakeNoNewFile)
{
    const auto deferred = [&](const QByteArray& tag) {
        AtomicFileSet set(folder());
        for (const QString& name : kSetNames) set.add(name, Generation(tag)[name]);
        QString error;
        EXPECT_TRUE(set.commit(&error, AtomicFileSet::Durability::Deferred)) << error.toStdString();
    };
    const auto round = [&](const QByteArray& tag) {
        deferred(tag + " first");
        deferred(tag + " second");
        deferred(tag + " third");
        QString error;
        EXPECT_TRUE(Commit(folder(), Generation(tag), &error)) << error.toStdString();
        EXPECT_EQ(Contents(folder()), Generation(tag));
    };
    round("one");
    round("two");

    struct Held {
        QString name;
        int fd;
        quint64 inode;
    };
    QList<Held> held;
    for (const QString& name : FilesIn(folder())) {
        const int fd = ::open(QFile::encodeName(QDir(folder()).filePath(name)).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << name.toStdString();
        struct stat info {};
        ASSERT_EQ(::fstat(fd, &info), 0);
        held.append({name, fd, quint64(info.st_ino)});
    }
    round("three");
    QList<quint64> before;
    for (const Held& file : held) before.append(file.inode);
    QList<quint64> after;
    for (const QString& name : FilesIn(folder())) {
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(QDir(folder()).filePath(name)).constData(), &info), 0) << name.toStdString();
        after.append(quint64(info.st_ino));
        EXPECT_TRUE(std::any_of(held.cbegin(), held.cend(), [&](const Held& file) { return file.inode == quint64(info.st_ino); }))
            << name.toStdString() << " is a file made in the round";
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "the round ends with the files it began with";
    for (const Held& file : held) ::close(file.fd);

    QString error;
    EXPECT_EQ(AtomicFileSet::recover(folder(), AnySetName, &error), AtomicFileSet::Recovery::Whole) << error.toStdString();
    QStringList names = kSetNames;
    names.sort();
    EXPECT_EQ(FilesIn(folder()), names) << "recover() removes the journals kept for the next sets";
    EXPECT_EQ(Contents(folder()), Generation("three"));
}

TEST_F(AtomicFileSetTest, AStopAtAnyStepRecoversAsTheOldSetOrTheNewOneWhole)
{
    // Step 0 is before the journal's rename; steps 1 to 3 between the files' renames; step 4
    // after the last rename, before the journal goes.
    for (int step = 0; step <= 4; ++step) {
        SCOPED_TRACE(step);
        QTemporaryDir dir;
        ASSERT_TRUE(Commit(dir.path(), Generation("old")));
        AtomicFileSet::setStopAtStepForTesting(step);
        QString error;
        EXPECT_FALSE(Commit(dir.path(), Generation("new"), &error));
        AtomicFileSet::setStopAtStepForTesting(-1);
        EXPECT_TRUE(error.contains(QStringLiteral("stopped for a test"))) << error.toStdString();
        if (step >= 1) {
            EXPECT_EQ(AtomicFileSet::filesOfLastSet(dir.path()), kSetNames) << "the journal holds the new set";
        }

        const AtomicFileSet::Recovery recovered = AtomicFileSet::recover(dir.path(), AnySetName, &error);
        if (step == 0) {
            EXPECT_EQ(recovered, AtomicFileSet::Recovery::Whole);
            EXPECT_EQ(Contents(dir.path()), Generation("old"));
        } else {
            EXPECT_EQ(recovered, step <= 3 ? AtomicFileSet::Recovery::Completed : AtomicFileSet::Recovery::Whole);
            EXPECT_EQ(Contents(dir.path()), Generation("new"));
        }
        QStringList expected = kSetNames;
        expected.sort();
        EXPECT_EQ(FilesIn(dir.path()), expected) << "the journal and every temporary file are gone";
    }
}

// A kept save beside the snapshot: a second name for the bytes of a file of the same set.
const QString kKeptName = QStringLiteral("kept.vh");

bool KeptOrSetName(const QString& name) { return name == kKeptName || AnySetName(name); }

// The set of one generation with the stream under the kept name too.
bool CommitWithKept(const QString& folder, const QByteArray& tag, QString* error = nullptr)
{
    AtomicFileSet set(folder);
    for (const QString& name : kSetNames) set.add(name, Generation(tag)[name]);
    set.add(kKeptName, Generation(tag)[kSetNames[0]]);
    return set.commit(error);
}

quint64 InodeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return quint64(info.st_ino);
}

// The kept name is the stream's file under a second name, written once; the sets that replace the
// stream afterwards, deferred or synced, reach the linked file as their spare and must leave it,
// and so the kept save, as it was.
TEST_F(AtomicFileSetTest, TheSameBytesUnderASecondNameAreOneFileThatLaterSetsLeaveAsItWas)
{
    const QDir dir(folder());
    QString error;
    ASSERT_TRUE(Commit(folder(), Generation("before")));
    ASSERT_TRUE(CommitWithKept(folder(), "kept", &error)) << error.toStdString();
    const QByteArray kept = Generation("kept")[kSetNames[0]];
    EXPECT_EQ(ReadFileBytes(dir.filePath(kKeptName)), kept);
    EXPECT_EQ(InodeOf(dir.filePath(kKeptName)), InodeOf(dir.filePath(kSetNames[0]))) << "the same bytes were written twice";

    for (const QByteArray& tag : {QByteArray("one"), QByteArray("two"), QByteArray("three")}) {
        SCOPED_TRACE(tag.constData());
        AtomicFileSet deferred(folder());
        for (const QString& name : kSetNames) deferred.add(name, Generation(tag + " deferred")[name]);
        ASSERT_TRUE(deferred.commit(&error, AtomicFileSet::Durability::Deferred)) << error.toStdString();
        ASSERT_TRUE(Commit(folder(), Generation(tag), &error)) << error.toStdString();
        EXPECT_EQ(Contents(folder()), Generation(tag));
        EXPECT_EQ(ReadFileBytes(dir.filePath(kKeptName)), kept) << "a later set wrote into the kept save";
    }
    EXPECT_EQ(AtomicFileSet::recover(folder(), KeptOrSetName, &error), AtomicFileSet::Recovery::Whole) << error.toStdString();
    EXPECT_EQ(ReadFileBytes(dir.filePath(kKeptName)), kept);
    EXPECT_EQ(Contents(folder()), Generation("three"));
}

// A chronicle written whole beside its kept copy (the first kept save of a game) is one file under
// two names; what later sets add to the chronicle, synced or completed by recover(), goes to the
// chronicle only.
TEST_F(AtomicFileSetTest, AFileAddedToLeavesItsKeptCopyUnderASecondNameAsItWas)
{
    const QString saga = kSetNames[1];
    const QByteArray first = "the first year\n";
    for (const bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "synced" : "deferred, then recovered");
        QTemporaryDir dir;
        const QString sagaPath = QDir(dir.path()).filePath(saga);
        const QString keptPath = QDir(dir.path()).filePath(kKeptName);
        AtomicFileSet whole(dir.path());
        whole.add(saga, first);
        whole.add(kKeptName, first);
        QString error;
        ASSERT_TRUE(whole.commit(&error)) << error.toStdString();
        ASSERT_EQ(InodeOf(sagaPath), InodeOf(keptPath)) << "the same bytes were written twice";

        QByteArray expected = first;
        for (const QByteArray& more : {QByteArray("the second year\n"), QByteArray("the third year\n")}) {
            AtomicFileSet added(dir.path());
            added.addToEnd(saga, expected.size(), more);
            expected += more;
            ASSERT_TRUE(added.commit(&error, synced ? AtomicFileSet::Durability::Synced : AtomicFileSet::Durability::Deferred))
                << error.toStdString();
            if (!synced) {
                EXPECT_EQ(AtomicFileSet::recover(dir.path(), KeptOrSetName, &error), AtomicFileSet::Recovery::Completed)
                    << error.toStdString();
            }
            EXPECT_EQ(ReadFileBytes(sagaPath), expected);
            EXPECT_EQ(ReadFileBytes(keptPath), first) << "the addition reached the kept copy";
        }
    }
}

// Step 0 is before the journal's rename; steps 1 to 4 between the files' renames (the kept name
// last, its link made); step 5 after the last rename, before the journal goes.
TEST_F(AtomicFileSetTest, AStopAtAnyStepOfASetWithASecondNameRecoversAsTheOldSetOrTheNewOneWhole)
{
    for (int step = 0; step <= 5; ++step) {
        SCOPED_TRACE(step);
        QTemporaryDir dir;
        ASSERT_TRUE(CommitWithKept(dir.path(), "old"));
        AtomicFileSet::setStopAtStepForTesting(step);
        QString error;
        EXPECT_FALSE(CommitWithKept(dir.path(), "new", &error));
        AtomicFileSet::setStopAtStepForTesting(-1);
        EXPECT_TRUE(error.contains(QStringLiteral("stopped for a test"))) << error.toStdString();
        AtomicFileSet::recover(dir.path(), KeptOrSetName, &error);
        const QByteArray tag = step == 0 ? "old" : "new";
        EXPECT_EQ(Contents(dir.path()), Generation(tag));
        EXPECT_EQ(ReadFileBytes(QDir(dir.path()).filePath(kKeptName)), Generation(tag)[kSetNames[0]]);
        ASSERT_TRUE(Commit(dir.path(), Generation("after"), &error)) << error.toStdString();
        EXPECT_EQ(ReadFileBytes(QDir(dir.path()).filePath(kKeptName)), Generation(tag)[kSetNames[0]]) << "the next set changed the kept save";
    }
}

TEST_F(AtomicFileSetTest, AFullDiskChangesNoFileAndLeavesNoHalfWrittenOne)
{
    ASSERT_TRUE(Commit(folder(), Generation("older")));
    ASSERT_TRUE(Commit(folder(), Generation("old")));
    // The half-written journal goes; every other file stays as it was.
    QStringList before = FilesIn(folder());
    before.removeOne(AtomicFileSet::journalTemporaryFileName());
    for (qint64 room : {qint64(0), qint64(10), qint64(3000)}) {
        SCOPED_TRACE(room);
        AtomicFileWriter::setFailAfterBytesForTesting(room);
        QString error;
        EXPECT_FALSE(Commit(folder(), Generation("new"), &error));
        AtomicFileWriter::setFailAfterBytesForTesting(-1);
        EXPECT_TRUE(error.contains(QStringLiteral("No space left on device"))) << error.toStdString();
        EXPECT_EQ(Contents(folder()), Generation("old"));
        EXPECT_EQ(FilesIn(folder()), before);
    }
}

TEST_F(AtomicFileSetTest, AMissingFolderIsMadeForTheSet)
{
    const QString inner = QDir(folder()).filePath(QStringLiteral("slot/inner"));
    ASSERT_TRUE(Commit(inner, Generation("one")));
    EXPECT_EQ(Contents(inner), Generation("one"));
}

TEST_F(AtomicFileSetTest, ADamagedOrForeignJournalWritesNothing)
{
    ASSERT_TRUE(Commit(folder(), Generation("old")));
    AtomicFileSet::setStopAtStepForTesting(1);
    ASSERT_FALSE(Commit(folder(), Generation("new")));
    AtomicFileSet::setStopAtStepForTesting(-1);
    const QString journalPath = QDir(folder()).filePath(AtomicFileSet::journalFileName());
    const QByteArray journal = ReadFileBytes(journalPath);
    ASSERT_FALSE(journal.isEmpty());

    QByteArray flipped = journal;
    flipped[journal.size() / 2] = char(flipped[journal.size() / 2] ^ 0x20);
    QByteArray renamed = journal;
    const qsizetype at = renamed.indexOf("game.txt");
    ASSERT_GE(at, 0);
    renamed.replace(at, 8, "../x.txt");
    struct Case {
        const char* what;
        QByteArray bytes;
        std::function<bool(const QString&)> mayWrite;
        const char* why;
    } cases[] = {
        {"truncated", journal.left(journal.size() - 7), AnySetName, "checksum"},
        {"a flipped bit", flipped, AnySetName, "checksum"},
        {"not a journal", QByteArray("hello, world"), AnySetName, "not a journal"},
        {"empty", QByteArray(), AnySetName, "not a journal"},
        // The checksum of a hostile journal may well be right: the names are checked too.
        {"a name leaving the folder", renamed, AnySetName, "checksum"},
        {"a name its owner does not write", journal, [](const QString& name) { return name != kSetNames[1]; },
         "may not write: \"game.txt\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(journalPath, c.bytes);
        const QMap<QString, QByteArray> before = Contents(folder());
        QString error;
        EXPECT_EQ(AtomicFileSet::recover(folder(), c.mayWrite, &error), AtomicFileSet::Recovery::Unreadable);
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.why))) << error.toStdString();
        EXPECT_EQ(Contents(folder()), before);
        EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("../x.txt"))));
        EXPECT_TRUE(QFileInfo::exists(journalPath)) << "an unreadable journal is kept for a person to look at";
    }
}

TEST_F(AtomicFileSetTest, AHostileNameWithARightChecksumIsRefused)
{
    // A journal built with a name that leaves the folder, its checksum made right.
    AtomicFileSet set(folder());
    set.add(QStringLiteral("game.txt"), "saga");
    ASSERT_TRUE(set.commit());
    AtomicFileSet::setStopAtStepForTesting(1);
    AtomicFileSet again(folder());
    again.add(QStringLiteral("abcdefgh"), "evil");
    ASSERT_FALSE(again.commit());
    AtomicFileSet::setStopAtStepForTesting(-1);
    const QString journalPath = QDir(folder()).filePath(AtomicFileSet::journalFileName());
    QByteArray journal = ReadFileBytes(journalPath);
    const qsizetype at = journal.indexOf("abcdefgh");
    ASSERT_GE(at, 0);
    journal.replace(at, 8, "../x.txt");
    journal.chop(4);
    // zlib's CRC-32 of the changed bytes, as the journal keeps it.
    quint32 table[256];
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    quint32 sum = 0xFFFFFFFFu;
    for (char byte : journal) sum = table[(sum ^ quint8(byte)) & 0xFF] ^ (sum >> 8);
    sum ^= 0xFFFFFFFFu;
    for (int i = 0; i < 4; ++i) journal.append(char((sum >> (8 * i)) & 0xFF));
    WriteFileBytes(journalPath, journal);

    QString error;
    EXPECT_EQ(AtomicFileSet::recover(folder(), [](const QString&) { return true; }, &error),
              AtomicFileSet::Recovery::Unreadable);
    EXPECT_TRUE(error.contains(QStringLiteral("no plain name"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("../x.txt"))));
}

TEST_F(AtomicFileSetTest, ALinkWhereATemporaryFileGoesIsNeverFollowed)
{
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    WriteFileBytes(victim, "keep me");
    for (const QString& name : {AtomicFileSet::journalTemporaryFileName(), AtomicFileSet::temporaryFileName(kSetNames[0])})
        ASSERT_TRUE(QFile::link(victim, QDir(folder()).filePath(name)));
    // A file linked from elsewhere under a temporary name is not written into either.
    const QString linked = outside.filePath(QStringLiteral("linked"));
    WriteFileBytes(linked, "keep me too");
    ASSERT_EQ(::link(QFile::encodeName(linked).constData(),
                     QFile::encodeName(QDir(folder()).filePath(AtomicFileSet::temporaryFileName(kSetNames[1]))).constData()), 0);
    ASSERT_TRUE(Commit(folder(), Generation("one")));
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("keep me"));
    EXPECT_EQ(ReadFileBytes(linked), QByteArray("keep me too"));
    EXPECT_EQ(Contents(folder()), Generation("one"));
    ASSERT_TRUE(Commit(folder(), Generation("two")));
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("keep me"));
    EXPECT_EQ(ReadFileBytes(linked), QByteArray("keep me too"));
    EXPECT_EQ(Contents(folder()), Generation("two"));
}

TEST_F(AtomicFileSetTest, OnlyPlainNamesBelongToASet)
{
    for (const char* name : {"", ".hidden", "a/b", "..", "a\\b"}) {
        SCOPED_TRACE(name);
        AtomicFileSet set(folder());
        set.add(QString::fromUtf8(name), "x");
        QString error;
        EXPECT_FALSE(set.commit(&error));
        EXPECT_TRUE(error.contains(QStringLiteral("is not a plain file name"))) << error.toStdString();
    }
    EXPECT_TRUE(FilesIn(folder()).isEmpty());
}

// A file that only grows is added to: the journal holds the part that follows, a stop at any
// step recovers the old file or the new one whole, and what the file kept is never rewritten.
TEST_F(AtomicFileSetTest, AFileAddedToRecoversWholeAfterAStopAtAnyStep)
{
    const QByteArray kept = "saga of the first years\n";
    const QByteArray added = "and of the next one\n";
    for (int step = 0; step <= 4; ++step) {
        SCOPED_TRACE(step);
        QTemporaryDir dir;
        QMap<QString, QByteArray> old = Generation("old");
        old[kSetNames[1]] = kept;
        ASSERT_TRUE(Commit(dir.path(), old));
        // Something beyond what the set keeps (a stop before an earlier set's journal) goes.
        QFile saga(QDir(dir.path()).filePath(kSetNames[1]));
        ASSERT_TRUE(saga.open(QIODevice::Append));
        saga.write("left over");
        saga.close();
        old[kSetNames[1]] = kept + "left over";

        AtomicFileSet set(dir.path());
        const QMap<QString, QByteArray> next = Generation("new");
        set.add(kSetNames[0], next[kSetNames[0]]);
        set.addToEnd(kSetNames[1], kept.size(), added);
        set.add(kSetNames[2], next[kSetNames[2]]);
        AtomicFileSet::setStopAtStepForTesting(step);
        QString error;
        EXPECT_FALSE(set.commit(&error));
        AtomicFileSet::setStopAtStepForTesting(-1);
        EXPECT_TRUE(error.contains(QStringLiteral("stopped for a test"))) << error.toStdString();

        EXPECT_NE(AtomicFileSet::recover(dir.path(), AnySetName, &error), AtomicFileSet::Recovery::Failed) << error.toStdString();
        QMap<QString, QByteArray> expected = next;
        expected[kSetNames[1]] = kept + added;
        EXPECT_EQ(Contents(dir.path()), step == 0 ? old : expected);
        QStringList names = kSetNames;
        names.sort();
        EXPECT_EQ(FilesIn(dir.path()), names) << "the journal and every temporary file are gone";
        // Recovering again finds everything in place.
        EXPECT_EQ(AtomicFileSet::recover(dir.path(), AnySetName, &error), AtomicFileSet::Recovery::Whole);
    }
}

// A file to add to that is missing or shorter than what the set keeps refuses the whole set
// before anything is written.
TEST_F(AtomicFileSetTest, AFileToAddToThatIsMissingOrShortRefusesTheSet)
{
    ASSERT_TRUE(Commit(folder(), Generation("old")));
    const QStringList before = FilesIn(folder());
    const qint64 size = Generation("old")[kSetNames[1]].size();
    const struct {
        const char* name;
        qint64 keeps;
        const char* why;
    } cases[] = {
        {"game.txt", size + 1, "holds 8 bytes, not the 9"},
        {"info.plist", 1000, "not the 1000 it was written with"},
        {"missing.txt", 0, "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AtomicFileSet set(folder());
        set.add(kSetNames[0], "stream new");
        set.addToEnd(QString::fromLatin1(c.name), c.keeps, "more");
        QString error;
        EXPECT_FALSE(set.commit(&error));
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.why))) << error.toStdString();
        EXPECT_EQ(Contents(folder()), Generation("old"));
        EXPECT_EQ(FilesIn(folder()), before);
    }
}

// A journal that an older release left (its files all whole, without the count of kept bytes)
// is completed as before.
TEST_F(AtomicFileSetTest, AJournalOfTheOlderLayoutIsCompleted)
{
    ASSERT_TRUE(Commit(folder(), Generation("old")));
    QByteArray journal("VhSaveSt");
    const auto number = [&journal](quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i) journal.append(char((value >> (8 * i)) & 0xFF));
    };
    const QMap<QString, QByteArray> next = Generation("new");
    number(2, 4);
    for (const QString& name : {kSetNames[0], kSetNames[1]}) {
        number(quint64(name.size()), 4);
        journal.append(name.toUtf8());
        number(quint64(next[name].size()), 8);
        journal.append(next[name]);
    }
    number(zlibCrc32(journal), 4);
    WriteFileBytes(QDir(folder()).filePath(AtomicFileSet::journalFileName()), journal);
    EXPECT_EQ(AtomicFileSet::filesOfLastSet(folder()), QStringList({kSetNames[0], kSetNames[1]}));
    QString error;
    EXPECT_EQ(AtomicFileSet::recover(folder(), AnySetName, &error), AtomicFileSet::Recovery::Completed) << error.toStdString();
    QMap<QString, QByteArray> expected = next;
    expected[kSetNames[2]] = Generation("old")[kSetNames[2]];
    EXPECT_EQ(Contents(folder()), expected);
}

// Whole files of a set with the same bytes (the very bytes, or equal ones from elsewhere) are held
// once in the journal; every file comes back from it with its own bytes, the files around the
// shared ones too, and the synced journal still names every file it holds. A journal that gives a
// file the bytes of one it does not hold whole before it writes nothing.
TEST_F(AtomicFileSetTest, TheSameBytesTwiceInASetAreHeldOnceInItsJournal)
{
    const QByteArray stream = "stream " + QByteArray(6000, 's');
    const QByteArray saga = "saga " + QByteArray(900, 'a');
    QByteArray nearly = stream;
    nearly.back() = 'x';
    // In order: a name, its bytes, and whether the journal holds them for it (not for another).
    const struct {
        QString name;
        QByteArray bytes;
        bool ownBytes;
    } files[] = {
        {QStringLiteral("first.vh"), stream, true},
        {QStringLiteral("saga.txt"), saga, true},
        {QStringLiteral("kept.vh"), stream, false},                                    // the very bytes
        {QStringLiteral("nearly.vh"), nearly, true},                                   // one byte differs
        {QStringLiteral("kept.txt"), QByteArray(saga.constData(), saga.size()), false}, // equal bytes
        {QStringLiteral("empty.txt"), QByteArray(), true},
        {QStringLiteral("info.plist"), "<plist/>", true},
    };
    const auto mayWrite = [&files](const QString& name) {
        return std::any_of(std::begin(files), std::end(files), [&](const auto& file) { return file.name == name; });
    };
    qsizetype ownBytes = 0;
    AtomicFileSet set(folder());
    for (const auto& file : files) {
        set.add(file.name, file.bytes);
        if (file.ownBytes) ownBytes += file.bytes.size();
    }
    QString error;
    ASSERT_TRUE(set.commit(&error, AtomicFileSet::Durability::Journaled)) << error.toStdString();
    const QString synced = QDir(folder()).filePath(AtomicFileSet::syncedJournalFileName());
    const QByteArray journal = ReadFileBytes(synced);
    EXPECT_LT(journal.size(), ownBytes + stream.size()) << "the shared bytes are held once";
    EXPECT_GT(journal.size(), ownBytes);

    // A power loss took every file: the synced journal writes each again.
    for (const auto& file : files) WriteFileBytes(QDir(folder()).filePath(file.name), "lost");
    ASSERT_EQ(AtomicFileSet::recover(folder(), mayWrite, &error), AtomicFileSet::Recovery::Completed) << error.toStdString();
    for (const auto& file : files) EXPECT_EQ(ReadFileBytes(QDir(folder()).filePath(file.name)), file.bytes) << file.name.toStdString();

    // The synced journal names every file, past the shared ones: the last one, a link in its
    // place (never followed), cannot be synced when the journal is settled.
    WriteFileBytes(synced, journal);
    const QString last = QDir(folder()).filePath(files[std::size(files) - 1].name);
    ASSERT_TRUE(QFile::remove(last));
    ASSERT_EQ(::symlink("first.vh", QFile::encodeName(last).constData()), 0);
    EXPECT_FALSE(AtomicFileSet::settle(folder(), &error));
    EXPECT_TRUE(error.contains(files[std::size(files) - 1].name)) << error.toStdString();
    ASSERT_TRUE(QFile::remove(synced));

    // A file given the bytes of a file after it, of itself, or of one added to: refused whole.
    const auto number = [](QByteArray& out, quint64 value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
    };
    const auto head = [&](QByteArray& out, const QByteArray& name, quint64 keeps, quint64 count) {
        number(out, quint64(name.size()), 4);
        out.append(name);
        number(out, keeps, 8);
        number(out, count, 8);
    };
    const quint64 whole = ~quint64(0);
    const quint64 sameAs = ~quint64(0) - 1;
    const struct {
        const char* what;
        quint64 firstKeeps;  // of the file before
        quint64 index;       // the file whose bytes the second has
    } refused[] = {{"a file after it", whole, 2}, {"itself", whole, 1}, {"a file added to", 0, 0}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(QDir(folder()).filePath(QStringLiteral("first.vh")), "held");
        QByteArray bad("VhSaveS3");
        number(bad, 2, 4);
        head(bad, "first.vh", c.firstKeeps, 4);
        bad.append("more");
        head(bad, "kept.vh", sameAs, c.index);
        number(bad, zlibCrc32(bad), 4);
        WriteFileBytes(QDir(folder()).filePath(AtomicFileSet::journalFileName()), bad);
        const QByteArray keptBefore = ReadFileBytes(QDir(folder()).filePath(QStringLiteral("kept.vh")));
        EXPECT_EQ(AtomicFileSet::recover(folder(), mayWrite, &error), AtomicFileSet::Recovery::Unreadable);
        EXPECT_TRUE(error.contains(QStringLiteral("kept.vh"))) << error.toStdString();
        EXPECT_EQ(ReadFileBytes(QDir(folder()).filePath(QStringLiteral("first.vh"))), QByteArray("held"));
        EXPECT_EQ(ReadFileBytes(QDir(folder()).filePath(QStringLiteral("kept.vh"))), keptBefore);
        QFile::remove(QDir(folder()).filePath(AtomicFileSet::journalFileName()));
    }
}

// A deferred set writes its journal only: the files stay as the last synced set left them, each
// deferred set's journal replaces the one before (a stop before it is in place keeps that one),
// and the files become the last deferred set's when recover() completes it or a synced set
// replaces it.
TEST_F(AtomicFileSetTest, ADeferredSetWaitsInItsJournalUntilRecoveredOrReplaced)
{
    const QByteArray kept = Generation("synced")[kSetNames[1]];
    const auto deferred = [&](const QString& folder, const QByteArray& tag, QString* error) {
        AtomicFileSet set(folder);
        const QMap<QString, QByteArray> next = Generation(tag);
        set.add(kSetNames[0], next[kSetNames[0]]);
        set.addToEnd(kSetNames[1], kept.size(), " and " + tag);
        set.add(kSetNames[2], next[kSetNames[2]]);
        return set.commit(error, AtomicFileSet::Durability::Deferred);
    };
    QMap<QString, QByteArray> second = Generation("second");
    second[kSetNames[1]] = kept + " and second";
    QStringList names = kSetNames;
    names.sort();

    for (const bool recovered : {true, false}) {
        SCOPED_TRACE(recovered ? "recovered" : "replaced by a synced set");
        QTemporaryDir dir;
        ASSERT_TRUE(Commit(dir.path(), Generation("synced")));
        QString error;
        for (const QByteArray tag : {"first", "second"}) {
            ASSERT_TRUE(deferred(dir.path(), tag, &error)) << error.toStdString();
            EXPECT_EQ(Contents(dir.path()), Generation("synced")) << "the files wait, " << tag.constData();
            EXPECT_EQ(AtomicFileSet::filesOfLastSet(dir.path()), kSetNames);
        }
        AtomicFileSet::setStopAtStepForTesting(0);
        EXPECT_FALSE(deferred(dir.path(), "third", &error));
        AtomicFileSet::setStopAtStepForTesting(-1);

        if (recovered) {
            EXPECT_EQ(AtomicFileSet::recover(dir.path(), AnySetName, &error), AtomicFileSet::Recovery::Completed) << error.toStdString();
            EXPECT_EQ(Contents(dir.path()), second);
            EXPECT_EQ(FilesIn(dir.path()), names) << "the journal and every temporary file are gone";
        } else {
            // A synced set holds every file of the deferred one it replaces.
            ASSERT_TRUE(Commit(dir.path(), Generation("synced again"), &error)) << error.toStdString();
            EXPECT_EQ(Contents(dir.path()), Generation("synced again"));
            EXPECT_TRUE(AtomicFileSet::filesOfLastSet(dir.path()).isEmpty()) << "no journal stays";
            EXPECT_EQ(AtomicFileSet::recover(dir.path(), AnySetName, &error), AtomicFileSet::Recovery::Whole) << error.toStdString();
            EXPECT_EQ(Contents(dir.path()), Generation("synced again"));
        }
    }
}

// A deferred set's journal is not synced: a power loss may leave it missing, empty, cut short or
// with bytes that were never written. Whatever it left, recover() writes no file from it and the
// folder holds the last synced set whole.
TEST_F(AtomicFileSetTest, ADeferredJournalThatAPowerLossDamagedLeavesTheLastSyncedSet)
{
    const struct {
        const char* what;
        std::function<QByteArray(const QByteArray&)> damage;  // the journal's bytes after the loss; null: no journal
        AtomicFileSet::Recovery recovery;
    } cases[] = {
        // A damaged half is as a torn one: no set, and nothing to report.
        {"gone", nullptr, AtomicFileSet::Recovery::Whole},
        {"empty", [](const QByteArray&) { return QByteArray(); }, AtomicFileSet::Recovery::Whole},
        {"cut short", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }, AtomicFileSet::Recovery::Whole},
        {"zeros", [](const QByteArray& bytes) { return QByteArray(bytes.size(), '\0'); }, AtomicFileSet::Recovery::Whole},
        {"its end never written",
         [](const QByteArray& bytes) { return bytes.left(bytes.size() - 100) + QByteArray(100, '\0'); },
         AtomicFileSet::Recovery::Whole},
        {"its head never written", [](const QByteArray& bytes) { return QByteArray(32, '\0') + bytes.mid(32); },
         AtomicFileSet::Recovery::Whole},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(Commit(dir.path(), Generation("synced")));
        AtomicFileSet set(dir.path());
        for (const QString& name : kSetNames) set.add(name, Generation("deferred")[name]);
        ASSERT_TRUE(set.commit(nullptr, AtomicFileSet::Durability::Deferred));
        const QString journal = DeferredJournalPath(dir.path());
        const QByteArray written = ReadFileBytes(journal);
        ASSERT_FALSE(written.isEmpty());
        if (c.damage) WriteFileBytes(journal, c.damage(written));
        else ASSERT_TRUE(QFile::remove(journal));

        QString error;
        EXPECT_EQ(AtomicFileSet::recover(dir.path(), AnySetName, &error), c.recovery) << error.toStdString();
        EXPECT_EQ(Contents(dir.path()), Generation("synced"));
        EXPECT_FALSE(QFileInfo::exists(journal)) << "the damaged journal goes";
    }
}

// The deferred sets of a game go into the two halves of one file in turn, written in place. A kill
// at any byte of a half leaves that half torn and the other whole: the folder recovers as the set
// before or, the half whole, as the set the kill stopped; the next set then goes on from there.
TEST_F(AtomicFileSetTest, AKillAtAnyByteOfADeferredSetsHalfRecoversAsTheSetBeforeOrItsOwn)
{
    const auto deferred = [](const QString& folder, const QByteArray& tag, QString* error) {
        AtomicFileSet set(folder);
        for (const QString& name : kSetNames) set.add(name, Generation(tag)[name]);
        return set.commit(error, AtomicFileSet::Durability::Deferred);
    };
    // The size of a half of the third set, as an uncut one writes it.
    qint64 halfSize = 0;
    {
        QTemporaryDir dir;
        QString error;
        ASSERT_TRUE(Commit(dir.path(), Generation("synced")));
        for (const QByteArray tag : {"first", "second", "third"}) ASSERT_TRUE(deferred(dir.path(), tag, &error)) << error.toStdString();
        const DeferredHalf third = HalfOf(ReadFileBytes(DeferredJournalPath(dir.path())), 0);
        ASSERT_TRUE(third.whole);
        ASSERT_EQ(third.count, 3u) << "the third set went over the first's half";
        halfSize = 32 + third.journal.size() + 4;
    }
    // The half's head (32 bytes), its journal's head and bytes, its journal's checksum, its own.
    for (const qint64 cut : {qint64(0), qint64(1), qint64(8), qint64(31), qint64(32), qint64(40), halfSize / 2, halfSize - 8,
                             halfSize - 5, halfSize - 4, halfSize - 1, halfSize}) {
        SCOPED_TRACE(cut);
        QTemporaryDir dir;
        QString error;
        ASSERT_TRUE(Commit(dir.path(), Generation("synced")));
        ASSERT_TRUE(deferred(dir.path(), "first", &error)) << error.toStdString();
        ASSERT_TRUE(deferred(dir.path(), "second", &error)) << error.toStdString();
        AtomicFileSet::setCutDeferredHalfForTesting(cut);
        EXPECT_FALSE(deferred(dir.path(), "third", &error));
        AtomicFileSet::setCutDeferredHalfForTesting(-1);
        EXPECT_TRUE(error.contains(QStringLiteral("stopped for a test"))) << error.toStdString();
        EXPECT_EQ(Contents(dir.path()), Generation("synced")) << "the files wait";

        // Each a copy of the folder as the kill left it: recovered at once, or written on.
        QTemporaryDir copy;
        for (const QString& name : FilesIn(dir.path()))
            ASSERT_TRUE(QFile::copy(QDir(dir.path()).filePath(name), QDir(copy.path()).filePath(name)));
        EXPECT_EQ(AtomicFileSet::recover(dir.path(), AnySetName, &error), AtomicFileSet::Recovery::Completed) << error.toStdString();
        EXPECT_EQ(Contents(dir.path()), Generation(cut == halfSize ? "third" : "second"));
        QStringList names = kSetNames;
        names.sort();
        EXPECT_EQ(FilesIn(dir.path()), names) << "the journals are gone";

        ASSERT_TRUE(deferred(copy.path(), "fourth", &error)) << error.toStdString();
        EXPECT_EQ(AtomicFileSet::recover(copy.path(), AnySetName, &error), AtomicFileSet::Recovery::Completed) << error.toStdString();
        EXPECT_EQ(Contents(copy.path()), Generation("fourth"));
    }

    // A full disk while a half is written: the set is refused with why, and the one before stays.
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(Commit(dir.path(), Generation("synced")));
    ASSERT_TRUE(deferred(dir.path(), "first", &error)) << error.toStdString();
    ASSERT_TRUE(deferred(dir.path(), "second", &error)) << error.toStdString();
    AtomicFileWriter::setFailAfterBytesForTesting(halfSize / 2);
    EXPECT_FALSE(deferred(dir.path(), "third", &error));
    AtomicFileWriter::setFailAfterBytesForTesting(-1);
    EXPECT_TRUE(error.contains(AtomicFileSet::deferredJournalFileName()) && error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << error.toStdString();
    EXPECT_EQ(AtomicFileSet::filesOfLastSet(dir.path()), kSetNames);
    EXPECT_EQ(AtomicFileSet::recover(dir.path(), AnySetName, &error), AtomicFileSet::Recovery::Completed) << error.toStdString();
    EXPECT_EQ(Contents(dir.path()), Generation("second"));
}

// What recover() makes of the two halves: the whole one with the larger count, of those that follow
// the folder's synced journal; a torn half, or one written before the last synced or journaled
// set (of an older game in the folder, or kept by a power loss that took the set's clearing), is
// never applied.
TEST_F(AtomicFileSetTest, TheNewerWholeHalfThatFollowsTheSyncedJournalIsTheOneApplied)
{
    const auto deferred = [](const QString& folder, const QByteArray& tag) {
        AtomicFileSet set(folder);
        for (const QString& name : kSetNames) set.add(name, Generation(tag)[name]);
        QString error;
        EXPECT_TRUE(set.commit(&error, AtomicFileSet::Durability::Deferred)) << error.toStdString();
    };
    const auto journaled = [](const QString& folder, const QByteArray& tag) {
        AtomicFileSet set(folder);
        for (const QString& name : kSetNames) set.add(name, Generation(tag)[name]);
        QString error;
        EXPECT_TRUE(set.commit(&error, AtomicFileSet::Durability::Journaled)) << error.toStdString();
    };
    const quint64 someJournal = (quint64(1) << 32) | 0x1234u;
    const struct {
        const char* what;
        std::function<void(QByteArray&)> change;  // the halves file after "first" (half 0) and "second" (half 1)
        const char* expected;
    } cases[] = {
        {"both whole, as written", [](QByteArray&) {}, "second"},
        {"the newer torn", [](QByteArray& file) { file[HalfOf(file, 1).at + 40] ^= 1; }, "first"},
        {"the older torn", [](QByteArray& file) { file[HalfOf(file, 0).at + 40] ^= 1; }, "second"},
        {"the first half's count the larger", [](QByteArray& file) { RewriteHalf(file, 0, 7, HalfOf(file, 0).follows); }, "first"},
        {"the newer follows another synced journal", [&](QByteArray& file) { RewriteHalf(file, 1, 2, someJournal); }, "first"},
        {"both follow another synced journal",
         [&](QByteArray& file) {
             RewriteHalf(file, 0, 1, someJournal);
             RewriteHalf(file, 1, 2, someJournal);
         },
         "synced"},
        {"the file's head damaged", [](QByteArray& file) { file[3] ^= 1; }, "synced"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(Commit(dir.path(), Generation("synced")));
        deferred(dir.path(), "first");
        deferred(dir.path(), "second");
        QByteArray file = ReadFileBytes(DeferredJournalPath(dir.path()));
        ASSERT_EQ(HalfOf(file, 0).count, 1u);
        ASSERT_EQ(HalfOf(file, 1).count, 2u);
        c.change(file);
        WriteFileBytes(DeferredJournalPath(dir.path()), file);
        QString error;
        const QByteArray expected = c.expected;
        EXPECT_EQ(AtomicFileSet::recover(dir.path(), AnySetName, &error),
                  expected == "synced" ? AtomicFileSet::Recovery::Whole : AtomicFileSet::Recovery::Completed)
            << error.toStdString();
        EXPECT_EQ(Contents(dir.path()), Generation(expected));
        EXPECT_FALSE(QFileInfo::exists(DeferredJournalPath(dir.path())));
    }

    // The halves of the turns before a journaled set, found beside it again (as a power loss may
    // leave them: the set's clearing never reached the disk), and then the next turn's.
    QTemporaryDir dir;
    ASSERT_TRUE(Commit(dir.path(), Generation("synced")));
    deferred(dir.path(), "first");
    deferred(dir.path(), "second");
    const QByteArray before = ReadFileBytes(DeferredJournalPath(dir.path()));
    journaled(dir.path(), "year");
    EXPECT_TRUE(AtomicFileSet::filesOfLastSet(dir.path()).isEmpty()) << "the journaled set clears the halves";
    WriteFileBytes(DeferredJournalPath(dir.path()), before);
    EXPECT_TRUE(AtomicFileSet::filesOfLastSet(dir.path()).isEmpty()) << "halves older than the synced journal are no set";
    QString error;
    EXPECT_EQ(AtomicFileSet::recover(dir.path(), AnySetName, &error), AtomicFileSet::Recovery::Whole) << error.toStdString();
    EXPECT_EQ(Contents(dir.path()), Generation("year"));

    journaled(dir.path(), "next year");
    deferred(dir.path(), "turn");
    EXPECT_EQ(AtomicFileSet::filesOfLastSet(dir.path()), kSetNames);
    EXPECT_EQ(AtomicFileSet::recover(dir.path(), AnySetName, &error), AtomicFileSet::Recovery::Completed) << error.toStdString();
    EXPECT_EQ(Contents(dir.path()), Generation("turn"));
}

// A file's checksum given with its bytes stands for them in the journal's own checksum, as do the
// bytes of a file written twice in one set: the journal is byte for byte the one written from the
// bytes alone. A wrong one leaves a journal that fails its check and writes nothing.
TEST_F(AtomicFileSetTest, AChecksumGivenWithTheBytesMakesTheSameJournalAndAWrongOneWritesNothing)
{
    const QByteArray stream = Generation("deferred")[kSetNames[0]];
    const auto journalOf = [&](const QString& folder, std::optional<quint32> checksum) {
        AtomicFileSet set(folder);
        set.add(kSetNames[0], stream, checksum);
        set.add(kSetNames[1], stream);  // the same bytes again, as a kept save beside the snapshot
        set.add(kSetNames[2], Generation("deferred")[kSetNames[2]]);
        EXPECT_TRUE(set.commit(nullptr, AtomicFileSet::Durability::Deferred));
        const QByteArray file = ReadFileBytes(DeferredJournalPath(folder));
        // The half holds the journal as it was written, checksum and all, whole or not.
        return HalfOf(file, 0).journal;
    };
    QTemporaryDir plain;
    const QByteArray fromTheBytes = journalOf(plain.path(), std::nullopt);
    ASSERT_FALSE(fromTheBytes.isEmpty());
    EXPECT_EQ(zlibCrc32(fromTheBytes.chopped(4)), qFromLittleEndian<quint32>(fromTheBytes.constData() + fromTheBytes.size() - 4));

    QTemporaryDir given;
    EXPECT_EQ(journalOf(given.path(), zlibCrc32(stream)), fromTheBytes);
    QString error;
    EXPECT_EQ(AtomicFileSet::recover(given.path(), AnySetName, &error), AtomicFileSet::Recovery::Completed) << error.toStdString();
    EXPECT_EQ(ReadFileBytes(QDir(given.path()).filePath(kSetNames[1])), stream);

    QTemporaryDir wrong;
    ASSERT_TRUE(Commit(wrong.path(), Generation("synced")));
    journalOf(wrong.path(), zlibCrc32(stream) ^ 1u);
    EXPECT_FALSE(HalfOf(ReadFileBytes(DeferredJournalPath(wrong.path())), 0).whole) << "its half fails its check";
    EXPECT_EQ(AtomicFileSet::recover(wrong.path(), AnySetName, &error), AtomicFileSet::Recovery::Whole) << error.toStdString();
    EXPECT_EQ(Contents(wrong.path()), Generation("synced"));
}


// A year as a game saves it: a journaled set (the snapshot, a kept copy under a second name, the
// saga added to), a deferred set of the next turn, then the next journaled set, which holds the
// deferred one's files and adds to the saga what followed. The saga is "saga" and what each set
// added after it.
namespace JournaledYear {

const QString kSaga = kSetNames[1];

QMap<QString, QByteArray> Stream(const QByteArray& tag)
{
    return {{kSetNames[0], "stream " + tag + QByteArray(3000, 's')}, {kSetNames[2], "<plist>" + tag + "</plist>"}};
}

// The folder after the year's journaled set and the turn's deferred one.
void WriteYearAndTurn(const QString& folder)
{
    AtomicFileSet first(folder);
    first.add(kSaga, "saga");
    ASSERT_TRUE(first.commit());
    AtomicFileSet year(folder);
    for (const auto& [name, bytes] : Stream("year").asKeyValueRange()) year.add(name, bytes);
    year.add(kKeptName, Stream("year")[kSetNames[0]]);
    year.addToEnd(kSaga, 4, "+year");
    QString error;
    ASSERT_TRUE(year.commit(&error, AtomicFileSet::Durability::Journaled)) << error.toStdString();
    AtomicFileSet turn(folder);
    for (const auto& [name, bytes] : Stream("turn").asKeyValueRange()) turn.add(name, bytes);
    turn.addToEnd(kSaga, 9, "+turn");
    ASSERT_TRUE(turn.commit(&error, AtomicFileSet::Durability::Deferred)) << error.toStdString();
}

bool CommitNextYear(const QString& folder, QString* error)
{
    AtomicFileSet next(folder);
    for (const auto& [name, bytes] : Stream("next").asKeyValueRange()) next.add(name, bytes);
    next.addToEnd(kSaga, 9, "+turn+next");
    return next.commit(error, AtomicFileSet::Durability::Journaled);
}

// The files of the game: the set's and the kept copy.
QMap<QString, QByteArray> Game(const QString& folder)
{
    QMap<QString, QByteArray> files = Contents(folder);
    files.insert(kKeptName, ReadFileBytes(QDir(folder).filePath(kKeptName)));
    return files;
}

QMap<QString, QByteArray> Expected(const QByteArray& streamTag, const QByteArray& saga)
{
    QMap<QString, QByteArray> files = Stream(streamTag);
    files.insert(kSaga, saga);
    files.insert(kKeptName, Stream("year")[kSetNames[0]]);
    return files;
}

}  // namespace JournaledYear

// The journaled set leaves its synced journal and no other; the files are the set's. A stop at
// any step of the next journaled set (0 before its journal's rename; 1 to 3 between its files;
// 4 after the last file; 5 once the synced journal before it is moved aside) recovers as the
// turn's deferred set or the next year's, whole, the kept copy of the year as it was.
TEST_F(AtomicFileSetTest, AStopAtAnyStepOfAJournaledSetRecoversAsThePreviousSetOrItsOwnWhole)
{
    using namespace JournaledYear;
    {
        QTemporaryDir dir;
        WriteYearAndTurn(dir.path());
        QString error;
        ASSERT_TRUE(CommitNextYear(dir.path(), &error)) << error.toStdString();
        EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(AtomicFileSet::syncedJournalFileName())));
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(AtomicFileSet::journalFileName())));
        EXPECT_EQ(Game(dir.path()), Expected("next", "saga+year+turn+next"));
        EXPECT_EQ(AtomicFileSet::recover(dir.path(), KeptOrSetName, &error), AtomicFileSet::Recovery::Whole) << error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(AtomicFileSet::syncedJournalFileName())))
            << "the synced journal goes once its files are synced";
    }
    for (int step = 0; step <= 5; ++step) {
        SCOPED_TRACE(step);
        QTemporaryDir dir;
        WriteYearAndTurn(dir.path());
        AtomicFileSet::setStopAtStepForTesting(step);
        QString error;
        EXPECT_FALSE(CommitNextYear(dir.path(), &error));
        AtomicFileSet::setStopAtStepForTesting(-1);
        EXPECT_TRUE(error.contains(QStringLiteral("stopped for a test"))) << error.toStdString();

        const AtomicFileSet::Recovery recovered = AtomicFileSet::recover(dir.path(), KeptOrSetName, &error);
        // Up to the last file, the synced journal before writes its files back first; once it is
        // moved aside, every file is as the set wrote it.
        EXPECT_EQ(recovered, step <= 4 ? AtomicFileSet::Recovery::Completed : AtomicFileSet::Recovery::Whole) << error.toStdString();
        EXPECT_EQ(Game(dir.path()), step == 0 ? Expected("turn", "saga+year+turn") : Expected("next", "saga+year+turn+next"));
        QStringList expected = kSetNames;
        expected.append(kKeptName);
        expected.sort();
        EXPECT_EQ(FilesIn(dir.path()), expected) << "the journals and every temporary file are gone";
    }
}

// A journaled set's files are not synced: a power loss may leave any of them empty or with bytes
// never written, and the deferred journal after them damaged or gone. The synced journal writes
// the year's files again, the kept copy and the saga's kept bytes too; a whole deferred journal
// then writes the turn's.
TEST_F(AtomicFileSetTest, FilesOfAJournaledSetThatAPowerLossTookAreWrittenAgainFromItsJournal)
{
    using namespace JournaledYear;
    const struct {
        const char* what;
        std::function<QByteArray(const QByteArray&)> file;     // a file's bytes after the loss
        std::function<QByteArray(const QByteArray&)> journal;  // the deferred journal's; null: as written
        AtomicFileSet::Recovery recovery;
        bool turn;  // the turn's set is whole after it
    } cases[] = {
        {"files emptied, the turn's journal whole", [](const QByteArray&) { return QByteArray(); }, nullptr,
         AtomicFileSet::Recovery::Completed, true},
        {"files zeroed, the turn's journal cut short", [](const QByteArray& bytes) { return QByteArray(bytes.size(), '\0'); },
         [](const QByteArray& bytes) { return bytes.left(bytes.size() / 2); }, AtomicFileSet::Recovery::Completed, false},
        {"files cut short, the turn's journal empty", [](const QByteArray& bytes) { return bytes.left(bytes.size() / 3); },
         [](const QByteArray&) { return QByteArray(); }, AtomicFileSet::Recovery::Completed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        WriteYearAndTurn(dir.path());
        for (const QString& name : Expected("year", {}).keys()) {
            const QString path = QDir(dir.path()).filePath(name);
            const QByteArray bytes = ReadFileBytes(path);
            ASSERT_TRUE(QFile::remove(path));  // the kept copy is a second name of the stream: apart now
            WriteFileBytes(path, c.file(bytes));
        }
        const QString journal = DeferredJournalPath(dir.path());
        if (c.journal) WriteFileBytes(journal, c.journal(ReadFileBytes(journal)));

        QString error;
        EXPECT_EQ(AtomicFileSet::recover(dir.path(), KeptOrSetName, &error), c.recovery) << error.toStdString();
        EXPECT_EQ(Game(dir.path()), c.turn ? Expected("turn", "saga+year+turn") : Expected("year", "saga+year"));
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(AtomicFileSet::syncedJournalFileName())));
    }
}

// A journaled set holds each file added to whole: from the whole bytes its maker gives when they
// are the bytes the file keeps followed by the new ones, else from the file read back. Here the
// file's kept bytes on the disk differ from the maker's ("saga" against "SAGA"), so that the
// journal shows which it took: once a power loss took the file, recover() writes the journal's.
TEST_F(AtomicFileSetTest, AJournaledSetHoldsAFileAddedToWholeFromItsMakersBytesOrTheFileReadBack)
{
    const QString saga = kSetNames[1];
    const struct {
        const char* what;
        QByteArray whole;
        QByteArray recovered;
    } cases[] = {
        {"the whole bytes given", "SAGA+more", "SAGA+more"},
        {"none given", QByteArray(), "saga+more"},
        {"bytes of another length", "SAGA+more!", "saga+more"},
        {"bytes that end otherwise", "SAGA+mora", "saga+more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(saga);
        AtomicFileSet first(dir.path());
        first.add(saga, "saga");
        ASSERT_TRUE(first.commit());
        AtomicFileSet set(dir.path());
        set.addToEnd(saga, 4, "+more", c.whole);
        QString error;
        ASSERT_TRUE(set.commit(&error, AtomicFileSet::Durability::Journaled)) << error.toStdString();
        EXPECT_EQ(ReadFileBytes(path), QByteArray("saga+more")) << "the file keeps its own bytes and is added to";
        WriteFileBytes(path, QByteArray());
        EXPECT_EQ(AtomicFileSet::recover(dir.path(), KeptOrSetName, &error), AtomicFileSet::Recovery::Completed) << error.toStdString();
        EXPECT_EQ(ReadFileBytes(path), c.recovered);
    }
}

}  // namespace AtomicFileSetTesting
