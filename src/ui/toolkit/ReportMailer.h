// Problem reports: a mail to the support address with the game's logs, saves, statistics,
// variables and, when asked, a screenshot packed in one ZIP archive. The archive is written
// afresh for each report into a new private folder ("VarnholReport.zip"); the mail is a MIME
// message with the archive attached, written to the outbox and handed to the desktop's mail
// handler (MailComposer). A report whose archive cannot be written whole is not sent: the
// player is told why.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

class Game;
class QWidget;

namespace ReportMailer {

// One entry of the archive: its name there and the file it is read from, or its bytes.
struct Entry {
    QString name;
    QString path;
    QByteArray bytes;
    bool fromBytes = false;
};

// What a report packs: each source is left out when it is empty.
struct Sources {
    QString debugLog;
    QString scriptLog;
    QString save;
    QString saga;
    QString recentSave;
    QString recentSaga;
    QString saveInfo;
    QString saveInfoName;
    QString statistics;
    QString variables;
    bool screenshot = false;
};

// The archive's entries in their order: "debugLog.txt", "scriptLog.txt", "Snapshot.vh", the
// statistics file, "Snapshot.txt", the yearly save and its saga under their own names, the
// save information, "Variables.txt" and "ScreenShot.jpeg" (with `screenshot` bytes given).
QList<Entry> entriesFor(const Sources& sources, const QByteArray& screenshot);

// Writes the entries, compressed, into a new archive at `path` (an existing file there is
// replaced). An entry whose file cannot be read is left out and named in `skipped`. False, with
// the cause in `error` and no file at `path`, when the archive cannot be written whole.
bool writeArchive(const QString& path, const QList<Entry>& entries, QString* error, QStringList* skipped = nullptr);

// "Varnhol-<first letter of the chapter id>-<date as ddMMMyy>.zip".
QString attachmentName(const QString& chapterID, const QDate& date);

// The subject and the message of a report about `game`.
QString subjectFor(Game& game, bool isCurrent);
QString messageFor(Game& game, bool isCurrent);
// The mail's body: the message, then the version, the device and the system.
QString bodyFor(const QString& message, const QString& saveFolder);

// The report about `game` (the one being played when `isCurrent`), with a picture of the game
// screen when `withScreenshot`: the debug log gets the leaders and clans, the game's files are
// flushed, the archive is written and the mail handed over. `presenting` shows the dialog
// that explains a failure. The path of the message written, or a null string.
QString mailReportFor(Game& game, bool isCurrent, bool withScreenshot, QWidget* presenting);
// The same from its parts (the crash notice calls it with a subject of its own).
QString mailReportWithSubject(const QString& subject, const QString& message, const Sources& sources,
                              const QString& chapterID, QWidget* presenting);

// The folder the last report's archive went to (tests read it).
QString lastArchivePath();

}  // namespace ReportMailer
