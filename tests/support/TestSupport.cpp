#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of this toolchain's sanitizer runtime misreads the dynamic thread-local block
// of a library loaded at run time (the JPEG library under Qt's image plugin) and crashes at the
// exit of a test that decoded a JPEG. It need not follow __tls_get_addr for that: leaks are
// still found and reported, and a block reachable only from such storage would be reported as
// a leak, never hidden.
extern "C" const char* __lsan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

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

QString ReadWrittenText(FILE* file)
{
    std::fflush(file);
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
    Log::flush();
    m_path = Log::logFilePath();
    m_start = QFileInfo(m_path).size();
}

QStringList LogCapture::lines() const
{
    Log::flush();
    QFile f(m_path);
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
