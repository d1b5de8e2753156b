/*
 * Collects a file's bytes in a QSaveFile and lets them replace the target only on commit. A writer
 * goes through open, any number of writes and commit; the first failure is remembered, so later
 * writes are refused and commit answers false with the original reason. Opening again or
 * destroying the writer discards whatever was not committed.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>

namespace {
// One limit for every writer in the process, so a test must set it back to -1.
std::atomic<qint64> g_failAfterBytes{-1};
}

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() { cancel(); }

void AtomicFileWriter::setFailAfterBytesForTesting(qint64 bytes) { g_failAfterBytes = bytes; }

qint64 AtomicFileWriter::failAfterBytesForTesting() { return g_failAfterBytes.load(); }

bool AtomicFileWriter::open(const QString& path)
{
    cancel();
    m_path = path;
    m_error.clear();
    m_written = 0;
    m_failed = false;
    m_file = std::make_unique<QSaveFile>(path);
    // The folder is made only when it is missing: most writes go to a folder that exists.
    bool opened = m_file->open(QIODevice::WriteOnly);
    // A second attempt is made only if the folder was missing and could be created, with a fresh
    // QSaveFile.
    if (!opened && !QFileInfo(QFileInfo(path).absolutePath()).isDir() && QDir().mkpath(QFileInfo(path).absolutePath())) {
        m_file = std::make_unique<QSaveFile>(path);
        opened = m_file->open(QIODevice::WriteOnly);
    }
    if (!opened) {
        m_error = QStringLiteral("cannot open %1 for writing: %2").arg(path, m_file->errorString());
        m_file.reset();
        m_failed = true;
        return false;
    }
    return true;
}

bool AtomicFileWriter::isOpen() const { return m_file != nullptr; }

bool AtomicFileWriter::write(const char* data, qint64 length)
{
    if (!m_file || m_failed) return false;
    const qint64 limit = g_failAfterBytes.load();
    // The whole block is refused: with a limit of 10 and 8 bytes written, a block of 3 fails and
    // adds nothing.
    if (limit >= 0 && m_written + length > limit) return failWrite(QStringLiteral("no space left on device"));
    if (m_file->write(data, length) != length) return failWrite(m_file->errorString());
    m_written += length;
    return true;
}

bool AtomicFileWriter::failWrite(const QString& why)
{
    // The file object stays until commit or cancel, but the flag blocks further writes.
    m_failed = true;
    m_error = QStringLiteral("write to %1 failed: %2").arg(m_path, why);
    m_file->cancelWriting();
    return false;
}

bool AtomicFileWriter::commit()
{
    if (!m_file) {
        // An earlier reason, such as a failed open, is kept.
        if (m_error.isEmpty()) m_error = QStringLiteral("no file open");
        return false;
    }
    if (m_failed) {
        m_file.reset();
        return false;
    }
    const bool ok = m_file->commit();
    if (!ok) m_error = QStringLiteral("cannot replace %1: %2").arg(m_path, m_file->errorString());
    m_file.reset();
    return ok;
}

void AtomicFileWriter::cancel()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error)
{
    AtomicFileWriter writer;
    // The first step that fails skips the rest, and the writer's destructor discards the temporary
    // file.
    const bool ok = writer.open(path) && writer.write(data) && writer.commit();
    if (!ok && error) *error = writer.errorString();
    return ok;
}
