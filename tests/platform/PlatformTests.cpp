/*
 * Checks the platform layer through its public calls: whole-file replacement, property lists,
 * bundle lookups, settings, notifications, the main and background queues, and key-value access.
 * Two of the property list tests compare bytes in a chain: toXml is held to a QXmlStreamWriter
 * reference, and DictionaryWriter is then held to toXml, so a change of format has to satisfy both
 * links. Files a test creates go into its own temporary folder. What outlives a test is shared by
 * the process, namely the byte limit of AtomicFileWriter and the two queues, so tests put the
 * limit back and let queued blocks finish before the locals they refer to go away. The key-value
 * tests rest on two small classes whose static property tables are chained from child to parent.
 */
#include "platform/AtomicFile.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/KeyValue.h"
#include "platform/NotificationCenter.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QMutex>
#include <QThread>
#include <QXmlStreamWriter>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

// --- Atomic files --------------------------------------------------------------------------

TEST(AtomicFile, ReplacesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("save.vh"));
    ASSERT_TRUE(WriteFileAtomically(path, "first version"));
    ASSERT_TRUE(WriteFileAtomically(path, "second"));
    // The second text is shorter on purpose: writing its 6 bytes over the 13 old ones without
    // cutting the file would leave "secondversion".
    EXPECT_EQ(ReadFileBytes(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}

TEST(AtomicFile, AFailureHalfWayLeavesTheOldFileIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("save.vh"));
    ASSERT_TRUE(WriteFileAtomically(path, "the good save"));

    // The limit is static and counts bytes over all writes of a file: "abc" brings the total to 3
    // and fits, "defgh" would bring it to 8 and fails. It is set after the good save is written,
    // or that write would be stopped as well.
    AtomicFileWriter::setFailAfterBytesForTesting(4);
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.open(path));
    EXPECT_TRUE(writer.write(QByteArray("abc")));
    EXPECT_FALSE(writer.write(QByteArray("defgh")));
    // A write that failed must make commit refuse too; otherwise a file cut short at the limit
    // would take the place of the good save.
    EXPECT_FALSE(writer.commit());
    EXPECT_FALSE(writer.errorString().isEmpty());
    // Left in place, the limit would also stop writers opened by later tests in the same process;
    // -1 switches it off.
    AtomicFileWriter::setFailAfterBytesForTesting(-1);

    // The writer is still in scope here, so the old content and the single listed file must hold
    // as soon as commit has refused, not just after the writer's destructor has run.
    EXPECT_EQ(ReadFileBytes(path), QByteArray("the good save"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(AtomicFile, AnUnwritableFolderIsReportedNotIgnored)
{
    QString error;
    // The kernel lets nobody create folders under /proc, not even root, so the write fails
    // whichever user runs the tests. A folder with its write permission removed would not stop
    // root.
    EXPECT_FALSE(WriteFileAtomically(QStringLiteral("/proc/varnhol-cannot-write/x"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// --- Property lists ------------------------------------------------------------------------

// Every value a property list holds is written as QXmlStreamWriter writes it with the same
// settings: the files that earlier releases wrote and that other readers check stay the same,
// byte for byte, whatever text the values carry.
TEST(PropertyList, WritesTheTextAnXmlStreamWriterWrites)
{
    // Builds the reference document. It must stay independent of PropertyList: sharing code with
    // toXml would let one mistake appear on both sides of the comparison.
    const auto streamWriter = [](const QVariant& root) {
        // The function is named as a std::function because it calls itself for nested lists and
        // maps, which a lambda held in an auto variable cannot do through its own name.
        const std::function<void(QXmlStreamWriter&, const QVariant&)> value = [&value](QXmlStreamWriter& w, const QVariant& v) {
            switch (v.typeId()) {
            case QMetaType::QVariantMap: {
                w.writeStartElement(QStringLiteral("dict"));
                const QVariantMap map = v.toMap();
                // QVariantMap iterates in sorted key order, so the entries come out in one fixed
                // order, however the map was filled.
                for (auto it = map.begin(); it != map.end(); ++it) {
                    w.writeTextElement(QStringLiteral("key"), it.key());
                    value(w, it.value());
                }
                w.writeEndElement();
                return;
            }
            case QMetaType::QVariantList:
            case QMetaType::QStringList:
                w.writeStartElement(QStringLiteral("array"));
                // toList turns a QStringList into a list of string variants, so both list types
                // share this branch and their items end in the string branch below.
                for (const QVariant& item : v.toList()) value(w, item);
                w.writeEndElement();
                return;
            case QMetaType::Bool:
                w.writeEmptyElement(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
                return;
            case QMetaType::Int:
            case QMetaType::LongLong:
                w.writeTextElement(QStringLiteral("integer"), QString::number(v.toLongLong()));
                return;
            case QMetaType::Double:
                // Seventeen significant digits are enough to read back the same double; 0.1
                // becomes 0.10000000000000001.
                w.writeTextElement(QStringLiteral("real"), QString::number(v.toDouble(), 'g', 17));
                return;
            case QMetaType::QDateTime:
                // The Z in the format is a plain letter, not a conversion, so the time has to be
                // turned to UTC first. Fractions of a second are dropped.
                w.writeTextElement(QStringLiteral("date"), v.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
                return;
            case QMetaType::QByteArray:
                w.writeTextElement(QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64()));
                return;
            // An invalid QVariant lands here and becomes an empty string element. So would a uint
            // or a float, which toXml writes as integer and real; values of those types belong in
            // the test of each kind further down, not in this test's table.
            default:
                w.writeTextElement(QStringLiteral("string"), v.toString());
                return;
            }
        };
        QByteArray out;
        QXmlStreamWriter w(&out);
        w.setAutoFormatting(true);
        // A negative indent asks QXmlStreamWriter for tabs, one for each level, instead of spaces.
        w.setAutoFormattingIndent(-1);
        w.writeStartDocument();
        w.writeDTD(QStringLiteral("<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"));
        w.writeStartElement(QStringLiteral("plist"));
        w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        value(w, root);
        w.writeEndElement();
        w.writeEndDocument();
        return out;
    };
    // The years are a qint64 and the state an int, so both integer types pass through the one
    // integer element.
    const QVariantMap saveInfo{{QStringLiteral("chapter"), QStringLiteral("Galdric")},
                               {QStringLiteral("lastSave"), QDateTime(QDate(2026, 12, 15), QTime(13, 4, 14), Qt::UTC)},
                               {QStringLiteral("state"), 0},
                               {QStringLiteral("time"), QStringLiteral("1130, Early Sea Season")},
                               {QStringLiteral("years"), qint64(10)}};
    // The byte array is given its length because it starts with a zero byte, where a plain C
    // string would end. The horse is four bytes in UTF-8 and a surrogate pair in a QString, which
    // a writer going through the text one 16-bit unit at a time has to keep together.
    const struct {
        const char* what;
        QVariant root;
    } cases[] = {
        {"a save's record", saveInfo},
        {"the characters XML escapes", QVariantMap{{QStringLiteral("a<b>&\"c'"), QStringLiteral("<&>\"'")}}},
        {"letters beyond ASCII", QVariantList{QStringLiteral("Ørlanth"), QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87")}},
        {"a character beyond the first plane", QVariantList{QString::fromUtf8("clan \xf0\x9f\x90\x8e")}},
        {"tabs, line breaks and other control characters", QVariantList{QStringLiteral("a\tb\nc\rd"), QStringLiteral("bell\x07")}},
        {"empty and nested containers", QVariantMap{{QStringLiteral("empty"), QVariantMap()}, {QStringLiteral("none"), QVariantList()},
                                                   {QStringLiteral("deep"), QVariantList{QVariantMap{{QStringLiteral("k"), QVariantList{true, false}}}}}}},
        {"an empty string and an empty key", QVariantMap{{QString(), QString()}, {QStringLiteral("k"), QStringLiteral("")}}},
        {"numbers, dates and data", QVariantList{qint64(-1) << 40, -0.1, 1e300, QByteArray("\x00\xff", 2), QDateTime(QDate(1999, 1, 2), QTime(3, 4, 5), Qt::UTC)}},
        {"a bare string", QStringLiteral("alone")},
        {"nothing", QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PropertyList::toXml(c.root), streamWriter(c.root));
    }
}

// A dictionary written entry by entry is the file toXml makes of the same map: given the map's
// keys in its order, the same bytes, whatever the values; what toXml writes otherwise (a list or
// a map as a value, a text its own writer cannot take) is left to toXml.
TEST(PropertyList, ADictionaryWrittenEntryByEntryIsTheMapsFile)
{
    const QDateTime date(QDate(2026, 12, 15), QTime(13, 4, 14), Qt::UTC);
    // A refusal covers the whole file, wherever the entry stands. In the control character row a
    // good entry comes before the refused one, and in the row with the horse a good one follows
    // it; neither yields bytes, so a caller never gets a file with an entry left out.
    const struct {
        const char* what;
        QVariantMap map;
        bool written;  // else bytes() has none
    } cases[] = {
        {"a save's record", {{"chapter", "Galdric"}, {"lastSave", date}, {"state", -2}, {"time", "1130, Early Sea Season"}, {"years", 10}}, true},
        {"nothing", {}, true},
        {"one entry", {{"k", "v"}}, true},
        {"the characters XML escapes", {{"a<b>&\"c'", "<&>\"'"}}, true},
        {"letters beyond ASCII", {{QStringLiteral("Ørlanth"), QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87")}}, true},
        {"an empty string and an empty key", {{QString(), QString()}, {"k", QStringLiteral("")}}, true},
        {"numbers, booleans, dates and data",
         {{"big", qint64(-1) << 40}, {"d", date}, {"data", QByteArray("\x00\xff", 2)}, {"no", false}, {"real", -0.1}, {"yes", true}}, true},
        {"a character beyond the first plane", {{"clan", QString::fromUtf8("clan \xf0\x9f\x90\x8e")}, {"z", 1}}, false},
        {"a control character", {{"a", "fine"}, {"b", "a\tb"}}, false},
        {"a list", {{"a", 1}, {"list", QVariantList{1}}}, false},
        {"a map", {{"map", QVariantMap{{"k", 1}}}}, false},
        {"a list of strings", {{"names", QStringList{"a"}}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new writer for each case, so no bytes can come from an earlier file; the test after
        // this one covers a writer that is kept.
        PropertyList::DictionaryWriter writer;
        for (auto it = c.map.begin(); it != c.map.end(); ++it) writer.add(it.key(), it.value());
        const std::optional<QByteArray> bytes = writer.bytes();
        // No bytes means that the caller has to use toXml for this map. The ASSERT form also stops
        // the test before a wrong empty result could be read below.
        ASSERT_EQ(bytes.has_value(), c.written);
        if (bytes) {
            EXPECT_EQ(*bytes, PropertyList::toXml(c.map));
        }
    }
}

// One writer kept for a file written at every save takes an entry's bytes from the last file
// where the entry is written alike: each file, one after another, is still toXml's of its map,
// whatever changed since the one before (a value, its type, a key, the entries' count, a file
// that had to be left to toXml).
TEST(PropertyList, ADictionaryWriterKeptFromFileToFileWritesEachFileAsItsMap)
{
    const QDateTime date(QDate(2026, 12, 15), QTime(13, 4, 14), Qt::UTC);
    const QVariantMap record{{"chapter", "Galdric"}, {"lastSave", date}, {"real", 0.0}, {"state", -2},
                             {"time", "1130, Early Sea Season"}, {"years", 10}};
    // Works on a copy, so each row differs from the record by one entry. An existing key such as
    // "years" is replaced, while "a" or "list" is added and moves the entries sorted after it.
    const auto with = [&](const QString& key, const QVariant& value) {
        QVariantMap map = record;
        map.insert(key, value);
        return map;
    };
    // The order of the rows matters, since each is written after the one above it. The pairs are
    // near misses for a reused entry: 11 and "11" share their text but not their element, 0.0 and
    // -0.0 are equal under == though their signs differ, and "yearz" has the length and place of
    // "years". The 900 ms step, in contrast, changes the value but not the text, as dates are
    // written to the second.
    const struct {
        const char* what;
        QVariantMap map;
        bool written;
    } files[] = {
        {"the first file", record, true},
        {"the same again", record, true},
        {"a later year", with("years", 11), true},
        {"a number as text", with("years", "11"), true},
        {"a number as a boolean", with("years", true), true},
        {"a save later within the same second", with("lastSave", date.addMSecs(900)), true},
        {"a save a second later", with("lastSave", date.addSecs(1)), true},
        {"a save a second later in local time", with("lastSave", date.addSecs(1).toLocalTime()), true},
        {"no save date", with("lastSave", QDateTime()), true},
        {"zero below zero", with("real", -0.0), true},
        {"zero again", with("real", 0.0), true},
        {"a text XML escapes", with("time", "1131 <Sea> & \"Fire\""), true},
        {"an entry more, sorted first", with("a", 1), true},
        {"an entry fewer", QVariantMap{{"chapter", "Galdric"}, {"years", 10}}, true},
        {"a key renamed in its place", QVariantMap{{"chapter", "Galdric"}, {"yearz", 10}}, true},
        {"nothing", QVariantMap(), true},
        {"a list, left to toXml", with("list", QVariantList{1}), false},
        {"the record after it", record, true},
        {"a character toXml writes through its stream writer", with("time", "1130,\tSea"), false},
        {"the record once more", record, true},
    };
    // Declared outside the loop because keeping it is what is tested. Asking for the bytes must
    // also end the file, even a refused one: if entries piled up, the second file would hold
    // twelve instead of the record's six, and the record after the list would be refused too.
    PropertyList::DictionaryWriter writer;
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        for (auto it = file.map.begin(); it != file.map.end(); ++it) writer.add(it.key(), it.value());
        const std::optional<QByteArray> bytes = writer.bytes();
        ASSERT_EQ(bytes.has_value(), file.written);
        if (bytes) {
            EXPECT_EQ(*bytes, PropertyList::toXml(file.map));
        }
    }
}

TEST(PropertyList, RoundTripsEveryType)
{
    // The values are picked to show a loss: 1 << 40 does not fit in 32 bits, the blob holds a zero
    // byte and one above 127, and the date has no fraction of a second, which the format could not
    // keep.
    QVariantMap root;
    root[QStringLiteral("name")] = QStringLiteral("Ørlanth & <friends>");
    root[QStringLiteral("slot")] = qint64(3);
    root[QStringLiteral("big")] = qint64(1) << 40;
    root[QStringLiteral("ratio")] = 0.25;
    root[QStringLiteral("done")] = true;
    root[QStringLiteral("lost")] = false;
    root[QStringLiteral("when")] = QDateTime(QDate(2026, 12, 14), QTime(5, 6, 7), Qt::UTC);
    root[QStringLiteral("blob")] = QByteArray("\x00\x01\xff", 3);
    root[QStringLiteral("list")] = QVariantList{1, QStringLiteral("two"), QVariantMap{{QStringLiteral("k"), 3}}};
    root[QStringLiteral("empty")] = QVariantMap();

    QString error;
    const QVariant back = PropertyList::fromXml(PropertyList::toXml(root), &error);
    // Ends the test with the parser's own message; otherwise every check below would fail on an
    // empty map without saying why.
    ASSERT_TRUE(back.isValid()) << error.toStdString();
    const QVariantMap m = back.toMap();
    EXPECT_EQ(m.value("name").toString(), root["name"].toString());
    EXPECT_EQ(m.value("slot").toLongLong(), 3);
    EXPECT_EQ(m.value("big").toLongLong(), qint64(1) << 40);
    EXPECT_DOUBLE_EQ(m.value("ratio").toDouble(), 0.25);
    // The type is checked as well as the value, because toBool would also give true for the number
    // 1.
    EXPECT_EQ(m.value("done").typeId(), QMetaType::Bool);
    EXPECT_TRUE(m.value("done").toBool());
    EXPECT_FALSE(m.value("lost").toBool());
    EXPECT_EQ(m.value("when").toDateTime(), root["when"].toDateTime());
    EXPECT_EQ(m.value("blob").toByteArray(), root["blob"].toByteArray());
    const QVariantList list = m.value("list").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].toString(), QStringLiteral("two"));
    EXPECT_EQ(list[2].toMap().value("k").toInt(), 3);
    // An empty dictionary has to come back as an entry; a lookup alone would give an empty map for
    // a missing key too.
    EXPECT_TRUE(m.contains("empty"));
}

// Each kind of value alone as a property list's root: written as its element, read back as the type
// the reader gives that element, with the same value, and so beside a text only the stream writer
// takes; the types that share an element (every integer, both reals, a list of strings) come back
// as the one type of their element.
TEST(PropertyList, EachKindOfValueIsWrittenAsItsElementAndReadBack)
{
    const QDateTime noon(QDate(2026, 12, 14), QTime(12, 0, 1), Qt::UTC);
    // The element text is a prefix. "<array>" and "<array/>" tell a filled list from an empty one,
    // while "<data" has no closing bracket, so both an empty pair of tags and a self-closing tag
    // pass for empty data.
    const struct {
        const char* what;
        QVariant value;
        const char* element;  // what the root value is written as
        QVariant back;        // what is read again
    } cases[] = {
        {"a string", QStringLiteral("Ørlanth & <friends>"), "<string>", QStringLiteral("Ørlanth & <friends>")},
        {"an empty string", QString(), "<string>", QString()},
        {"an integer", int(-7), "<integer>", qint64(-7)},
        {"a long integer", qint64(1) << 40, "<integer>", qint64(1) << 40},
        {"an unsigned integer", uint(4000000000u), "<integer>", qint64(4000000000)},
        {"a real", 0.1, "<real>", 0.1},
        {"a float", float(0.5), "<real>", 0.5},
        {"true", true, "<true/>", true},
        {"false", false, "<false/>", false},
        {"a date", noon, "<date>", noon},
        {"a date in local time", noon.toLocalTime(), "<date>", noon},
        {"data", QByteArray("\x00\x01\xff", 3), "<data>", QByteArray("\x00\x01\xff", 3)},
        {"empty data", QByteArray(), "<data", QByteArray()},
        {"a list", QVariantList{1, QStringLiteral("two")}, "<array>", QVariantList{qint64(1), QStringLiteral("two")}},
        {"a list of strings", QStringList{QStringLiteral("a"), QStringLiteral("b")}, "<array>",
         QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
        {"an empty list", QVariantList(), "<array/>", QVariantList()},
        {"a dictionary", QVariantMap{{QStringLiteral("k"), true}}, "<dict>", QVariantMap{{QStringLiteral("k"), true}}},
        {"an empty dictionary", QVariantMap(), "<dict/>", QVariantMap()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray xml = PropertyList::toXml(c.value);
        // Finds where the root value starts: just after the plist tag, a line break and one tab,
        // since the root sits one level deep.
        const qsizetype root = xml.indexOf("<plist version=\"1.0\">\n\t") + qsizetype(std::strlen("<plist version=\"1.0\">\n\t"));
        EXPECT_TRUE(xml.mid(root).startsWith(c.element)) << xml.toStdString();
        QString error;
        const QVariant back = PropertyList::fromXml(xml, &error);
        ASSERT_TRUE(back.isValid()) << error.toStdString();
        // Compared before the value because QVariant's == converts between number types: an int 7
        // equals a qint64 7, so the value check alone would miss a changed type.
        EXPECT_EQ(back.typeId(), c.back.typeId()) << back.typeName();
        EXPECT_EQ(back, c.back);
        // The same value beside a text with a tab, which toXml writes through its stream writer.
        const QVariant beside = PropertyList::fromXml(PropertyList::toXml(QVariantList{c.value, QStringLiteral("a\tb")}), &error);
        // Passing here shows that both ways of writing agree on the value, since the tab beside it
        // sends the whole list through the stream writer.
        ASSERT_TRUE(beside.isValid()) << error.toStdString();
        const QVariantList both = beside.toList();
        ASSERT_EQ(both.size(), 2);
        EXPECT_EQ(both[0].typeId(), c.back.typeId()) << both[0].typeName();
        EXPECT_EQ(both[0], c.back);
        EXPECT_EQ(both[1], QStringLiteral("a\tb"));
    }
}

TEST(PropertyList, RefusesMalformedDocuments)
{
    // Each text breaks one rule, so a failure points at one check. "12x" has to fail as a whole
    // rather than be read as 12 with the rest dropped, and a key without a value may not be
    // skipped quietly.
    const char* bad[] = {
        "",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>no key</string></dict></plist>",
        "<plist><integer>12x</integer></plist>",
        "<notaplist/>",
        "<plist><dict><key>a</key><string>unterminated",
        "<plist><unknown/></plist>",
    };
    for (const char* text : bad) {
        QString error;
        EXPECT_FALSE(PropertyList::fromXml(QByteArray(text), &error).isValid()) << text;
        // A refusal must come with a reason, since callers have nothing but this text to report.
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

// --- Bundle and strings tables --------------------------------------------------------------

TEST(Bundle, ReadsInfoStringsAndResources)
{
    QTemporaryDir dir;
    QVariantMap info{{QStringLiteral("AppChapter"), QStringLiteral("Galdric")}};
    ASSERT_TRUE(PropertyList::writeFile(dir.filePath("Info.plist"), info));
    // Covers both comment styles, a quoted and a bare key, and the three escapes. The backslashes
    // are doubled for C++, so the table itself holds \n, \" and \U00e9, and the last is read as
    // one letter.
    WriteFileBytes(dir.filePath("Configuration.strings"),
                   "/* settings */\n\"PlacardLink-Galdric\" = \"http://127.0.0.1/x\";\n"
                   "// a comment\nplain = \"line\\none \\\"quoted\\\" \\U00e9\";\n");
    // The content is no real image; the lookups below ask for a path and not for pixels.
    WriteFileBytes(dir.filePath("Faces/Aldra.png"), "png");

    Bundle bundle(dir.path());
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("AppChapter").toString(), QStringLiteral("Galdric"));
    EXPECT_EQ(bundle.localizedString("PlacardLink-Galdric", {}, "Configuration"), QStringLiteral("http://127.0.0.1/x"));
    EXPECT_EQ(bundle.localizedString("plain", {}, "Configuration"), QString::fromUtf8("line\none \"quoted\" é"));
    // A missing key comes back as its own text, so a gap in a table shows on screen instead of
    // leaving a blank. A fallback, where given, takes the key's place.
    EXPECT_EQ(bundle.localizedString("missing", {}, "Configuration"), QStringLiteral("missing"));
    EXPECT_EQ(bundle.localizedString("missing", "fallback", "Configuration"), QStringLiteral("fallback"));
    // The subfolder may be part of the name or come as the third argument; both forms must find
    // the same file.
    EXPECT_FALSE(bundle.pathForResource("Faces/Aldra", "png").isEmpty());
    EXPECT_FALSE(bundle.pathForResource("Aldra", "png", "Faces").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("Faces/Nobody", "png").isEmpty());
}

TEST(Bundle, NamesCannotLeaveTheBundle)
{
    QTemporaryDir outer;
    // The file really exists beside the bundle, and each path below would reach it if followed. An
    // empty answer therefore means that the name was refused, not that nothing was there.
    WriteFileBytes(outer.filePath("secret.txt"), "secret");
    QDir(outer.path()).mkpath("bundle");
    Bundle bundle(outer.filePath("bundle"));
    EXPECT_TRUE(bundle.pathForResource("../secret", "txt").isEmpty());
    EXPECT_TRUE(bundle.pathForResource("secret", "txt", "..").isEmpty());
    // An absolute path is the third way out, after ".." in the name and ".." as the folder.
    EXPECT_TRUE(bundle.pathForResource(outer.filePath("secret"), "txt").isEmpty());
}

TEST(Bundle, StringsTableSyntaxErrorsNameTheLine)
{
    QHash<QString, QString> out;
    QString error;
    EXPECT_FALSE(ParseStringsTable(QStringLiteral("\"a\" = \"b\";\n\"c\" = ;\n"), &out, &error));
    EXPECT_TRUE(error.contains("line 2")) << error.toStdString();
}

TEST(Bundle, FilesItCanReadOnlyInPartAreLoggedWithTheFile)
{
    QTemporaryDir dir;
    WriteFileBytes(dir.filePath("Info.plist"), "<plist><dict><key>AppChapter</key>");
    WriteFileBytes(dir.filePath("Text.strings"), "\"kept\" = \"yes\";\n\"broken\" = ;\n\"lost\" = \"no\";\n");
    // Created before the Bundle, so that messages logged while the bundle is being built are
    // caught as well.
    const LogCapture log;
    const Bundle bundle(dir.path());
    EXPECT_TRUE(bundle.infoDictionary().isEmpty());
    EXPECT_TRUE(log.contains(dir.filePath("Info.plist"))) << "the unreadable Info.plist is named";
    EXPECT_EQ(bundle.localizedString("kept", {}, "Text"), QStringLiteral("yes"));
    // Reading stops at the broken entry: what came before it is kept, what follows is not. "lost"
    // thus acts like any missing key and returns its own name rather than "no".
    EXPECT_EQ(bundle.localizedString("lost", {}, "Text"), QStringLiteral("lost"));
    EXPECT_TRUE(log.contains(QStringLiteral("%1: strings table syntax error at line 2").arg(dir.filePath("Text.strings"))));
}

TEST(Paths, PlainFileNames)
{
    // The backslash is refused on every platform, though Linux would accept it in a name, while a
    // space inside a name is fine.
    struct Case { const char* name; bool plain; } cases[] = {
        {"Slot3", true}, {"My game", true}, {"", false}, {".", false}, {"..", false},
        {"a/b", false}, {"a\\b", false}, {"../x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(QString::fromUtf8(c.name)), c.plain) << c.name;
    // Three hundred characters are more than the 255 bytes that common file systems allow for one
    // name.
    EXPECT_FALSE(IsPlainFileName(QString(300, QLatin1Char('x'))));
}

// --- User defaults --------------------------------------------------------------------------

TEST(UserDefaults, RegisteredDefaultsAnswerUntilSet)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("settings.ini"));
    // Registered values answer for keys that have not been set; the two set below then take
    // precedence over them.
    defaults.registerDefaults({{"soundEffects", true}, {"masterVolume", 0.8}, {"durationDivisor", 1}});
    EXPECT_TRUE(defaults.boolForKey("soundEffects"));
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("masterVolume"), 0.8);
    defaults.setBool(false, "soundEffects");
    defaults.setInteger(4, "durationDivisor");
    // The second object reads the file while the first is still alive, so nothing written at
    // destruction could help; the values have to be on disk after this call.
    defaults.synchronize();

    UserDefaults reread(dir.filePath("settings.ini"));  // what a later run sees
    EXPECT_FALSE(reread.boolForKey("soundEffects"));
    EXPECT_EQ(reread.integerForKey("durationDivisor"), 4);
    EXPECT_FALSE(reread.objectForKey("masterVolume").isValid()) << "defaults are not written to the file";
    reread.removeObjectForKey("durationDivisor");
    // This object registered no defaults, so once the key is removed nothing is left to answer and
    // an integer reads as 0, not as the 1 registered on the first object.
    EXPECT_EQ(reread.integerForKey("durationDivisor"), 0);
}

// --- Notifications --------------------------------------------------------------------------

TEST(NotificationCenter, DeliversByNameAndObjectInOrder)
{
    // A center of its own, so that observers elsewhere in the process neither hear these posts nor
    // add to the counts.
    NotificationCenter center;
    int sender = 0, other = 0;
    QStringList seen;
    center.addObserver("kUpdateUINotification", [&](const Notification& n) { seen << "any:" + n.name; });
    // The sender is matched by address; the int's value plays no part. This observer hears the
    // first post and not the second, which comes from the other object.
    center.addObserver("kUpdateUINotification", [&](const Notification&) { seen << "sender"; }, &sender);
    // An empty name stands for every notification, so this one also hears "Vh:Dashboard", which
    // has no other observer.
    center.addObserver({}, [&](const Notification& n) { seen << "all:" + n.name; });
    center.post("kUpdateUINotification", &sender);
    center.post("kUpdateUINotification", &other, {{"k", 1}});
    center.post("Vh:Dashboard");
    // Three, two and one deliveries for the three posts, and within each post the order in which
    // the observers were added.
    EXPECT_EQ(seen, (QStringList{"any:kUpdateUINotification", "sender", "all:kUpdateUINotification",
                                 "any:kUpdateUINotification", "all:kUpdateUINotification",
                                 "all:Vh:Dashboard"}));
}

TEST(NotificationCenter, ObserversMayRemoveThemselvesWhileBeingCalled)
{
    NotificationCenter center;
    int owner = 0, calls = 0;
    NotificationCenter::Token first = 0;
    // The block captures the variable, not its value, and reads the token when it is called, after
    // addObserver has returned and filled it in.
    first = center.addObserver("n", [&](const Notification&) { ++calls; center.removeObserver(first); });
    center.addObserver("n", [&](const Notification&) { ++calls; }, nullptr, &owner);
    center.post("n");
    center.post("n");
    // The first post reaches both observers and the second just the one that stayed, 2 + 1 = 3.
    // Had the removal during the first post made the center skip the next observer, the count
    // would be 2.
    EXPECT_EQ(calls, 3);
    // Removes by the owner passed as the fourth argument, without a token. The first observer is
    // already gone, so none may remain.
    center.removeObserversOf(&owner);
    EXPECT_EQ(center.observerCount(), 0);
}

// --- Main queue and background queue --------------------------------------------------------

TEST(Dispatch, MainQueueBlocksRunLaterInOrder)
{
    QStringList order;
    DispatchMain([&] { order << "a"; });
    // Queued between the two others yet expected last: the delay, not the order of the calls,
    // decides when it runs.
    DispatchMainAfter(0.01, [&] { order << "late"; });
    DispatchMain([&] { order << "b"; });
    EXPECT_TRUE(order.isEmpty()) << "nothing runs before the event loop turns";
    // Until all three have run: a loaded machine may hold the process off its processor for
    // longer than the delay many times over, and the order is what is asked here, not the time.
    for (QDeadlineTimer deadline(10000); order.size() < 3 && !deadline.hasExpired();) DrainMainQueue(5);
    EXPECT_EQ(order, (QStringList{"a", "b", "late"}));
}

TEST(Dispatch, BackgroundBlocksRunSeriallyInOrderOffTheMainThread)
{
    QMutex mutex;
    std::vector<int> order;
    bool offMain = true;
    int concurrent = 0, maxConcurrent = 0;
    QThread* mainThread = QThread::currentThread();
    for (int i = 0; i < 50; ++i) {
        // The index is copied because the loop moves on before the block runs. Everything else is
        // shared by reference and must outlive the blocks.
        DispatchBackground([&, i] {
            {
                // The inner scope lets go of the lock before the sleep. If it were held through
                // the sleep, two blocks could never be counted at once, and the check for serial
                // running would pass on any queue.
                QMutexLocker lock(&mutex);
                ++concurrent;
                maxConcurrent = std::max(maxConcurrent, concurrent);
                if (QThread::currentThread() == mainThread) offMain = false;
            }
            // Keeps each block busy for a moment, so that a queue running two of them together
            // would overlap and raise the count to 2.
            QThread::usleep(100);
            QMutexLocker lock(&mutex);
            order.push_back(i);
            --concurrent;
        });
    }
    // Has to come before the locals are read without the lock, and before the test returns and
    // destroys what the blocks refer to.
    WaitForBackgroundQueue();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[size_t(i)], i);
    EXPECT_EQ(maxConcurrent, 1);
    EXPECT_TRUE(offMain);
}

TEST(Dispatch, BackgroundWorkCanHopBackToTheMainQueue)
{
    bool ranOnMain = false;
    QThread* mainThread = QThread::currentThread();
    DispatchBackground([&] { DispatchMain([&] { ranOnMain = QThread::currentThread() == mainThread; }); });
    // The order matters: the background block must have run before there is anything on the main
    // queue to drain.
    WaitForBackgroundQueue();
    DrainMainQueue(20);
    EXPECT_TRUE(ranOnMain);
}

TEST(Dispatch, KnowsWhetherItRunsOnTheMainThread)
{
    EXPECT_TRUE(IsMainThread());
    // Starts as true, the wrong answer, so a block that never ran fails the test too.
    bool onMainInBackground = true;
    DispatchBackground([&] { onMainInBackground = IsMainThread(); });
    WaitForBackgroundQueue();
    EXPECT_FALSE(onMainInBackground);
}

// --- Key-value coding -----------------------------------------------------------------------

namespace {
// Offers one of each kind of table entry: plain fields, a getter with a setter, and a getter
// alone, which makes a key that can be read but not written.
class Sample : public KeyValueCoding {
    VH_PROPERTIES(Sample)
public:
    int count = 0;
    bool flag = false;
    QString title;
    double ratio = 0;
    int level() const { return m_level; }
    void setLevel(int v) { m_level = std::clamp(v, 0, 10); }
    int twice() const { return count * 2; }

private:
    int m_level = 0;
};

class Derived : public Sample {
    VH_PROPERTIES(Derived)
public:
    qint64 big = 0;
};

// The table is built once, at the first call, and shared by all instances; it holds pointers to
// members, not values. The order of the entries is the order in which names() lists them.
const PropertyTable& Sample::propertyTable()
{
    static const PropertyTable table{{
        kv::field("count", &Sample::count),
        kv::field("flag", &Sample::flag),
        kv::field("title", &Sample::title),
        kv::field("ratio", &Sample::ratio),
        kv::accessor("level", &Sample::level, &Sample::setLevel),
        kv::getter("twice", &Sample::twice),
    }};
    return table;
}

// Lists just its own field and points to the parent's table for the rest. The parent's table is a
// function static too, so the address stays valid.
const PropertyTable& Derived::propertyTable()
{
    static const PropertyTable table{{kv::field("big", &Derived::big)}, &Sample::propertyTable()};
    return table;
}
}  // namespace

TEST(KeyValue, ReadsAndWritesThroughTheTable)
{
    Derived d;
    d.setValueForKey(7, "count");
    d.setValueForKey(1, "flag");
    d.setValueForKey(QStringLiteral("Hero"), "title");
    d.setValueForKey(2.9, "level");        // a number for an int truncates
    d.setValueForKey(99, "LEVEL");         // names match case-insensitively; the setter clamps
    d.setValueForKey(qint64(1) << 40, "big");
    EXPECT_EQ(d.count, 7);
    EXPECT_TRUE(d.flag);
    EXPECT_EQ(d.title, QStringLiteral("Hero"));
    // The value 99 went through setLevel, which clamps it to 10; storing it straight into the
    // member would have given 99.
    EXPECT_EQ(d.level(), 10);
    EXPECT_EQ(d.big, qint64(1) << 40);
    EXPECT_EQ(d.valueForKey("twice").toInt(), 14);
    // The parent's names come first and the child's own follow, as the "big" at the end shows.
    EXPECT_EQ(d.properties().names(), (QStringList{"count", "flag", "title", "ratio", "level", "twice", "big"}));
}

TEST(KeyValue, RefusesUnknownReadOnlyAndMistypedKeys)
{
    Sample s;
    EXPECT_THROW(s.valueForKey("nothing"), NSUnknownKeyException);
    EXPECT_THROW(s.setValueForKey(1, "nothing"), NSUnknownKeyException);
    // A key without a setter raises the same exception on writing as an unknown one, although
    // reading it works.
    EXPECT_THROW(s.setValueForKey(1, "twice"), NSUnknownKeyException);
    EXPECT_THROW(s.setValueForKey(QStringLiteral("seven"), "count"), NSInvalidArgumentException);
    EXPECT_THROW(s.setValueForKey(5, "title"), NSInvalidArgumentException);
    // Beyond the range of an int, whose largest value is 2147483647. It is refused rather than
    // wrapped or cut to fit, unlike a fraction such as 2.9, which is truncated.
    EXPECT_THROW(s.setValueForKey(1e12, "count"), NSInvalidArgumentException);
    QString error;
    // The variant that reports instead of throwing: it returns false and names the key in the
    // message.
    EXPECT_FALSE(s.trySetValueForKey(QStringLiteral("x"), "ratio", &error));
    EXPECT_TRUE(error.contains("ratio"));
    // Two writes to this key were refused above, and neither may have left a partial or default
    // value behind; 0 is what the member started with.
    EXPECT_EQ(s.count, 0);
}

TEST(Assertions, NameTheFileAndTheCondition)
{
    try {
        const int slot = -1;
        VH_PARAMETER_ASSERT(slot >= 0);
        FAIL() << "no exception";
    } catch (const NSInternalInconsistencyException& e) {
        EXPECT_EQ(e.name(), QStringLiteral("NSInternalInconsistencyException"));
        // The reason quotes the condition as it is spelled in the source, so renaming the variable
        // above means changing this text as well.
        EXPECT_TRUE(e.reason().contains("Invalid parameter not satisfying: slot >= 0"));
        // Matched as far as the colon after the file name, so the check does not depend on where
        // in the file the assertion stands.
        EXPECT_TRUE(e.reason().contains("PlatformTests.cpp:"));
    }
}
