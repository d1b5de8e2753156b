// The bytecode trace: while the game logs to a file, every word the interpreter executes is
// also written there in readable form, beside the interpreter's own messages. The state (on/off
// switch, options word, output stream, layout flags) is process-wide; main thread only.
#pragma once

#include "script/ScriptInstructions.h"

#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>
#include <span>

// One row of the scene language's keyword table.
struct ScriptKeyword {
    const char* keyword;   // nullptr in the closing row
    uint16_t opcode;       // 0xFFFF in the closing row
    int16_t operandWords;  // 0 in every row
    const char* format;    // the operand letters
};

namespace script_dump_detail {
constexpr std::array<ScriptKeyword, kScriptKeywordCount + 1> MakeKeywordTable()
{
    std::array<ScriptKeyword, kScriptKeywordCount + 1> table{};
    std::size_t n = 0;
    for (const ScriptInstruction& row : kScriptInstructions)
        if (row.inKeywordTable()) table[n++] = {row.keyword, row.opcode, 0, row.format};
    table[n] = {nullptr, 0xFFFF, 0, ""};
    return table;
}
}  // namespace script_dump_detail

// The keyword table, taken from the instruction table's keyword rows, and its closing row.
inline constexpr std::array<ScriptKeyword, kScriptKeywordCount + 1> ScriptKeywordTable =
    script_dump_detail::MakeKeywordTable();
static_assert(ScriptKeywordTable.size() == 140 && ScriptKeywordTable.back().opcode == 0xFFFF);

// Bits of the options word.
inline constexpr uint16_t kDumpVerbose = 0x4;           // verbose-only operands and "ClearCond"
inline constexpr uint16_t kDumpWordLines = 0x800;       // "\n%4.4hX : %4.4hX " (position, word) lines
inline constexpr uint16_t kDumpPositionLines = 0x1000;  // "\n%3.3hX " (position) lines
inline constexpr uint16_t kDumpDefaultOptions = 0x400;
// Blanks before the text of an instruction that carries names inline, in verbose traces.
inline constexpr int kVerboseSpecialPadding = 15;

// The words of a scene or condition. A position at or past its end, or at or past
// LARGEST_SCENE, reads as 0xFFFF: the trace never reads outside the buffer.
using ScriptWords = std::span<const uint16_t>;

// Writes the instruction at `position` (unless the switch is off or there is no stream);
// returns the number of words of the instruction and its own operands that it read.
int DumpScriptInstruction(ScriptWords words, uint32_t position);
// The interpreter's entry: DumpScriptInstruction, result unused.
void DumpScriptInstructionAt(ScriptWords words, uint32_t position);

// Operand readers of the trace; each advances `position` past what it read.
void DumpInlineText(QString* text, ScriptWords words, uint32_t* position);
void DumpPointerText(QString* text, ScriptWords words, uint32_t* position);
void DumpOperands(QString* text, ScriptWords words, uint32_t* position, const char* format, bool advice);

// Sets the output stream (the debug log's file; nullptr for none) and turns the switch on.
void EnableScriptDump(FILE* stream);
// The output stream; nullptr for none.
FILE* ScriptDumpStream();
// Turns the switch on or off (the log's file logging).
void SetScriptDumpFlags(bool on);
bool ScriptDumpEnabled();
// Whether the program wants the trace at all (default yes). A program that keeps the debug log
// for its messages and errors but not the word-by-word trace (the headless player without
// --trace) turns this off; the log's own switches then leave the trace off.
void SetScriptDumpWanted(bool wanted);

void SetScriptDumpOptions(uint16_t options);
uint16_t ScriptDumpOptions();
// Names traits in the arguments of "HasTrait", "AvailableTrait" and "AvailablePeopleMatching"
// (nullptr: the trait's number).
void SetScriptDumpTraitNames(QString (*traitName)(int trait));
// Back to the state at start: switch on, default options, no stream, no pending layout.
void ResetScriptDump();
