// Opening other chapters' programs.
#include "app/SiblingChapters.h"

#include "platform/Paths.h"
#include "utilities/ChapterManager.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace siblingchapters {

// The opener is made at the first call and returned by reference, so what setPageOpener() assigns
// here is what launchChapter() calls from then on.
std::function<void(const QString&)>& pageOpener()
{
    static std::function<void(const QString&)> opener = [](const QString& url) {
        const QUrl page(url);
        if (page.scheme() == QLatin1String("http") || page.scheme() == QLatin1String("https")) QDesktopServices::openUrl(page);
        else Log::error(QStringLiteral("Not opening the page %1: only web pages open").arg(url));
    };
    return opener;
}

QString programFolder(const QString& folder) { return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder; }

}  // namespace siblingchapters

QString SiblingChapters::programForURL(const QString& url, const QString& folder)
{
    const int colon = url.indexOf(QStringLiteral("://"));
    if (colon <= 0) return {};
    const QString scheme = url.left(colon);
    // The scheme names a file in the program's folder: one plain name of letters, digits and
    // dashes, nothing that could reach another folder.
    for (QChar c : scheme)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('-')) || c.unicode() > 127) return {};
    if (!IsPlainFileName(scheme)) return {};
    const QFileInfo program(QDir(siblingchapters::programFolder(folder)).filePath(scheme));
    if (!program.isFile() || !program.isExecutable()) return {};
    // An absolute path makes openURL() start this very file, with no search along the PATH.
    return program.absoluteFilePath();
}

void SiblingChapters::installAppProbe(const QString& folder)
{
    // The folder is captured by value because the probe is called after this function has
    // returned.
    ChapterManager::setAppProbe([folder](const QString& url) { return !programForURL(url, folder).isEmpty(); });
}

bool SiblingChapters::openURL(const QString& url, const QString& folder)
{
    const QString program = programForURL(url, folder);
    // No program is an ordinary answer and is not logged, since launchChapter() goes on to the
    // page; a program that is there but does not start is logged below.
    if (program.isEmpty()) return false;
    const bool started = QProcess::startDetached(program, {url});
    if (!started) Log::error(QStringLiteral("Cannot start %1").arg(program));
    return started;
}

QString SiblingChapters::urlForChapter(const QString& chapterID)
{
    const QString scheme = ChapterManager::sharedManager().schemeForChapterID(chapterID);
    if (scheme.isEmpty()) {
        Log::error(QStringLiteral("Chapter %1 has no scheme").arg(chapterID));
        return {};
    }
    // Both places are filled in one arg() call, so a "%" in the scheme is never read as a place
    // for the chapter.
    return QStringLiteral("%1://from/%2").arg(scheme, AppChapterID());
}

QString SiblingChapters::launchChapter(const QString& chapterID, const QString& folder)
{
    const QString url = urlForChapter(chapterID);
    // Without a scheme the launch ends here, before the chapter's page is looked up.
    if (url.isEmpty()) return QStringLiteral("nothing");
    if (openURL(url, folder)) return QStringLiteral("program");
    const QString page = MainBundle().stringsTable(QStringLiteral("Configuration")).value(QStringLiteral("GameLink-%1").arg(chapterID));
    if (page.isEmpty()) {
        Log::error(QStringLiteral("Chapter %1 has no program and no page").arg(chapterID));
        return QStringLiteral("nothing");
    }
    siblingchapters::pageOpener()(page);
    return QStringLiteral("page");
}

void SiblingChapters::setPageOpener(std::function<void(const QString&)> opener)
{
    // An empty function is ignored and the present opener stays, as calling an empty std::function
    // would throw.
    if (opener) siblingchapters::pageOpener() = std::move(opener);
}
