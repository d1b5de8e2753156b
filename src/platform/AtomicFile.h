// Files written whole or not at all: the bytes go to a temporary file beside the target,
// which is flushed and renamed over the old file only when every byte was written.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSaveFile;

class AtomicFileWriter {
public:
    AtomicFileWriter();
    ~AtomicFileWriter();  // an uncommitted writer discards its temporary file
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool open(const QString& path);
    bool write(const char* data, qint64 length);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes and renames over the target. False (and the old file untouched) when any write failed.
    bool commit();
    void cancel();

    bool isOpen() const;
    QString errorString() const { return m_error; }
    QString path() const { return m_path; }

    // Tests: the next writers fail once they have written this many bytes (-1: never).
    static void setFailAfterBytesForTesting(qint64 bytes);
    static qint64 failAfterBytesForTesting();

private:
    // Records a failed write and drops what was written; returns false.
    bool failWrite(const QString& why);

    std::unique_ptr<QSaveFile> m_file;
    QString m_path;
    QString m_error;
    qint64 m_written = 0;
    bool m_failed = false;
};

// Writes `data` to `path` atomically. On failure returns false, leaves any old file as it was
// and says why in `error`.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
