// Problem reports: the archive, the subject and message, and the mail.
#include "ui/toolkit/ReportMailer.h"

#include "game/Game.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/Bundle.h"
#include "playerclan/PlayerClan.h"
#include "ui/toolkit/MailComposer.h"
#include "ui/toolkit/VarnholDialog.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/SaveManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <zip.h>

namespace reportmailer {

// A report moves one way: the game's state is logged and flushed to disk, the paths of its files
// are gathered in a Sources, entriesFor turns them into a list, writeArchive packs that list with
// libzip, and the finished file is read back as the mail's attachment. Two statics outlive the
// call, the archive's folder and its path. The steps that can fail hand back their cause as text,
// and mailReportWithSubject turns it into a log line, a dialog and a null string.
QString& lastArchive()
{
    static QString path;
    return path;
}

// The archive's folders of this run: each report gets a new one, removed when the next is made.
std::unique_ptr<QTemporaryDir>& archiveFolder()
{
    // QTemporaryDir removes its folder when destroyed, so the pointer held here is what keeps the
    // current archive on disk.
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// The text belongs to the archive handle, so callers must fetch it before zip_discard; the QString
// returned is a copy.
QString zipError(zip_t* archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

}  // namespace reportmailer

// Only builds the list and does not look at the disk: a path whose file is missing still gets its
// entry here, and writeArchive finds out when it opens it.
QList<ReportMailer::Entry> ReportMailer::entriesFor(const Sources& s, const QByteArray& screenshot)
{
    QList<Entry> entries;
    const auto add = [&entries](const QString& name, const QString& path) {
        if (!path.isEmpty()) entries.append({name, path, {}, false});
    };
    add(QStringLiteral("debugLog.txt"), s.debugLog);
    add(QStringLiteral("scriptLog.txt"), s.scriptLog);
    add(QStringLiteral("Snapshot.vh"), s.save);
    // An empty path also gives an empty name, but `add` drops the entry by its path.
    add(QFileInfo(s.statistics).fileName(), s.statistics);
    add(QStringLiteral("Snapshot.txt"), s.saga);
    add(QFileInfo(s.recentSave).fileName(), s.recentSave);
    add(QFileInfo(s.recentSaga).fileName(), s.recentSaga);
    add(s.saveInfoName.isEmpty() ? QStringLiteral("saveInfo.plist") : s.saveInfoName, s.saveInfo);
    add(QStringLiteral("Variables.txt"), s.variables);
    // Needs both the wish and the bytes, so a picture that could not be made simply leaves no
    // entry.
    if (s.screenshot && !screenshot.isEmpty()) entries.append({QStringLiteral("ScreenShot.jpeg"), QString(), screenshot, true});
    return entries;
}

bool ReportMailer::writeArchive(const QString& path, const QList<Entry>& entries, QString* error, QStringList* skipped)
{
    // Clears an earlier file first, so that a failure on the way cannot leave an old archive
    // looking like the new one.
    QFile::remove(path);
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        // There is no handle to ask for the error yet, so the text is made from the bare code in a
        // temporary zip_error_t, which has to be released again.
        zip_error_t why;
        zip_error_init_with_code(&why, code);
        if (error) *error = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(zip_error_strerror(&why)));
        zip_error_fini(&why);
        return false;
    }
    for (const Entry& entry : entries) {
        QByteArray bytes = entry.bytes;
        if (!entry.fromBytes) {
            QFile file(entry.path);
            // An unreadable file does not fail the archive: it is logged, named in `skipped` when
            // the caller gave a list, and the rest goes on.
            if (!file.open(QIODevice::ReadOnly)) {
                Log::message(QStringLiteral("problem report: %1 left out (%2)").arg(entry.name, file.errorString()));
                if (skipped) skipped->append(entry.name);
                continue;
            }
            bytes = file.readAll();
        }
        // The archive keeps its own copy of the bytes until it is closed.
        void* copy = bytes.isEmpty() ? nullptr : malloc(size_t(bytes.size()));
        if (copy) memcpy(copy, bytes.constData(), size_t(bytes.size()));
        // The last argument hands the copy to libzip, which frees it with the source. An empty
        // file passes null with length 0, which is allowed; null with a length, after a failed
        // malloc, is refused and ends in the branch below.
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        if (!source) {
            // No source was made, so the copy still belongs to this function.
            free(copy);
            if (error) *error = QStringLiteral("%1: %2").arg(entry.name, reportmailer::zipError(archive));
            zip_discard(archive);
            QFile::remove(path);
            return false;
        }
        // On success the archive owns the source. ZIP_FL_OVERWRITE lets a later entry replace an
        // earlier one of the same name where the add would otherwise fail.
        const zip_int64_t index = zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A failed add leaves the source with the caller; freeing it frees the copied bytes
            // too.
            zip_source_free(source);
            if (error) *error = QStringLiteral("%1: %2").arg(entry.name, reportmailer::zipError(archive));
            zip_discard(archive);
            QFile::remove(path);
            return false;
        }
        // The 0 asks for deflate's default level, not for storing without compression.
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
    }
    // The archive is written when it is closed: a failure there leaves no file behind.
    if (zip_close(archive) != 0) {
        // A failed close leaves the handle open, so its error can still be read, and it must then
        // be discarded.
        if (error) *error = QStringLiteral("%1: %2").arg(path, reportmailer::zipError(archive));
        zip_discard(archive);
        QFile::remove(path);
        return false;
    }
    if (entries.isEmpty() || (skipped && skipped->size() == entries.size())) {
        // libzip writes no file for an empty archive: there is nothing to send.
        if (!QFile::exists(path)) {
            if (error) *error = QStringLiteral("%1: the report has nothing to hold").arg(path);
            return false;
        }
    }
    return true;
}

// The C locale keeps the month in English whatever the player's language: a chapter id starting
// with H, on the 7th of May in a year ending in 31, gives "Varnhol-H-07May31.zip".
QString ReportMailer::attachmentName(const QString& chapterID, const QDate& date)
{
    return QStringLiteral("Varnhol-%1-%2.zip").arg(chapterID.left(1), QLocale::c().toString(date, QStringLiteral("ddMMMyy")));
}

QString ReportMailer::subjectFor(Game& game, bool isCurrent)
{
    QString subject = isCurrent ? QStringLiteral("Varnhol Report (%1 %2)").arg(game.playerClanName()).arg(game.year())
                                : QStringLiteral("Varnhol Report (%1)").arg(game.yearName());
    if (QAEnabled() && game.currentlyInteracting()) subject += QStringLiteral(" %1").arg(game.currentlyInteracting()->name());
    return subject;
}

// Depends on neither argument. A logged error decides the text even in QA, where the message would
// otherwise be empty.
QString ReportMailer::messageFor(Game&, bool)
{
    QString message = QAEnabled() ? QString() : QStringLiteral("«replace this line with your report»");
    const QString first = Log::firstErrorMessage();
    if (!first.isEmpty())
        message = QStringLiteral("«What were you doing when the game failed? (replace this line with your report)»\n\n%1").arg(first);
    return message;
}

QString ReportMailer::bodyFor(const QString& message, const QString& saveFolder)
{
    // The arguments are filled in together in one pass, so a "%2" inside the player's message
    // stays as written.
    QString body = QStringLiteral("%1\n\n%2; %3; %4").arg(message, ShortVersionString(), DeviceModel(), SystemVersionString());
    // Only the folder's last name is added, not its whole path.
    if (QAEnabled() && !saveFolder.isEmpty()) body += QStringLiteral("; %1").arg(QFileInfo(saveFolder).fileName());
    return body;
}

QString ReportMailer::lastArchivePath() { return reportmailer::lastArchive(); }

QString ReportMailer::mailReportFor(Game& game, bool isCurrent, bool withScreenshot, QWidget* presenting)
{
    // Subject and message are taken before the debug script below runs, so nothing it logs can
    // change them.
    const QString subject = subjectFor(game, isCurrent);
    const QString message = messageFor(game, isCurrent);
    // The leaders and clans come from shared state and not from `game`, so they are logged only
    // when that is the game being played.
    if (isCurrent) {
        Log::message(QStringLiteral("\nLeaders:"));
        if (const PlayerClan* player = PlayerClan::playerClan())
            for (const Person* leader : player->leaders())
                if (leader && leader->age() != 0 && !leader->prolog()) Log::message(QStringLiteral(" %1").arg(leader->description()));
        for (const Clan* clan : Clan::allClans())
            if (clan && clan->isActive())
                Log::message(QStringLiteral("%1 👨‍👩‍👧‍👦:%2 🗡:%3 💰:%4 🐂:%5 🐎:%6")
                                 .arg(clan->name())
                                 .arg(clan->population())
                                 .arg(clan->warriors())
                                 .arg(clan->goods())
                                 .arg(clan->herds())
                                 .arg(clan->horses()));
        if (game.scriptExists(QStringLiteral("DEBUG_DialogInfo"))) {
            // File logging is switched off while the script runs and then put back to its former
            // state; the text it returned is logged afterwards.
            const bool logging = Log::logToFile(false);
            const QString info = game.textFromRunningScript(QStringLiteral("DEBUG_DialogInfo"));
            Log::logToFile(logging);
            Log::message(info);
        }
        Log::flush();
    }
    // The archive reads the files from disk, so what the game still holds must be written before
    // they are packed.
    game.flush();
    SaveManager& saves = SaveManager::sharedManager();
    SlotGame& slot = game.slotGame();
    Sources sources;
    sources.debugLog = Log::logFilePath();
    sources.scriptLog = Log::scriptLogFilePath();
    sources.save = saves.snapshotSaveURLForGame(slot);
    sources.saga = saves.snapshotSagaURLForGame(slot);
    sources.saveInfo = saves.snapshotSaveInfoURLForGame(slot);
    sources.saveInfoName = QFileInfo(sources.saveInfo).fileName();
    sources.recentSave = saves.recentSaveURLForGame(slot);
    sources.recentSaga = saves.recentSagaURLForGame(slot);
    if (!sources.save.isEmpty()) {
        // The statistics lie beside the snapshot save, so without a save there is nowhere to look.
        // A missing file leaves the source empty, and no entry is tried.
        const QString statistics = QFileInfo(sources.save).dir().filePath(QStringLiteral("PlayerClanData.txt"));
        if (QFileInfo::exists(statistics)) sources.statistics = statistics;
    }
    sources.variables = game.variablesForReport();
    sources.screenshot = withScreenshot;
    return mailReportWithSubject(subject, message, sources, game.chapterID(), presenting);
}

QString ReportMailer::mailReportWithSubject(const QString& subject, const QString& message, const Sources& sources,
                                             const QString& chapterID, QWidget* presenting)
{
    // A failed report is told in its own alert. It is logged as a message, not as an error: an
    // error would first raise the error alert, which offers to send a report once more.
    const auto fail = [presenting](const QString& why) {
        Log::message(QStringLiteral("The problem report was not sent: %1").arg(why));
        // With another dialog already up, the failure is told only by the log line and the null
        // string returned.
        if (!VarnholDialog::dialogIsShowing())
            VarnholDialog::showIn(presenting, QStringLiteral("Can’t Send Report"), QStringLiteral("The report could not be written: %1").arg(why),
                                  QStringLiteral("OK"), QString(), {});
        return QString();
    };
    // Flushed here as well, since a caller may come straight to this function and mailReportFor
    // flushes the log only for the current game.
    Log::flush();
    // The screenshot of the game screen, when asked and there is one.
    QByteArray screenshot;
    if (sources.screenshot && presenting) {
        QWidget* window = presenting->window();
        // Takes the whole top-level window, not just the widget that was passed in.
        QImage picture = window->grab().toImage();
        QBuffer buffer(&screenshot);
        buffer.open(QIODevice::WriteOnly);
        // JPEG holds no transparency, so the picture is first brought to an opaque format.
        picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 75);
    }
    // A new private folder for each report: nothing of an earlier report can be sent again.
    auto& folder = reportmailer::archiveFolder();
    // The new folder is made before the assignment destroys the old one, and the X's are replaced
    // by random characters.
    folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("VarnholReport-XXXXXX")));
    if (!folder->isValid()) return fail(QStringLiteral("no private folder for the archive (%1)").arg(folder->errorString()));
    QFile::setPermissions(folder->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString archivePath = QDir(folder->path()).filePath(QStringLiteral("VarnholReport.zip"));
    // Recorded before the writing starts, so after a failure the path may name a file that does
    // not exist.
    reportmailer::lastArchive() = archivePath;
    QString why;
    if (!writeArchive(archivePath, entriesFor(sources, screenshot), &why)) return fail(why);
    QFile archive(archivePath);
    if (!archive.open(QIODevice::ReadOnly)) return fail(QStringLiteral("%1: %2").arg(archivePath, archive.errorString()));
    MailComposer mail;
    mail.setBody(bodyFor(message, sources.save.isEmpty() ? QString() : QFileInfo(sources.save).absolutePath()));
    // The attachment carries the archive's bytes under its outward name, so the mail does not need
    // the temporary file.
    mail.addAttachment({attachmentName(chapterID, QDate::currentDate()), QStringLiteral("application/octet-stream"), archive.readAll()});
    const QString address = MainBundle().stringsTable(QStringLiteral("Configuration")).value(QStringLiteral("BugReportEmail"));
    // With no address configured the mail is still composed, with an empty list of recipients.
    mail.setRecipients(address.isEmpty() ? QStringList() : QStringList{address});
    mail.setSubject(subject);
    const QString written = mail.present(&why);
    if (written.isEmpty()) return fail(why);
    return written;
}
