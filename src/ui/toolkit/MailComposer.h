// The desktop's mail sheet: a MIME message (.eml) with its attachments written to the outbox
// folder ("Outbox" in the data folder) and opened with the desktop's mail handler. Under the
// test runner the message is written but no program is started.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class MailComposer {
public:
    struct Attachment {
        QString fileName;
        QString mimeType;
        QByteArray bytes;
    };

    void setRecipients(const QStringList& recipients) { m_recipients = recipients; }
    void setSubject(const QString& subject) { m_subject = subject; }
    void setBody(const QString& body) { m_body = body; }
    void addAttachment(const Attachment& attachment) { m_attachments.append(attachment); }

    // The whole message as the file holds it.
    QByteArray message() const;
    // Writes the message to the outbox and opens it; its path, or a null string with the cause
    // in `error`.
    QString present(QString* error);

    static QString outboxFolder();

private:
    QStringList m_recipients;
    QString m_subject;
    QString m_body;
    QList<Attachment> m_attachments;
};
