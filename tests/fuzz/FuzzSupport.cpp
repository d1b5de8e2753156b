#include "FuzzSupport.h"

#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "utilities/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz {
namespace {

QTemporaryDir& Home()
{
    static QTemporaryDir home;
    return home;
}

}  // namespace

void Initialize(int* argc, char*** argv)
{
    // The application object lives as long as the process: Qt's own clean-up at exit must not
    // find it half gone.
    static QCoreApplication* app = nullptr;
    if (app) return;
    qputenv("VARNHOL_HOME", Home().path().toUtf8());
    const bool verbose = !qEnvironmentVariableIsEmpty("VARNHOL_FUZZ_VERBOSE");
    if (!verbose) qputenv("QT_LOGGING_RULES", "*=false");
    app = new QCoreApplication(*argc, *argv);
    UserDefaults::resetStandardUserDefaults();
    // A copy of the sample chapter's built bundle is the main bundle and the scratch folder, so
    // an input stands where the game would find its file.
    const QDir built(QStringLiteral(VARNHOL_BUILD_CONTENT_DIR));
    QDirIterator files(built.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString from = files.next();
        const QString to = QDir(ScratchFolder()).filePath(built.relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
    // Without the bundle every input would be refused at its first step and nothing fuzzed.
    if (!QFileInfo::exists(QDir(ScratchFolder()).filePath(QStringLiteral("Info.plist"))))
        qFatal("fuzz: no sample bundle at %s; build the bundle first", qPrintable(built.path()));
    Bundle::setMainBundlePath(ScratchFolder());
    // Millions of inputs each log their refusals: none of it may reach a disk or the console,
    // unless VARNHOL_FUZZ_VERBOSE asks to see why an input was refused.
    Log::logToFile(false);
    if (!verbose) Log::logToConsoleError(false, false);
}

QString ScratchFolder() { return QDir(Home().path()).filePath(QStringLiteral("bundle")); }

QString WriteInput(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(ScratchFolder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        qFatal("fuzz: cannot write %s", qPrintable(path));
    }
    return path;
}

std::pair<QByteArray, QByteArray> SplitInput(const QByteArray& bytes, const QByteArray& separator)
{
    const qsizetype at = bytes.indexOf(separator);
    if (at < 0) return {bytes, QByteArray()};
    return {bytes.left(at), bytes.mid(at + separator.size())};
}

}  // namespace fuzz
