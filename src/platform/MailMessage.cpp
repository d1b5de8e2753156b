// Writing a mail for the desktop's mail program.
#include "platform/MailMessage.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace MailMessageFormat {

// Ends each line of the message, header or base64, as the mail format requires.
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

// Base64 in lines of 76 characters, each ended.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray lines;
    // 100 bytes of data give 136 characters of base64, so one line of 76 and one of 60. Empty data
    // gives no line.
    for (qsizetype at = 0; at < encoded.size(); at += 76) lines += encoded.mid(at, 76) + kLineEnd;
    return lines;
}

QByteArray plainMimeType(const QString& type)
{
    // Matches the whole string, so a quote, space or line break cannot reach the header line. A
    // type with parameters, such as "text/plain; charset=x", fails too and becomes
    // application/octet-stream.
    static const QRegularExpression plain(QStringLiteral("\\A[a-z]+/[a-z0-9.+-]+\\z"));
    const QString lower = type.trimmed().toLower();
    return plain.match(lower).hasMatch() ? lower.toLatin1() : QByteArrayLiteral("application/octet-stream");
}

}  // namespace MailMessageFormat

bool MailMessage::isPlainAddress(const QString& address)
{
    // `\z` refuses even a final line break, which `$` would let through. Commas and spaces fail as
    // well, so toMime can join addresses with ", ".
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}\\z"));
    return plain.match(address).hasMatch();
}

QString MailMessage::plainAttachmentName(const QString& name)
{
    QString plain;
    // Only the part after the last slash counts: "maps/täst.txt" becomes "t_st.txt", and "maps/"
    // leaves nothing, which ends as "attachment".
    for (QChar c : QFileInfo(name).fileName()) {
        const bool ok = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char(' ') || c == QLatin1Char('.')
            || c == QLatin1Char('-') || c == QLatin1Char('_');
        plain += ok ? c : QLatin1Char('_');
    }
    plain = plain.trimmed();
    while (plain.startsWith(QLatin1Char('.'))) plain.remove(0, 1);
    if (plain.isEmpty()) plain = QStringLiteral("attachment");
    // The name is ASCII by now, so 120 characters are also 120 bytes and toLatin1 loses nothing.
    return plain.left(120);
}

QByteArray MailMessage::encodedHeader(const QString& text)
{
    // Encoded words of at most 39 bytes of UTF-8 each (52 characters of base64), never splitting
    // a character; one per line after the first.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString character(text.at(i));
        // Both halves of a surrogate pair go in together, as neither can be encoded as UTF-8
        // alone.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) character += text.at(++i);
        const QByteArray bytes = character.toUtf8();
        // Twenty "é" take 40 bytes: nineteen fill the first word with 38, and the last starts a
        // second. A full word is 52 characters of base64 plus 12 of frame, 64 in all, which leaves
        // room for "Subject: " before it.
        if (chunk.size() + bytes.size() > 39) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += bytes;
    }
    // An empty text still gives one word, so the header value is never blank.
    if (!chunk.isEmpty() || words.isEmpty()) words.append(chunk);
    QByteArray header;
    for (const QByteArray& word : words) {
        // The space marks the line as a continuation of the header; mail readers drop the break
        // between neighbouring encoded words, so the text joins up again.
        if (!header.isEmpty()) header += MailMessageFormat::kLineEnd + ' ';
        header += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return header;
}

// Date and boundary come from the caller, so the same message and arguments give the same bytes.
QByteArray MailMessage::toMime(const QDateTime& date, const QByteArray& boundary) const
{
    using MailMessageFormat::kLineEnd;
    QByteArray mime;
    // Appends straight to `mime`, so the order of the calls is the order in the message; it serves
    // the main headers and those of each part.
    const auto header = [&](const QByteArray& name, const QByteArray& value) { mime += name + ": " + value + kLineEnd; };
    header("MIME-Version", "1.0");
    header("Date", date.toString(Qt::RFC2822Date).toLatin1());
    QStringList addresses;
    // With no plain address left there is no "To" line at all.
    for (const QString& r : recipients)
        if (isPlainAddress(r.trimmed())) addresses.append(r.trimmed());
    if (!addresses.isEmpty()) header("To", addresses.join(QStringLiteral(", ")).toLatin1());
    if (!subject.isEmpty()) header("Subject", encodedHeader(subject));
    header("X-Unsent", "1");
    header("Content-Type", "multipart/mixed; boundary=\"" + boundary + "\"");
    // The empty line ends the headers; each part below needs one as well before its base64.
    mime += kLineEnd;
    mime += "--" + boundary + kLineEnd;
    header("Content-Type", "text/plain; charset=UTF-8");
    header("Content-Transfer-Encoding", "base64");
    mime += kLineEnd + MailMessageFormat::base64Lines(body.toUtf8());
    for (const MailAttachment& a : attachments) {
        const QByteArray name = plainAttachmentName(a.fileName).toLatin1();
        mime += "--" + boundary + kLineEnd;
        header("Content-Type", MailMessageFormat::plainMimeType(a.mimeType) + "; name=\"" + name + "\"");
        header("Content-Transfer-Encoding", "base64");
        header("Content-Disposition", "attachment; filename=\"" + name + "\"");
        mime += kLineEnd + MailMessageFormat::base64Lines(a.data);
    }
    // The hyphens after the boundary mark the end of the last part.
    mime += "--" + boundary + "--" + kLineEnd;
    return mime;
}

QString MailMessage::outboxFolder()
{
    const QString folder = QDir(DataFolder()).filePath(QStringLiteral("Outbox"));
    QDir().mkpath(folder);
    return folder;
}

QString MailMessage::writeToOutbox(const QString& prefix, QString* error) const
{
    const QDateTime now = QDateTime::currentDateTime();
    // The boundary: a hyphen and "=_" never occur in base64, so no part can contain it.
    const QByteArray boundary = "----=_Varnhol_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    // Cleaning the prefix also removes path separators, so the file stays in the outbox.
    const QString stem = plainAttachmentName(prefix) + now.toString(QStringLiteral("-yyyyMMdd-HHmmss"));
    const QDir outbox(outboxFolder());
    QString path = outbox.filePath(stem + QStringLiteral(".eml"));
    // A second mail within the same second gets "-2" after the stem, the next "-3".
    for (int n = 2; QFileInfo::exists(path); ++n) path = outbox.filePath(QStringLiteral("%1-%2.eml").arg(stem).arg(n));
    QString why;
    if (!WriteFileAtomically(path, toMime(now, boundary), &why)) {
        if (error) *error = why;
        return QString();
    }
    return path;
}
