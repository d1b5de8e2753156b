// Small helpers shared by the engine's tests.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fixture file under tests/fixtures.
QString FixturePath(const QString& relative);
QByteArray ReadFileBytes(const QString& path);
void WriteFileBytes(const QString& path, const QByteArray& bytes);

#include <QStringList>

// Collects the lines written to the debug log while alive (the log's own file, so it sees
// exactly what a player's report would hold).
class LogCapture {
public:
    LogCapture();
    // The lines logged since construction, without trailing newlines.
    QStringList lines() const;
    bool contains(const QString& fragment) const;

private:
    QString m_path;
    qint64 m_start = 0;
};
