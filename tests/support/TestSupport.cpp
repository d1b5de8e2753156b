#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString FixturePath(const QString& relative)
{
    return QDir(QStringLiteral(VARNHOL_FIXTURES_DIR)).filePath(relative);
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}
