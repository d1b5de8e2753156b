// Save files in tests: writing one whose body a test gives, and a round trip through one.
#pragma once

#include "utilities/SaveFile.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtEndian>
#include <zlib.h>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <utility>

// A save of a checksummed version ends with the CRC-32 of its bytes. Tests that damage a record
// on purpose take the checksum off (Unsealed), change the bytes, and put a matching one back
// (Sealed), so that the reader under test, not the checksum, meets the damage. Both leave the
// bytes of an older version as they are.
inline bool HasSaveChecksum(const QByteArray& save)
{
    if (save.size() < 8) return false;
    const qint32 version = qFromLittleEndian<qint32>(save.constData() + 4);
    return version >= kSaveChecksumSinceVersion && version <= kSaveVersion;
}

inline QByteArray Unsealed(const QByteArray& save) { return HasSaveChecksum(save) ? save.chopped(4) : save; }

inline QByteArray Sealed(const QByteArray& bytes)
{
    if (!HasSaveChecksum(bytes)) return bytes;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size()));
    char trailer[4];
    qToLittleEndian<quint32>(quint32(crc), trailer);
    return bytes + QByteArray(trailer, 4);
}

// Writes a save file at `path` (the header, then what `write` puts in it) and closes it.
template <class Write>
void WriteSaveFile(const QString& path, Write&& write)
{
    SaveFile file;
    file.openForSaveTo(path);
    std::forward<Write>(write)(file);
    file.close();
}

// Writes a save file at `path` with `write`, then reads it back with `read` (the reading file
// given `info` and, when `previousChapter`, marked as an earlier chapter's) and expects every
// byte written to be read.
template <class Write, class Read>
void RoundTripSaveFile(const QString& path, Write&& write, Read&& read, const QVariantMap& info = {},
                       bool previousChapter = false)
{
    WriteSaveFile(path, std::forward<Write>(write));
    SaveFile file;
    file.openForLoadFrom(path);
    file.setInfo(info);
    file.setPreviousChapter(previousChapter);
    std::forward<Read>(read)(file);
    EXPECT_EQ(file.bytesLeft(), 0) << "every byte written is read back";
    file.close();
}
