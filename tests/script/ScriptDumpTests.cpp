// The bytecode trace: what each word looks like in the debug log.
#include "script/ScriptDump.h"
#include "TestSupport.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// An inline string's words: the byte count, then the bytes two to a word.
std::vector<uint16_t> Inline(const char* text)
{
    // The length ends at the first zero byte, so the text itself cannot contain one.
    const QByteArray bytes(text);
    std::vector<uint16_t> words{uint16_t(bytes.size())};
    // The first byte of a pair goes into the low half, and an odd last byte is paired with 0.
    // "Foo" becomes 3, 0x6F46, 0x006F; an empty text is the single word 0.
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        words.push_back(uint16_t(uint8_t(bytes[i]) | (i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) << 8 : 0)));
    return words;
}

// Puts an instruction together from opcodes and inline strings. Positions in the tests count words
// in the joined result, so a longer string moves everything after it.
std::vector<uint16_t> Join(std::initializer_list<std::vector<uint16_t>> parts)
{
    std::vector<uint16_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
}  // namespace

TEST(ScriptKeywordTable, HoldsTheKeywordRowsInOrderAndACloseRow)
{
    // The last of the 140 rows is the closing one, with no keyword and opcode 0xFFFF. The rows are
    // checked by index, so one inserted in between shifts those after it.
    EXPECT_EQ(ScriptKeywordTable.size(), 140u);
    EXPECT_STREQ(ScriptKeywordTable[0].keyword, "Number");
    EXPECT_STREQ(ScriptKeywordTable[0].format, "D");
    EXPECT_STREQ(ScriptKeywordTable[5].keyword, "ForEach(gosub, var, list)");
    EXPECT_STREQ(ScriptKeywordTable[138].keyword, "UntriggerScene");
    EXPECT_EQ(ScriptKeywordTable[139].keyword, nullptr);
    EXPECT_EQ(ScriptKeywordTable[139].opcode, 0xFFFF);
    for (const ScriptKeyword& row : ScriptKeywordTable) EXPECT_EQ(row.operandWords, 0);
}

TEST(ScriptDump, AnAssignmentTracesOneLinePerWord)
{
    TraceCapture capture;
    // The low bits of a variable word number its letter, so 0x4018 is x, the 24th. 0x1005 is the
    // literal 5.
    const std::vector<uint16_t> words{0x4018, 0x0800, 0x1005, 0x0400};
    EXPECT_EQ(capture.trace(words, {0, 1, 2, 3}).toStdString(), "\n: x\n: = \n: # 5\n: R ");
}

TEST(ScriptDump, AProgramThatDoesNotWantTheTraceKeepsItOffWhateverTheLogDoes)
{
    TraceCapture capture;  // the log's file is handed over and the switch is on
    const std::vector<uint16_t> words{0x4018, 0x0800, 0x1005, 0x0400};
    // Tracing needs both the program's wish and the log's flag. The wish is withdrawn first, to
    // show that the flag alone cannot bring the trace back.
    SetScriptDumpWanted(false);
    SetScriptDumpFlags(true);  // what the log does when file logging turns on
    EXPECT_FALSE(ScriptDumpEnabled());
    EXPECT_TRUE(capture.trace(words, {0, 1}).isEmpty());
    // The flag set in the meantime now takes effect without being set again. This also leaves the
    // wish on for the tests that follow.
    SetScriptDumpWanted(true);
    EXPECT_EQ(capture.trace(words, {0, 1}).toStdString(), "\n: x\n: = ");
}

TEST(ScriptDump, ACallsFirstArgumentFollowsOnItsLine)
{
    TraceCapture capture;
    // The call word and "Foo" fill positions 0 to 3, so the arguments stand at 4 and 5.
    const auto words = Join({{0x0702}, Inline("Foo"), {0x1001, 0x1002}});
    EXPECT_EQ(capture.trace(words, {0, 4, 5}).toStdString(), "\n: Foo(# 1\n: # 2");
}

// The result is the number of words to step over, and it must be right even where nothing is
// printed. An inline name counts in full: "scene_X" takes 1 word for the length and 4 for its 7
// bytes, 6 with the opcode. A text given by position counts only the opcode and the position. In
// the number, 0x8000 is the fraction 0x8000 / 0x10000 = 0.5.
TEST(ScriptDump, WordsAndTheirOperands)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> words;
        const char* trace;
        int consumed;
    };
    const Case cases[] = {
        {"number with a fraction", {0x0608, 3, 0, 0x8000}, "\n: Number 3.50000", 4},
        {"whole number", {0x0608, 0x1388, 0, 0}, "\n: Number 5000", 4},
        {"text", Join({{0x0211, 2}, Inline("Hi")}), "\n: Text \"Hi\" ", 2},
        {"text past the end", {0x0211, 7}, "\n: Text \"Pointer out of Bounds!\" ", 2},
        {"text longer than the buffer", {0x0211, 2, 900}, "\n: Text \"Pointer out of Bounds!\" ", 2},
        {"text reference is a variable", {0x0211, 0x4003}, "\n: Text Variable 0003 (Hrwm)", 2},
        {"string has no blank", Join({{0x0609, 2}, Inline("ab")}), "\n: String\"ab\" ", 2},
        {"response", Join({{0x0221, 0x0010, 3}, Inline("Yes")}), "\n: Response 1 0010 \"Yes\" ", 3},
        {"branch", {0x0404, 0x0010, 0xFFFF}, "\n: B 0010 FFFF ", 3},
        {"a target past the buffer reads FFFF", {0x0402}, "\n: G FFFF ", 2},
        {"trigger", Join({{0x0205}, Inline("scene_X")}), "\n: Trigger scene_X ", 6},
        {"trigger with", Join({{0x0A07}, Inline("s"), Inline("clan"), Inline("")}), "\n: TriggerWith* s clan  ", 7},
        {"do script", Join({{0x0A03}, Inline("code_Y")}), "\n: DoScript code_Y", 5},
        {"send mission", Join({{0x0A06, 0x0480}, Inline("m")}), "\n: SendMission m", 4},
        {"do function", Join({{0x0706, 0x0480}, Inline("f")}), "\n: DoFunction(f", 4},
        {"named variable with attribute", Join({{0x4000}, Inline("leader"), {0x0614}, Inline("mood")}), "\n: leader.mood", 9},
        {"our clan prints nothing", Join({{0x4444, 0x0614}, Inline("food")}), "\n: .food", 5},
        {"skill", Join({{0x0708}, Inline("Combat")}), "\n: test Combat", 5},
        {"opposition", Join({{0x0709}, Inline("trolls")}), "\n: vs trolls", 5},
        {"negative literal", {0x1FFF}, "\n: # -1", 1},
        {"an operator", {0x0840}, "\n: + ", 1},
        {"a word without keyword", {0x0251}, "\n: UNKNOWN 251", 1},
        {"an operator without keyword", {0x0855}, "\n: UNKNOWN 855", 1},
        {"an invalid class", {0x2001}, "\n: UNKNOWN 2001", 1},
        {"the first row names the word", {0x0000}, "\n: NOOP ", 1},
        {"begin advice", {0x0253, 0x0400}, "\nAdvice", 1},
        {"vs is never traced", {0x0801}, "", 1},
        {"clear cond is verbose", {0x0440}, "", 1},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the text of one instruction apart from the next.
        TraceCapture capture;
        EXPECT_EQ(DumpScriptInstruction(c.words, 0), c.consumed) << c.name;
        EXPECT_EQ(capture.text().toStdString(), c.trace) << c.name;
    }
}

TEST(ScriptDump, AdviceShowsItsFirstLetterAndVerboseOperands)
{
    // The ten words before the text are the instruction, and the last of them is the position
    // where "Agree" starts. The text is therefore not part of the 10 words consumed.
    const auto words = Join({{0x0250, 0x0003, 0x0000, 10, 1, 0, 0x0020, 0x0000, 'A', 10}, Inline("Agree")});
    {
        TraceCapture capture;
        EXPECT_EQ(DumpScriptInstruction(words, 0), 10);
        EXPECT_EQ(capture.text(), "\n. Advice\"A\" ");
    }
    {
        TraceCapture capture;
        SetScriptDumpOptions(kDumpVerbose);
        DumpScriptInstruction(words, 0);
        // The words 3 and 0 are joined, low word first, into 00000003; 0x0020 is printed in
        // decimal as 32.
        EXPECT_EQ(capture.text(), "\n. Advice00000003 000A P_    32 A \"A\" ");
    }
}

TEST(ScriptDump, TraitArgumentsAreNamed)
{
    TraceCapture capture;
    // The function stays installed until it is replaced, so it is taken out again at the end of
    // the test.
    SetScriptDumpTraitNames([](int trait) { return QStringLiteral("Trait%1").arg(trait); });
    // "HasTrait" takes 5 words with its length, which puts the arguments at 6 and 7. The second is
    // a literal and would otherwise be traced as "# 7".
    const auto words = Join({{0x0702}, Inline("HasTrait"), {0x4001, 0x1007}});
    EXPECT_EQ(capture.trace(words, {0, 6, 7}).toStdString(), "\n: HasTrait(a\n: 'Trait7");
    SetScriptDumpTraitNames(nullptr);
}

TEST(ScriptDump, VerboseTracesPadTheInstructionsThatCarryNames)
{
    const QString blanks(15, QLatin1Char(' '));
    struct Case {
        const char* name;
        std::vector<uint16_t> words;
        QString trace;
    };
    // The expected text takes its keyword from the table, so the test is about the padding and not
    // the wording.
    const Case cases[] = {
        {"named text", Join({{0x0A03}, Inline("scene_A")}), QString::fromLatin1(ScriptInstructionFor(0x0A03)->keyword) + QStringLiteral(" scene_A")},
        {"call by name", Join({{0x0706, 0}, Inline("Fn")}), QString::fromLatin1(ScriptInstructionFor(0x0706)->keyword) + QStringLiteral("(Fn")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case runs plain after a verbose pass, so a new TraceCapture has to begin with
        // the options cleared.
        for (bool verbose : {false, true}) {
            TraceCapture capture;
            if (verbose) SetScriptDumpOptions(kDumpVerbose);
            DumpScriptInstruction(c.words, 0);
            EXPECT_EQ(capture.text(), QStringLiteral("\n: ") + (verbose ? blanks : QString()) + c.trace);
        }
    }
    // An instruction with a format is not padded.
    TraceCapture capture;
    SetScriptDumpOptions(kDumpVerbose);
    DumpScriptInstruction(std::vector<uint16_t>{0x0400}, 0);
    EXPECT_EQ(capture.text(), QStringLiteral("\n: R "));
}

TEST(ScriptDump, LineOptionsPrefixThePosition)
{
    // The branch takes positions 0 to 2 with its two operands, so the next instruction starts at
    // 3.
    const std::vector<uint16_t> words{0x0404, 0x0010, 0x0020, 0x0400};
    {
        TraceCapture capture;
        SetScriptDumpOptions(kDumpWordLines);
        // The column has room for three words, and a shorter instruction is filled up with blanks
        // so that the keywords line up.
        EXPECT_EQ(capture.trace(words, {0, 3}), "\n0000 : 0404 0010 0020 B 0010 0020 \n0003 : 0400           R ");
    }
    {
        TraceCapture capture;
        SetScriptDumpOptions(kDumpPositionLines);
        EXPECT_EQ(capture.trace(words, {3}), "\n003 R ");
    }
}

TEST(ScriptDump, TheSwitchAndTheStreamGateEverything)
{
    TraceCapture capture;
    const std::vector<uint16_t> words{0x1005};
    SetScriptDumpFlags(false);
    EXPECT_FALSE(ScriptDumpEnabled());
    // With tracing off the result is 0, not the length, so a caller cannot use it to step through
    // the code.
    EXPECT_EQ(DumpScriptInstruction(words, 0), 0);
    EXPECT_EQ(capture.text(), "");
    SetScriptDumpFlags(true);
    DumpScriptInstructionAt(words, 0);
    EXPECT_EQ(capture.text(), "\n: # 5");
    // The flag is still on here; a missing stream is enough to turn the trace off.
    EnableScriptDump(nullptr);
    EXPECT_FALSE(ScriptDumpEnabled());
    EXPECT_EQ(DumpScriptInstruction(words, 0), 0);
}

TEST(ScriptDump, ReadsNeverLeaveTheBuffer)
{
    TraceCapture capture;
    // An inline name that claims more bytes than the buffer holds, and positions past its end.
    const std::vector<uint16_t> words{0x0A03, 0xFFFF, 0x4241};
    // The length follows the claimed count, not what was read: 0xFFFF bytes need 0x8000 words,
    // plus the opcode and the count.
    EXPECT_EQ(DumpScriptInstruction(words, 0), 1 + 1 + 0x8000);
    // A position past the end still counts as one word, so a loop that steps by the result moves
    // on.
    EXPECT_EQ(DumpScriptInstruction(words, 50), 1);
    // 0x4241 holds A in its low byte and B in its high one. Only the start is compared, as the
    // rest of the claimed name lies outside the buffer.
    EXPECT_TRUE(capture.text().startsWith("\n: DoScript AB"));
}
