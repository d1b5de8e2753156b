// The scene assembler: the words it lays out, the errors it reports, and the round trip
// through the compiled files and the trace.
#include "scenec/SceneAssembler.h"
#include "scenec/SceneListing.h"
#include "script/ScriptDump.h"
#include "script/ScriptLimits.h"
#include "script/ScriptFunctionRegistry.h"
#include "script/ScriptManager.h"
#include "SampleBundle.h"
#include "TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdio>

namespace {
const QString kHeader = QStringLiteral("scene s\ntrigger code\n");

QString Hex(const std::vector<uint16_t>& words)
{
    QStringList parts;
    for (uint16_t word : words) parts << QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(' '));
}

// The code of a one-scene source, without the "R" the assembler adds at its end.
QString AssembleBody(const QString& body, QString* error = nullptr)
{
    SceneAssembler assembler;
    assembler.addSource("t.scene", kHeader + body + "\n");
    if (assembler.hasErrors()) {
        if (error) *error = assembler.errors().front().toString();
        return QStringLiteral("error");
    }
    const AssembledScene& scene = assembler.scenes().front();
    std::vector<uint16_t> code(scene.scene.words.begin(), scene.scene.words.begin() + scene.codeLength);
    EXPECT_EQ(code.back(), kReturnWord);
    code.pop_back();
    return Hex(code);
}

QString TraceOf(std::span<const uint16_t> words)
{
    FILE* file = std::tmpfile();
    ResetScriptDump();
    ListSceneCode(file, words);
    ResetScriptDump();
    const QString text = ReadWrittenText(file);
    std::fclose(file);
    return text;
}
}  // namespace

// The layout cases call a function "F" of no, one and two arguments, which the game does not have:
// while a case runs, the registry takes it as a built-in that does nothing.
class ScopedLayoutBuiltins {
public:
    ScopedLayoutBuiltins()
    {
        for (const QString& selector : kSelectors) ScriptFunctionRegistry::shared().replace(selector, &Nothing);
    }
    ~ScopedLayoutBuiltins()
    {
        for (const QString& selector : kSelectors) ScriptFunctionRegistry::shared().replace(selector, nullptr);
    }
    ScopedLayoutBuiltins(const ScopedLayoutBuiltins&) = delete;
    ScopedLayoutBuiltins& operator=(const ScopedLayoutBuiltins&) = delete;

private:
    static void Nothing(OSL&, ScriptCall&) {}
    inline static const QStringList kSelectors{QStringLiteral("function_F"), QStringLiteral("function_F:"),
                                               QStringLiteral("function_F:arg2:")};
};

TEST(SceneAssembler, LaysOutExpressionsInTheOrderTheInterpreterReadsThem)
{
    const ScopedLayoutBuiltins layoutBuiltins;
    struct Case {
        const char* source;
        const char* words;
    };
    const Case cases[] = {
        // Precedence: the interpreter's classes, equal classes from the left.
        {"x = 1 + 2 * 3", "4018 0800 1001 0840 1002 0850 1003"},
        {"x = 2 * 3 + 1", "4018 0800 1002 0850 1003 0840 1001"},
        {"x = a OR b AND c", "4018 0800 4001 0811 4002 0810 4003"},
        {"x = a OR (b AND c)", "4018 0800 4001 0811 0480 4002 0810 4003 0481"},
        {"x = 3 ? 6", "4018 0800 1003 0860 1006"},
        {"x > 3", "4018 0832 1003"},
        // Numbers: one word from -2048 to 2047, else Number with an int32 and a fraction.
        {"x = -5", "4018 0800 1FFB"},
        {"x = -2048", "4018 0800 1800"},
        {"x = 2047", "4018 0800 17FF"},
        {"x = 2048", "4018 0800 0608 0800 0000 0000"},
        {"x = 5000", "4018 0800 0608 1388 0000 0000"},
        {"x = 3.5", "4018 0800 0608 0003 0000 8000"},
        {"x = -1.5", "4018 0800 0608 FFFE FFFF 8000"},
        {"Trigger s RestOfYear", "0205 0001 0073 0608 0000 0000 7FFF"},
        // Operands the interpreter cannot start an operand with are parenthesised.
        {"x = RecentlyRun s", "4018 0800 0480 0A0B 0001 0073 0481"},
        {"x = TimesUsed s", "4018 0800 0480 0A0A 0001 0073 0481"},
        // Written as a call, the assembler's own word is the built-in of that name.
        {"x = TimesUsed(s)", "4018 0800 0701 0009 6954 656D 5573 6573 0064 0480 4013 0481"},
        {"x = -y", "4018 0800 060A 0480 4019 0481"},
        {"x = Not y", "4018 0800 060B 4019"},
        {"x = Count(l) + 1", "4018 0800 060C 0480 400C 0481 0840 1001"},
        {"x = Min(1, 2)", "4018 0800 060D 0480 1001 1002 0481"},
        {"x = SceneUsed s", "4018 0800 0612 0001 0073"},
        {"x = Script s", "4018 0800 0A0C 0001 0073"},
        // Calls: one argument in a group; two or more enclosed, a later argument that opens
        // with a parenthesis and goes on is enclosed once more.
        {"F()", "0700 0001 0046"},
        {"F(1)", "0701 0001 0046 0480 1001 0481"},
        {"F(a, (b + 1) * 2)", "0702 0001 0046 0480 4001 0480 0480 4002 0840 1001 0481 0850 1002 0481 0481"},
        {"F((b + 1) * 2, a)", "0702 0001 0046 0480 0480 4002 0840 1001 0481 0850 1002 4001 0481"},
        {"x = DoFunction2 f(1, 2)", "4018 0800 0707 0480 0001 0066 1001 1002 0481"},
        {"SendMission m(1, a, 2, 3)", "0A06 0480 0001 006D 1001 4001 1002 1003 0481"},
        {"MissionReturnsAs m(c, 2)", "0A05 0480 0001 006D 4003 1002 0481"},
        // Variables, attributes, locals, ourClan.
        {"ourClan.food -= 1", "4444 0614 0004 6F66 646F 0802 1001"},
        {"X = 1", "4018 0800 1001"},
        {"ab SetTo 1", "4000 0002 6261 0800 1001"},
        // Instructions and their operands.
        {"TriggerWithValue s v 2", "0A07 0001 0073 0000 0001 0076 1002"},
        {"TriggerWithClanAndValue s c v 2", "0A07 0001 0073 0001 0063 0001 0076 1002"},
        {"ForEach -, i, list", "0403 FFFF 4009 4000 0004 696C 7473"},
        {"Position 4", "0203 0004"},
        {"Speaker leader.x", "0204 4000 0006 656C 6461 7265 0614 0001 0078"},
        {"If a Then - Else -", "4001 0404 FFFF FFFF"},
        {"top: G top", "0402 0000"},
        {"G end\nend: R", "0402 0002"},
        {"Delete Response 3", "0233"},
        {"RestoreResponse", "0240"},
        {"NOOP", "0000"},
        {"EraseAdvice", "0251"},
        // Skill tests: a testee that is not a plain value is parenthesised.
        {"test Combat vs trolls 3", "0708 0006 6F43 626D 7461 0801 0709 0006 7274 6C6F 736C 1003"},
        {"test Combat F(1) vs. trolls 3 Bonus 1",
         "0708 0006 6F43 626D 7461 0480 0701 0001 0046 0480 1001 0481 0481 0801 0709 0006 7274 6C6F 736C 1003 0836 1001"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_EQ(AssembleBody(c.source, &error).toStdString(), c.words) << c.source << "  " << error.toStdString();
    }
}

TEST(SceneAssembler, PlacesTextRecordsOnceAfterTheCode)
{
    SceneAssembler assembler;
    assembler.addSource("t.scene", kHeader + "x = \"hi\"\nText \"hi\"\nText \"abc\"\n");
    ASSERT_FALSE(assembler.hasErrors());
    const AssembledScene& scene = assembler.scenes().front();
    EXPECT_EQ(scene.codeLength, 9u);
    EXPECT_EQ(Hex(scene.scene.words).toStdString(),
              "4018 0800 0609 0009 0211 0009 0211 000B 0400 0002 6968 0003 6261 0063");
}

TEST(SceneAssembler, ReportsSourceErrorsWithFileAndLine)
{
    struct Case {
        const char* source;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"scene s\ntrigger sometimes\n", 2, "unknown trigger \"sometimes\""},
        {"scene s\n\nR\n", 1, "neither a \"trigger\" nor a \"condition\""},
        {"scene s\ntrigger code\ntrigger named\n", 3, "has its trigger or condition already"},
        {"x = 1\n", 1, "before the first \"scene\" line"},
        {"scene s\ntrigger code\nx = 1\ntags late\n", 4, "belongs to the scene's header"},
        {"scene s\ntrigger code\nG nowhere\n", 3, "label \"nowhere\" is not defined"},
        {"scene s\ntrigger code\nhere:\nR\nhere:\n", 5, "label \"here\" is defined twice"},
        {"scene s\ntrigger code\nText \"open\n", 3, "a string is not closed"},
        {"scene s\ntrigger code\nx = 1 $ 2\n", 3, "unexpected character \"$\""},
        {"scene s\ntrigger code\nDescription \"d\"\n", 3, "not run by the interpreter"},
        {"scene s\ntrigger code\nF(1, 2, 3, 4, 5, 6)\n", 3, "at most 5 arguments"},
        {"scene s\ntrigger code\nx = y = 1\n", 3, "stands only at the start of a line"},
        {"scene s\ntrigger code\nx = Text\n", 3, "\"Text\" is not a value"},
        {"scene s\ntrigger code\nx = 99999999999\n", 3, "too large"},
        {"scene s\ntrigger code\nx = Count(a, b)\n", 3, "Count takes 1 argument(s), not 2"},
        {"scene s\ntrigger code\nSendMission m(1, 2)\n", 3, "SendMission takes 4 arguments, not 2"},
        {"scene s\ntrigger code\nForEach body, x, ourClan\nbody:\n", 3, "not ourClan"},
        {"scene s\ntrigger code\nResponse 1 yes\nyes:\n", 3, "takes a text in double quotes"},
        {"scene s\ntrigger code\nTrigger s\n", 3, "needs a delay"},
        {"scene s\ntrigger code\nR 5\n", 3, "unexpected \"5\" after R"},
        {"scene s\ntrigger code\ntest Combat trolls 3\n", 3, "needs \"vs\""},
        {"scene s\ntrigger code\nx = 1 +\n", 3, "a value is missing"},
        {"scene s\ntrigger code\nPosition 70000\n", 3, "must be 0 ... 65535"},
        {"scene s\ntrigger code\nTex \"a\"\n", 3, "unknown instruction \"Tex\""},
        {"scene s\ntrigger code\nx = 1 \"a\"\n", 3, "unexpected text \"a\" after the expression"},
        {"scene s\ntrigger code\nx = 1\\\n + \"\n", 3, "a string is not closed"},
        {"scene s\ntrigger code\nx = 12abc\n", 3, "malformed number"},
        {"scene s\ntrigger code\nx = 1\nscene s\ntrigger code\n", 4, "scene \"s\" is defined already at bad.scene:1"},
        {"scene s\ncondition x = 1\n", 2, "stands only at the start of a line"},
        // A test names a skill of the engine's table, which the message lists.
        {"scene s\ntrigger code\ntest Huntin vs \"the woods\" 2\n", 3, "a test names no skill \"Huntin\"; did you mean \"Hunting\"?"},
        {"scene s\ntrigger code\nIf test combat vs \"the woods\" 2 Then a Else a\na:\nR\n", 3, "did you mean \"Combat\"?"},
        {"scene s\ntrigger code\ntest Sailing vs \"the sea\" 2\n", 3, "(the skills: Bargaining, Combat, Diplomacy"},
        {"scene s\ntrigger code\ntest Custom vs \"the elders\" 2\n", 3, "a test names no skill \"Custom\""},
    };
    for (const Case& c : cases) {
        SceneAssembler assembler;
        assembler.addSource("bad.scene", QString::fromUtf8(c.source));
        ASSERT_TRUE(assembler.hasErrors()) << c.source;
        const SourceError& error = assembler.errors().front();
        EXPECT_EQ(error.file, "bad.scene") << c.source;
        EXPECT_EQ(error.line, c.line) << c.source << " -> " << error.toString().toStdString();
        EXPECT_TRUE(error.message.contains(QString::fromUtf8(c.message))) << c.source << " -> " << error.toString().toStdString();
    }
}

// Mistakes a scene author makes, with every error and warning the assembler gives for them. The
// sources of a case are compiled together ("a.scene", "b.scene"); "|" joins the expected lines.
TEST(SceneAssembler, NamesLikelyMistakesWithTheirFixes)
{
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {
        // Scenes named that no source defines are errors, with the likely name.
        {"scene s\ntrigger code\nTrigger scene_Nowhere 1\n", "",
         "a.scene:3: Trigger names scene \"scene_Nowhere\", which no source compiled with this one defines"},
        {"scene s\ntrigger code\nGotoScript scene_other\nDoScript code_Helpr\n", "scene scene_Other\ntrigger named\nscene code_Helper\ntrigger code\n",
         "a.scene:3: GotoScript names scene \"scene_other\", which no source compiled with this one defines; did you mean "
         "\"scene_Other\"? (scene names are case-sensitive)"
         "|a.scene:4: DoScript names scene \"code_Helpr\", which no source compiled with this one defines; did you mean \"code_Helper\"?"},
        {"scene s\ntrigger code\nx = SceneUsed scene_Gone\nx = DoFunction code_Gone(1)\nUntriggerScene scene_Gone\n"
         "TriggerWithClan scene_Gone, x, 2\n",
         "",
         "a.scene:3: SceneUsed names scene \"scene_Gone\", which no source compiled with this one defines"
         "|a.scene:4: DoFunction names scene \"code_Gone\", which no source compiled with this one defines"
         "|a.scene:5: UntriggerScene names scene \"scene_Gone\", which no source compiled with this one defines"
         "|a.scene:6: TriggerWithClan names scene \"scene_Gone\", which no source compiled with this one defines"},
        // A scene of another source, and the random scene, are known.
        {"scene s\ntrigger code\nTrigger scene_B 1\nTrigger scene_RANDOM 1\n", "scene scene_B\ntrigger named\n", ""},
        // A bare name one edit from a keyword compiles as a variable: a warning names the keyword.
        {"scene s\ntrigger code\nResponse 1 yes \"Yes\"\nMakeChoise\nyes:\nSceneDon\nr\n", "",
         "a.scene:4: warning: \"MakeChoise\" alone reads a variable and does nothing; did you mean \"MakeChoice\"?"
         "|a.scene:6: warning: \"SceneDon\" alone reads a variable and does nothing; did you mean \"SceneDone\"?"
         "|a.scene:7: warning: \"r\" alone reads a variable and does nothing; did you mean \"R\"?"},
        // A variable read but never assigned, nor one the game sets.
        {"scene s\ncondition year >= 2 AND food < 50\nText \"<ourClan.name> and <~harvest> <cow#cows>\"\n", "scene t\ntrigger code\nfood = 1\n",
         "a.scene:2: warning: variable \"year\" is read but never assigned in the scenes compiled together, nor set by the game"
         "|a.scene:3: warning: variable \"harvest\" is read but never assigned in the scenes compiled together, nor set by the game"},
        {"scene s\ntrigger code\nx = harvst + triggerValue + q\n", "scene t\ntrigger code\nharvest = 1\nForEach -, each, list\n",
         "a.scene:3: warning: variable \"harvst\" is read but never assigned in the scenes compiled together, nor set by the game; "
         "did you mean \"harvest\"?"
         "|b.scene:4: warning: variable \"list\" is read but never assigned in the scenes compiled together, nor set by the game"},
        // Assigned anywhere, in any case, by a loop or as a counter: no warning.
        {"scene s\ntrigger code\nx = Harvest + each + tally\nSpeaker p.name\n",
         "scene t\ntrigger code\nharvest = 1\ntally += 1\nForEach -, each, x\np = 0\n", ""},
        // Variables that the chapter's data sets are named before the first scene.
        {"variables neighbourClan, rivalClan\nscene s\ntrigger code\nx = neighbourClan.name + rivalClan\n", "", ""},
        {"variables 12\nscene s\ntrigger code\n", "", "a.scene:1: \"variables\" takes variable names, not \"12\""},
        {"scene s\ntrigger code\nvariables late\n", "", "a.scene:3: \"variables\" belongs before the file's first \"scene\" line"},
        // Messages that point at the fix.
        {"scene s\ntrigger code\nok:\nIf food > 2 ok\nfood = 1\n", "",
         "a.scene:4: \"If\" needs \"Then\" and a label after its condition: If CONDITION Then LABEL [Else LABEL]"},
        {"scene s\ntrigger code\nok:\nIf food > 2 then ok\nfood = 1\n", "",
         "a.scene:4: \"If\" needs \"Then\" and a label after its condition: If CONDITION Then LABEL [Else LABEL]; did you mean "
         "\"Then\" for \"then\"?"},
        {"scene s\ntrigger code\nok:\nIf food > 2 and a Then ok\nfood = 1\na = 1\n", "",
         "a.scene:4: expected \"Then\" after the condition, found \"and\"; did you mean \"AND\"?"},
        {"scene s\ntrigger code\nx = 1 or 2\n", "", "a.scene:3: unexpected \"or\" after the expression; did you mean \"OR\"?"},
        {"scene s\ntrigger code\nText \"a\"\ntext \"b\"\n", "", "a.scene:4: unknown instruction \"text\"; did you mean \"Text\"?"},
        {"scene s\ntrigger code\nyes:\nResponse 12 yes \"Yes\"\nDelete Response 12\nRestore Response 0\n", "",
         "a.scene:4: Response takes a response number 1 ... 11, not 12"
         "|a.scene:5: Delete Response takes a response number 1 ... 11, not 12"
         "|a.scene:6: Restore Response takes a response number 1 ... 11, not 0"},
        // There is no block If: its forms say how to write one with labels.
        {"scene s\ntrigger code\nIf food > 2 Then\nText \"a\"\nEndIf\nfood = 1\n", "",
         "a.scene:3: \"Then\" needs the label to go on at; there is no block \"If ... EndIf\": If goes on at a label. Write \"If "
         "CONDITION Then yes Else no\", then each branch's lines after its label (\"yes:\"), ending with \"G\" to a label after both, "
         "or \"R\""
         "|a.scene:5: \"EndIf\" ends nothing; there is no block \"If ... EndIf\": If goes on at a label. Write \"If CONDITION Then yes "
         "Else no\", then each branch's lines after its label (\"yes:\"), ending with \"G\" to a label after both, or \"R\""},
        {"scene s\ntrigger code\nEnd If\n", "", "a.scene:3: \"End If\" ends nothing; there is no block \"If ... EndIf\": If goes on at a "
                                                "label. Write \"If CONDITION Then yes Else no\", then each branch's lines after its label "
                                                "(\"yes:\"), ending with \"G\" to a label after both, or \"R\""},
        // A misspelt header line is named as one, and the missing trigger it caused is not
        // reported again.
        {"scene s\ntriger named\nText \"a\"\n", "",
         "a.scene:2: unknown header line \"triger\"; did you mean \"trigger\"? (a scene's header is its \"tags\" and one \"trigger "
         "KIND\" or \"condition EXPRESSION\" line)"},
        {"scene s\nConditon food > 1\n", "",
         "a.scene:2: unknown header line \"Conditon\"; did you mean \"condition\"? (a scene's header is its \"tags\" and one "
         "\"trigger KIND\" or \"condition EXPRESSION\" line)"},
        // A short misspelt instruction gets its likely keyword too.
        {"scene s\ntrigger code\nTxt \"a\"\n", "", "a.scene:3: unknown instruction \"Txt\"; did you mean \"Text\"?"},
        // A skill named as the engine's table has it, "BestSkill", or a word a testee's rating
        // is read by.
        {"scene s\ntrigger code\ntest Hunting vs \"a\" 2\ntest BestSkill vs \"a\" 2\ntest custom 4 vs \"a\" 2\n", "", ""},
        // A label not defined names the scene's likely one.
        {"scene s\ntrigger code\nG hre\nhere:\nIf 1 Then Back Else here\nback:\nR\n", "",
         "a.scene:3: label \"hre\" is not defined; did you mean \"here\"?"
         "|a.scene:5: label \"Back\" is not defined; did you mean \"back\"?"},
        // A file with nothing in it is named.
        {"# a scene to come\n\n", "", "a.scene:1: warning: the file holds no scene (a scene begins with a line \"scene NAME\")"},
        // The branch on the last value keeps its short form.
        {"scene s\ntrigger code\nyes:\nIf yes, -\nIf - yes\n", "", ""},
    };
    for (const Case& c : cases) {
        SceneAssembler assembler;
        assembler.addSource("a.scene", QString::fromUtf8(c.a));
        if (*c.b) assembler.addSource("b.scene", QString::fromUtf8(c.b));
        const bool clean = assembler.finish();
        EXPECT_EQ(clean, !assembler.hasErrors());
        QStringList lines;
        for (const SourceError& error : assembler.errors()) lines << error.toString();
        for (const SourceError& warning : assembler.warnings()) lines << warning.toString();
        lines.sort();
        QStringList expected = QString::fromUtf8(c.expected).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        expected.sort();
        EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString()) << c.a;
    }
}

TEST(SceneAssembler, WarningsDoNotStopTheFilesFromBeingWritten)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("warned.scene");
    WriteFileBytes(source, "scene scene_One\ntrigger named\nText \"hello\"\nSceneDon\n");
    QStringList messages;
    bool writeFailed = true;
    ASSERT_TRUE(CompileSceneFiles({source}, dir.filePath("Out"), 1, &messages, &writeFailed));
    EXPECT_FALSE(writeFailed);
    EXPECT_EQ(messages, QStringList{source + ":4: warning: \"SceneDon\" alone reads a variable and does nothing; did you mean \"SceneDone\"?"});
    EXPECT_TRUE(QFile::exists(dir.filePath("Out.data")));

    // The sample chapter compiles without a warning: its scenes stay free of likely mistakes.
    messages.clear();
    ASSERT_TRUE(CompileSceneFiles(SampleSceneSources(), dir.filePath("Sample"), 1, &messages));
    EXPECT_EQ(messages.join(QLatin1Char('\n')).toStdString(), "");
}

TEST(SceneAssembler, TheListingShowsANumberByItsValue)
{
    SceneAssembler assembler;
    assembler.addSource("n.scene", kHeader + "x = -1.5\ny = 3.25\n");
    ASSERT_FALSE(assembler.hasErrors());
    const QString listing = TraceOf(assembler.scenes().front().scene.words);
    EXPECT_TRUE(listing.contains(QStringLiteral("Number -1.5\n"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("Number 3.25\n"))) << listing.toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("-2.5"))) << "not the stored parts";
}

TEST(SceneAssembler, OneErrorDoesNotHideTheNext)
{
    SceneAssembler assembler;
    assembler.addSource("two.scene", kHeader + "x = \nG nowhere\ny = 2\n");
    ASSERT_EQ(assembler.errors().size(), 2u);
    EXPECT_EQ(assembler.errors()[0].line, 3);
    EXPECT_EQ(assembler.errors()[1].line, 4);
    EXPECT_EQ(assembler.errors()[1].toString(), "two.scene:4: label \"nowhere\" is not defined");
}

TEST(SceneAssembler, ScenesAndConditionsStopAtTheirLimits)
{
    // A scene of LARGEST_SCENE words (the "R" at its end included) compiles; one more fails.
    const QString atLimit = kHeader + QStringLiteral("NOOP\n").repeated(LARGEST_SCENE - 1);
    SceneAssembler fits;
    fits.addSource("big.scene", atLimit);
    EXPECT_FALSE(fits.hasErrors());
    EXPECT_EQ(fits.scenes().front().scene.words.size(), size_t(LARGEST_SCENE));
    SceneAssembler tooBig;
    tooBig.addSource("big.scene", atLimit + "NOOP\n");
    ASSERT_TRUE(tooBig.hasErrors());
    EXPECT_EQ(tooBig.errors().front().toString().toStdString(),
              "big.scene:1: scene \"s\" has 20001 words; a scene holds at most 20000");

    // A condition of 1 + 2n + 1 words: n = 1023 fills the 2048 words, 1024 is too long.
    auto condition = [](int terms) {
        return QStringLiteral("scene c\ncondition 1") + QStringLiteral(" + 1").repeated(terms) + "\n";
    };
    SceneAssembler conditionFits;
    conditionFits.addSource("c.scene", condition(1023));
    EXPECT_FALSE(conditionFits.hasErrors());
    EXPECT_EQ(conditionFits.scenes().front().scene.condition.size(), size_t(kConditionBufferWords));
    SceneAssembler conditionTooLong;
    conditionTooLong.addSource("c.scene", condition(1024));
    ASSERT_TRUE(conditionTooLong.hasErrors());
    EXPECT_TRUE(conditionTooLong.errors().front().message.contains("at most 2048"));

    // A name too long for its byte count is refused with the scene, never left out of the code.
    SceneAssembler longName;
    longName.addSource("long.scene", kHeader + QStringLiteral("UntriggerScene \"%1\"\n").arg(QString(0x10000, QLatin1Char('n'))));
    ASSERT_TRUE(longName.hasErrors());
    EXPECT_TRUE(longName.errors().front().message.contains("a scene holds at most 20000"));
}

TEST(SceneAssembler, WritesBothFilesWithOneStampOrNothing)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.scene");
    const QString bad = dir.filePath("bad.scene");
    WriteFileBytes(good, "scene one\ntrigger named\nText \"hello\"\n");
    WriteFileBytes(bad, "scene two\ntrigger named\nG nowhere\n");
    const QString base = dir.filePath("Out");

    QStringList messages;
    ASSERT_TRUE(CompileSceneFiles({good}, base, 12345, &messages)) << messages.join("\n").toStdString();
    const QByteArray data = ReadFileBytes(base + ".data");
    const QByteArray metadata = ReadFileBytes(base + ".metadata");
    EXPECT_EQ(data.mid(2, 4), metadata.mid(2, 4)) << "one stamp";
    ScriptManager loaded(base + ".data", base + ".metadata");
    EXPECT_EQ(loaded.allSceneNames(), QStringList{"one"});

    messages.clear();
    EXPECT_FALSE(CompileSceneFiles({good, bad}, base, 999, &messages));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(), bad + ":3: label \"nowhere\" is not defined");
    EXPECT_EQ(ReadFileBytes(base + ".data"), data) << "a failed compile leaves the old files as they were";
    EXPECT_EQ(ReadFileBytes(base + ".metadata"), metadata);

    messages.clear();
    const QString fresh = dir.filePath("Fresh");
    EXPECT_FALSE(CompileSceneFiles({bad}, fresh, 1, &messages));
    EXPECT_FALSE(QFile::exists(fresh + ".data"));
    EXPECT_FALSE(QFile::exists(fresh + ".metadata"));

    messages.clear();
    EXPECT_FALSE(CompileSceneFiles({dir.filePath("missing.scene")}, fresh, 1, &messages));
    EXPECT_TRUE(messages.front().contains("missing.scene")) << messages.front().toStdString();
}

TEST(SceneAssembler, RoundTripThroughTheFilesAndTheTrace)
{
    // The build compiled the fixture with the tool; the library compiles the same source here.
    SceneAssembler assembler;
    ASSERT_TRUE(assembler.addFile(FixturePath("scenes/roundtrip.scene")));
    ASSERT_FALSE(assembler.hasErrors()) << assembler.errors().front().toString().toStdString();
    const AssembledScene& source = assembler.scenes().front();

    const QString base = QStringLiteral(VARNHOL_TEST_BINARY_DIR "/scenes/Fixtures");
    ScriptManager manager(base + ".data", base + ".metadata");
    const std::vector<uint16_t> words = manager.sceneWords("scene_RoundTrip");
    EXPECT_EQ(words, source.scene.words) << "the tool and the library lay out the same words";
    EXPECT_EQ(manager.tagsForName("scene_RoundTrip"), "@early staple");
    EXPECT_EQ(manager.metadataForName("scene_RoundTrip")->type, 1);

    // The expected trace names jump targets by label; they stand for the labels' positions.
    QString expected = QString::fromUtf8(ReadFileBytes(FixturePath("scenes/roundtrip.trace")));
    const QRegularExpression label(QStringLiteral("%(\\w+)%"));
    for (auto it = label.globalMatch(expected); it.hasNext();) {
        const QString name = it.next().captured(1);
        ASSERT_TRUE(source.labels.contains(name)) << name.toStdString();
        expected.replace(QLatin1Char('%') + name + QLatin1Char('%'),
                         QStringLiteral("%1").arg(source.labels.value(name), 4, 16, QLatin1Char('0')).toUpper());
    }
    const QString trace = TraceOf(words);
    EXPECT_EQ(trace.toStdString(), (QLatin1Char('\n') + expected).toStdString());

    // Every instruction start of the listing is where the trace of the interpreter would begin:
    // the jump targets are among them.
    const std::vector<uint32_t> starts = SceneInstructionStarts(words);
    for (uint32_t target : source.labels) EXPECT_NE(std::find(starts.begin(), starts.end(), target), starts.end());
}
