// The mail sheet as a message file in the outbox.
#include "ui/toolkit/MailComposer.h"

#include "platform/Paths.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

namespace mailcomposer {

// A header value: plain ASCII as it is, anything else as an RFC 2047 encoded word.
QByteArray encodedHeader(const QString& text)
{
    // Control characters count as not plain, so a line break in the text is carried inside the
    // encoded word and cannot end the header early. Empty text passes as plain and gives an empty
    // value.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
    if (ascii) return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Base64 in lines of 76 characters.
QByteArray wrappedBase64(const QByteArray& bytes)
{
    // 100 bytes encode to 136 characters, which makes one line of 76 and one of 60. The last line
    // also ends in a line break, and empty input gives no line at all.
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + "\r\n";
    return out;
}

}  // namespace mailcomposer

QString MailComposer::outboxFolder() { return QDir(DataFolder()).filePath(QStringLiteral("Outbox")); }

// Each call draws a new boundary and reads the clock, so two calls never give the same bytes.
QByteArray MailComposer::message() const
{
    using namespace mailcomposer;
    // The part bodies are all base64, which has no hyphen, so no line of content can be taken for
    // a delimiter.
    const QByteArray boundary = "VarnholBoundary-" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray out;
    out += "To: " + m_recipients.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    out += "Subject: " + encodedHeader(m_subject) + "\r\n";
    out += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    // Mail programs that know this header open the file as a draft to send, not as a received
    // message.
    out += "X-Unsent: 1\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += wrappedBase64(m_body.toUtf8());
    for (const Attachment& attachment : m_attachments) {
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + attachment.mimeType.toLatin1() + "; name=\"" + attachment.fileName.toLatin1() + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n";
        out += "Content-Disposition: attachment; filename=\"" + attachment.fileName.toLatin1() + "\"\r\n\r\n";
        out += wrappedBase64(attachment.bytes);
    }
    // The two closing hyphens end the multipart body, with or without attachments.
    out += "--" + boundary + "--\r\n";
    return out;
}

QString MailComposer::present(QString* error)
{
    QDir outbox(outboxFolder());
    // Also succeeds when the folder is already there, and makes missing parents.
    if (!outbox.mkpath(QStringLiteral("."))) {
        if (error) *error = QStringLiteral("the outbox %1 cannot be made").arg(outbox.path());
        return QString();
    }
    const QString path = outbox.filePath(QStringLiteral("Report-%1.eml").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"))));
    QSaveFile file(path);
    // The bytes go to a temporary file that takes the final name only at commit, so a failure at
    // any of the three steps leaves no half-written message under that name.
    if (!file.open(QIODevice::WriteOnly) || file.write(message()) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return QString();
    }
    if (RunningUnitTests()) return path;
    // A handler that fails to start is only logged: the file exists by now, so the caller still
    // gets its path and `error` stays untouched.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Log::message(QStringLiteral("the mail handler did not open %1; the message stays in the outbox").arg(path));
    return path;
}
