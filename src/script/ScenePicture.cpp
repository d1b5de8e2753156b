// Reading a scene's first picture from its words.
#include "script/ScenePicture.h"

#include "script/ScriptInstructions.h"

#include <QByteArray>
#include <utility>
#include <string_view>

namespace {

constexpr uint16_t kPictureWord = 0x0202;
constexpr uint16_t kMusicWord = 0x0201;
constexpr uint16_t kPositionWord = 0x0203;
static_assert(ScriptInstructionFor(kPictureWord)->keyword == std::string_view("Picture"));
static_assert(ScriptInstructionFor(kMusicWord)->keyword == std::string_view("Music"));
static_assert(ScriptInstructionFor(kPositionWord)->keyword == std::string_view("Position"));

// The text of the record at `record` (a byte count, then the bytes two to a word); null when the
// record does not lie wholly inside the words.
QString SceneTextRecord(std::span<const uint16_t> words, std::size_t record)
{
    if (record >= words.size()) return {};
    const uint32_t byteCount = words[record];
    if (record + 1 + PackedTextWords(byteCount) > words.size()) return {};
    QByteArray bytes(qsizetype(byteCount), Qt::Uninitialized);
    for (uint32_t i = 0; i < byteCount; ++i) {
        const uint16_t word = words[record + 1 + i / 2];
        bytes[qsizetype(i)] = char(i % 2 == 0 ? word & 0xFF : word >> 8);
    }
    return QString::fromUtf8(bytes);
}

}  // namespace

QString LeadingPictureOfScene(std::span<const uint16_t> words)
{
    QString picture;
    std::size_t pos = 0;
    while (pos < words.size()) {
        const uint16_t word = words[pos];
        const ScriptInstruction* row = ScriptInstructionFor(word);
        if (word == kPictureWord || word == kMusicWord) {
            if (pos + 1 >= words.size()) break;
            if (word == kPictureWord) picture = SceneTextRecord(words, words[pos + 1]);
            pos += 2;
        } else if (word == kPositionWord) {
            pos += 2;
        } else if (row && row->has(kWordNoOp) && row->operandCount() == 0) {
            pos += 1;
        } else {
            break;
        }
    }
    // Placeholders are filled in only as the scene runs.
    if (picture.contains(QLatin1Char('<')) || picture.contains(QLatin1Char('%'))) return {};
    return picture;
}
