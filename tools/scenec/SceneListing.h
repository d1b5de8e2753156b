// A listing of compiled scene code: the instructions in order, their text records skipped,
// each written by the bytecode trace.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

// The positions of the instructions of a scene or condition, from its first word to its end,
// leaving out the text records that its instructions refer to.
std::vector<uint32_t> SceneInstructionStarts(std::span<const uint16_t> words);
// Writes the trace of every instruction to `stream` (the trace's switch and options apply).
void ListSceneCode(FILE* stream, std::span<const uint16_t> words);
