// Facts about the running program, bundle lookups, file opening and the run-wide flags.
#include "utilities/RuntimeHelpers.h"

#include "platform/UserDefaults.h"

#include <QFile>
#include <cerrno>
#include <sys/utsname.h>

namespace {
// Gathers bundle lookups, system facts, run-wide flags and C file opening behind free functions.
// The version, chapter and text lookups go through MainBundle(), and AppChapterID() also selects
// the strings table for game text. The flags and the screen-reader probe are plain globals without
// locking, changed through their setters.
bool g_qaEnabled = false;
bool g_reportButtonEnabled = false;
bool (*g_voiceOverProbe)() = nullptr;

QString infoString(const char* key)
{
    return MainBundle().objectForInfoDictionaryKey(QString::fromLatin1(key)).toString();
}

// The store receipt of a test build revealed the button on the phone; builds here have none.
bool IsTestBuildReceipt() { return false; }
}  // namespace

QString AppChapterID() { return infoString("AppChapter"); }
QString TutorialChapterID() { return infoString("TutorialChapter"); }
Bundle& MainBundle() { return Bundle::mainBundle(); }
QString BundleVersion() { return infoString("CFBundleVersion"); }

QString ShortVersionString()
{
    return QStringLiteral("%1 (%2)").arg(infoString("CFBundleShortVersionString"), BundleVersion());
}

QString VersionAndBuildString()
{
    return QStringLiteral("version %1, build %2")
        .arg(infoString("CFBundleShortVersionString"), BundleVersion());
}

QString SystemVersionString()
{
    utsname u{};
    if (uname(&u) != 0) return QStringLiteral("unknown");
    return QStringLiteral("%1 %2").arg(QString::fromLocal8Bit(u.sysname), QString::fromLocal8Bit(u.release));
}

QString DeviceModel()
{
    utsname u{};
    if (uname(&u) != 0) return QStringLiteral("unknown");
    return QString::fromLocal8Bit(u.machine);
}

bool VoiceOverRunning() { return g_voiceOverProbe && g_voiceOverProbe(); }
void SetVoiceOverProbe(bool (*probe)()) { g_voiceOverProbe = probe; }

bool QAEnabled() { return g_qaEnabled; }
void SetQAEnabled(bool enabled) { g_qaEnabled = enabled; }
void EnableReportButton() { g_reportButtonEnabled = true; }

bool ShowReportButton()
{
    // Either flag settles the answer before the stored setting is read, so a setting of false
    // cannot hide the button in QA mode.
    if (IsTestBuildReceipt() || g_reportButtonEnabled || g_qaEnabled) return true;
    return UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("showReportButton"));
}

void ClearRunFlagsForTesting()
{
    // The voice-over probe stays installed and the stored "showReportButton" setting is untouched,
    // so ShowReportButton() can still return true afterwards.
    g_qaEnabled = false;
    g_reportButtonEnabled = false;
}

QString LocalizedGameText(const QString& key)
{
    return MainBundle().localizedString(key, QString(), QStringLiteral("Text-%1").arg(AppChapterID()));
}

QString LuaFileURL(const QString& name) { return BundleResourceURL(name, QStringLiteral("lua")); }

QString BundleResourceURL(const QString& name, const QString& extension)
{
    return MainBundle().pathForResource(name, extension);
}

FILE* OpenFileAtURL(const QString& path, const char* mode, int* error)
{
    // Passing nullptr drops the failure reason, so callers must test the returned stream rather
    // than the error, which is 0 even on failure.
    FILE* file = OpenFileAtURLWithError(path, mode, nullptr);
    if (error) *error = 0;
    return file;
}

FILE* OpenFileAtURLWithError(const QString& path, const char* mode, int* error)
{
    if (error) *error = 0;
    // An empty path or null mode is reported as ENOENT without calling fopen.
    if (path.isEmpty() || !mode) {
        if (error) *error = ENOENT;
        return nullptr;
    }
    // Clearing errno keeps a stale value from an earlier call from being reported as this
    // failure's cause. If fopen fails without setting it, EIO is given, so a failure never reads
    // as 0.
    errno = 0;
    FILE* file = std::fopen(QFile::encodeName(path).constData(), mode);
    if (!file && error) *error = errno ? errno : EIO;
    return file;
}
