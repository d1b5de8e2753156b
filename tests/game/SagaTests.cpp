// The saga's text file: appending and breaks, the year headers, loading with the year index
// (years numbered by their headers' digits), reading a year, otherworld pieces, the shareable
// copy and the saga screen's table; a game's saga named by its calendar.
#include "GameTestSupport.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/AtomicFile.h"
#include "game/Saga.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sagas are built by append and appendBreak, closed with finishEntry, and judged by their exact
// bytes, by one year's text or by the rows of their table. In the file each year opens with a
// four-digit header counted from 0; on reading, that header is replaced by the year's name, so
// with the base year 1200 passed here 0001 reads as 1201. The loading tests write such files by
// hand, whole or damaged, and check both what is accepted and that a refusal keeps the old text.
// The last tests take the names of years from a calendar, first a fixed one and then a running
// game's.
Saga makeSaga(int style = 0)
{
    return Saga(QStringLiteral("Galdric"), 1200, style);
}

// The console messages written while alive.
class ConsoleCapture {
public:
    // Qt has one message handler for the whole process, so the earlier one is kept and put back by
    // the destructor.
    ConsoleCapture() { m_previous = qInstallMessageHandler(&ConsoleCapture::record); }
    ~ConsoleCapture() { qInstallMessageHandler(m_previous); }
    // The handler is a plain function without an object, so the list is static. It outlives each
    // capture: a test clears it first and can read it after the capture has ended.
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) { messages().append(message); }
    QtMessageHandler m_previous = nullptr;
};

}  // namespace

TEST(Saga, FirstEntriesWriteTheHeadersOfYearZeroAndOne)
{
    Saga saga(QStringLiteral("Galdric"), 1200, 0);
    saga.append(QStringLiteral("The clan gathered."), 0);
    saga.finishEntry();
    EXPECT_EQ(saga.fileContents(), QByteArray("0000\nThe clan gathered."));
    saga.append(QStringLiteral("A hard winter."), 1);
    saga.finishEntry();
    EXPECT_EQ(saga.fileContents(), QByteArray("0000\nThe clan gathered.\n\n0001\nA hard winter."));
    EXPECT_EQ(saga.lastYear(), 1);
    // yearStart is the byte offset of the year's header: 5 bytes for the first header line, 18 of
    // text and 2 line ends make 25.
    EXPECT_EQ(saga.yearStart(1), 25);
    // The blank line before the next header belongs to neither year's text.
    EXPECT_EQ(saga.sagaForYear(0), QStringLiteral("1200\nThe clan gathered."));
    EXPECT_EQ(saga.sagaForYear(1), QStringLiteral("1201\nA hard winter."));
}

// Two texts are joined by one space unless the first ends in one, and a break leaves exactly one
// blank line, however many are asked for or if a line end is already there. For a first entry in
// year 2 the header of year 0 comes first, then the usual break, which gives three line ends in a
// row; the skipped year 1 gets no header.
TEST(Saga, SpacesAndBreaksBetweenEntries)
{
    struct Case {
        const char* name;
        std::function<void(Saga&)> steps;
        const char* file;
    } cases[] = {
        {"two sentences", [](Saga& s) { s.append("One.", 0); s.append("Two.", 0); }, "0000\nOne. Two."},
        {"break between", [](Saga& s) { s.append("One.", 0); s.appendBreak(); s.append("Two.", 0); }, "0000\nOne.\n\nTwo."},
        {"break after break", [](Saga& s) { s.append("One.", 0); s.appendBreak(); s.appendBreak(); s.append("Two.", 0); },
         "0000\nOne.\n\nTwo."},
        {"break after a line end", [](Saga& s) { s.append("One.\n", 0); s.appendBreak(); s.append("Two.", 0); },
         "0000\nOne.\n\nTwo."},
        {"text ending in a space", [](Saga& s) { s.append("One. ", 0); s.append("Two.", 0); }, "0000\nOne. Two."},
        {"break at the very start adds nothing", [](Saga& s) { s.appendBreak(); s.append("One.", 0); }, "0000\nOne."},
        {"break after new-year text writes the header once",
         [](Saga& s) { s.append("One.", 0); s.finishEntry(); s.append("Two.", 3); s.appendBreak(); },
         "0000\nOne.\n\n0003\nTwo.\n\n"},
        {"a first entry of a later year still opens with year 0", [](Saga& s) { s.append("Late.", 2); },
         "0000\n\n\n0002\nLate."},
        {"a first entry without a year", [](Saga& s) { s.append("Loose.", Saga::kNoYear); }, "0000\nLoose."},
        {"an earlier year joins the last one written",
         [](Saga& s) { s.append("A.", 0); s.append("B.", 2); s.append("C.", 1); }, "0000\nA.\n\n0002\nB. C."},
    };
    for (const Case& c : cases) {
        Saga saga = Saga(QStringLiteral("Galdric"), 1200, 0);
        c.steps(saga);
        // One case has already finished an entry itself, and the trailing break of that case must
        // survive this call.
        saga.finishEntry();
        EXPECT_EQ(saga.fileContents(), QByteArray(c.file)) << c.name;
    }
}

TEST(Saga, YearsOutsideTheIndexAreRefusedAndNothingIsWritten)
{
    Saga saga = makeSaga();
    saga.append(QStringLiteral("Start."), 0);
    // The index holds years 0 to 499, so 500 is the first refused at the upper end.
    saga.append(QStringLiteral("Too far."), 500);
    saga.append(QStringLiteral("Negative."), -3);
    saga.finishEntry();
    EXPECT_EQ(saga.fileContents(), QByteArray("0000\nStart."));
    EXPECT_EQ(saga.lastYear(), 0);
    EXPECT_EQ(saga.sagaForYear(500), QString());
    EXPECT_EQ(saga.sagaForYear(-1), QString());
    // An accepted append after the refusals shows that they left the saga usable; 1200 + 499 gives
    // 1699.
    saga.append(QStringLiteral("Last."), 499);
    saga.finishEntry();
    EXPECT_EQ(saga.sagaForYear(499), QStringLiteral("1699\nLast."));
}

// A game kept going past the index appends to a year beyond it every turn: the console hears
// of it once, and nothing of those years is written.
TEST(Saga, AYearPastTheIndexIsReportedOnceAndItsTextDropped)
{
    Saga saga = makeSaga();
    saga.append(QStringLiteral("Last."), 499);
    ConsoleCapture::messages().clear();
    {
        const ConsoleCapture console;
        // Twenty years of eleven turns make 220 refused appends, and the one message expected
        // names 500, the first of them.
        for (int year = 500; year < 520; ++year)
            for (int turn = 0; turn < 11; ++turn) saga.append(QStringLiteral("Later."), year);
    }
    saga.finishEntry();
    // Filtering by the phrase keeps unrelated Qt messages from failing the test.
    EXPECT_EQ(ConsoleCapture::messages().filter(QStringLiteral("too large")),
              QStringList{QStringLiteral("append:year: 500 too large")});
    EXPECT_FALSE(saga.fileContents().contains("Later.")) << saga.fileContents().toStdString();
    EXPECT_EQ(saga.lastYear(), 499);
}

TEST(Saga, AYearWithoutTextStaysEmpty)
{
    Saga saga = makeSaga();
    saga.append(QStringLiteral("Zero."), 0);
    saga.append(QStringLiteral("One."), 1);
    saga.append(QStringLiteral("Three."), 3);
    saga.finishEntry();
    EXPECT_FALSE(saga.hasYear(2));
    EXPECT_EQ(saga.sagaForYear(2), QString());
    // With year 2 missing, the text of year 1 has to end at the header of year 3, the next one
    // present.
    EXPECT_EQ(saga.sagaForYear(1), QStringLiteral("1201\nOne."));
    EXPECT_EQ(saga.sagaForYear(3), QStringLiteral("1203\nThree."));
    EXPECT_EQ(saga.lastYear(), 3);
}

TEST(Saga, LoadingIndexesYearsByTheirHeaders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("saga.txt");
    // The second 1234 has a line of its own but follows no blank line and lies beyond year 499, so
    // it stays in the text of year 3.
    WriteFileBytes(path, "0000\nLore.\n\n0001\nFirst.\n\n0003\nThird, and 1234 is no header.\n1234\nStill three.");
    Saga saga = makeSaga();
    ASSERT_TRUE(saga.loadFromURL(path));
    EXPECT_EQ(saga.lastYear(), 3);
    EXPECT_EQ(saga.sagaForYear(0), QStringLiteral("1200\nLore."));
    EXPECT_EQ(saga.sagaForYear(1), QStringLiteral("1201\nFirst."));
    EXPECT_EQ(saga.sagaForYear(2), QString());
    EXPECT_EQ(saga.sagaForYear(3), QStringLiteral("1203\nThird, and 1234 is no header.\n1234\nStill three."));
    // These flags must describe the end of the loaded text, since the next append goes by it:
    // "More." below is set off by one space.
    EXPECT_FALSE(saga.breakWasLast());
    EXPECT_FALSE(saga.spaceWasLast());

    // Appending goes on after the loaded text, in the loaded year or a new one.
    saga.append(QStringLiteral("More."), 3);
    saga.append(QStringLiteral("Four."), 4);
    saga.finishEntry();
    EXPECT_EQ(saga.sagaForYear(3), QStringLiteral("1203\nThird, and 1234 is no header.\n1234\nStill three. More."));
    EXPECT_EQ(saga.sagaForYear(4), QStringLiteral("1204\nFour."));
}

TEST(Saga, SaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    Saga saga = makeSaga();
    saga.append(QStringLiteral("Zero."), 0);
    saga.appendBreak();
    // Letters of two bytes in UTF-8 make byte offsets differ from character counts, and the
    // asterisks must reach the file unchanged.
    saga.append(QStringLiteral("Ünïcode *dream* text."), 2);
    ASSERT_TRUE(saga.saveToURL(dir.filePath("copy.txt")));
    Saga other = makeSaga();
    ASSERT_TRUE(other.loadFromURL(dir.filePath("copy.txt")));
    EXPECT_EQ(other.fileContents(), saga.fileContents());
    for (int year = 0; year <= 2; ++year) EXPECT_EQ(other.sagaForYear(year), saga.sagaForYear(year)) << year;

    // The second way out writes through a writer the caller owns, so the file is compared after
    // the caller's commit.
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(dir.filePath("written.txt")));
    ASSERT_TRUE(saga.writeTo(writer));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(ReadFileBytes(dir.filePath("written.txt")), saga.fileContents());
}

// A save takes the saga's bytes, its size and each year's text from what the saga wrote, not
// from its working file: after any steps they must be what the file holds.
TEST(Saga, WhatASaveTakesIsWhatTheWorkingFileHolds)
{
    QTemporaryDir dir;
    const QString longer = dir.filePath("longer.txt");
    const QString shorter = dir.filePath("shorter.txt");
    const QString empty = dir.filePath("empty.txt");
    {
        Saga source = makeSaga();
        source.append(QStringLiteral("A long first year of many words."), 0);
        source.append(QStringLiteral("Then a second."), 1);
        source.append(QStringLiteral("And a third year, longer than the rest of them."), 2);
        ASSERT_TRUE(source.saveToURL(longer));
        Saga small = makeSaga();
        small.append(QStringLiteral("Short."), 0);
        ASSERT_TRUE(small.saveToURL(shorter));
    }
    // An empty file is accepted as a saga when the size given for it is 0, as one case below does.
    WriteFileBytes(empty, QByteArray());
    struct Case {
        const char* name;
        std::function<void(Saga&)> steps;
    };
    const Case cases[] = {
        {"appended over years", [](Saga& saga) {
             saga.append(QStringLiteral("Zero."), 0);
             saga.finishEntry();
             saga.append(QStringLiteral("Ünïcode text."), 1);
             saga.appendBreak();
             saga.append(QStringLiteral("More."), 3);
         }},
        {"loaded, then added to", [&](Saga& saga) {
             ASSERT_TRUE(saga.loadFromURL(longer));
             saga.append(QStringLiteral("Year four."), 4);
         }},
        {"a shorter saga loaded over a longer text", [&](Saga& saga) {
             // If the working file were not shortened by the load, the tail of this longer text
             // would remain behind the loaded one.
             saga.append(QStringLiteral("Text that the load replaces, longer than the file it loads."), 0);
             saga.finishEntry();
             ASSERT_TRUE(saga.loadFromURL(shorter));
             saga.append(QStringLiteral("After."), 1);
         }},
        {"a new saga loaded over text", [&](Saga& saga) {
             saga.append(QStringLiteral("Gone."), 0);
             saga.finishEntry();
             ASSERT_TRUE(saga.loadFromURL(empty, nullptr, 0));
             saga.append(QStringLiteral("Anew."), 0);
         }},
        {"a load cut back to the size saved", [&](Saga& saga) {
             // The limit of 40 falls inside the file: 5 bytes of header line, 32 of text and 2
             // line ends make 39, so the fortieth is the first digit of the header 0001.
             ASSERT_TRUE(saga.loadFromURL(longer, nullptr, 40));
             saga.append(QStringLiteral("Later."), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Saga saga = makeSaga();
        c.steps(saga);
        // Taken before the flush, so that it cannot lean on the flush having brought the working
        // file up to date.
        const QByteArray taken = saga.finishedContentsFrom(0);
        saga.flush();
        const QByteArray file = ReadFileBytes(saga.url());
        // An empty file would make the offset size - 1 below negative.
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(taken, file);
        EXPECT_EQ(saga.byteSize(), file.size());
        // The offsets cover the second byte, the middle, the last byte, the exact end and a point
        // past it; for the last two, mid gives an empty array and the saga must do the same.
        for (const qint64 offset : {qint64(1), qint64(file.size() / 2), qint64(file.size() - 1), qint64(file.size()), qint64(file.size() + 3)})
            EXPECT_EQ(saga.finishedContentsFrom(offset), file.mid(offset)) << offset;
        // A fresh load builds its year index from the headers, so this compares the index kept
        // while appending with one made from the file. Year 4 is the highest any case writes.
        Saga reread = makeSaga();
        ASSERT_TRUE(reread.loadFromURL(saga.url()));
        for (int year = 0; year <= 4; ++year) EXPECT_EQ(saga.sagaForYear(year), reread.sagaForYear(year)) << year;
    }
}

TEST(Saga, ACopyWithAByteOrderMarkOrCrlfLineEndsReadsAsThePlainFile)
{
    const QByteArray plain = "0000\nLore.\n\n0001\nFirst line.\nSecond line.";
    QByteArray crlf = plain;
    crlf.replace("\n", "\r\n");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"byte-order mark", "\xEF\xBB\xBF" + plain}, {"CRLF", crlf}, {"both", "\xEF\xBB\xBF" + crlf}};
    QTemporaryDir dir;
    for (const auto& c : cases) {
        WriteFileBytes(dir.filePath("saga.txt"), c.bytes);
        Saga saga = makeSaga();
        ASSERT_TRUE(saga.loadFromURL(dir.filePath("saga.txt"))) << c.what;
        // The mark and the carriage returns are gone from the contents themselves, so byte offsets
        // are those of the plain file.
        EXPECT_EQ(saga.fileContents(), plain) << c.what;
        EXPECT_EQ(saga.sagaForYear(0), QStringLiteral("1200\nLore.")) << c.what;
        EXPECT_EQ(saga.sagaForYear(1), QStringLiteral("1201\nFirst line.\nSecond line.")) << c.what;
    }
}

TEST(Saga, LoadingRefusesForeignFilesAndKeepsTheSaga)
{
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath("foreign.txt"), "Hello world\n");
    // Two bytes are too few for even one four-digit header.
    WriteFileBytes(dir.filePath("short.txt"), "00");
    // One saga goes through all three refusals, so its text must outlast each of them.
    Saga saga = makeSaga();
    saga.append(QStringLiteral("Kept."), 0);
    saga.finishEntry();
    EXPECT_FALSE(saga.loadFromURL(dir.filePath("missing.txt")));
    EXPECT_FALSE(saga.loadFromURL(dir.filePath("foreign.txt")));
    EXPECT_FALSE(saga.loadFromURL(dir.filePath("short.txt")));
    EXPECT_EQ(saga.sagaForYear(0), QStringLiteral("1200\nKept."));
}

// Each refusal says why in one reason; a file shorter than the size its save recorded lost its
// end and is refused, one as long or longer (a copy with CRLF line ends) is read.
TEST(Saga, LoadingSaysWhyAndRefusesASagaCutShort)
{
    QTemporaryDir dir;
    // These are 38 bytes. The CRLF copy has 4 more, so 42 pass the check against 38, while the cut
    // copy has 10 and is refused.
    const QByteArray whole = "0000\nThe clan came.\n\n0001\nA good year.";
    WriteFileBytes(dir.filePath("whole.txt"), whole);
    WriteFileBytes(dir.filePath("cut.txt"), whole.left(10));
    WriteFileBytes(dir.filePath("crlf.txt"), QByteArray(whole).replace("\n", "\r\n"));
    WriteFileBytes(dir.filePath("foreign.txt"), "Hello world\n");
    WriteFileBytes(dir.filePath("nothing.txt"), "");
    const struct {
        const char* file;
        // A size of -1 means that none is known; the cut file then loads, as it still opens with a
        // header.
        qint64 savedBytes;
        bool loads;
        QString why;
    } cases[] = {
        {"missing.txt", -1, false, QStringLiteral("there is no such file")},
        {"foreign.txt", -1, false, QStringLiteral("it is not a saga file")},
        {"cut.txt", whole.size(), false, QStringLiteral("it is cut short (10 of the %1 bytes saved with the game)").arg(whole.size())},
        {"cut.txt", -1, true, QString()},
        {"whole.txt", whole.size(), true, QString()},
        {"crlf.txt", whole.size(), true, QString()},
        // A saga the game saved before it wrote anything (a new one after an unreadable one was
        // set aside) reads as the empty saga it was; an empty file of unknown size does not.
        {"nothing.txt", 0, true, QString()},
        {"nothing.txt", -1, false, QStringLiteral("it is not a saga file")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Saga saga = makeSaga();
        saga.append(QStringLiteral("Kept."), 0);
        saga.finishEntry();
        QString why;
        EXPECT_EQ(saga.loadFromURL(dir.filePath(QString::fromLatin1(c.file)), &why, c.savedBytes), c.loads);
        EXPECT_EQ(why, c.why);
        if (!c.loads) { EXPECT_EQ(saga.sagaForYear(0), QStringLiteral("1200\nKept.")); }
        // For the CRLF copy this shows the size counted after the line ends are converted: 42
        // bytes on disk, 38 in the saga.
        if (c.loads && c.savedBytes >= 0) { EXPECT_EQ(saga.byteSize(), c.savedBytes); }
        if (c.loads && c.savedBytes == 0) { EXPECT_EQ(saga.lastYear(), Saga::kNoYear); }
    }
}

TEST(Saga, LoadingAHeaderOnlyFile)
{
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath("empty.txt"), "0000\n");
    Saga saga = makeSaga();
    ASSERT_TRUE(saga.loadFromURL(dir.filePath("empty.txt")));
    EXPECT_EQ(saga.lastYear(), 0);
    // Although the file ends in a line end, no flag is set: the header's own line end does not
    // count as text.
    EXPECT_FALSE(saga.breakWasLast());
    EXPECT_FALSE(saga.newlineWasLast());
    EXPECT_FALSE(saga.spaceWasLast());
    EXPECT_EQ(saga.sagaForYear(0), QStringLiteral("1200\n"));
}

TEST(Saga, LoadingIgnoresHeadersBeyondTheIndex)
{
    QTemporaryDir dir;
    // 0600 and 9999 each follow a blank line as a header would, but lie past 499. They stay as
    // text of year 498, so nothing after them is lost.
    WriteFileBytes(dir.filePath("big.txt"), "0000\nA\n\n0498\nB\n\n0600\nC\n\n9999\nD");
    Saga saga = makeSaga();
    ASSERT_TRUE(saga.loadFromURL(dir.filePath("big.txt")));
    EXPECT_EQ(saga.lastYear(), 498);
    EXPECT_EQ(saga.sagaForYear(498), QStringLiteral("1698\nB\n\n0600\nC\n\n9999\nD"));
}

TEST(Saga, OtherworldPieces)
{
    // Text without asterisks gives no value at all, rather than a list of one plain piece.
    EXPECT_FALSE(Saga::attributedTextFor(QStringLiteral("Plain text.")).has_value());
    // The asterisks are dropped from the pieces, and so is one of the two line ends after the
    // closing one: the last piece starts with a single line end.
    const auto pieces = Saga::attributedTextFor(QStringLiteral("We went *into the hero plane*\n\nand back."));
    ASSERT_TRUE(pieces.has_value());
    const QList<SagaPiece> expected{{QStringLiteral("We went "), false},
                                    {QStringLiteral("into the hero plane"), true},
                                    {QStringLiteral("\nand back."), false}};
    EXPECT_EQ(*pieces, expected);
}

TEST(Saga, ShareableCopyHasNoMarkers)
{
    Saga saga = makeSaga();
    saga.append(QStringLiteral("Zero."), 0);
    saga.append(QStringLiteral("*Dream.*"), 1);
    saga.appendBreak();
    saga.append(QStringLiteral("Awake."), 1);
    saga.append(QStringLiteral("Three."), 3);
    const QString path = saga.urlOfSharableSagaWithPrefix(QStringLiteral("The Calbrin Saga"));
    ASSERT_FALSE(path.isEmpty());
    // The file name is fixed; the prefix passed in becomes the first line of the text. Inside,
    // years are set apart by two blank lines where the working file has one, while a break within
    // a year stays at one.
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Varnhol-Saga.txt"));
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(path)),
              QStringLiteral("The Calbrin Saga\n\n1200\nZero.\n\n\n1201\nDream.\n\nAwake.\n\n\n1203\nThree."));
}

TEST(Saga, EachSagaHasItsOwnWorkingFile)
{
    Saga first = makeSaga();
    first.append(QStringLiteral("First."), 0);
    first.finishEntry();
    Saga second = makeSaga();
    EXPECT_NE(first.url(), second.url());
    EXPECT_EQ(first.sagaForYear(0), QStringLiteral("1200\nFirst."));
    const QString url = second.url();
    {
        // The end of a third saga must not take the second one's file with it.
        Saga gone = makeSaga();
        EXPECT_TRUE(QFile::exists(gone.url()));
    }
    EXPECT_TRUE(QFile::exists(url));
}

namespace {

// A fixed calendar of two reigns: ruler 1 takes office in year 1 and the other in year 6, with 9
// as the current year. Rulers are counted from 1, which matches the table's sections because
// section 0 holds year 0.
class RulerCalendar : public SagaCalendar {
public:
    QString nameOfYear(int year) const override { return year == 9 ? QStringLiteral("Finale") : QStringLiteral("Y%1").arg(year); }
    int currentYear() const override { return 9; }
    int rulerCount() const override { return 2; }
    int yearRulerGainedOffice(int ruler) const override { return ruler == 1 ? 1 : 6; }
    QString nameOfRulerInYear(int year) const override { return year < 6 ? QStringLiteral("Arvid") : QStringLiteral("Brenna"); }
    QString sagaImageForSection(int section, int row) const override { return section == 2 && row == 0 ? QStringLiteral("ChaosSaga") : QString(); }
};

}  // namespace

TEST(Saga, TableOfPlainYears)
{
    Saga saga = makeSaga();
    EXPECT_EQ(saga.numberOfRowsInSection(0), 0);
    saga.append(QStringLiteral("A."), 0);
    saga.append(QStringLiteral("B."), 2);
    EXPECT_EQ(saga.numberOfSections(), 1);
    // Rows run from year 0 to the last one written, so the empty year 1 has its row too and row 2
    // is 1202.
    EXPECT_EQ(saga.numberOfRowsInSection(0), 3);
    EXPECT_EQ(saga.cellForRow(0, 2).text, QStringLiteral("1202"));
    EXPECT_EQ(saga.titleForHeaderInSection(0), QString());
}

TEST(Saga, TableByRulers)
{
    // The saga is handed a pointer to the calendar, so the calendar is declared first and outlives
    // it.
    RulerCalendar calendar;
    Saga saga = makeSaga(1);
    saga.setCalendar(&calendar);
    saga.append(QStringLiteral("A."), 0);
    // The calendar already knows two rulers, but sections appear as far as the saga has been
    // written: with year 0 alone there is one.
    EXPECT_EQ(saga.numberOfSections(), 1);
    saga.append(QStringLiteral("B."), 9);
    saga.finishEntry();
    EXPECT_EQ(saga.numberOfSections(), 3);
    EXPECT_EQ(saga.numberOfRowsInSection(0), 1);
    EXPECT_EQ(saga.numberOfRowsInSection(1), 5);   // years 1 to 5
    EXPECT_EQ(saga.numberOfRowsInSection(2), 4);   // years 6 to 9
    EXPECT_EQ(saga.titleForHeaderInSection(1), QStringLiteral("Arvid"));
    EXPECT_EQ(saga.titleForHeaderInSection(2), QStringLiteral("Brenna"));
    EXPECT_EQ(saga.cellForRow(0, 0).text, QStringLiteral("Lore"));
    EXPECT_EQ(saga.cellForRow(1, 0).text, QStringLiteral("1"));
    // Rows are numbered from the ruler's first year, so year 6 shows as 1 in the second reign.
    EXPECT_EQ(saga.cellForRow(2, 0).text, QStringLiteral("1"));
    EXPECT_EQ(saga.cellForRow(2, 0).image, QStringLiteral("ChaosSaga"));
    // Row 3 is year 9, which would be 4 by that count; the calendar's own name for the year is
    // shown instead.
    EXPECT_EQ(saga.cellForRow(2, 3).text, QStringLiteral("Finale"));
    EXPECT_EQ(saga.sagaForYear(9), QStringLiteral("Finale\nB."));
}

// --- The game's saga --------------------------------------------------------------------------

namespace {

// A copy of the sample chapter whose years are named by their rulers.
class RulersChapterBundle : public GameTestBundle {
public:
    // The base class has already laid out the chapter when this runs, so its GD.lua can be read,
    // changed and written back. A game has to be started after this for the change to reach it.
    RulersChapterBundle()
    {
        QFile file(path() + QStringLiteral("/GD.lua"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray lua = file.readAll();
        // A replace that finds nothing changes nothing and reports nothing, so a different
        // spelling in the chapter has to fail here.
        EXPECT_TRUE(lua.contains("seasonYearStyle = 0,"));
        lua.replace("seasonYearStyle = 0,", "seasonYearStyle = 1,");
        file.close();
        writeFile(QStringLiteral("GD.lua"), lua);
    }
};

}  // namespace

TEST(GameSaga, YearsAreNamedByTheGamesCalendar)
{
    GameTestBundle bundle;
    Game& game = Game::startUnitTest();
    game.appendSaga(QStringLiteral("The clan gathered."), 0);
    game.appendSaga(QStringLiteral("A hard winter."), 1);
    game.saga().finishEntry();
    EXPECT_EQ(game.nameOfYear(0), QStringLiteral("Ancient Lore"));
    const QString lore = game.saga().sagaForYear(0);
    // Start and end are checked apart, which leaves room for other text in year 0 between them.
    EXPECT_TRUE(lore.startsWith(QStringLiteral("Ancient Lore\n"))) << lore.toStdString();
    EXPECT_TRUE(lore.endsWith(QStringLiteral("The clan gathered."))) << lore.toStdString();
    // The number comes from the chapter's own base year, 1120, plus 1.
    EXPECT_EQ(game.saga().sagaForYear(1), QStringLiteral("1121\nA hard winter."));
}

TEST(GameSaga, AChapterOfRulersShowsTheSagaByReigns)
{
    RulersChapterBundle bundle;
    Game& game = Game::startUnitTest();
    ASSERT_EQ(game.saga().yearStyle(), 1);
    Clan* player = Clan::playerClan();
    auto ruler = Person::initWithClan(1, QStringLiteral("Tovar"), 'M', QStringLiteral("war1"), 0, 4, player->newPersonIndex());
    // The index is read before the move below, which leaves the pointer empty.
    const int tovar = ruler->index();
    player->addLeader(std::move(ruler));
    game.rulers().changeRuler(tovar, 1);
    // At eleven turns to the year this is the start of year 3, the last year the table is to show.
    game.setTime(3 * 11);
    for (int year : {0, 1, 3}) game.appendSaga(QStringLiteral("Year %1.").arg(year), year);
    game.saga().finishEntry();

    EXPECT_EQ(game.saga().numberOfSections(), 2);  // the lore, then one reign
    EXPECT_EQ(game.saga().titleForHeaderInSection(1), QStringLiteral("Tovar"));
    // Year 2 has no entry but still counts as a row of the reign.
    EXPECT_EQ(game.saga().numberOfRowsInSection(1), 3);  // years 1 to 3
    // The year is named by its ruler and its place in the reign: year 3 is the third since year 1.
    EXPECT_EQ(game.saga().sagaForYear(3), QStringLiteral("Tovar 3\nYear 3."));
}
