// Keyword lookup over the table of the bytecode's words.
#include "script/ScriptInstructions.h"

#include <cstring>

// Finds table rows by keyword and measures tokens in a word buffer, so that a caller can step
// through bytecode without running it. The keyword search scans the rows in order, while measuring
// takes its row from the opcode index.
const ScriptInstruction* ScriptInstructionNamed(const char* keyword)
{
    if (keyword == nullptr) return nullptr;
    for (const ScriptInstruction& instruction : kScriptInstructions)
        if (instruction.keyword != nullptr && std::strcmp(instruction.keyword, keyword) == 0) return &instruction;
    return nullptr;
}

uint32_t ScriptInstructionLength(std::span<const uint16_t> words, uint32_t position, std::vector<uint32_t>* textRecords)
{
    auto read = [&](uint32_t p) -> uint16_t { return p < words.size() ? words[p] : 0xFFFF; };
    // A five-byte string takes four words: its count and three of text.
    auto skipString = [&](uint32_t p) { return p + 1 + PackedTextWords(read(p)); };
    const uint16_t word = read(position);
    uint32_t p = position + 1;
    if (IsVariableWord(word)) {
        if (word == kNamedVariableWord) p = skipString(p);
        if (read(p) == kAttributeWord) p = skipString(p + 1);
        return p - position;
    }
    const ScriptInstruction* row = ScriptInstructionFor(word);
    // An unknown word counts as one, so a scan still advances.
    if (row == nullptr) return 1;
    for (ScriptOperand operand : row->operands) {
        switch (operand) {
        case ScriptOperand::TextRef:
            if (textRecords) textRecords->push_back(read(p));
            ++p;
            break;
        case ScriptOperand::Word:
        case ScriptOperand::Target:
        case ScriptOperand::Int16:
        case ScriptOperand::Fraction:
        case ScriptOperand::OpenParen: ++p; break;
        case ScriptOperand::Int32: p += 2; break;
        case ScriptOperand::InlineString: p = skipString(p); break;
        case ScriptOperand::LoopVariable: p = read(p) == kNamedVariableWord ? skipString(p + 1) : p + 1; break;
        // Operands after the first expression are not counted, since its length is unknown here.
        default: return p - position;  // an expression, or the end of the operands
        }
    }
    return p - position;
}
