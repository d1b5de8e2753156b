// Mails for the desktop's mail program: the MIME message's parts and headers read back as they
// were given, nothing a text puts in changes the message's structure, and the outbox keeps each
// message whole under a name of its own.
#include "platform/MailMessage.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// The text of one encoded header: its encoded words decoded and joined.
QString mailDecodedHeader(const QByteArray& value)
{
    // Matches only UTF-8 base64 words, so the folds between them drop out and a header without
    // encoded words gives an empty string. The bytes are joined before decoding, so a character
    // split over two words would go unnoticed here; the folding test looks at each word by itself.
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
    QByteArray bytes;
    auto it = word.globalMatch(QString::fromLatin1(value));
    while (it.hasNext()) bytes += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}

struct MailPart {
    QMap<QByteArray, QByteArray> headers;
    QByteArray data;  // decoded
};

// The message's own headers (unfolded) and its parts, decoded.
struct MailParsed {
    QMap<QByteArray, QByteArray> headers;
    QList<MailPart> parts;
};

// Reads a header block line by line, joining each folded line to the header before it. Names keep
// their case, and a name that comes twice keeps only its later value.
QMap<QByteArray, QByteArray> mailHeadersOf(const QByteArray& block)
{
    QMap<QByteArray, QByteArray> headers;
    QByteArray last;
    for (const QByteArray& line : block.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (l.isEmpty()) continue;
        // Tested before the colon is looked for, since a folded line may hold a colon of its own
        // and would otherwise be taken for a new header. Its leading space stays, so "image/png;"
        // followed by " name=..." reads as "image/png; name=...".
        if ((l.startsWith(' ') || l.startsWith('\t')) && !last.isEmpty()) {
            headers[last] += l;
            continue;
        }
        const qsizetype colon = l.indexOf(':');
        if (colon < 0) continue;
        last = l.left(colon);
        headers[last] = l.mid(colon + 1).trimmed();
    }
    return headers;
}

// Splits the message at its first blank line, then takes each stretch between two neighbouring
// markers as a part. Each part's data is decoded as base64, whatever its headers say.
MailParsed mailParse(const QByteArray& mime, const QByteArray& boundary)
{
    MailParsed parsed;
    const qsizetype end = mime.indexOf("\r\n\r\n");
    parsed.headers = mailHeadersOf(mime.left(end));
    QByteArray rest = mime.mid(end + 4);
    const QByteArray marker = "--" + boundary;
    qsizetype at = rest.indexOf(marker);
    while (at >= 0) {
        qsizetype next = rest.indexOf(marker, at + marker.size());
        // The last marker closes the message, so no part begins there.
        if (next < 0) break;
        // The 2 skips the line break after the marker. With a 20-byte marker at 0 and the next at
        // 200, the section starts at 22 and is 178 bytes long, ending right before the next
        // marker.
        const QByteArray section = rest.mid(at + marker.size() + 2, next - at - marker.size() - 2);
        const qsizetype split = section.indexOf("\r\n\r\n");
        MailPart part;
        part.headers = mailHeadersOf(section.left(split));
        part.data = QByteArray::fromBase64(section.mid(split + 4).replace("\r\n", ""));
        parsed.parts.append(part);
        at = next;
    }
    return parsed;
}

const QDateTime kMailWhen(QDate(2026, 3, 5), QTime(10, 30), QTimeZone::utc());

TEST(MailMessage, PartsAndHeadersReadBackAsGiven)
{
    MailMessage message;
    message.subject = QStringLiteral("The Galdring Saga — a year of storms and feasts, told from the hills");
    message.body = QStringLiteral("We raided the Hollins.\nÞórr was pleased.");
    message.recipients = {QStringLiteral("friend@example.org")};
    message.attachments.append({QStringLiteral("The Galdring Saga.txt"), QStringLiteral("text/plain"), "Year 1120\n"});
    // 300 bytes make 400 base64 characters, so this part has to be wrapped to pass the line length
    // check below.
    message.attachments.append({QStringLiteral("Varnhol.png"), QStringLiteral("image/png"), QByteArray(300, '\x89')});
    const QByteArray boundary = "----=_Varnhol_test";
    const QByteArray mime = message.toMime(kMailWhen, boundary);
    const MailParsed parsed = mailParse(mime, boundary);

    EXPECT_EQ(parsed.headers.value("MIME-Version"), "1.0");
    EXPECT_EQ(parsed.headers.value("X-Unsent"), "1") << "the mail program opens it as a draft";
    EXPECT_EQ(parsed.headers.value("To"), "friend@example.org");
    EXPECT_EQ(QDateTime::fromString(QString::fromLatin1(parsed.headers.value("Date")), Qt::RFC2822Date), kMailWhen);
    EXPECT_EQ(mailDecodedHeader(parsed.headers.value("Subject")), message.subject);
    // The body comes first, then the two attachments in the order they were added.
    ASSERT_EQ(parsed.parts.size(), 3);
    EXPECT_EQ(parsed.parts[0].headers.value("Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(QString::fromUtf8(parsed.parts[0].data), message.body);
    EXPECT_EQ(parsed.parts[1].headers.value("Content-Disposition"), "attachment; filename=\"The Galdring Saga.txt\"");
    EXPECT_EQ(parsed.parts[1].data, message.attachments[0].data);
    EXPECT_EQ(parsed.parts[2].headers.value("Content-Type"), "image/png; name=\"Varnhol.png\"");
    EXPECT_EQ(parsed.parts[2].data, message.attachments[1].data);
    EXPECT_TRUE(mime.endsWith("--" + boundary + "--\r\n"));
    // Splitting at the line feed leaves the carriage return on each line, so 77 means 76
    // characters of text.
    for (const QByteArray& line : mime.split('\n')) EXPECT_LE(line.size(), 77) << line.constData();
}

TEST(MailMessage, NothingATextPutsInChangesTheMessagesStructure)
{
    MailMessage message;
    message.subject = QStringLiteral("Hi\r\nBcc: everyone@example.org");
    // With its leading dashes this is the very marker of the boundary passed below. Base64 has no
    // dash, so the encoded body can't end its part early.
    message.body = QStringLiteral("--") + QStringLiteral("----=_Varnhol_test\r\nContent-Type: text/html");
    message.recipients = {QStringLiteral("a@example.org\r\nBcc: b@example.org"), QStringLiteral("<c@example.org>"),
                          QStringLiteral("d@example.org")};
    message.attachments.append({QStringLiteral("../../.evil\r\nX-Injected: 1.sh"), QStringLiteral("text/html\r\nX: 1"), "x"});
    const QByteArray mime = message.toMime(kMailWhen, "----=_Varnhol_test");
    // The line feed is part of the search because the words alone may remain inside a value; only
    // at the start of a line would they be a header.
    EXPECT_FALSE(mime.contains("\nBcc:")) << "no header comes from the subject or a recipient";
    EXPECT_FALSE(mime.contains("\nX-Injected")) << "nor from an attachment's name";
    EXPECT_FALSE(mime.contains("\nX: 1")) << "nor from its type";
    EXPECT_EQ(mime.count("Content-Type: text/html"), 0) << "the body is encoded, whatever it holds";
    const MailParsed parsed = mailParse(mime, "----=_Varnhol_test");
    EXPECT_EQ(parsed.headers.value("To"), "d@example.org") << "only plain addresses are kept";
    // The line break isn't removed from the subject: it travels inside the encoded words and comes
    // back on decoding.
    EXPECT_EQ(mailDecodedHeader(parsed.headers.value("Subject")), message.subject);
    ASSERT_EQ(parsed.parts.size(), 2);
    EXPECT_EQ(QString::fromUtf8(parsed.parts[0].data), message.body);
    // The path and the leading dot go, the line break's two characters and the colon each become
    // an underscore, and the space stays. The type with a line break in it gives way to the
    // general one.
    EXPECT_EQ(parsed.parts[1].headers.value("Content-Type"), "application/octet-stream; name=\"evil__X-Injected_ 1.sh\"");
    EXPECT_EQ(parsed.parts[1].data, "x");
}

TEST(MailMessage, PlainNamesAndAddresses)
{
    // Each character outside the plain set becomes one underscore, so "á" gives one although it is
    // two bytes in UTF-8. A name with nothing left after its dots are dropped becomes
    // "attachment".
    struct Case {
        const char* given;
        const char* plain;
    } names[] = {{"The Galdring Saga.txt", "The Galdring Saga.txt"},
                 {"../secret", "secret"},
                 {".hidden", "hidden"},
                 {"Sága \"1\".txt", "S_ga _1_.txt"},
                 {"", "attachment"},
                 {"...", "attachment"}};
    for (const Case& c : names)
        EXPECT_EQ(MailMessage::plainAttachmentName(QString::fromUtf8(c.given)), QString::fromUtf8(c.plain)) << c.given;
    EXPECT_TRUE(MailMessage::isPlainAddress(QStringLiteral("help@example.org")));
    // The last case matters because a pattern ending in "$" also matches before a final line feed.
    for (const char* bad : {"help", "help@", "a b@example.org", "a@example.org, b@example.org", "a@example.org\n"})
        EXPECT_FALSE(MailMessage::isPlainAddress(QString::fromLatin1(bad))) << bad;
}

TEST(MailMessage, LongAndWideSubjectsFoldIntoWholeCharacters)
{
    // 40 two-byte letters, a four-byte horse and 40 single bytes make 124 bytes, or 168 base64
    // characters, too many for one 76-character line. The horse is also a surrogate pair in
    // UTF-16, which a cut between QChars could split.
    const QString subject = QString(40, QChar(0x00FE)) + QString::fromUtf8("🐎") + QString(40, QLatin1Char('a'));
    const QByteArray header = MailMessage::encodedHeader(subject);
    EXPECT_EQ(mailDecodedHeader(header), subject);
    for (const QByteArray& word : header.split('\n')) {
        EXPECT_LE(word.size(), 76);
        static const QRegularExpression encoded(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="));
        const auto m = encoded.match(QString::fromLatin1(word));
        ASSERT_TRUE(m.hasMatch());
        const QByteArray bytes = QByteArray::fromBase64(m.captured(1).toLatin1());
        // A cut character would decode to the replacement character, whose bytes differ from the
        // ones read, so the round trip fails.
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes) << "each word holds whole characters";
    }
}

TEST(MailMessage, TheOutboxKeepsEachMessageUnderANewName)
{
    MailMessage message;
    message.body = QStringLiteral("One");
    QString error;
    const QString first = message.writeToOutbox(QStringLiteral("Share"), &error);
    ASSERT_FALSE(first.isEmpty()) << error.toStdString();
    message.body = QStringLiteral("Two");
    // The same prefix again, so the names must differ by what follows it.
    const QString second = message.writeToOutbox(QStringLiteral("Share"), &error);
    ASSERT_FALSE(second.isEmpty()) << error.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), QDir(MailMessage::outboxFolder()).absolutePath());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("Share-")));
    EXPECT_TRUE(first.endsWith(QStringLiteral(".eml")));
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Read after the second write, so it also shows that "Two" didn't replace the first message.
    // "One" is exactly three bytes and encodes to "T25l" without padding.
    EXPECT_TRUE(file.readAll().contains(QByteArray("One").toBase64()));
    // The messages were written to the outbox folder itself, so the test takes its own two files
    // out again.
    QFile::remove(first);
    QFile::remove(second);
}

}  // namespace
