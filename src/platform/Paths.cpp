#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
// The folder, made when it is missing (most calls find it there: a look, not a make).
QString ensured(const QString& path)
{
    if (!QFileInfo(path).isDir()) QDir().mkpath(path);
    return path;
}

// `homeFolder` under VARNHOL_HOME when it is set, else "varnhol" in the desktop's `location`;
// made when missing.
QString folder(const QString& homeFolder, QStandardPaths::StandardLocation location)
{
    const QString home = qEnvironmentVariable("VARNHOL_HOME");
    if (!home.isEmpty()) return ensured(QDir(home).filePath(homeFolder));
    return ensured(QStandardPaths::writableLocation(location) + QStringLiteral("/varnhol"));
}
}  // namespace

QString DataFolder() { return folder(QStringLiteral("Documents"), QStandardPaths::GenericDataLocation); }

QString ConfigFolder() { return folder(QStringLiteral("Config"), QStandardPaths::GenericConfigLocation); }

QString PrivateTemporaryFolder()
{
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/varnhol-XXXXXX"));
    return dir.isValid() ? dir.path() : QString();
}

bool IsPlainFileName(const QString& name, int maxLength)
{
    if (name.isEmpty() || name.size() > maxLength) return false;
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0) return false;
    return true;
}
