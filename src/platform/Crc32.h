// The checksum of the save files and their journals: zlib's CRC-32 (the one of zip and PNG).
#pragma once

#include <QtGlobal>

namespace Crc32 {

// Below this many bytes the table alone is as fast.
constexpr qint64 kFoldedFrom = 64;

// The CRC-32 of `size` bytes continuing `crc` (0 to begin): the value zlib's crc32 gives, so that
// files written before and after read alike.
quint32 update(quint32 crc, const char* data, qint64 size);

}  // namespace Crc32
