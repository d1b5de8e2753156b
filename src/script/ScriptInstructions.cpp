// Keyword lookup over the table of the bytecode's words.
#include "ScriptInstructions.h"

#include <cstring>

const ScriptInstruction* ScriptInstructionNamed(const char* keyword)
{
    if (keyword == nullptr) return nullptr;
    for (const ScriptInstruction& instruction : kScriptInstructions)
        if (instruction.keyword != nullptr && std::strcmp(instruction.keyword, keyword) == 0) return &instruction;
    return nullptr;
}
