// The desktop form of mailing a problem report: a MIME message (.eml) with its attachments,
// written to the "Outbox" folder of the data folder and handed to the desktop's mail handler.
#pragma once

#include <QString>
#include <QStringList>

namespace ProblemReport {

struct Attachment {
    QString path;  // a file to attach; missing files are left out
    QString name;  // the name it carries in the message (the file's own name when empty)
};

// Writes the message atomically as "Outbox/<stamp>-report.eml" and returns its path; empty
// with the cause in `error` when it cannot be written.
QString writeReport(const QString& subject, const QString& body, const QList<Attachment>& attachments, QString* error = nullptr);

// Writes the message and opens it with the desktop's mail handler (not under the test runner).
// False, logged, when the message cannot be written.
bool mailReport(const QString& subject, const QString& body, const QList<Attachment>& attachments);

}  // namespace ProblemReport
