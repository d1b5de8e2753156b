// The statistics file of a save slot, kept with the game until its next save.
#include "utilities/Tracker.h"

#include "utilities/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>

namespace {

quint64 nextLineage()
{
    // The count is atomic, so two trackers made at the same time on different threads still get
    // different numbers; the first is 1.
    static std::atomic<quint64> lineage{0};
    return ++lineage;
}

}  // namespace

Tracker::Tracker(const QString& slotFolder, const QString& className)
    : m_url(QDir(slotFolder).filePath(fileNameFor(className))), m_lineage(nextLineage())
{
    QFile file(m_url);
    // A link whose target is gone does not "exist" either, but it is no missing file: it goes on
    // to the read attempt, which fails.
    if (!QFileInfo::exists(m_url) && !QFileInfo(m_url).isSymLink()) {
        m_open = true;
        return;
    }
    if (!file.open(QIODevice::ReadOnly) || !QFileInfo(m_url).isFile()) {
        Log::message(QStringLiteral("Tracker: cannot read %1: %2; no statistics are kept").arg(m_url, file.errorString()));
        return;
    }
    m_contents = file.readAll();
    // A read that breaks off counts as a failure, and the part already read is dropped, so that it
    // cannot pass for the whole file.
    m_open = file.error() == QFileDevice::NoError;
    if (!m_open) {
        Log::message(QStringLiteral("Tracker: cannot read %1: %2; no statistics are kept").arg(m_url, file.errorString()));
        m_contents.clear();
    }
}

Tracker::~Tracker() = default;

QString Tracker::fileNameFor(const QString& className)
{
    QString name = className;
    name.replace(QStringLiteral("Tracker"), QStringLiteral("Data"));
    return name + QStringLiteral(".txt");
}

QString Tracker::fileName() const { return QFileInfo(m_url).fileName(); }

void Tracker::write(const QString& text)
{
    if (m_open) m_contents += text.toUtf8();
}
