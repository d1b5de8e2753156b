// The checksum of the save files and their journals: zlib's CRC-32 (the one of zip and PNG).
#pragma once

#include <QtGlobal>

namespace Crc32 {

// Below this many bytes the table alone is as fast.
constexpr qint64 kFoldedFrom = 64;

// The CRC-32 of `size` bytes continuing `crc` (0 to begin): the value zlib's crc32 gives, so that
// files written before and after read alike.
quint32 update(quint32 crc, const char* data, qint64 size);

// The CRC-32 of two runs of bytes one after the other, from the CRC-32 of each (`second` of
// `secondSize` bytes): the value zlib's crc32_combine gives, by carry-less multiplication where
// the processor has it (a few dozen steps where zlib's take a few thousand).
quint32 combine(quint32 first, quint32 second, qint64 secondSize);

}  // namespace Crc32
