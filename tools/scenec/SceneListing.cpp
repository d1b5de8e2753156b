// Listing compiled scene code through the bytecode trace.
#include "scenec/SceneListing.h"

#include "script/ScriptDump.h"
#include "script/ScriptInstructions.h"

#include <set>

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
        for (uint32_t reference : references)
            if (reference > p) records.insert(reference);
    }
    return starts;
}

void ListSceneCode(FILE* stream, std::span<const uint16_t> words)
{
    EnableScriptDump(stream);
    for (uint32_t start : SceneInstructionStarts(words)) DumpScriptInstructionAt(words, start);
    std::fputs("\n", stream);
}
