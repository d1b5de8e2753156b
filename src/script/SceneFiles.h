// The layout of the compiled scene files (the scene data file and its metadata file): the
// readers of their fields and the writer that lays out both files, side by side.
//
// Data file:      int16 version 1, int32 stamp, then at each scene's offset an int16 word
//                 count (1 ... LARGEST_SCENE) and that many uint16 words.
// Metadata file:  int16 version 1, int32 stamp, int16 scene count, int32 records offset,
//                 int32 trigger block offset, int32 condition codes offset; then the records
//                 (int32 cookie "necs", uint32 trigger offset, uint32 scene offset, str name,
//                 str tags), one uint16 trigger word per scene and the condition block.
// A str field is an int16 byte length n, n UTF-8 bytes and one pad byte when n is odd. Every
// number is little-endian.
#pragma once

#include "platform/Assert.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

inline constexpr int16_t kSceneFileVersion = 1;
inline constexpr int32_t kSceneRecordCookie = 0x7363656E;  // the bytes "necs" in file order
inline constexpr int kDataHeaderSize = 6;
inline constexpr int kMetadataHeaderSize = 20;

// A scene file that cannot be used: its message names the file and the record or scene.
VH_DECLARE_EXCEPTION(SceneFileException)

// --- Trigger words -----------------------------------------------------------------------
// A trigger word below kFirstSpecialTrigger (ScriptLimits.h) is the word index of the scene's
// condition in the condition block; the special words give the scene's type (a queue kind).

struct SceneTriggerKind {
    const char* name;  // the scene assembler's name for it
    uint16_t word;
    int32_t type;      // the scene type (queue kind) it gives
};

inline constexpr uint16_t kTriggerAlways = 0xFFFF;
inline constexpr SceneTriggerKind kSceneTriggerKinds[] = {
    {"news", 0xFFF0, -2},
    {"quest", 0xFFF1, -3},
    {"own", 0xFFF2, -10},
    {"interactive", 0xFFF3, -12},
    {"code", 0xFFF4, 0},
    {"intro", 0xFFF5, -14},
    {"named", 0xFFFE, 1},
    {"always", kTriggerAlways, 1},  // -2 with the tag "rumor" or "randomscene", like a condition
};

// The scene type of a trigger word and the scene's static tags. A word that is neither a
// condition nor a known kind gives -1 and logs "unknown triggerCondition %X".
int32_t SceneTypeForTrigger(uint16_t word, const QString& tags);
// The kind of the assembler's name; nullptr when there is none.
const SceneTriggerKind* SceneTriggerKindNamed(const QString& name);

// --- Readers -----------------------------------------------------------------------------
// The catalogue reads each file once and keeps its bytes; a cursor reads fields from them. Each
// reader reads at the cursor's position. The number readers give 0 when the bytes end before
// the value; `ok` (when given) tells whether every byte was there.

class SceneFileCursor {
public:
    SceneFileCursor() = default;
    explicit SceneFileCursor(const QByteArray& bytes) : m_bytes(bytes) {}

    qint64 size() const { return m_bytes.size(); }
    qint64 pos() const { return m_pos; }
    // False (and the cursor at the end, where every read fails) for a place outside the bytes.
    bool seek(qint64 pos)
    {
        const bool inside = pos >= 0 && pos <= size();
        m_pos = inside ? pos : size();
        return inside;
    }
    // The next `count` bytes, or nullptr (and the cursor at the end) when fewer are left.
    const uchar* take(qint64 count)
    {
        if (count < 0 || count > size() - m_pos) {
            m_pos = size();
            return nullptr;
        }
        const uchar* at = reinterpret_cast<const uchar*>(m_bytes.constData()) + m_pos;
        m_pos += count;
        return at;
    }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

int16_t ReadInt16(SceneFileCursor& in, bool* ok = nullptr);
uint16_t ReadUInt16(SceneFileCursor& in, bool* ok = nullptr);
int32_t ReadInt32(SceneFileCursor& in, bool* ok = nullptr);
// A str field. Text after a zero byte is dropped; bytes that are not UTF-8 give a null string
// (with `ok` still true: the field was complete). A negative length or a field that runs past
// the end gives a null string and `ok` false.
QString ReadScriptString(SceneFileCursor& in, bool* ok = nullptr);
// `count` words at the cursor; false (and `words` empty) when the bytes end first.
bool ReadScriptWords(SceneFileCursor& in, int count, std::vector<uint16_t>* words);

// --- Writer ------------------------------------------------------------------------------

// One compiled scene as the assembler hands it to the writer.
struct CompiledScene {
    QString name;
    QString tags;
    // The trigger: a special word (kSceneTriggerKinds), or, when `condition` is not empty, the
    // writer places the condition's code in the condition block and points the trigger at it.
    uint16_t trigger = kTriggerAlways;
    std::vector<uint16_t> condition;
    std::vector<uint16_t> words;  // the scene's bytecode and its text records
};

struct SceneFileImages {
    QByteArray data;
    QByteArray metadata;
};

// Lays out both files with one stamp. Returns false and says why in `error` when a scene breaks
// a limit of the format (word counts, string lengths, number of scenes, size of the condition
// block); both images are then left empty.
bool WriteSceneFiles(const std::vector<CompiledScene>& scenes, int32_t stamp, SceneFileImages* images,
                     QString* error);

void AppendInt16(QByteArray& out, int16_t value);
void AppendUInt16(QByteArray& out, uint16_t value);
void AppendInt32(QByteArray& out, int32_t value);
// A str field; false when the text is longer than the format allows.
bool AppendScriptString(QByteArray& out, const QString& text);
