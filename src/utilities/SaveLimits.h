// Limits of the data the foundation writes and reads: the save stream, the Lua data files and
// the save folders, each with the reason it has the value it has.
#pragma once

#include <QtGlobal>

// The save file's first and last int32: the ASCII bytes "Qelt" in little-endian order.
constexpr qint32 kSaveCookie = qint32(quint32('Q') | quint32('e') << 8 | quint32('l') << 16 | quint32('t') << 24);

// Every save is written in this layout; readers branch on the version they find in a file.
// Version 18 added the chapter's count of the season's raids, so that a game continued from a
// save in the middle of a season plays on as it would have without the stop. Version 19 ends
// the file with a checksum of its bytes (kSaveChecksumSinceVersion), so that a damaged save is
// refused instead of played. Version 20 adds the player clan's herd raids that ended before a
// fight, which the War page lists (older saves have none).
constexpr qint32 kSaveVersion = 20;
// From this version on a save's last four bytes are the zlib CRC-32 of every byte before them,
// little-endian; a reader refuses a file whose bytes do not match it. Older files have none and
// load as before.
constexpr qint32 kSaveChecksumSinceVersion = 19;

// A string of 32768 bytes or more is refused by the reader as implausible ("string length too
// long"), so the writer refuses it too: a save that can never be loaded is worse than none.
constexpr qint32 kMaxSavedStringBytes = 32767;

// A container count of 32767 or more is refused by the reader ("array size implausible" ...),
// so at most 32766 elements can be written in an array, set or dictionary that the stream reads.
constexpr qint32 kMaxSavedContainerCount = 32766;

// A count is read back as an int32; a larger one would come back cut or negative.
constexpr quint64 kMaxSavedCount = quint64(0x7fffffff);

// A saved game is a few hundred kilobytes; a file beyond this is not a save, and reading it
// whole into memory could exhaust it.
constexpr qint64 kMaxSaveFileBytes = qint64(512) * 1024 * 1024;

// A saved game's end state ("state" of "saveInfo.plist") is one of the game's end states: from
// its last kind of loss (-8) to a win (1), 0 while the game goes on.
constexpr qint32 kMinSavedEndState = -8;
constexpr qint32 kMaxSavedEndState = 1;

// Every number of a data file is read as an int32, or as a single-precision float within the
// same range: the records' readers know no other. A number outside it, an infinity or a NaN is
// not what the file can mean; it is refused with its file and key, never cut to fit.
constexpr double kMinDataNumber = -2147483648.0;
constexpr double kMaxDataNumber = 2147483647.0;

// Data tables nest a few levels deep; a deeper table is almost surely a table that holds
// itself, which would otherwise recurse until the stack runs out.
constexpr int kMaxLuaTableDepth = 64;
// A data file only builds tables: a hundred million Lua instructions is far beyond any real one
// and stops a file that loops for ever before the player notices a hang.
constexpr int kMaxLuaInstructions = 100'000'000;
constexpr int kLuaInstructionHookInterval = 10'000;
// A data file's tables take a few megabytes; one that allocates more than this (its garbage
// counted until the collector takes it) is building something other than data, and is stopped
// before it exhausts the program's memory.
constexpr qint64 kMaxLuaDataFileBytes = qint64(128) * 1024 * 1024;
// Processor time a data file may take, its table's conversion included. A C function of the
// libraries counts as one instruction however long it runs (an upper-casing of 16 MB, an insert
// at the front of a long list, a comparison of two long strings): this bound stops what the
// instruction budget cannot see. Every real file loads in a few milliseconds.
constexpr int kMaxLuaDataFileCpuMilliseconds = 5'000;
// The returned table is converted into the program's values; each reference to a table or a
// string is converted again, so a file of a few shared tables can describe more than memory
// holds. The converted values (each key and value, strings at two bytes a character) count
// against this; a data file's tables take a few megabytes.
constexpr qint64 kMaxLuaConvertedBytes = qint64(128) * 1024 * 1024;
// The longest string string.rep builds for a data file: a text of a record is a few hundred
// bytes; a repetition past this is a file doubling a string towards the memory bound.
constexpr int kMaxLuaStringBytes = 16 * 1024 * 1024;

// A slot's new name (chosen by the player) is one plain folder name of at most this many
// characters: 60 characters of UTF-8 take at most 240 bytes, below the 255 bytes a file name
// may have on every file system we run on.
constexpr int kMaxSlotNameLength = 60;

// Unreadable files set aside in one slot ("Snapshot-unreadable-<n>.txt"): more than this means
// something rewrites the slot in a loop, and the next one is left where it is.
constexpr int kMaxSetAsideFiles = 100;
