/*
 * Reads and writes whole files for the tests and captures the debug log by position: a LogCapture
 * notes the log file's size when it is made, and its queries go through lines(), which reads the
 * file afresh from there.
 */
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
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QString ReadWrittenText(FILE* file)
{
    std::fflush(file);
    // Reading on to the end puts the position back there, so later writes append.
    std::rewind(file);
    QByteArray bytes;
    char chunk[512];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, qsizetype(n));
    return QString::fromUtf8(bytes);
}

#include "utilities/Log.h"

LogCapture::LogCapture()
{
    if (Log::logFilePath().isEmpty()) Log::initializeForUnitTest();
    // Lines still buffered from before must reach the file first, or they would land past m_start
    // and count as captured.
    Log::flush();
    m_path = Log::logFilePath();
    m_start = QFileInfo(m_path).size();
}

QStringList LogCapture::errors() const
{
    QStringList out;
    for (const QString& line : lines())
        if (line.startsWith(QStringLiteral("ERROR:"))) out << line;
    return out;
}

QStringList LogCapture::lines() const
{
    Log::flush();
    QFile f(m_path);
    // With m_start at 120, reading begins at byte 120.
    if (!f.open(QIODevice::ReadOnly) || !f.seek(m_start)) return {};
    QStringList out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!line.isEmpty()) out << line;
    return out;
}

bool LogCapture::contains(const QString& fragment) const
{
    for (const QString& line : lines())
        if (line.contains(fragment)) return true;
    return false;
}
