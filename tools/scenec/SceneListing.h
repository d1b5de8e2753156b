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
// Writes the instruction at `start` as the trace does (its switch and options apply), except
// that a number with a fraction reads as its value ("Number -1.5") where the trace shows the
// two stored parts (the whole part rounded down, then the fraction: "-2.50000").
void ListSceneInstruction(FILE* stream, std::span<const uint16_t> words, uint32_t start);
// Writes every instruction to `stream` with ListSceneInstruction.
void ListSceneCode(FILE* stream, std::span<const uint16_t> words);
