// The append-only statistics file of a save slot.
#include "utilities/Tracker.h"

#include "utilities/Log.h"

#include <QDir>

Tracker::Tracker(const QString& slotFolder, const QString& className)
    : m_url(QDir(slotFolder).filePath(fileNameFor(className))), m_file(m_url)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        Log::message(QStringLiteral("Tracker: cannot open %1: %2").arg(m_url, m_file.errorString()));
}

Tracker::~Tracker() { close(); }

QString Tracker::fileNameFor(const QString& className)
{
    QString name = className;
    name.replace(QStringLiteral("Tracker"), QStringLiteral("Data"));
    return name + QStringLiteral(".txt");
}

void Tracker::close()
{
    if (m_file.isOpen()) m_file.close();
}

void Tracker::flush()
{
    if (m_file.isOpen()) m_file.flush();
}

void Tracker::write(const QString& text)
{
    if (m_file.isOpen()) m_file.write(text.toUtf8());
}

bool Tracker::isEmpty() const { return !m_file.isOpen() || m_file.size() == 0; }
