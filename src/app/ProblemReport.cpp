// Problem reports as MIME messages in the outbox.
#include "app/ProblemReport.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/RunningUnitTests.h"
#include "utilities/Log.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

namespace problemreport {

// RFC 2047 encoded word when the text is not plain ASCII.
QByteArray headerText(const QString& text)
{
    // Control characters count as not plain: a subject with a line break is encoded whole, so it
    // cannot end the header line early and begin another header.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() > 126 || c.unicode() < 32) ascii = false;
    if (ascii) return text.toLatin1();
    // The text is encoded in one piece: "é" is the bytes C3 A9 in UTF-8 and becomes
    // "=?UTF-8?B?w6k=?=".
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Base64 in lines of 76 characters.
QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    // mid() gives what is left for the last line: 60 bytes make 80 characters, so a line of 76 and
    // one of 4. Empty input gives no line at all.
    for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// A file name as a quoted MIME parameter: quotes, backslashes and control characters dropped.
QByteArray parameterName(const QString& name)
{
    QString clean;
    for (QChar c : name)
        if (c != QLatin1Char('"') && c != QLatin1Char('\\') && c.unicode() >= 32) clean.append(c);
    return headerText(clean);
}

}  // namespace problemreport

QString ProblemReport::writeReport(const QString& subject, const QString& body, const QList<Attachment>& attachments, QString* error)
{
    using namespace problemreport;
    const QString outbox = QDir(DataFolder()).filePath(QStringLiteral("Outbox"));
    if (!QDir().mkpath(outbox)) {
        if (error) *error = QStringLiteral("cannot make the folder %1").arg(outbox);
        return {};
    }
    // The base64 alphabet has no "-", so no line of an encoded part can be taken for this
    // boundary, whatever the attachments hold.
    const QByteArray boundary = "=-varnhol-" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    QByteArray message;
    message += "Subject: " + headerText(subject) + "\r\n";
    message += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    // X-Unsent asks the mail programs that know it to open the file as a draft to send, not as a
    // message received.
    message += "X-Unsent: 1\r\nMIME-Version: 1.0\r\n";
    message += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    message += "--" + boundary + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    message += base64Lines(body.toUtf8());
    for (const Attachment& a : attachments) {
        // An attachment is passed over before its boundary is written, so one that cannot be
        // opened leaves no empty part and the report goes out with the rest.
        if (a.path.isEmpty()) continue;
        QFile file(a.path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString name = a.name.isEmpty() ? QFileInfo(a.path).fileName() : a.name;
        message += "--" + boundary + "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n";
        message += "Content-Disposition: attachment; filename=\"" + parameterName(name) + "\"\r\n\r\n";
        message += base64Lines(file.readAll());
    }
    message += "--" + boundary + "--\r\n";
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString path = QDir(outbox).filePath(stamp + QStringLiteral("-report.eml"));
    AtomicFileWriter writer;
    // The chain stops at the first step that fails; the writer's own words for it are preferred to
    // the general ones.
    if (!writer.open(path) || !writer.write(message) || !writer.commit()) {
        if (error) *error = writer.errorString().isEmpty() ? QStringLiteral("cannot write %1").arg(path) : writer.errorString();
        return {};
    }
    return path;
}

bool ProblemReport::mailReport(const QString& subject, const QString& body, const QList<Attachment>& attachments)
{
    QString error;
    const QString path = writeReport(subject, body, attachments, &error);
    if (path.isEmpty()) {
        Log::error(QStringLiteral("Cannot write the problem report: %1").arg(error));
        return false;
    }
    Log::message(QStringLiteral("Problem report written to %1").arg(path));
    // The result of openUrl() is not looked at: true from this function says that the message is
    // in the outbox, not that a mail program took it.
    if (!RunningUnitTests()) QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    return true;
}
