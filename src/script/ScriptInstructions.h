// The bytecode's words, described once: each command and operator word with its keyword,
// the operands that follow it and what kind of word it is. The interpreter, the trace
// (ScriptKeywordTable, ScriptDump.h) and the scene assembler (tools/scenec) all read this table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// --- Word classes ------------------------------------------------------------------------
// A word read as a token is classified by its top four bits: 0x0 a command or operator (the
// table below), 0x1 a 12-bit signed literal, 0x4 a variable reference; any other is invalid.

inline constexpr uint16_t kWordClassMask = 0xF000;
inline constexpr uint16_t kCommandClass = 0x0000;
inline constexpr uint16_t kLiteralClass = 0x1000;
inline constexpr uint16_t kVariableClass = 0x4000;

inline constexpr uint16_t kNamedVariableWord = 0x4000;  // then an inline string: the name
inline constexpr uint16_t kFirstLocalWord = 0x4001;     // the local "a"
inline constexpr uint16_t kLastLocalWord = 0x401A;      // the local "z"
inline constexpr uint16_t kOurClanWord = 0x4444;        // "ourClan", the player clan

inline constexpr uint16_t kNoTarget = 0xFFFF;  // a target word meaning "no target"

// A packed text (an inline string or a text record) is a byte count n, then n bytes two to a
// word, the first byte low: this many words follow the count.
constexpr uint32_t PackedTextWords(uint32_t byteCount) { return (byteCount + 1) / 2; }

// Words that the interpreter, the trace and the assembler treat by number.
inline constexpr uint16_t kNoOpWord = 0x0000;
inline constexpr uint16_t kResponseWord = 0x0220;          // + response number (0 ... 15)
inline constexpr uint16_t kDeleteResponseWord = 0x0230;    // + response number
inline constexpr uint16_t kRestoreResponseWord = 0x0240;   // + response number
inline constexpr uint16_t kAdviceWord = 0x0250;
inline constexpr uint16_t kBeginAdviceWord = 0x0253;
inline constexpr uint16_t kReturnWord = 0x0400;
inline constexpr uint16_t kForEachWord = 0x0403;
inline constexpr uint16_t kBranchWord = 0x0404;
inline constexpr uint16_t kClearCondWord = 0x0440;
inline constexpr uint16_t kOpenParenWord = 0x0480;
inline constexpr uint16_t kCloseParenWord = 0x0481;
inline constexpr uint16_t kNumberWord = 0x0608;
inline constexpr uint16_t kStringWord = 0x0609;
inline constexpr uint16_t kNegateWord = 0x060A;
inline constexpr uint16_t kNotWord = 0x060B;
inline constexpr uint16_t kAttributeWord = 0x0614;
inline constexpr uint16_t kFirstCallWord = 0x0700;  // + number of arguments (0 ... 5)
inline constexpr uint16_t kLastCallWord = 0x0705;
inline constexpr uint16_t kDoFunctionWord = 0x0706;
inline constexpr uint16_t kDoFunction2Word = 0x0707;
inline constexpr uint16_t kTestSkillWord = 0x0708;
inline constexpr uint16_t kTestOppositionWord = 0x0709;
inline constexpr uint16_t kAssignWord = 0x0800;
inline constexpr uint16_t kVersusWord = 0x0801;
inline constexpr uint16_t kSubtractAssignWord = 0x0802;
inline constexpr uint16_t kAddAssignWord = 0x0803;
inline constexpr uint16_t kFirstOperatorWord = 0x0800;
inline constexpr uint16_t kLastOperatorWord = 0x09FF;
inline constexpr uint16_t kSceneContinuesWord = 0x0A02;
inline constexpr uint16_t kSendMissionWord = 0x0A06;
inline constexpr uint16_t kTriggerWithWord = 0x0A07;
inline constexpr uint16_t kScriptNameWord = 0x0A0C;

constexpr uint16_t WordClass(uint16_t word) { return word & kWordClassMask; }
constexpr bool IsLiteralWord(uint16_t word) { return WordClass(word) == kLiteralClass; }
constexpr bool IsVariableWord(uint16_t word) { return WordClass(word) == kVariableClass; }
constexpr bool IsLocalVariableWord(uint16_t word) { return word >= kFirstLocalWord && word <= kLastLocalWord; }
constexpr bool IsOperatorWord(uint16_t word) { return word >= kFirstOperatorWord && word <= kLastOperatorWord; }
constexpr bool IsAssignmentWord(uint16_t word) { return word == kAssignWord || word == kAddAssignWord || word == kSubtractAssignWord; }
// An operator's precedence class: bits 4 ... 7. A higher class binds tighter; operators of
// equal class group from the left.
constexpr int OperatorClass(uint16_t word) { return (word >> 4) & 0xF; }
// The value of a literal word: its low 12 bits as a signed number.
constexpr int LiteralValue(uint16_t word) { return (word & 0x800) ? int(word & 0xFFF) - 0x1000 : int(word & 0xFFF); }
// The literal word of a value in -2048 ... 2047.
constexpr uint16_t LiteralWord(int value) { return uint16_t(kLiteralClass | (uint16_t(value) & 0xFFF)); }
// Whether a word may open the right operand of an operator directly (a literal, a variable, a
// value command 0x0600 ... 0x07FF or "Script"); other operands must be parenthesised.
constexpr bool IsOperandWord(uint16_t word)
{
    return IsLiteralWord(word) || IsVariableWord(word) || (word >= 0x0600 && word <= 0x07FF) || word == kScriptNameWord;
}

// --- Operands ----------------------------------------------------------------------------

enum class ScriptOperand : uint8_t {
    None,             // end of the operand list
    Word,             // an unsigned 16-bit number
    Target,           // a word: an absolute position in the same buffer; kNoTarget is none
    Int16,            // a signed 16-bit number
    Int32,            // two words, low word first
    Fraction,         // a word: a fraction in units of 1/65536
    InlineString,     // a byte count n, then n UTF-8 bytes two to a word (first byte low), padded
    TextRef,          // a word: the position of a text record (byte count, then the bytes)
    Token,            // one complete command, executed
    OptionalToken,    // a testee: executed only when it is a literal or variable, a word
                      // 0x0600 ... 0x06FF, "(" or "ClearCond"; otherwise not read
    Argument,         // one argument expression
    FirstArgument,    // the first of two or more; "(" before it may enclose the whole list
    LastArgument,     // the last of two or more; consumes ")" when the list was enclosed
    TriggerArgument,  // the delay of the trigger commands (operators, "vs" included)
    OpenParen,        // one skipped word: "(" when the argument list is enclosed
    LoopVariable,     // kNamedVariableWord and an inline string, or one local word
};

inline constexpr std::size_t kMaxScriptOperands = 7;
using ScriptOperands = std::array<ScriptOperand, kMaxScriptOperands>;

// --- Kinds of words ----------------------------------------------------------------------

enum ScriptWordFlag : uint16_t {
    kWordEndsLevel = 1 << 0,       // the current level of the run ends after it
    kWordValue = 1 << 1,           // leaves its result in the register
    kWordOperator = 1 << 2,        // an expression operator (OperatorClass gives its class)
    kWordNotProcessed = 1 << 3,    // in the vocabulary, but answered with "%d not processed"
    kWordVerboseTrace = 1 << 4,    // traced only in verbose mode
    kWordNeverTraced = 1 << 5,     // never traced
    kWordReenters = 1 << 6,        // runs built-ins or other scenes: may re-enter the engine
    kWordSuspends = 1 << 7,        // may suspend the run to wait for the player
    kWordNoOp = 1 << 8,            // does nothing
    kWordRunsLevel = 1 << 9,       // runs a nested level of the same buffer at a target
    kWordUnlisted = 1 << 10,       // not in the keyword table: the name is the assembler's own
    kWordGroup = 1 << 11,          // "(" or ")"
};

struct ScriptInstruction {
    // The keyword (the assembler's name for the word); nullptr for words that the assembler
    // writes by a form of their own (calls, attributes, skill tests).
    const char* keyword;
    uint16_t opcode;
    uint16_t lastOpcode;  // the row covers opcode ... lastOpcode
    const char* format;   // the trace's operand letters (ScriptDump.h)
    ScriptOperands operands;
    uint16_t flags;

    constexpr bool has(ScriptWordFlag flag) const { return (flags & flag) != 0; }
    constexpr bool covers(uint16_t word) const { return word >= opcode && word <= lastOpcode; }
    constexpr bool inKeywordTable() const { return keyword != nullptr && !has(kWordUnlisted); }
    constexpr std::size_t operandCount() const
    {
        std::size_t n = 0;
        while (n < operands.size() && operands[n] != ScriptOperand::None) ++n;
        return n;
    }
};

namespace script_table_detail {
using O = ScriptOperand;
constexpr ScriptInstruction Row(const char* keyword, uint16_t opcode, const char* format = "",
                                ScriptOperands operands = {}, uint16_t flags = 0)
{
    return {keyword, opcode, opcode, format, operands, flags};
}
constexpr ScriptInstruction Range(const char* keyword, uint16_t first, uint16_t last, const char* format,
                                  ScriptOperands operands, uint16_t flags)
{
    return {keyword, first, last, format, operands, flags};
}
constexpr ScriptOperands kResponseOps{O::Target, O::TextRef};
constexpr ScriptOperands kTextOps{O::TextRef};
constexpr ScriptOperands kNameOps{O::InlineString};
constexpr ScriptOperands kTriggerOps{O::InlineString, O::TriggerArgument};
constexpr ScriptOperands kTriggerWithOps{O::InlineString, O::InlineString, O::InlineString, O::TriggerArgument};
constexpr ScriptOperands kForEachOps{O::Target, O::LoopVariable, O::LoopVariable};
constexpr ScriptOperands kBranchOps{O::Target, O::Target};
constexpr ScriptOperands kOneArgument{O::Argument};
constexpr ScriptOperands kTwoArguments{O::FirstArgument, O::LastArgument};
constexpr uint16_t kOp = kWordOperator;
constexpr uint16_t kNop = kWordNoOp;
constexpr uint16_t kVal = kWordValue;
constexpr uint16_t kCall = kWordValue | kWordReenters | kWordSuspends;
}  // namespace script_table_detail

namespace script_table_detail {
// The rows of the keyword table come first, in the keyword table's order: a word is named by
// the first row that covers it. Words without a keyword follow.
inline constexpr ScriptInstruction kTable[] = {
    // clang-format off
    Row("Number", 0x0608, "D", {O::Int32, O::Fraction}, kVal),
    Row("String", 0x0609, "S", kTextOps, kVal),
    Row("Not", 0x060B, "", {O::Token}, kVal),
    Row("Count", 0x060C, "", kOneArgument, kVal),
    Row("ClearCond", 0x0440, "", {}, kWordVerboseTrace),
    Row("ForEach(gosub, var, list)", 0x0403, "NNN", kForEachOps, kWordRunsLevel),
    Row("Response", 0x0220, "NS", kResponseOps),
    Row("Response 1", 0x0221, "NS", kResponseOps),
    Row("Response 2", 0x0222, "NS", kResponseOps),
    Row("Response 3", 0x0223, "NS", kResponseOps),
    Row("Response 4", 0x0224, "NS", kResponseOps),
    Row("Response 5", 0x0225, "NS", kResponseOps),
    Row("Response 6", 0x0226, "NS", kResponseOps),
    Row("Response 7", 0x0227, "NS", kResponseOps),
    Row("Response 8", 0x0228, "NS", kResponseOps),
    Row("Response 9", 0x0229, "NS", kResponseOps),
    Row("Response 10", 0x022A, "NS", kResponseOps),
    Row("Response 11", 0x022B, "NS", kResponseOps),
    Row("Delete Response INVALID", 0x0230),
    Row("Delete Response 1", 0x0231),
    Row("Delete Response 2", 0x0232),
    Row("Delete Response 3", 0x0233),
    Row("Delete Response 4", 0x0234),
    Row("Delete Response 5", 0x0235),
    Row("Delete Response 6", 0x0236),
    Row("Delete Response 7", 0x0237),
    Row("Delete Response 8", 0x0238),
    Row("Delete Response 9", 0x0239),
    Row("Delete Response 10", 0x023A),
    Row("Delete Response 11", 0x023B),
    Row("Restore Response INVALID", 0x0240),
    Row("Restore Response 1", 0x0241),
    Row("Restore Response 2", 0x0242),
    Row("Restore Response 3", 0x0243),
    Row("Restore Response 4", 0x0244),
    Row("Restore Response 5", 0x0245),
    Row("Restore Response 6", 0x0246),
    Row("Restore Response 7", 0x0247),
    Row("Restore Response 8", 0x0248),
    Row("Restore Response 9", 0x0249),
    Row("Restore Response 10", 0x024A),
    Row("Restore Response 11", 0x024B),
    Row("NOOP", 0x0000, "", {}, kNop),
    Row("Include", 0x0000, "", {}, kNop),
    Row("Picture", 0x0202, "S", kTextOps),
    Row("Position", 0x0203, "N", {O::Word}),
    Row("Music", 0x0201, "S", kTextOps),
    Row("Speaker", 0x0204, "", {O::Token}),
    Row("Trigger", 0x0205, "T", kTriggerOps),
    Row("TriggerIfNeeded", 0x0206, "T", kTriggerOps),
    Row("TriggerWithClan", 0x0A07, "T", kTriggerWithOps),
    Row("TriggerWithClanAndValue", 0x0A07, "T", kTriggerWithOps),
    Row("TriggerWithValue", 0x0A07, "T", kTriggerWithOps),
    Row("MayRepeat", 0x0207),
    Row("RepeatEarly", 0x0208),
    Row("NewPicture", 0x0209),
    Row("Text", 0x0211, "S", kTextOps),
    Row("Saga", 0x0212, "S", kTextOps),
    Row("SagaText", 0x0213, "S", kTextOps),
    Row("Description", 0x0214, "S", kTextOps, kWordNotProcessed),
    Row("Response", 0x0220, "NS", kResponseOps),
    Row("DeleteResponse", 0x0230),
    Row("RestoreResponse", 0x0240),
    Row("MakeChoice", 0x0A01, "", {}, kWordSuspends),
    Row("MakeChoiceWithAdvice", 0x0A09),
    Row("NewChoices", 0x0A00),
    Row("Advice", 0x0250, "LOPRAS",
                             {O::Int32, O::Int16, O::Int16, O::Int16,
                              O::Int32, O::Int16, O::TextRef}),
    Row("RedoAdvice", 0x0252),
    Row("NoAdvice", 0x0000, "", {}, kNop),
    Row("NoMusic", 0x0000, "", {}, kNop),
    Row("NoPriorityWarning", 0x0000, "", {}, kNop),
    Row("NoResponses", 0x0000, "", {}, kNop),
    Row("E", 0x0254, "", {}, kWordReenters),
    Row("R", 0x0400, "", {}, kWordEndsLevel),
    Row("Gosub", 0x0401, "N", {O::Target}, kWordRunsLevel),
    Row("G", 0x0402, "N", {O::Target}),
    Row("Pop", 0x0405),
    Row("ForEach", 0x0403, "NNN", kForEachOps, kWordRunsLevel),
    Row("B", 0x0404, "NN", kBranchOps),
    Row("If", 0x0404, "", kBranchOps),
    Row("[", 0x0404, "", kBranchOps),
    Row("]", 0x0404, "", kBranchOps),
    Row("Test", 0x0404, "", kBranchOps),
    Row("Then", 0x0000, "", {}, kNop),
    Row("Win", 0x0000, "", {}, kNop),
    Row("Yes", 0x0000, "", {}, kNop),
    Row("Else", 0x0000, "", {}, kNop),
    Row("Lose", 0x0000, "", {}, kNop),
    Row("No", 0x0000, "", {}, kNop),
    Row("FALSE", 0x0600, "", {}, kVal),
    Row("TRUE", 0x0601, "", {}, kVal),
    Row("{", 0x0000, "", {}, kNop),
    Row("}", 0x0000, "", {}, kNop),
    Row("(", 0x0480, "", {}, kWordGroup | kWordValue),
    Row(")", 0x0481, "", {}, kWordGroup),
    Row("=", 0x0800, "", {}, kOp),
    Row("SetTo", 0x0800, "", {}, kOp),
    Row("+=", 0x0803, "", {}, kOp),
    Row("-=", 0x0802, "", {}, kOp),
    Row("==", 0x0830, "", {}, kOp),
    Row("!=", 0x0831, "", {}, kOp),
    Row(">", 0x0832, "", {}, kOp),
    Row("<", 0x0833, "", {}, kOp),
    Row(">=", 0x0834, "", {}, kOp),
    Row("<=", 0x0835, "", {}, kOp),
    Row("NOT", 0x060B, "", {O::Token}, kVal),
    Row("!", 0x060B, "", {O::Token}, kVal),
    Row("AND", 0x0810, "", {}, kOp),
    Row("OR", 0x0811, "", {}, kOp),
    Row("+", 0x0840, "", {}, kOp),
    Row("-", 0x0841, "", {}, kOp),
    Row("- (negate)", 0x060A, "", kOneArgument, kVal),
    Row("*", 0x0850, "", {}, kOp),
    Row("/", 0x0851, "", {}, kOp),
    Row("?", 0x0860, "", {}, kOp),
    Row("Bonus", 0x0836, "", {}, kOp),
    Row("Modifier", 0x0836, "", {}, kOp),
    Row("Bump", 0x0837, "", {}, kOp),
    Row("vs.", 0x0801, "", {}, kOp | kWordNeverTraced),
    Row("vs", 0x0801, "", {}, kOp | kWordNeverTraced),
    Row("Count", 0x060C, "", kOneArgument, kVal),
    Row("Min", 0x060D, "", kTwoArguments, kVal),
    Row("Max", 0x060E, "", kTwoArguments, kVal),
    Row("Round", 0x060F, "", kOneArgument, kVal),
    Row("Truncate", 0x0610, "", kOneArgument, kVal),
    Row("SceneContinues", 0x0A02, "", {}, kWordEndsLevel),
    Row("SceneDone", 0x0260),
    Row("DoFunction", 0x0706, "",
                             {O::OpenParen, O::InlineString, O::LastArgument},
                             kVal | kWordReenters),
    Row("DoFunction2", 0x0707, "",
                             {O::OpenParen, O::InlineString, O::Argument,
                              O::LastArgument},
                             kVal | kWordReenters),
    Row("DoScript", 0x0A03, "", kNameOps, kWordReenters),
    Row("GotoScript", 0x0A04, "", kNameOps, kWordReenters),
    Row("MissionReturnsAs", 0x0A05, "",
                             {O::OpenParen, O::InlineString, O::Argument,
                              O::LastArgument},
                             kWordReenters),
    Row("RecentlyRun", 0x0A0B, "", kNameOps, kVal),
    Row("SceneQueued", 0x0611, "", kNameOps, kVal),
    Row("SceneUsed", 0x0612, "", kNameOps, kVal),
    Row("SceneUsedOrQueued", 0x0613, "", kNameOps, kVal),
    Row("SendMission", 0x0A06, "",
                             {O::OpenParen, O::InlineString, O::Argument,
                              O::Argument, O::Argument, O::LastArgument},
                             kWordReenters),
    Row("Script", 0x0A0C, "", kNameOps, kVal),
    Row("UntriggerScene", 0x0A08, "", kNameOps),

    // Words without a keyword. The first three have names of the assembler's own; the others
    // are written by forms of their own (responses 12 to 15 have none).
    Row("EraseAdvice", 0x0251, "", {}, kWordUnlisted),
    Row("BeginAdvice", 0x0253, "", {}, kWordUnlisted | kWordReenters),
    Row("TimesUsed", 0x0A0A, "", kNameOps, kWordUnlisted | kVal),
    Range(nullptr, 0x022C, 0x022F, "NS", kResponseOps, 0),
    Range(nullptr, 0x023C, 0x023F, "", {}, 0),
    Range(nullptr, 0x024C, 0x024F, "", {}, 0),
    Row(nullptr, 0x0614, "", kNameOps),  // attribute of a variable
    Row(nullptr, 0x0700, "", kNameOps, kCall),
    Row(nullptr, 0x0701, "", {O::InlineString, O::Argument},
                             kCall),
    Row(nullptr, 0x0702, "",
                             {O::InlineString, O::FirstArgument, O::LastArgument},
                             kCall),
    Row(nullptr, 0x0703, "",
                             {O::InlineString, O::FirstArgument, O::Argument,
                              O::LastArgument},
                             kCall),
    Row(nullptr, 0x0704, "",
                             {O::InlineString, O::FirstArgument, O::Argument,
                              O::Argument, O::LastArgument},
                             kCall),
    Row(nullptr, 0x0705, "",
                             {O::InlineString, O::FirstArgument, O::Argument,
                              O::Argument, O::Argument, O::LastArgument},
                             kCall),
    Row(nullptr, 0x0708, "", {O::InlineString, O::OptionalToken},
                             kVal),  // the skill of the next test
    Row(nullptr, 0x0709, "", {O::InlineString, O::Argument},
                             kVal),  // the opposition of the next test
    Range(nullptr, 0x0800, 0x09FF, "", {}, kOp),  // any other operator
    // clang-format on
};
}  // namespace script_table_detail

// The table, read by the interpreter, the trace and the assembler.
inline constexpr const auto& kScriptInstructions = script_table_detail::kTable;
inline constexpr std::size_t kScriptInstructionCount = std::size(kScriptInstructions);
namespace script_table_detail {
constexpr std::size_t CountKeywordRows()
{
    std::size_t n = 0;
    for (const ScriptInstruction& row : kTable) n += row.inKeywordTable() ? 1 : 0;
    return n;
}
}  // namespace script_table_detail
// The keyword table's rows, then the words without keyword.
inline constexpr std::size_t kScriptKeywordCount = script_table_detail::CountKeywordRows();
static_assert(kScriptKeywordCount == 139, "the keyword table has 139 rows");
static_assert(kScriptInstructionCount == kScriptKeywordCount + 16, "16 words have no keyword");

// --- Lookup ------------------------------------------------------------------------------

namespace script_table_detail {
constexpr std::array<int16_t, 0x1000> MakeCommandIndex()
{
    std::array<int16_t, 0x1000> index{};
    for (auto& entry : index) entry = -1;
    for (std::size_t row = 0; row < kScriptInstructionCount; ++row) {
        const ScriptInstruction& instruction = kScriptInstructions[row];
        for (uint32_t word = instruction.opcode; word <= instruction.lastOpcode; ++word)
            if (index[word] < 0) index[word] = int16_t(row);
    }
    return index;
}
inline constexpr std::array<int16_t, 0x1000> kCommandIndex = MakeCommandIndex();
}  // namespace script_table_detail

// The first row that covers a command or operator word; nullptr for other words and for
// command words that mean nothing.
constexpr const ScriptInstruction* ScriptInstructionFor(uint16_t word)
{
    if (WordClass(word) != kCommandClass) return nullptr;
    const int row = script_table_detail::kCommandIndex[word];
    return row < 0 ? nullptr : &kScriptInstructions[row];
}

// The row of a keyword (case-sensitive, first match); nullptr when no row has it.
const ScriptInstruction* ScriptInstructionNamed(const char* keyword);

// The number of words of the token at `position`: the word with its own operands (names,
// numbers, targets, text references, a variable's attribute). The expressions among its
// operands follow as tokens of their own. Positions past the buffer read as 0xFFFF. The
// positions of the text records it refers to are added to `textRecords` when given.
uint32_t ScriptInstructionLength(std::span<const uint16_t> words, uint32_t position,
                                 std::vector<uint32_t>* textRecords = nullptr);

static_assert(ScriptInstructionFor(0x0404)->keyword[0] == 'B', "a word is named by its first row");
static_assert(ScriptInstructionFor(0x0801)->has(kWordNeverTraced));
static_assert(ScriptInstructionFor(0x0123) == nullptr);
static_assert(LiteralValue(0x1FFF) == -1 && LiteralValue(0x1800) == -2048 && LiteralValue(0x17FF) == 2047);
