/*
 * Writes and reads the save stream: a cookie, a version, then little-endian records. While saving,
 * bytes gather in one buffer; a save to a file passes it on in pieces and keeps a running CRC-32,
 * while a save in memory lets it grow until close() hands it over. While loading, the whole stream
 * sits in m_data and takeBytes() is the one place that moves forward through it. One object does
 * one job at a time, so an open must be followed by close() or cancel() before the next. The first
 * failure is kept in m_failure, which turns later writes into exceptions and makes close() drop
 * the save.
 */
#include "utilities/SaveFile.h"

#include "platform/AtomicFile.h"
#include "platform/Crc32.h"
#include "platform/KeyValue.h"
#include "utilities/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Bytes gather in memory and go to the temporary file in pieces of this size.
constexpr qsizetype kWriteChunkBytes = 64 * 1024;

// A save in memory starts with room for the last one's size and an eighth more: the next save
// of a game is about as large, so its bytes are laid down once, without growing the buffer.
std::atomic<qsizetype> g_saveFileLastMemorySave{0};
// The floor for a save in memory, both for the first one of a run, when no earlier size is known,
// and when makeRoom() grows the buffer.
constexpr qsizetype kSaveFileSmallestMemoryBuffer = 4096;

// The names stand in the order of SaveFile::Container, whose value is the index; a new kind needs
// its name added at the same place.
const char* containerName(int kind)
{
    static const char* const names[] = {"array", "set", "dictionary"};
    return names[kind];
}

template <class T>
T fromLittleEndian(const char* bytes)
{
    // Reads from any address, so callers may point into the middle of a byte array without regard
    // to alignment.
    return qFromLittleEndian<T>(bytes);
}

// The zlib CRC-32 of `size` bytes, continuing `crc` (0 to begin).
quint32 checksumOf(quint32 crc, const char* data, qint64 size) { return Crc32::update(crc, data, size); }

}  // namespace

SaveFile::SaveFile() = default;

SaveFile::~SaveFile()
{
    discardSave();
}

qint64 SaveFile::position() const
{
    // While saving, the bytes already handed to the file and those still in the buffer both count:
    // 65536 flushed and 100 gathered give 65636.
    return m_writing ? m_flushed + outputUsed() : m_position;
}

qint64 SaveFile::bytesLeft() const
{
    requireReading();
    return qint64(m_data.size()) - m_position;
}

// --- Opening and closing ------------------------------------------------------------------------

void SaveFile::openForSaveTo(const QString& path)
{
    VH_ASSERT(!m_reading && !m_writing, QStringLiteral("stream already open"));
    m_url = path;
    m_writer = std::make_unique<AtomicFileWriter>();
    // Cleared first, so that the number reported below cannot be left over from an earlier call.
    errno = 0;
    if (!m_writer->open(path)) {
        // Taken before anything else runs, since building the message and logging may change
        // errno.
        const int error = errno;
        Log::error(QStringLiteral("openForSaveTo: %1 failed (%2) %3").arg(path).arg(error).arg(m_writer->errorString()));
        m_writer.reset();
        throw OpenForSaveException(QStringLiteral("Unable to open %1 (%2)").arg(path).arg(error));
    }
    m_writing = true;
    m_saveVersion = kSaveVersion;
    // The extra 1024 bytes let a small write cross the piece size without growing the buffer: at
    // most 65536 bytes lie in it between writes, so a short record still fits and is flushed after
    // it is copied.
    resetOutput(kWriteChunkBytes + 1024);
    m_flushed = 0;
    m_flushedChecksum = 0;
    m_failure.clear();
    // resetOutput() set the fast end while m_failure could still hold the reason of an earlier
    // save, so it is set again now that the reason is cleared. The cookie and version follow
    // through the inline writers.
    updateFastEnd();
    outputInt32(kSaveCookie);
    outputInt32(m_saveVersion);
}

void SaveFile::openForSaveToMemory(const QString& name, qint32 version)
{
    VH_ASSERT(!m_reading && !m_writing, QStringLiteral("stream already open"));
    VH_PARAMETER_ASSERT(version >= 1 && version <= kSaveVersion);
    m_url = name;
    m_toMemory = true;
    m_writing = true;
    m_saveVersion = version;
    // Relaxed order is enough: the number is only a hint for the first allocation, and no other
    // data depends on it. A last save of 80000 bytes gives room for 90000.
    const qsizetype last = g_saveFileLastMemorySave.load(std::memory_order_relaxed);
    resetOutput(std::max(kSaveFileSmallestMemoryBuffer, last + last / 8));
    m_savedBytes.clear();
    m_flushed = 0;
    m_flushedChecksum = 0;
    m_failure.clear();
    updateFastEnd();
    outputInt32(kSaveCookie);
    outputInt32(m_saveVersion);
}

void SaveFile::openForLoadFromBytes(const QByteArray& bytes, const QString& name)
{
    VH_ASSERT(!m_reading && !m_writing, QStringLiteral("stream already open"));
    m_url = name;
    // Checked before any member but the name changes, so a refused stream leaves the object
    // closed.
    if (bytes.size() < 4 || fromLittleEndian<qint32>(bytes.constData()) != kSaveCookie)
        throw OpenForLoadException(QStringLiteral("Invalid cookie"));
    m_data = bytes;
    m_position = 4;
    // Must come before readInt32(), which refuses to run unless the stream is in read mode.
    m_reading = true;
    m_loadVersion = readInt32();
    checkChecksum();
}

void SaveFile::openForLoadFrom(const QString& path)
{
    VH_ASSERT(!m_reading && !m_writing, QStringLiteral("stream already open"));
    m_url = path;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) throw OpenForLoadException(QStringLiteral("Unable to open file for loading"));
    // The size is tested before the file is read, so an oversized file never fills memory.
    if (info.size() > kMaxSaveFileBytes)
        throw OpenForLoadException(QStringLiteral("Unable to open file for loading (%1 bytes is too large for a save)").arg(info.size()));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw OpenForLoadException(QStringLiteral("Unable to open file for loading"));
    m_data = file.readAll();
    m_position = 0;
    m_reading = true;
    if (m_data.size() < 4 || fromLittleEndian<qint32>(m_data.constData()) != kSaveCookie) {
        // The stream goes back to closed before the exception leaves, so the same object can be
        // opened again.
        m_reading = false;
        m_data.clear();
        throw OpenForLoadException(QStringLiteral("Invalid cookie"));
    }
    m_position = 4;
    m_loadVersion = readInt32();
    checkChecksum();
}

void SaveFile::checkChecksum()
{
    // A newer version than this program writes is the loader's to refuse, whatever it ends with.
    if (m_loadVersion < kSaveChecksumSinceVersion || m_loadVersion > kSaveVersion) return;
    const qint64 size = m_data.size();
    // Twelve bytes are the least possible: cookie, version and checksum, four each. The checksum
    // covers all that stands before it, the cookie and version included. The size test comes first
    // because the read at size - 4 relies on it.
    const bool matches = size >= 12 && fromLittleEndian<quint32>(m_data.constData() + size - 4) ==
                                           checksumOf(0, m_data.constData(), size - 4);
    if (!matches) {
        m_reading = false;
        m_data.clear();
        throw SaveChecksumException(QStringLiteral("%1 does not match its checksum: the file is damaged").arg(m_url));
    }
    // With the checksum gone, bytesLeft() reaches 0 at the end of the last record, and a read
    // beyond that record fails instead of taking the checksum for data.
    m_data.chop(4);
}

bool SaveFile::isWholeSavedGame(const QByteArray& bytes, QString* why)
{
    const auto refuse = [&](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    const qint64 size = bytes.size();
    // Without a checksum the shortest whole save is the opening cookie, the version and the
    // closing cookie: 12 bytes. With one it is 16, tested below.
    if (size < 12 || fromLittleEndian<qint32>(bytes.constData()) != kSaveCookie)
        return refuse(QStringLiteral("it does not begin as a save"));
    const qint32 version = fromLittleEndian<qint32>(bytes.constData() + 4);
    if (version < 1 || version > kSaveVersion) return refuse(QStringLiteral("its version %1 is not one this program reads").arg(version));
    // `end` is where the saved records stop. In a checksummed save of 100 bytes the checksum
    // starts at 96, so `end` becomes 96 and the closing cookie is looked for at 92.
    qint64 end = size;
    if (version >= kSaveChecksumSinceVersion) {
        if (size < 16 || fromLittleEndian<quint32>(bytes.constData() + size - 4) != checksumOf(0, bytes.constData(), size - 4))
            return refuse(QStringLiteral("its bytes do not match its checksum"));
        end -= 4;
    }
    if (fromLittleEndian<qint32>(bytes.constData() + end - 4) != kSaveCookie) return refuse(QStringLiteral("it does not end as a save"));
    return true;
}

void SaveFile::outputChecksum()
{
    if (m_saveVersion < kSaveChecksumSinceVersion) return;
    // Continues the checksum of the pieces already written over what is still in the buffer. The
    // argument is worked out before the four bytes are appended, so the checksum does not cover
    // itself.
    outputUInt32(checksumOf(m_flushedChecksum, m_outBegin, outputUsed()));
}

void SaveFile::close()
{
    if (m_reading) {
        m_reading = false;
        m_data.clear();
        m_position = 0;
        return;
    }
    if (!m_writing) return;
    // The checksum has to be the last thing appended, and a save that has failed gets none.
    if (m_failure.isEmpty()) {
        try {
            outputChecksum();
        } catch (const SaveWriteException&) {
            // The disk refused a flush on the way: m_failure says why, and the save is abandoned.
        }
    }
    if (m_toMemory) {
        const QString failure = m_failure;
        if (failure.isEmpty()) {
            // Remembered only for a save that succeeded, as the size the next one starts from.
            g_saveFileLastMemorySave.store(outputUsed(), std::memory_order_relaxed);
            m_buffer.truncate(outputUsed());  // keeps the allocation: the bytes are not copied
            m_savedBytes = std::move(m_buffer);
        } else {
            m_savedBytes = QByteArray();
        }
        // The buffer was moved out or is no longer wanted, so the raw pointers into it must be
        // dropped with it.
        resetOutput(0);
        m_writing = false;
        m_toMemory = false;
        if (!failure.isEmpty()) throw SaveWriteException(QStringLiteral("save to %1 abandoned: %2").arg(m_url, failure));
        return;
    }
    if (m_failure.isEmpty()) {
        try {
            // Sends the last piece, checksum included. A refusal is recorded by flush() in
            // m_failure, which the test below turns into the exception for the caller.
            flush();
        } catch (const SaveWriteException&) {
        }
    }
    if (!m_failure.isEmpty()) {
        const QString failure = m_failure;
        // Leaves m_failure and m_url as they are, and clears the writing state before the
        // exception leaves.
        discardSave();
        throw SaveWriteException(QStringLiteral("save to %1 abandoned: %2").arg(m_url, failure));
    }
    const bool committed = m_writer->commit();
    // The message belongs to the writer, so it is fetched before the writer is destroyed.
    const QString error = m_writer->errorString();
    m_writer.reset();
    m_writing = false;
    resetOutput(0);
    if (!committed) throw SaveWriteException(QStringLiteral("save to %1 failed: %2").arg(m_url, error));
}

void SaveFile::cancel()
{
    if (m_reading) {
        close();
        return;
    }
    discardSave();
}

// Returns the object to closed from any state, which lets the destructor, cancel() and a failed
// close() share it. Gathered bytes are dropped, not flushed, and calling it with nothing open does
// no harm.
void SaveFile::discardSave()
{
    m_toMemory = false;
    if (m_writer) m_writer->cancel();
    m_writer.reset();
    m_writing = false;
    resetOutput(0);
    m_reading = false;
    m_data.clear();
}

// --- Raw bytes ----------------------------------------------------------------------------------

void SaveFile::requireWriting() const
{
    VH_ASSERT(m_writing, QStringLiteral("In write mode"));
}

void SaveFile::requireReading() const
{
    VH_ASSERT(m_reading, QStringLiteral("In read mode"));
}

void SaveFile::setFailure(const QString& reason)
{
    if (m_failure.isEmpty()) m_failure = reason;
    // Pulls the fast end back to m_out, so the inline writers in the header find no room and go
    // through append(), which throws. Without this they would keep filling the buffer of an
    // abandoned save.
    updateFastEnd();
}

// Has to run whenever the buffer, the mode or m_failure changes, since the inline writers test
// nothing but this pointer.
void SaveFile::updateFastEnd()
{
    if (!m_writing || !m_failure.isEmpty() || !m_outBegin) {
        m_fastEnd = m_out;
        return;
    }
    // For a file the fast writes stop at 65536 bytes although the buffer is larger: the next
    // scalar then takes append(), which flushes. In memory nothing is flushed, so the whole
    // allocation is open to them.
    m_fastEnd = m_toMemory ? m_outEnd : std::min(m_outEnd, m_outBegin + kWriteChunkBytes);
}

// The reason is recorded before the throw, so even a caller that catches this exception cannot
// finish the save: close() will refuse it.
void SaveFile::failSave(const QString& reason)
{
    setFailure(reason);
    throw SaveLimitException(QStringLiteral("%1 (saving %2)").arg(reason, m_url));
}

void SaveFile::resetOutput(qsizetype capacity)
{
    if (capacity == 0) {
        m_buffer = QByteArray();
        m_outBegin = m_out = m_outEnd = m_fastEnd = nullptr;
        return;
    }
    // The contents start undefined; only the bytes between m_outBegin and m_out have meaning.
    m_buffer = QByteArray(capacity, Qt::Uninitialized);
    m_outBegin = m_buffer.data();
    m_out = m_outBegin;
    m_outEnd = m_outBegin + capacity;
    updateFastEnd();
}

// May flush and may move the buffer, so pointers derived from m_out before the call are invalid
// after it.
void SaveFile::makeRoom(qint64 count)
{
    if (count <= m_outEnd - m_out) return;
    if (!m_toMemory) {
        flush();
        if (count <= m_outEnd - m_out) return;
    }
    const qsizetype used = outputUsed();
    // At least doubling keeps the number of copies small over many short writes. With 4000 of 4096
    // bytes used and 200 wanted, the choice is between 4200, 8192 and 4096, and 8192 wins.
    const qsizetype capacity = std::max<qsizetype>({qsizetype(used + count), 2 * qsizetype(m_outEnd - m_outBegin), kSaveFileSmallestMemoryBuffer});
    m_buffer.resize(capacity);  // keeps the bytes written so far
    // Resizing may move the allocation, so every pointer is rebuilt from the offset taken
    // beforehand.
    m_outBegin = m_buffer.data();
    m_out = m_outBegin + used;
    m_outEnd = m_outBegin + capacity;
    updateFastEnd();
}

void SaveFile::append(const void* bytes, qint64 count)
{
    requireWriting();
    if (!m_failure.isEmpty()) throw SaveWriteException(QStringLiteral("save to %1 abandoned: %2").arg(m_url, m_failure));
    if (count > m_outEnd - m_out) makeRoom(count);
    // An empty block may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (count > 0) std::memcpy(m_out, bytes, size_t(count));
    m_out += count;
    if (!m_toMemory && outputUsed() >= kWriteChunkBytes) flush();
}

void SaveFile::flush()
{
    // A save in memory keeps its bytes in the buffer until close(), and a failed save writes
    // nothing more.
    if (outputUsed() == 0 || !m_failure.isEmpty() || m_toMemory) return;
    if (!m_writer->write(m_outBegin, outputUsed())) {
        setFailure(m_writer->errorString());
        throw SaveWriteException(QStringLiteral("save to %1 failed: %2").arg(m_url, m_failure));
    }
    // Done only after the write succeeded and before m_out is reset, because it needs the same
    // bytes and the same length.
    m_flushedChecksum = checksumOf(m_flushedChecksum, m_outBegin, outputUsed());
    m_flushed += outputUsed();
    // The allocation stays and is filled again from the start, so m_fastEnd remains right without
    // being recomputed.
    m_out = m_outBegin;
}

const char* SaveFile::takeBytes(qint64 count)
{
    requireReading();
    VH_ASSERT(count >= 0, QStringLiteral("negative read size"));
    // Compared with what is left rather than by adding to m_position, so a huge count cannot
    // overflow. A refused read leaves the position where it was.
    if (count > m_data.size() - m_position)
        throw EndOfFileException(QStringLiteral("Unexpected end of file %1: %2 bytes wanted at offset %3 of %4")
                                     .arg(m_url)
                                     .arg(count)
                                     .arg(m_position)
                                     .arg(m_data.size()));
    // Points into m_data itself, so it holds only until the stream is closed.
    const char* bytes = m_data.constData() + m_position;
    m_position += count;
    return bytes;
}

void SaveFile::take(void* bytes, qint64 count)
{
    const char* source = takeBytes(count);
    if (count > 0) std::memcpy(bytes, source, size_t(count));
}

// --- Scalars ------------------------------------------------------------------------------------

#define VH_SCALAR(Name, Type)                        \
    void SaveFile::output##Name(Type value)          \
    {                                                \
        char bytes[sizeof(Type)];                    \
        qToLittleEndian<Type>(value, bytes);         \
        append(bytes, sizeof(Type));                 \
    }                                                \
    Type SaveFile::read##Name()                      \
    {                                                \
        char bytes[sizeof(Type)];                    \
        take(bytes, sizeof(Type));                   \
        return qFromLittleEndian<Type>(bytes);       \
    }

// The reading half alone, for the two types whose writers are inline in the header.
#define VH_SCALAR_READ(Name, Type)                   \
    Type SaveFile::read##Name()                      \
    {                                                \
        char bytes[sizeof(Type)];                    \
        take(bytes, sizeof(Type));                   \
        return qFromLittleEndian<Type>(bytes);       \
    }

VH_SCALAR_READ(Char, qint8)
VH_SCALAR_READ(Int32, qint32)
VH_SCALAR(UInt32, quint32)
VH_SCALAR(Int64, qint64)
VH_SCALAR(Float, float)
VH_SCALAR(Double, double)

#undef VH_SCALAR
#undef VH_SCALAR_READ

void SaveFile::appendChar(qint8 value)
{
    append(&value, 1);
}

// The way taken when the inline writer finds no room. It must call append() and not outputInt32(),
// which would come straight back here.
void SaveFile::appendInt32(qint32 value)
{
    char bytes[sizeof value];
    qToLittleEndian<qint32>(value, bytes);
    append(bytes, sizeof value);
}

void SaveFile::outputCount(quint64 count)
{
    requireWriting();
    // Tested while still 64 bits wide, before the cast below could cut a large count down to a
    // plausible one.
    if (count > kMaxSavedCount)
        failSave(QStringLiteral("count %1 is more than a save can hold (at most %2)").arg(count).arg(kMaxSavedCount));
    outputInt32(qint32(count));
}

void SaveFile::unreadInt32()
{
    requireReading();
    // The cookie takes the first four bytes, so from 8 on there is an int32 behind the position
    // that is not the cookie.
    VH_ASSERT(m_position >= 8, QStringLiteral("no int32 to unread"));
    m_position -= 4;
}

// --- Blocks -------------------------------------------------------------------------------------

void SaveFile::outputBytes(qint64 count, const void* bytes)
{
    VH_PARAMETER_ASSERT(count >= 0);
    append(bytes, count);
}

void SaveFile::readBytesInto(qint64 count, void* buffer)
{
    VH_PARAMETER_ASSERT(count >= 0);
    take(buffer, count);
}

void SaveFile::outputInt32s(qint64 count, const qint32* values)
{
    VH_PARAMETER_ASSERT(count >= 0);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        // The stream's order is the machine's: the block goes as it is.
        if (count > 0) append(values, count * qint64(sizeof(qint32)));
    } else {
        for (qint64 i = 0; i < count; ++i) outputInt32(values[i]);
    }
}

void SaveFile::readInt32sInto(qint64 count, qint32* buffer)
{
    VH_PARAMETER_ASSERT(count >= 0);
    // Checks the whole block before copying, so a truncated stream leaves the caller's buffer
    // untouched.
    take(buffer, count * qint64(sizeof(qint32)));
    // Puts the values into the machine's order in place; on a little-endian machine this changes
    // nothing.
    for (qint64 i = 0; i < count; ++i) buffer[i] = qFromLittleEndian(buffer[i]);
}

void SaveFile::outputDoubles(qint64 count, const double* values)
{
    VH_PARAMETER_ASSERT(count >= 0);
    for (qint64 i = 0; i < count; ++i) outputDouble(values[i]);
}

void SaveFile::readDoublesInto(qint64 count, double* buffer)
{
    VH_PARAMETER_ASSERT(count >= 0);
    // Each value is checked on its own, so when the stream ends early the values before that point
    // are already in the buffer.
    for (qint64 i = 0; i < count; ++i) buffer[i] = readDouble();
}

// --- Strings ------------------------------------------------------------------------------------

void SaveFile::outputString(const QString& string)
{
    requireWriting();
    // Null and empty stay distinct: null is the length -1, an empty string the length 0, and
    // readString() gives each back as it was.
    if (string.isNull()) {
        outputInt32(-1);
        return;
    }
    // Text of ASCII characters but zero is its own UTF-8: it goes straight into the buffer.
    const qsizetype length = string.size();
    // One ASCII character is one byte, so here the length can be held against the byte limit. A
    // failed save skips this path and is refused by append() further down.
    if (length <= kMaxSavedStringBytes && m_failure.isEmpty()) {
        // Room for the length and the text together, reserved before any pointer into the buffer
        // is taken.
        makeRoom(4 + length);
        const char16_t* chars = reinterpret_cast<const char16_t*>(string.constData());
        // Narrowed into the buffer eight characters at a time while none is zero or beyond
        // ASCII; the length goes in front only when all were.
        char* text = m_out + 4;
        qsizetype i = 0;
        // Until this is confirmed m_out does not move, so when a later character turns out not to
        // be plain, the bytes narrowed so far are simply overwritten by the slower path.
        bool plain = true;
#if defined(__SSE2__)
        const __m128i one = _mm_set1_epi16(1);
        // The saturating subtraction leaves 0 for plain characters only: 0x7F less one is 0x7E and
        // gives 0, 0x80 gives 1, and zero wraps to 0xFFFF and gives 0xFF81.
        const __m128i lastPlain = _mm_set1_epi16(0x7E);
        for (; i + 8 <= length; i += 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i));
            // A character less one, beyond 0x7E unsigned: a zero (which wraps) or beyond ASCII.
            const __m128i beyond = _mm_subs_epu16(_mm_sub_epi16(eight, one), lastPlain);
            // Two mask bits stand for each character, so 0xFFFF means that all eight compared
            // equal to zero.
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF) {
                plain = false;
                break;
            }
            // Stores exactly eight bytes, which the loop's bound keeps inside the room reserved.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(text + i), _mm_packus_epi16(eight, eight));
        }
#endif
        // Finishes the last seven characters or fewer, or the whole string where SSE2 is not
        // available.
        for (; plain && i < length; ++i) {
            // The same test in one comparison: a zero wraps to the largest unsigned value, and
            // 0x80 becomes 0x7F, so both are refused.
            if (unsigned(chars[i]) - 1u >= 0x7Fu) plain = false;
            else text[i] = char(chars[i]);
        }
        if (plain) {
            qToLittleEndian<qint32>(qint32(length), m_out);
            m_out += 4 + length;
            // These bytes did not pass through append(), so its flush at the piece size is
            // repeated here.
            if (!m_toMemory && outputUsed() >= kWriteChunkBytes) flush();
            return;
        }
    }
    QByteArray utf8 = string.toUtf8();
    const qsizetype zero = utf8.indexOf('\0');
    // The cut comes before the limit is tested, so only the bytes that will be saved count. The
    // text "ab", a zero and "cd" is saved as two bytes.
    if (zero >= 0) utf8.truncate(zero);
    if (utf8.size() > kMaxSavedStringBytes)
        failSave(QStringLiteral("a string of %1 bytes is too long to save (at most %2): \"%3...\"")
                     .arg(utf8.size())
                     .arg(kMaxSavedStringBytes)
                     .arg(string.left(40)));
    outputInt32(qint32(utf8.size()));
    append(utf8.constData(), utf8.size());
}

QString SaveFile::readString()
{
    const qint32 length = readInt32();
    if (length == -1) return QString();
    VH_ASSERT(length >= 0, QStringLiteral("string length < 0"));
    VH_ASSERT(length <= kMaxSavedStringBytes, QStringLiteral("string length too long"));
    // A view of the bytes in m_data, without a copy. They count as read from here on, so even text
    // that fails to decode leaves the position at the next record.
    const QByteArrayView bytes(takeBytes(length), length);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Decoding happens in this conversion to QString, so hasError() has a meaning only after it. A
    // leading byte order mark is kept as a character, as the flag above asks.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return QString();
    if (text.isNull()) text = QStringLiteral("");  // the empty string, not nil
    return text;
}

// --- Containers ---------------------------------------------------------------------------------

void SaveFile::beginWrite(Container kind, std::optional<qsizetype> count, int keyCode, int valueCode)
{
    requireWriting();
    // Arrays and sets have no keys; their callers pass kStringKey merely to fill the parameter,
    // and check the value code themselves.
    if (kind == Container::Dictionary) {
        VH_ASSERT(keyCode == kStringKey || keyCode == kInt32Key, QStringLiteral("valid key type"));
        VH_ASSERT(valueCode == kStringValue || valueCode == kInt32Value, QStringLiteral("unknown value type"));
    }
    if (!count) {
        outputInt32(-1);
        return;
    }
    // Refused before the count is written, with the limit that keeps the reader from finding it
    // implausible.
    if (*count > kMaxSavedContainerCount)
        failSave(QStringLiteral("a %1 of %2 elements is too large to save (at most %3)")
                     .arg(QString::fromLatin1(containerName(int(kind))))
                     .arg(*count)
                     .arg(kMaxSavedContainerCount));
    outputInt32(qint32(*count));
}

qint32 SaveFile::beginRead(Container kind, int keyCode, int valueCode)
{
    requireReading();
    if (kind == Container::Dictionary)
        VH_ASSERT(keyCode == kStringKey || keyCode == kInt32Key, QStringLiteral("valid key type"));
    VH_ASSERT(valueCode == kStringValue || valueCode == kInt32Value, QStringLiteral("valid value type"));
    const qint32 count = readInt32();
    if (count == -1) return -1;
    VH_ASSERT(count <= kMaxSavedContainerCount,
              QStringLiteral("%1 size implausible").arg(QString::fromLatin1(containerName(int(kind)))));
    // A count of -5, for example, reads as an empty container, while -1 was already returned as
    // nil above.
    return count < 0 ? 0 : count;
}

void SaveFile::outputArray(std::nullopt_t, int valueCode)
{
    // An absent array of persistent objects is accepted here too, as nil is the same -1 whatever
    // the elements would have been.
    VH_ASSERT(valueCode == kStringValue || valueCode == kInt32Value || valueCode == kPersistentObjectValue,
              QStringLiteral("unknown value type"));
    beginWrite(Container::Array, std::nullopt, kStringKey, valueCode);
}

void SaveFile::outputSet(std::nullopt_t, int valueCode)
{
    VH_ASSERT(valueCode == kStringValue || valueCode == kInt32Value, QStringLiteral("unknown value type"));
    beginWrite(Container::Set, std::nullopt, kStringKey, valueCode);
}

void SaveFile::outputOrderedSet(std::nullopt_t, int valueCode)
{
    // An ordered set has the layout of a set; only the order of its elements differs, and nil has
    // none.
    outputSet(std::nullopt, valueCode);
}

void SaveFile::outputDictionary(std::nullopt_t, int keyCode, int valueCode)
{
    beginWrite(Container::Dictionary, std::nullopt, keyCode, valueCode);
}

void SaveFile::writeElement(qint32 value, int code)
{
    VH_ASSERT(code == kInt32Value, QStringLiteral("element type does not match its type code"));
    outputInt32(value);
}

void SaveFile::writeElement(const QString& value, int code)
{
    VH_ASSERT(code == kStringValue, QStringLiteral("element type does not match its type code"));
    outputString(value);
}

void SaveFile::writeElement(const QVariant& value, int code)
{
    const int id = value.typeId();
    const bool isText = id == QMetaType::QString || id == QMetaType::QByteArray;
    // An invalid variant counts as text, because it can be saved as a nil string but has no int32
    // form. So an int under kStringValue is refused, and so is text or an invalid variant under
    // kInt32Value.
    if ((code == kStringValue) != (isText || !value.isValid())) {
        // The container's count is written already: this save can no longer be completed.
        setFailure(QStringLiteral("a %1 in a container of type code %2").arg(QString::fromLatin1(value.typeName() ? value.typeName() : "nothing")).arg(code));
        VH_ASSERT(false, QStringLiteral("element type does not match its type code"));
    }
    if (code == kStringValue) {
        outputString(value.isValid() ? value.toString() : QString());
        return;
    }
    QVariant number;
    // Other types are accepted only if they convert to an int32; otherwise the save is abandoned,
    // since the count already written promises an element here.
    if (!ConvertForProperty(PropertyType::Int32, value, &number))
        failSave(QStringLiteral("%1 is not an int32 and cannot be saved as one").arg(value.toString()));
    outputInt32(qint32(number.toInt()));
}
