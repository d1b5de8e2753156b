/*
 * Checks the table of script instructions from four sides: finding a row by its keyword, finding
 * the row that covers a 16-bit command word, the precedence class of operators, and the packing of
 * small numbers into literal words. Both lookups give a pointer to a row, or null when nothing
 * matches, so their results can be compared directly.
 */
#include "script/ScriptInstructions.h"
#include "script/ScriptLimits.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(ScriptInstructions, EveryListedKeywordIsNamedOnceAtItsFirstRow)
{
    int listed = 0;
    std::set<std::string> seen;
    for (const ScriptInstruction& row : kScriptInstructions) {
        if (!row.inKeywordTable()) continue;
        ++listed;
        const bool first = seen.insert(row.keyword).second;
        // Pointers are compared, so the lookup must return the table's own row. A repeated keyword
        // is skipped, because its later row can't be reached by name.
        if (first) {
            EXPECT_EQ(ScriptInstructionNamed(row.keyword), &row) << row.keyword;
        }
    }
    EXPECT_EQ(listed, 139);
    // "Count" and "Response" appear twice; the lookup finds the first.
    EXPECT_EQ(ScriptInstructionNamed("Count"), ScriptInstructionFor(0x060C));
    EXPECT_EQ(ScriptInstructionNamed("Response")->opcode, 0x0220);
    EXPECT_EQ(ScriptInstructionNamed("nope"), nullptr);
}

TEST(ScriptInstructions, EveryCommandWordFindsTheRowThatCoversIt)
{
    struct Case { uint16_t word; const char* keyword; std::size_t operands; };
    const Case cases[] = {
        {0x0000, "NOOP", 0},  {0x0404, "B", 2},          {0x0221, "Response 1", 2},
        {0x022D, nullptr, 2}, {0x0250, "Advice", 7},     {0x0608, "Number", 2},
        {0x060B, "Not", 1},   {0x0702, nullptr, 3},      {0x0A07, "TriggerWithClan", 4},
        {0x0855, nullptr, 0}, {0x0A06, "SendMission", 6}, {0x0614, nullptr, 1},
    };
    for (const Case& c : cases) {
        const ScriptInstruction* row = ScriptInstructionFor(c.word);
        ASSERT_NE(row, nullptr) << std::hex << c.word;
        EXPECT_TRUE(row->covers(c.word));
        // A null keyword in the case means that the row must exist but has no name.
        if (c.keyword) EXPECT_STREQ(row->keyword, c.keyword);
        else EXPECT_EQ(row->keyword, nullptr);
        EXPECT_EQ(row->operandCount(), c.operands) << std::hex << c.word;
    }
    for (uint16_t word : {uint16_t(0x0123), uint16_t(0x1000), uint16_t(0x4001), uint16_t(0x0A0D)})
        EXPECT_EQ(ScriptInstructionFor(word), nullptr) << std::hex << word;
}

TEST(ScriptInstructions, OperatorsCarryTheirPrecedenceClass)
{
    EXPECT_EQ(OperatorClass(ScriptInstructionNamed("=")->opcode), 0);
    EXPECT_EQ(OperatorClass(ScriptInstructionNamed("AND")->opcode), 1);
    EXPECT_EQ(OperatorClass(ScriptInstructionNamed("==")->opcode), 3);
    EXPECT_EQ(OperatorClass(ScriptInstructionNamed("+")->opcode), 4);
    EXPECT_EQ(OperatorClass(ScriptInstructionNamed("*")->opcode), 5);
    EXPECT_EQ(OperatorClass(ScriptInstructionNamed("?")->opcode), 6);
    // The flag in the row and the test on the opcode must agree for each row, named or not.
    for (const ScriptInstruction& row : kScriptInstructions)
        EXPECT_EQ(row.has(kWordOperator), IsOperatorWord(row.opcode)) << (row.keyword ? row.keyword : "?");
}

TEST(ScriptInstructions, LiteralWordsHoldTwelveSignedBits)
{
    for (int v : {kSmallLiteralMin, -1, 0, 5, kSmallLiteralMax}) {
        EXPECT_TRUE(IsLiteralWord(LiteralWord(v)));
        EXPECT_EQ(LiteralValue(LiteralWord(v)), v);
    }
    // The low twelve bits hold the number in two's complement above 0x1000: 5 gives 0x1005, and -1
    // gives 0xFFF, hence 0x1FFF.
    EXPECT_EQ(LiteralWord(5), 0x1005);
    EXPECT_EQ(LiteralWord(-1), 0x1FFF);
}
