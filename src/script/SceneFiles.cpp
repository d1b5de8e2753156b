// The compiled scene files: field readers, trigger kinds and the writer of both files.
#include "script/SceneFiles.h"

#include "utilities/Log.h"
#include "script/ScriptLimits.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

// --- Trigger words -----------------------------------------------------------------------

int32_t SceneTypeForTrigger(uint16_t word, const QString& tags)
{
    // A condition index and the always word share one rule. The tags are searched as plain
    // substrings, so "rumor" inside a longer word also gives -2.
    if (word < kFirstSpecialTrigger || word == kTriggerAlways)
        return (tags.contains(QLatin1String("rumor")) || tags.contains(QLatin1String("randomscene"))) ? -2 : 1;
    for (const SceneTriggerKind& kind : kSceneTriggerKinds)
        if (kind.word == word) return kind.type;
    Log::message(QStringLiteral("unknown triggerCondition %1").arg(QString::number(word, 16).toUpper()));
    return -1;
}

const SceneTriggerKind* SceneTriggerKindNamed(const QString& name)
{
    // The name must match exactly, case included. The result points into the constant table, so
    // the caller does not own it.
    for (const SceneTriggerKind& kind : kSceneTriggerKinds)
        if (name == QLatin1String(kind.name)) return &kind;
    return nullptr;
}

// --- Readers -----------------------------------------------------------------------------

namespace SceneFileReading {
template <typename T>
T ReadLittleEndian(SceneFileCursor& in, bool* ok)
{
    // A short read leaves the cursor at the end, so the number reads after it fail too; a caller
    // may read several numbers and test only the last `ok`.
    const uchar* bytes = in.take(qint64(sizeof(T)));
    if (ok) *ok = bytes != nullptr;
    return bytes ? qFromLittleEndian<T>(bytes) : T(0);
}
}  // namespace SceneFileReading

int16_t ReadInt16(SceneFileCursor& in, bool* ok) { return SceneFileReading::ReadLittleEndian<int16_t>(in, ok); }
uint16_t ReadUInt16(SceneFileCursor& in, bool* ok) { return SceneFileReading::ReadLittleEndian<uint16_t>(in, ok); }
int32_t ReadInt32(SceneFileCursor& in, bool* ok) { return SceneFileReading::ReadLittleEndian<int32_t>(in, ok); }

QString ReadScriptString(SceneFileCursor& in, bool* ok)
{
    bool complete = false;
    const int16_t length = ReadInt16(in, &complete);
    if (!complete || length < 0) {
        if (ok) *ok = false;
        return {};
    }
    // The pad byte is taken along with the text: a length of 5 takes 6 bytes, which leaves the
    // cursor at the next field.
    const qint64 stored = length + (length & 1);
    const uchar* field = in.take(stored);
    if (!field) {
        if (ok) *ok = false;
        return {};
    }
    if (ok) *ok = true;
    const char* text = reinterpret_cast<const char*>(field);
    // Only the text is cut at the zero byte; the cursor is already past the whole field. The five
    // bytes "ab", zero, "cd" give used = 2.
    const qsizetype used = qsizetype(std::find(text, text + length, '\0') - text);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder converts when its result becomes a QString, so hasError has an answer only after
    // this line.
    QString decoded = decoder.decode(QByteArrayView(text, used));
    if (decoder.hasError()) return {};
    if (decoded.isNull()) decoded = QLatin1String("");  // an empty field is an empty string, not no string
    return decoded;
}

bool ReadScriptWords(SceneFileCursor& in, int count, std::vector<uint16_t>* words)
{
    words->clear();
    if (count < 0) return false;
    // Widened before doubling, so a large count cannot overflow int.
    const uchar* bytes = in.take(qint64(count) * 2);
    if (!bytes) return false;
    words->resize(count);
    for (int i = 0; i < count; ++i) (*words)[i] = qFromLittleEndian<uint16_t>(bytes + 2 * i);
    return true;
}

// --- Writer ------------------------------------------------------------------------------

void AppendInt16(QByteArray& out, int16_t value) { AppendUInt16(out, uint16_t(value)); }

void AppendUInt16(QByteArray& out, uint16_t value)
{
    uchar bytes[2];
    qToLittleEndian(value, bytes);
    out.append(reinterpret_cast<const char*>(bytes), 2);
}

void AppendInt32(QByteArray& out, int32_t value)
{
    uchar bytes[4];
    qToLittleEndian(value, bytes);
    out.append(reinterpret_cast<const char*>(bytes), 4);
}

bool AppendScriptString(QByteArray& out, const QString& text)
{
    // The limit counts UTF-8 bytes, not characters, and is tested before the first append, so a
    // refused text leaves `out` unchanged.
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > kLargestScriptString) return false;
    AppendInt16(out, int16_t(bytes.size()));
    out.append(bytes);
    // The stored length leaves the pad out: 3 bytes of text take 2 + 3 + 1 = 6 in the file.
    if (bytes.size() & 1) out.append('\0');
    return true;
}

// Both files are built in local buffers and handed to `images` after the last check. `images` must
// not be null; `error` may be. A failure also clears whatever `images` held before the call.
bool WriteSceneFiles(const std::vector<CompiledScene>& scenes, int32_t stamp, SceneFileImages* images, QString* error)
{
    auto fail = [&](const QString& why) {
        images->data.clear();
        images->metadata.clear();
        if (error) *error = why;
        return false;
    };
    if (scenes.size() > size_t(kLargestSceneCount))
        return fail(QStringLiteral("%1 scenes: the files hold at most %2").arg(scenes.size()).arg(kLargestSceneCount));

    // The data file: header, then each scene's count and words.
    QByteArray data;
    AppendInt16(data, kSceneFileVersion);
    AppendInt32(data, stamp);
    std::vector<uint32_t> sceneOffsets;
    for (const CompiledScene& scene : scenes) {
        if (scene.words.empty() || scene.words.size() > size_t(LARGEST_SCENE))
            return fail(QStringLiteral("scene \"%1\" has %2 words: a scene holds 1 ... %3")
                            .arg(scene.name).arg(scene.words.size()).arg(LARGEST_SCENE));
        // The offset is taken before the count is written, so it points at the count. The first is
        // 6; if that scene has 10 words, the next is 6 + 2 + 20 = 28.
        sceneOffsets.push_back(uint32_t(data.size()));
        AppendInt16(data, int16_t(scene.words.size()));
        for (uint16_t word : scene.words) AppendUInt16(data, word);
    }

    // The condition block first (to know each trigger word), then the records.
    std::vector<uint16_t> triggers;
    QByteArray conditions;
    for (const CompiledScene& scene : scenes) {
        if (scene.condition.empty()) {
            if (scene.trigger < kFirstSpecialTrigger)
                return fail(QStringLiteral("scene \"%1\" has a condition trigger without condition code").arg(scene.name));
            triggers.push_back(scene.trigger);
            continue;
        }
        if (scene.condition.size() > size_t(kConditionBufferWords))
            return fail(QStringLiteral("scene \"%1\": its condition has %2 words; a condition holds at most %3")
                            .arg(scene.name).arg(scene.condition.size()).arg(kConditionBufferWords));
        // The index counts words, not bytes: after a condition of 3 words the next one starts at
        // 3.
        const qsizetype index = conditions.size() / 2;
        // Keeping the end within this bound keeps each index below the special words, so a reader
        // cannot take one for a kind.
        if (index + qsizetype(scene.condition.size()) > kFirstSpecialTrigger)
            return fail(QStringLiteral("scene \"%1\": the conditions together exceed %2 words")
                            .arg(scene.name).arg(kFirstSpecialTrigger));
        triggers.push_back(uint16_t(index));
        for (uint16_t word : scene.condition) AppendUInt16(conditions, word);
    }

    QByteArray records;
    QByteArray triggerBlock;
    std::vector<qsizetype> triggerFixups;  // where in `records` each trigger offset goes
    for (size_t i = 0; i < scenes.size(); ++i) {
        AppendInt32(records, kSceneRecordCookie);
        // The trigger block's place depends on the size of all records, so a zero holds the field
        // until then. Positions are kept instead of pointers, because appending may move the
        // buffer.
        triggerFixups.push_back(records.size());
        AppendInt32(records, 0);
        AppendInt32(records, int32_t(sceneOffsets[i]));
        if (!AppendScriptString(records, scenes[i].name))
            return fail(QStringLiteral("scene name \"%1\" is too long").arg(scenes[i].name.left(40)));
        if (!AppendScriptString(records, scenes[i].tags))
            return fail(QStringLiteral("scene \"%1\": its tags are too long").arg(scenes[i].name));
        AppendUInt16(triggerBlock, triggers[i]);
    }

    const int32_t recordsOffset = kMetadataHeaderSize;
    // With 2 scenes and 80 bytes of records the trigger block starts at 20 + 80 = 100 and the
    // conditions at 104.
    const int32_t triggerBlockOffset = recordsOffset + int32_t(records.size());
    const int32_t conditionOffset = triggerBlockOffset + int32_t(triggerBlock.size());
    for (size_t i = 0; i < scenes.size(); ++i) {
        const uint32_t triggerOffset = uint32_t(triggerBlockOffset) + uint32_t(2 * i);
        qToLittleEndian(triggerOffset, reinterpret_cast<uchar*>(records.data() + triggerFixups[i]));
    }

    // The header fields take 2 + 4 + 2 + 3 * 4 = 20 bytes, which must stay equal to
    // kMetadataHeaderSize, since the offsets above count from it.
    QByteArray metadata;
    AppendInt16(metadata, kSceneFileVersion);
    AppendInt32(metadata, stamp);
    AppendInt16(metadata, int16_t(scenes.size()));
    AppendInt32(metadata, recordsOffset);
    AppendInt32(metadata, triggerBlockOffset);
    AppendInt32(metadata, conditionOffset);
    metadata.append(records);
    metadata.append(triggerBlock);
    metadata.append(conditions);

    images->data = data;
    images->metadata = metadata;
    return true;
}
