// A mail for the desktop's mail program, in place of the platform's mail composer: a text,
// attachments, and optionally a subject and recipients, written as a MIME message (".eml") into
// the outbox folder of the data folder, marked unsent so that the mail program opens it as a
// draft for the player to address and send. Opening it is the interface's part.
//
// Nothing the player or a game text puts in can change the message's structure: headers are
// encoded words, every part is base64, attachment names keep only plain characters, and
// recipients that are not plain addresses are left out.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct MailAttachment {
    QString fileName;
    QString mimeType;
    QByteArray data;
};

class MailMessage {
public:
    QStringList recipients;
    QString subject;
    QString body;
    QList<MailAttachment> attachments;

    // The message as MIME, dated `date`, its parts separated by `boundary`.
    QByteArray toMime(const QDateTime& date, const QByteArray& boundary) const;
    // Writes the message into the outbox (whole or not at all) under a new name beginning with
    // `prefix`; answers its path, or an empty string with the reason in `error`.
    QString writeToOutbox(const QString& prefix, QString* error = nullptr) const;

    // "Outbox" in the data folder (made when missing).
    static QString outboxFolder();
    // A header value as encoded words (UTF-8, base64), folded onto lines of at most 76 characters.
    static QByteArray encodedHeader(const QString& text);
    // The name an attachment goes by: letters, digits, spaces, dots, hyphens and underscores,
    // anything else an underscore; never empty, never a hidden name.
    static QString plainAttachmentName(const QString& name);
    // A plain "name@host" address, or none.
    static bool isPlainAddress(const QString& address);
};
