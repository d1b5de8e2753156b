#include "Paths.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace {
QString ensured(const QString& path)
{
    QDir().mkpath(path);
    return path;
}

QString home()
{
    return qEnvironmentVariable("VARNHOL_HOME");
}
}  // namespace

QString DataFolder()
{
    const QString h = home();
    if (!h.isEmpty()) return ensured(QDir(h).filePath(QStringLiteral("Documents")));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                   QStringLiteral("/varnhol"));
}

QString ConfigFolder()
{
    const QString h = home();
    if (!h.isEmpty()) return ensured(QDir(h).filePath(QStringLiteral("Config")));
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                   QStringLiteral("/varnhol"));
}

QString PrivateTemporaryFolder()
{
    static std::unique_ptr<QTemporaryDir> dir = [] {
        auto d = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/varnhol-XXXXXX"));
        return d;
    }();
    return dir->isValid() ? dir->path() : QString();
}

bool IsPlainFileName(const QString& name, int maxLength)
{
    if (name.isEmpty() || name.size() > maxLength) return false;
    if (name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0) return false;
    return true;
}
