// The binary save stream: a cookie and a version, then little-endian scalars, length-prefixed
// strings and counted containers tagged by type codes. Saves go through a temporary file that
// replaces the old one only when the whole save was written; loads read the file into memory
// and refuse any read past its end.
#pragma once

#include "platform/Assert.h"
#include "utilities/SaveLimits.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtEndian>
#include <algorithm>
#include <concepts>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>
#include <type_traits>

class AtomicFileWriter;
class PersistentObject;
class SaveFile;

// The file is missing, unreadable, too large, or does not begin with the cookie.
VH_DECLARE_EXCEPTION(OpenForLoadException)
// A read past the end of the file: the file is truncated or its records are not what the
// reader expects.
VH_DECLARE_EXCEPTION(EndOfFileException)
// The trailer of a saved game is not the cookie ("Unexpected data in file").
VH_DECLARE_EXCEPTION(CookieException)
// The save's bytes do not match the checksum it ends with: the file was damaged after it was
// written.
VH_DECLARE_EXCEPTION(SaveChecksumException)
// A value that the stream could never read back (see SaveLimits.h); the save is abandoned.
VH_DECLARE_EXCEPTION(SaveLimitException)
// The disk refused the bytes or the rename; the old file is kept.
VH_DECLARE_EXCEPTION(SaveWriteException)

// The file cannot be created for saving. Named "openForSaveTo".
class OpenForSaveException : public VhException {
public:
    explicit OpenForSaveException(const QString& reason)
        : VhException(QStringLiteral("openForSaveTo"), reason) {}
};

// Type codes of container keys and elements. Their numbers are part of the file format.
enum SaveCode : qint32 {
    kStringKey = 0,
    kInt32Key = 1,
    kStringValue = 2,
    kInt32Value = 3,
    kPersistentObjectValue = 4,
};

// Element types a container may hold in memory: an int32 (kInt32Key, kInt32Value), a string
// (kStringKey, kStringValue), or, for arrays and dictionary values, a QVariant holding either.
template <class T>
concept SaveScalarElement = std::same_as<T, qint32> || std::same_as<T, QString>;
template <class T>
concept SaveElement = SaveScalarElement<T> || std::same_as<T, QVariant>;

// A range of pointers (raw or smart) to objects that write themselves with saveTo(SaveFile&).
template <class R>
concept SaveObjectRange = requires(const R& r, SaveFile& file) {
    std::begin(r);
    std::end(r);
    std::size(r);
    (*std::begin(r))->saveTo(file);
};

class SaveFile {
public:
    SaveFile();
    // A save that was not closed is discarded: the old file stays as it was.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // --- State --------------------------------------------------------------------------------
    QString url() const { return m_url; }
    bool isReading() const { return m_reading; }
    bool isWriting() const { return m_writing; }
    qint32 loadVersion() const { return m_loadVersion; }
    qint32 saveVersion() const { return m_saveVersion; }
    // Facts the loader hands to the record readers (the game loader puts "clans" here).
    const QVariantMap& info() const { return m_info; }
    void setInfo(const QVariantMap& info) { m_info = info; }
    // The file belongs to an earlier chapter than the one running.
    bool previousChapter() const { return m_previousChapter; }
    void setPreviousChapter(bool previous) { m_previousChapter = previous; }

    // --- Opening and closing ------------------------------------------------------------------
    // Starts a save to `path`: writes the cookie and the version (kSaveVersion). From
    // kSaveChecksumSinceVersion on, close() ends the stream with the checksum of its bytes.
    // Raises OpenForSaveException.
    void openForSaveTo(const QString& path);
    // Reads `path` and checks its cookie; its version goes to loadVersion(). A file of a version
    // with a checksum is checked against it whole before anything is read, and the checksum is
    // not part of what the readers see. Raises OpenForLoadException ("Unable to open file for
    // loading", "Invalid cookie") and SaveChecksumException.
    void openForLoadFrom(const QString& path);
    // A save held in memory (`name` for messages): savedBytes() gives the stream after close().
    // The game writes its stream this way into the file writer the save folders commit, and
    // keeps the running world aside while another game loads. Tests write the layout of an
    // older `version` to make the files an older release left behind.
    void openForSaveToMemory(const QString& name, qint32 version = kSaveVersion);
    QByteArray savedBytes() const { return m_savedBytes; }
    // Reads a stream held in memory, as openForLoadFrom reads a file.
    void openForLoadFromBytes(const QByteArray& bytes, const QString& name);
    // Whether `bytes` read as a whole saved game before any record is read: the cookie, a
    // version this program reads, the closing cookie the game writes last and, from
    // kSaveChecksumSinceVersion on, the checksum after it; when not, why.
    static bool isWholeSavedGame(const QByteArray& bytes, QString* why = nullptr);
    // Ends a load, or finishes a save by replacing the old file with the new one. A save that
    // failed on the way (a limit, a full disk) is discarded and SaveWriteException raised.
    void close();
    // Drops a save without touching the old file; ends a load like close().
    void cancel();

    // --- Scalars ------------------------------------------------------------------------------
    // The scalars most records are made of go straight into the buffer while it has room.
    void outputChar(qint8 value)
    {
        if (m_fastEnd - m_out >= 1) {
            *m_out++ = char(value);
            return;
        }
        appendChar(value);
    }
    qint8 readChar();
    void outputInt32(qint32 value)
    {
        if (m_fastEnd - m_out >= qsizetype(sizeof value)) {
            qToLittleEndian<qint32>(value, m_out);
            m_out += sizeof value;
            return;
        }
        appendInt32(value);
    }
    qint32 readInt32();
    void outputUInt32(quint32 value);
    quint32 readUInt32();
    void outputInt64(qint64 value);
    qint64 readInt64();
    void outputFloat(float value);
    float readFloat();
    void outputDouble(double value);
    double readDouble();
    // A count, written as an int32 and read back with readInt32. Raises SaveLimitException
    // above kMaxSavedCount.
    void outputCount(quint64 count);
    // Moves the read position back over the int32 just read.
    void unreadInt32();

    // --- Blocks of a size both sides know ------------------------------------------------------
    void outputBytes(qint64 count, const void* bytes);
    void readBytesInto(qint64 count, void* buffer);
    void outputInt32s(qint64 count, const qint32* values);
    void readInt32sInto(qint64 count, qint32* buffer);
    void outputDoubles(qint64 count, const double* values);
    void readDoublesInto(qint64 count, double* buffer);

    // --- Strings ------------------------------------------------------------------------------
    // An int32 byte length and the UTF-8 bytes up to the first zero byte; a null QString is
    // nil (length -1). Raises SaveLimitException above kMaxSavedStringBytes.
    void outputString(const QString& string);
    // nil for length -1 and for bytes that are not UTF-8.
    QString readString();

    // --- Containers (nil is std::nullopt, written as the int32 -1) ----------------------------
    // Arrays of int32s or strings: kInt32Value or kStringValue.
    template <SaveElement T>
    void outputArray(const std::optional<QList<T>>& array, int valueCode);
    template <SaveElement T>
    void outputArray(const QList<T>& array, int valueCode) { outputArray(std::optional<QList<T>>(array), valueCode); }
    void outputArray(std::nullopt_t, int valueCode);
    // Arrays of persistent objects (kPersistentObjectValue): a count, then each object's record.
    // Their owner reads them back: readInt32 for the count, then initFrom per element.
    template <SaveObjectRange R>
    void outputArray(const R& objects, int valueCode);

    template <SaveScalarElement T>
    void outputSet(const std::optional<QSet<T>>& set, int valueCode);
    template <SaveScalarElement T>
    void outputSet(const QSet<T>& set, int valueCode) { outputSet(std::optional<QSet<T>>(set), valueCode); }
    void outputSet(std::nullopt_t, int valueCode);

    // An ordered set: a list without duplicates, written in its order.
    template <SaveScalarElement T>
    void outputOrderedSet(const std::optional<QList<T>>& set, int valueCode);
    template <SaveScalarElement T>
    void outputOrderedSet(const QList<T>& set, int valueCode) { outputOrderedSet(std::optional<QList<T>>(set), valueCode); }
    void outputOrderedSet(std::nullopt_t, int valueCode);

    template <SaveScalarElement K, SaveElement V>
    void outputDictionary(const std::optional<QHash<K, V>>& dictionary, int keyCode, int valueCode);
    template <SaveScalarElement K, SaveElement V>
    void outputDictionary(const QHash<K, V>& dictionary, int keyCode, int valueCode)
    {
        outputDictionary(std::optional<QHash<K, V>>(dictionary), keyCode, valueCode);
    }
    void outputDictionary(std::nullopt_t, int keyCode, int valueCode);
    // A map, whose keys are in the order a dictionary's are written in already: the same bytes as
    // the dictionary of its keys and values, without sorting them again.
    template <SaveScalarElement K, SaveElement V>
    void outputDictionary(const QMap<K, V>& dictionary, int keyCode, int valueCode);

    // Readers: nil for -1, an empty collection for a count below -1; a count of 32767 or more
    // fails the assertion "array size implausible" ("set ...", "dictionary ..."). Elements read
    // as QVariant hold an int for kInt32Value and a QString for kStringValue.
    template <SaveElement T = QVariant>
    std::optional<QList<T>> readArrayWithValues(int valueCode);
    template <SaveScalarElement T>
    std::optional<QSet<T>> readSetWithValues(int valueCode);
    // Duplicates after the first are dropped.
    template <SaveScalarElement T>
    std::optional<QList<T>> readOrderedSetWithValues(int valueCode);
    // A later entry with the same key replaces an earlier one.
    template <SaveScalarElement K, SaveElement V>
    std::optional<QHash<K, V>> readDictionaryWithKeys(int keyCode, int valueCode);

    // --- The records written ------------------------------------------------------------------
    // Told of each persistent record as the stream writes its properties, in the order it writes
    // them: what a save holds, found by following it.
    using RecordObserver = std::function<void(const PersistentObject& record)>;
    void setRecordObserver(RecordObserver observer) { m_recordObserver = std::move(observer); }
    void noteRecord(const PersistentObject& record) const
    {
        if (m_recordObserver) m_recordObserver(record);
    }

    // Bytes written so far (header included) or the read position: for messages and tests.
    qint64 position() const;
    // While reading: the bytes after the read position, which a whole record leaves none of.
    qint64 bytesLeft() const;

private:
    enum class Container { Array, Set, Dictionary };

    void requireWriting() const;
    void requireReading() const;
    void append(const void* bytes, qint64 count);
    void appendChar(qint8 value);
    void appendInt32(qint32 value);
    // Where the scalars' straight writes must stop: the end of the buffer in memory, of the piece
    // written at once to a file; where the next byte goes when the stream is not open for a
    // sound save (every write then takes the checked way).
    void updateFastEnd();
    // Abandons the save for `reason` (the first reason given stays).
    void setFailure(const QString& reason);
    // Room for `count` more bytes after m_out: the buffer goes to the file first when saving
    // to one, and grows when that is not enough.
    void makeRoom(qint64 count);
    // The buffer, emptied, with room for `capacity` bytes.
    void resetOutput(qsizetype capacity);
    qsizetype outputUsed() const { return m_out - m_outBegin; }
    void take(void* bytes, qint64 count);
    const char* takeBytes(qint64 count);  // the next `count` bytes of the file, read past
    void flush();
    [[noreturn]] void failSave(const QString& reason);
    void discardSave();
    // Ends a checksummed save's bytes with their checksum.
    void outputChecksum();
    // Checks a checksummed file's bytes against their checksum and drops it from m_data.
    void checkChecksum();

    // Checks the codes and the count, then writes the count (or -1 for nil).
    void beginWrite(Container kind, std::optional<qsizetype> count, int keyCode, int valueCode);
    // Reads and checks a count: -1 for nil, 0 for a count below -1.
    qint32 beginRead(Container kind, int keyCode, int valueCode);

    // A container whose element type cannot take `code` fails before anything is written.
    template <SaveElement T>
    static void checkElementCode(int code)
    {
        if constexpr (std::is_same_v<T, qint32>)
            VH_ASSERT(code == kInt32Value, QStringLiteral("element type does not match its type code"));
        else if constexpr (std::is_same_v<T, QString>)
            VH_ASSERT(code == kStringValue, QStringLiteral("element type does not match its type code"));
    }
    void writeElement(qint32 value, int code);
    void writeElement(const QString& value, int code);
    void writeElement(const QVariant& value, int code);
    template <SaveElement T>
    T readElement(int code);

    QString m_url;
    bool m_reading = false;
    bool m_writing = false;
    qint32 m_loadVersion = 0;
    qint32 m_saveVersion = kSaveVersion;
    QVariantMap m_info;
    bool m_previousChapter = false;
    RecordObserver m_recordObserver;

    // Writing: bytes gather here and go to the temporary file in large pieces. The buffer is
    // allocated whole; m_out is where the next byte goes, m_outEnd the end of the allocation.
    std::unique_ptr<AtomicFileWriter> m_writer;
    QByteArray m_buffer;
    char* m_outBegin = nullptr;
    char* m_out = nullptr;
    char* m_outEnd = nullptr;
    char* m_fastEnd = nullptr;
    qint64 m_flushed = 0;
    // The CRC-32 of the bytes written out so far (a checksummed version's).
    quint32 m_flushedChecksum = 0;
    QString m_failure;  // why the save was abandoned; empty while it is sound

    // A save in memory: the whole stream once closed.
    bool m_toMemory = false;
    QByteArray m_savedBytes;

    // Reading: the whole file.
    QByteArray m_data;
    qint64 m_position = 0;
};

// --- Container templates ------------------------------------------------------------------------

template <SaveElement T>
void SaveFile::outputArray(const std::optional<QList<T>>& array, int valueCode)
{
    VH_ASSERT(valueCode == kStringValue || valueCode == kInt32Value, QStringLiteral("unknown value type"));
    checkElementCode<T>(valueCode);
    beginWrite(Container::Array, array ? std::optional<qsizetype>(array->size()) : std::nullopt, kStringKey, valueCode);
    if (!array) return;
    for (const T& element : *array) writeElement(element, valueCode);
}

template <SaveObjectRange R>
void SaveFile::outputArray(const R& objects, int valueCode)
{
    VH_ASSERT(valueCode == kPersistentObjectValue, QStringLiteral("unknown value type"));
    requireWriting();
    outputCount(quint64(std::size(objects)));
    for (const auto& object : objects) {
        VH_ASSERT(object != nullptr, QStringLiteral("array of persistent objects holds no object"));
        object->saveTo(*this);
    }
}

template <SaveScalarElement T>
void SaveFile::outputSet(const std::optional<QSet<T>>& set, int valueCode)
{
    VH_ASSERT(valueCode == kStringValue || valueCode == kInt32Value, QStringLiteral("unknown value type"));
    checkElementCode<T>(valueCode);
    beginWrite(Container::Set, set ? std::optional<qsizetype>(set->size()) : std::nullopt, kStringKey, valueCode);
    if (!set) return;
    // In sorted order: a hash's own order hangs on the process's hash seed and on how the set
    // grew, so the same set would not always give the same bytes.
    QList<T> elements = set->values();
    std::sort(elements.begin(), elements.end());
    for (const T& element : elements) writeElement(element, valueCode);
}

template <SaveScalarElement T>
void SaveFile::outputOrderedSet(const std::optional<QList<T>>& set, int valueCode)
{
    VH_ASSERT(valueCode == kStringValue || valueCode == kInt32Value, QStringLiteral("unknown value type"));
    checkElementCode<T>(valueCode);
    beginWrite(Container::Set, set ? std::optional<qsizetype>(set->size()) : std::nullopt, kStringKey, valueCode);
    if (!set) return;
    for (const T& element : *set) writeElement(element, valueCode);
}

template <SaveScalarElement K, SaveElement V>
void SaveFile::outputDictionary(const std::optional<QHash<K, V>>& dictionary, int keyCode, int valueCode)
{
    VH_ASSERT(keyCode == kStringKey || keyCode == kInt32Key, QStringLiteral("valid key type"));
    checkElementCode<K>(keyCode == kInt32Key ? kInt32Value : kStringValue);
    VH_ASSERT(valueCode == kStringValue || valueCode == kInt32Value, QStringLiteral("unknown value type"));
    checkElementCode<V>(valueCode);
    beginWrite(Container::Dictionary, dictionary ? std::optional<qsizetype>(dictionary->size()) : std::nullopt,
               keyCode, valueCode);
    if (!dictionary) return;
    // In sorted key order, for the same reason as a set's. The entries are taken once, where they
    // are, and sorted by their keys: no key is looked up again for its value.
    std::vector<std::pair<const K*, const V*>> entries;
    entries.reserve(size_t(dictionary->size()));
    for (auto it = dictionary->cbegin(); it != dictionary->cend(); ++it) entries.emplace_back(&it.key(), &it.value());
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    for (const auto& [key, value] : entries) {
        writeElement(*key, keyCode == kInt32Key ? kInt32Value : kStringValue);
        writeElement(*value, valueCode);
    }
}

template <SaveScalarElement K, SaveElement V>
void SaveFile::outputDictionary(const QMap<K, V>& dictionary, int keyCode, int valueCode)
{
    VH_ASSERT(keyCode == kStringKey || keyCode == kInt32Key, QStringLiteral("valid key type"));
    checkElementCode<K>(keyCode == kInt32Key ? kInt32Value : kStringValue);
    VH_ASSERT(valueCode == kStringValue || valueCode == kInt32Value, QStringLiteral("unknown value type"));
    checkElementCode<V>(valueCode);
    beginWrite(Container::Dictionary, dictionary.size(), keyCode, valueCode);
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        writeElement(it.key(), keyCode == kInt32Key ? kInt32Value : kStringValue);
        writeElement(it.value(), valueCode);
    }
}

template <SaveElement T>
T SaveFile::readElement(int code)
{
    if constexpr (std::is_same_v<T, qint32>) {
        VH_ASSERT(code == kInt32Value, QStringLiteral("element type does not match its type code"));
        return readInt32();
    } else if constexpr (std::is_same_v<T, QString>) {
        VH_ASSERT(code == kStringValue, QStringLiteral("element type does not match its type code"));
        return readString();
    } else {
        if (code == kInt32Value) return QVariant(int(readInt32()));
        return QVariant(readString());
    }
}

template <SaveElement T>
std::optional<QList<T>> SaveFile::readArrayWithValues(int valueCode)
{
    const qint32 count = beginRead(Container::Array, kStringKey, valueCode);
    if (count < 0) return std::nullopt;
    QList<T> array;
    array.reserve(count);
    for (qint32 i = 0; i < count; ++i) array.append(readElement<T>(valueCode));
    return array;
}

template <SaveScalarElement T>
std::optional<QSet<T>> SaveFile::readSetWithValues(int valueCode)
{
    const qint32 count = beginRead(Container::Set, kStringKey, valueCode);
    if (count < 0) return std::nullopt;
    QSet<T> set;
    set.reserve(count);
    for (qint32 i = 0; i < count; ++i) set.insert(readElement<T>(valueCode));
    return set;
}

template <SaveScalarElement T>
std::optional<QList<T>> SaveFile::readOrderedSetWithValues(int valueCode)
{
    const qint32 count = beginRead(Container::Set, kStringKey, valueCode);
    if (count < 0) return std::nullopt;
    QList<T> list;
    QSet<T> seen;
    list.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        T element = readElement<T>(valueCode);
        if (seen.contains(element)) continue;
        seen.insert(element);
        list.append(std::move(element));
    }
    return list;
}

template <SaveScalarElement K, SaveElement V>
std::optional<QHash<K, V>> SaveFile::readDictionaryWithKeys(int keyCode, int valueCode)
{
    const qint32 count = beginRead(Container::Dictionary, keyCode, valueCode);
    if (count < 0) return std::nullopt;
    QHash<K, V> dictionary;
    dictionary.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        K key = readElement<K>(keyCode == kInt32Key ? kInt32Value : kStringValue);
        dictionary.insert(std::move(key), readElement<V>(valueCode));
    }
    return dictionary;
}
