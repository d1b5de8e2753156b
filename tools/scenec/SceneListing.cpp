// Listing compiled scene code through the bytecode trace.
#include "scenec/SceneListing.h"

#include "script/ScriptDump.h"
#include "script/ScriptInstructions.h"

#include <QString>
#include <cstdlib>
#include <set>

// Instructions and text records share one run of words, so the walk learns from each instruction
// which later positions hold records and steps over them when it gets there. The printing
// functions rely on these starts, since a record traced as code would give nonsense and throw off
// what follows.
std::vector<uint32_t> SceneInstructionStarts(std::span<const uint16_t> words)
{
    std::vector<uint32_t> starts;
    std::vector<uint32_t> references;
    std::set<uint32_t> records;
    uint32_t p = 0;
    while (p < words.size()) {
        if (records.count(p)) {  // a text record: its byte count, then the bytes
            p += 1 + PackedTextWords(words[p]);
            continue;
        }
        starts.push_back(p);
        references.clear();
        p += ScriptInstructionLength(words, p, &references);
        // By now p stands at the next instruction, and only a reference beyond it can still be met
        // by the walk. The set also takes care of several instructions that refer to one record.
        for (uint32_t reference : references)
            if (reference > p) records.insert(reference);
    }
    return starts;
}

void ListSceneInstruction(FILE* stream, std::span<const uint16_t> words, uint32_t start)
{
    // The trace writes a fractional number's two parts; the listing puts its value in their place.
    const bool fractional = start + 3 < words.size() && words[start] == kNumberWord && words[start + 3] != 0;
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = fractional ? open_memstream(&buffer, &size) : nullptr;
    if (memory == nullptr) {
        EnableScriptDump(stream);
        DumpScriptInstructionAt(words, start);
        return;
    }
    EnableScriptDump(memory);
    DumpScriptInstructionAt(words, start);
    // Closing the memory stream flushes it and settles `buffer` and `size`, which may not be read
    // before. The trace is then pointed back at `stream`, as the closed one must not be written to
    // again.
    std::fclose(memory);
    EnableScriptDump(stream);
    QString text = QString::fromUtf8(buffer, qsizetype(size));
    std::free(buffer);
    const int32_t integer = int32_t(uint32_t(words[start + 1]) | (uint32_t(words[start + 2]) << 16));
    const uint16_t fraction = words[start + 3];
    const QString parts = QStringLiteral("%1.%2").arg(integer).arg((uint32_t(fraction) * 100000u) >> 16, 5, 10, QLatin1Char('0'));
    // For -1.5 the stored parts are -2 and 32768, which gives "-2.50000" here.
    const qsizetype at = text.lastIndexOf(parts);
    if (at >= 0) text.replace(at, parts.size(), QString::number(double(integer) + fraction / 65536.0, 'g', 12));
    std::fputs(text.toUtf8().constData(), stream);
}

void ListSceneCode(FILE* stream, std::span<const uint16_t> words)
{
    EnableScriptDump(stream);
    for (uint32_t start : SceneInstructionStarts(words)) ListSceneInstruction(stream, words, start);
    std::fputs("\n", stream);
}
