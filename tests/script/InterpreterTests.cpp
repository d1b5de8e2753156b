// The bytecode interpreter: word classes, commands, the run stack with suspension and restart,
// triggers and delays, nested scenes, and the faults that end a scene without ending the game.
#include "ScopedBuiltin.h"
#include "InterpreterTestSupport.h"
#include "script/ScriptFunctionRegistry.h"
#include "script/ScriptLimits.h"
#include "script/ScriptTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace words;

// Each test gets a fresh fake world, game, interpreter and log. A test encodes a scene as 16-bit
// words, by hand or through Bytecode, hands it to run(), and then reads the outcome from the
// interpreter's locals, the fake scene's records, the game's queue or the log. A run that starts a
// scene also starts with cleared locals, so several runs in one test don't see each other's
// letters, while globals set with setGlobal stay.
class InterpreterTest : public ::testing::Test {
protected:
    // Clan 4 is there for every test, so clan values and lists can name a clan other than the
    // player's, which has index 1.
    InterpreterTest() { world.addClan(4, QStringLiteral("Corlings"), QStringLiteral("Corling folk")); }

    // Runs words as a scene named "scene_Test" from its first word.
    FakeScene& run(const QList<quint16>& words)
    {
        // This destroys the scene of the previous run, so a reference returned by an earlier run()
        // is dead after the next one. Read what you need from it first.
        scene = std::make_unique<FakeScene>(QStringLiteral("scene_Test"), words);
        scene->runWithOSL(osl);
        return *scene;
    }
    FakeScene& run(const Bytecode& code) { return run(code.build()); }
    // Lets a test pass a braced word list. The explicit QList selects the first overload; passing
    // the list on as it is would call this function again.
    FakeScene& run(std::initializer_list<quint16> words) { return run(QList<quint16>(words)); }
    // Builds the one-letter key and returns the value as a copy. A letter the scene never assigned
    // reads as 0 through integer(), which the tests use to show that code did not run.
    OSLValue local(char letter) { return *osl.objectForKeyedSubscript(QString(QLatin1Char(letter))); }
    int32_t integer(char letter) { return local(letter).integerValue(); }
    void setGlobal(const QString& name, const OSLValue& value) { osl.setObject(OSLValue::shared(value), name); }

    // Members are destroyed in reverse order: the scene goes first, and the world and game outlive
    // the interpreter.
    FakeWorld world;
    FakeGame game;
    OSL osl;
    LogCapture log;
    std::unique_ptr<FakeScene> scene;
};


}  // namespace

// --- Word classes and values -----------------------------------------------------------------

TEST_F(InterpreterTest, SmallLiteralsAreTwelveBitSigned)
{
    // The low twelve bits of 0x1000 ... 0x1FFF are the value, with bit 11 as the sign: 0x1800
    // holds 0x800, which is 2048 - 4096 = -2048, and 0x17FF is the largest, 2047.
    const struct {
        quint16 word;
        int value;
    } cases[] = {{0x1FFF, -1}, {0x1800, -2048}, {0x17FF, 2047}, {0x1000, 0}, {0x1005, 5}};
    for (const auto& c : cases) {
        // A local is 0x4000 plus its place in the alphabet, so 0x4001 is a and 0x4003 is c. The
        // assignment reads: variable, Assign, value.
        run({0x4001, Assign, c.word, R});
        EXPECT_EQ(integer('a'), c.value) << std::hex << c.word;
        EXPECT_FALSE(osl.isStillRunning());
    }
}

TEST_F(InterpreterTest, ANumberCarriesItsFraction)
{
    // Three words follow kNumberWord: the low half of the whole part, its high half, and the
    // fraction in 65536ths. 0x8000 is 32768 / 65536 = 0.5, so this is 3.5.
    run({0x4001, Assign, kNumberWord, 3, 0, 0x8000, R});
    EXPECT_DOUBLE_EQ(local('a').doubleValue(), 3.5);
    // 0x0001 * 65536 + 0x86A0 (34464) = 100000. Swapped halves would give a very different number.
    run({0x4001, Assign, kNumberWord, 0x86A0, 0x0001, 0, R});  // 100000 needs both words
    EXPECT_EQ(integer('a'), 100000);
}

TEST_F(InterpreterTest, VariablesByLetterByNameAndTheClan)
{
    setGlobal(QStringLiteral("ourClan"), OSLValue::valueWithClan(world.clanWithIndex(1)));
    setGlobal(QStringLiteral("harvest"), OSLValue::valueWithInteger(40));
    Bytecode code;
    // The scene asks for "Harvest" while the global was stored as "harvest".
    code.local('b').words({Assign}).variable(QStringLiteral("Harvest")).words({R});
    run(code);
    EXPECT_EQ(integer('b'), 40) << "names are read without regard to case";

    run({0x4003, Assign, kOurClanWord, R});
    EXPECT_EQ(local('c').type(), OSLValue::kClan);
    EXPECT_EQ(local('c').integer(), 1);

    Bytecode attribute;
    // The attribute word applies to the value just before it and takes the attribute's name as its
    // operand, so this reads the name of our clan.
    attribute.local('d').words({Assign, kOurClanWord, kAttributeWord}).name(QStringLiteral("name")).words({R});
    run(attribute);
    EXPECT_EQ(local('d').stringValue(), QStringLiteral("Ourfolk"));
}

TEST_F(InterpreterTest, OtherWordsReadTheirOwnNamesAtTheSamePositions)
{
    setGlobal(QStringLiteral("alpha"), OSLValue::valueWithInteger(1));
    setGlobal(QStringLiteral("gamma"), OSLValue::valueWithInteger(3));
    // "alpha" and "gamma" are equally long, so both scenes have the same layout and differ only in
    // the letters of the name. Anything remembered by position alone would give the previous
    // scene's value; the second "alpha" checks the way back as well.
    for (const auto& [name, value] : {std::pair{"alpha", 1}, std::pair{"gamma", 3}, std::pair{"alpha", 1}}) {
        Bytecode code;
        code.local('a').words({Assign}).variable(QString::fromLatin1(name)).words({R});
        run(code);
        EXPECT_EQ(integer('a'), value) << name;
    }
}

TEST_F(InterpreterTest, AStringIsItsExpandedText)
{
    setGlobal(QStringLiteral("count"), OSLValue::valueWithInteger(3));
    Bytecode code;
    // <count> is replaced by the global's value, and <horse#horses> then takes its second form
    // because the number is 3.
    code.local('a').words({Assign, kStringWord}).text(QStringLiteral("<count> <horse#horses>")).words({R});
    run(code);
    EXPECT_EQ(local('a').string(), QStringLiteral("3 horses"));

    Bytecode name;
    name.local('b').words({Assign, kScriptNameWord}).name(QStringLiteral("scene_<x>")).words({R});
    run(name);
    EXPECT_EQ(local('b').string(), QStringLiteral("scene_<x>")) << "a scene name is not expanded";
}

TEST_F(InterpreterTest, NotNegatesTheTruthOfOneToken)
{
    run({0x4001, Assign, kNotWord, False, R});
    EXPECT_EQ(integer('a'), 1);
    // 0x1007 is the literal 7. Any nonzero value counts as true, so its negation is exactly 0, not
    // a bitwise or arithmetic result.
    run({0x4001, Assign, kNotWord, 0x1007, R});
    EXPECT_EQ(integer('a'), 0);
}

// --- Branches and levels ---------------------------------------------------------------------

TEST_F(InterpreterTest, BranchesGoToTheirTargetsOrOn)
{
    // 0: condition, 1: B, 2: when true, 3: when false, 4: a = 1, 7: R, 8 ... 15: nothing,
    // 16: a = 2, 19: R
    auto words = [](quint16 condition, quint16 whenTrue, quint16 whenFalse) {
        // The condition leaves the value that the branch tests. The branch takes two operands, the
        // target when true and the target when false, and 0xFFFF means no target, so execution
        // goes on at word 4.
        QList<quint16> w{condition, kBranchWord, whenTrue, whenFalse, 0x4001, Assign, 0x1001, R};
        while (w.size() < 16) w << NoOp;
        // The padding puts this second assignment at word 16, the 0x0010 used as a target in the
        // cases below. Changing the length of the first part without the padding would move it.
        w << QList<quint16>{0x4001, Assign, 0x1002, R};
        return w;
    };
    // In the last case the target 3 is the branch's own second operand. Jumping there would
    // execute 0x0010 as a command, so the expected result is the same as with no target: go on at
    // word 4 and set a to 1.
    const struct {
        quint16 condition, whenTrue, whenFalse;
        int expected;
    } cases[] = {
        {False, 0xFFFF, 0x0010, 2},  // false: the second target
        {True, 0xFFFF, 0x0010, 1},   // true without a target: right after
        {False, 0x0010, 0xFFFF, 1},  // false without a target: right after
        {True, 0x0010, 0xFFFF, 2},   // true: the first target
        {True, 0x0003, 0x0010, 1},   // a first target at the second word: right after
    };
    for (const auto& c : cases) {
        run(words(c.condition, c.whenTrue, c.whenFalse));
        EXPECT_EQ(integer('a'), c.expected) << c.condition << " " << c.whenTrue << " " << c.whenFalse;
    }
}

TEST_F(InterpreterTest, GosubRunsALevelAndComesBack)
{
    // 0: Gosub 9, 2: a = a + 1, 7: R, 8: nothing, 9: a = 10, 12: R
    run({Gosub, 9, 0x4001, Assign, 0x4001, Plus, 0x1001, R, NoOp, 0x4001, Assign, 0x100A, R});
    // 11 needs both halves in the right order: the subroutine sets 10, its R returns to word 2,
    // and the caller adds 1. Without the return a would stay 10.
    EXPECT_EQ(integer('a'), 11);
}

TEST_F(InterpreterTest, GotoAndForEach)
{
    // The list is built by adding a second clan to a single clan value, so the loop meets index 4
    // and then index 5.
    const OSLValue clans = [&] {
        world.addClan(5, QStringLiteral("Amberfolk"), QStringLiteral("Amber folk"));
        OSLValue list = OSLValue::valueWithClan(world.clanWithIndex(4));
        list.addValue(OSLValue::valueWithClan(world.clanWithIndex(5)));
        return list;
    }();
    setGlobal(QStringLiteral("neighbours"), clans);
    // 0: ForEach body=body, c, neighbours; then G over the body; body: n = n + c.index ... R
    Bytecode code;
    code.words({kForEachWord});
    // here() must be taken before the placeholder 0 is written, so that it is the position of that
    // very word. patchHere later overwrites the word with the position reached by then.
    const quint32 bodyOperand = code.here();
    code.words({0}).local('c').variable(QStringLiteral("neighbours")).words({0x0402});
    const quint32 overOperand = code.here();
    code.words({0}).patchHere(bodyOperand);
    // 0x0803 adds to the variable and stores the sum. n starts at 0 and becomes 0 + 4 = 4, then 4
    // + 5 = 9. The R ends one pass of the body and returns to the loop for the next member.
    code.local('n').words({0x0803}).local('c').words({kAttributeWord}).name(QStringLiteral("index")).words({R});
    // The jump over the body lands on this R, which ends the scene. Without the jump, the body
    // would run once more after the loop.
    code.patchHere(overOperand).words({R});
    run(code);
    EXPECT_EQ(integer('n'), 9);
    EXPECT_EQ(local('c').integer(), 5) << "the loop variable keeps the last member";
}

TEST_F(InterpreterTest, SceneContinuesEndsTheLevelWhateverFollows)
{
    // The assignment after the word must not run, so a stays 0; the scene is over and not merely
    // suspended.
    FakeScene& s = run({kSceneContinuesWord, 0x4001, Assign, 0x1001, R});
    EXPECT_EQ(integer('a'), 0);
    EXPECT_EQ(s.result(), kSceneContinues);
    EXPECT_FALSE(osl.isStillRunning());
}

TEST_F(InterpreterTest, APromptInASubroutineResumesInnermostFirst)
{
    // 0: Gosub 6, 2: a = 1, 5: R, 6: b = 1, 9: MakeChoice, 10: c = a + 5, 15: R
    const QList<quint16> words{Gosub, 6, 0x4001, Assign, 0x1001, R, 0x4002, Assign, 0x1001, MakeChoice,
                               0x4003, Assign, 0x4001, Plus, 0x1005, R};
    // MakeChoice suspends every level at once. Both positions stay on the run stack, the caller in
    // slot 0 and the subroutine in slot 1, and isStillRunning() stays true until restart() has
    // worked them off.
    FakeScene& s = run(words);
    EXPECT_TRUE(osl.isStillRunning());
    EXPECT_EQ(osl.runDepth(), 2);
    EXPECT_EQ(osl.runStackSlot(0), 2u) << "the caller resumes after its Gosub";
    EXPECT_EQ(osl.runStackSlot(1), 10u) << "the subroutine resumes after the prompt";
    EXPECT_EQ(s.whatChoice, kChooseOptions);
    EXPECT_EQ(s.messages, QList<int>({kNewChoice}));
    EXPECT_EQ(integer('b'), 1);

    osl.restart();
    EXPECT_FALSE(osl.isStillRunning());
    // a is still 0 when the subroutine computes a + 5. Had the caller resumed first, a would be 1
    // and c would be 6.
    EXPECT_EQ(integer('c'), 5) << "the subroutine finished before its caller went on";
    EXPECT_EQ(integer('a'), 1);
}

TEST_F(InterpreterTest, PopInAResponseHandlerDropsTheWaitingLevel)
{
    // 0: Response 1 at 8 "Go", 3: MakeChoice, 4: a = 1, 7: R, 8: b = 1, 11: Pop or nothing, 12: R
    for (const bool pop : {true, false}) {
        Bytecode code;
        code.words({kResponseWord + 1, 8}).text(QStringLiteral("Go"));
        // The two variants differ in one word, so all positions stay the same and only the effect
        // of Pop is compared.
        code.words({MakeChoice, 0x4001, Assign, 0x1001, R, 0x4002, Assign, 0x1001, pop ? Pop : NoOp, R});
        const QList<quint16> words = code.build();
        FakeScene& s = run(words);
        ASSERT_EQ(s.responses.activeSize(), 1);
        EXPECT_EQ(s.responses.activeText(1), QStringLiteral("Go"));
        ASSERT_TRUE(osl.isStillRunning());

        // The handler runs on top of the level still waiting at the prompt. It needs the same
        // words the scene ran, because gosub() is a position in them, here 8.
        osl.runBytecodesPosWhy(words, s.responses.activeResponse(1)->gosub(), QStringLiteral("® 1 Go"));
        EXPECT_EQ(integer('b'), 1);
        EXPECT_EQ(osl.isStillRunning(), !pop);
        // With Pop the waiting level is gone and nothing is left to restart, so a stays 0. Without
        // it, restart() continues at word 4 and sets a to 1.
        if (osl.isStillRunning()) osl.restart();
        EXPECT_EQ(integer('a'), pop ? 0 : 1) << (pop ? "with Pop" : "without Pop");
    }
}

TEST_F(InterpreterTest, TenLevelsRunAndAnEleventhEndsTheScene)
{
    // `levels` levels: each Gosub enters the next; the innermost sets a.
    auto nested = [](int levels) {
        QList<quint16> words;
        for (int i = 1; i < levels; ++i) {
            // Each block is three words long, Gosub, target and R, so the next block starts three
            // words on. For three levels this gives Gosub 3, R, Gosub 6, R and then the assignment
            // at word 6.
            const quint16 next = quint16(words.size() + 3);
            words << Gosub << next << R;
        }
        words << 0x4001 << Assign << 0x1001 << R;
        return words;
    };
    run(nested(kRunStackDepth));
    EXPECT_EQ(integer('a'), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("ERROR")));

    run(nested(kRunStackDepth + 1));
    // The innermost level is never entered, and the 1 from the previous run is gone because a new
    // run clears the locals.
    EXPECT_EQ(integer('a'), 0);
    EXPECT_FALSE(osl.isStillRunning());
    EXPECT_TRUE(log.contains(QStringLiteral("scene_Test ends: more than 10 levels on the run stack")));
}

TEST_F(InterpreterTest, RestartRefusesAStackOfTenLevels)
{
    // Ten nested levels, the innermost waiting for the player.
    QList<quint16> words;
    // Nine Gosubs plus the level with the prompt make ten. That many may run and suspend, but
    // restart() rejects a stack that is already full, leaving it as it was and only logging.
    for (int i = 1; i < kRunStackDepth; ++i) {
        const quint16 next = quint16(words.size() + 3);
        words << Gosub << next << R;
    }
    words << MakeChoice << R;
    run(words);
    ASSERT_EQ(osl.runDepth(), kRunStackDepth);
    osl.restart();
    EXPECT_TRUE(log.contains(QStringLiteral("restarting with 10 stack, INVALID")));
    EXPECT_EQ(osl.runDepth(), kRunStackDepth) << "nothing was resumed";
}

// --- Faults end the scene, the game goes on ---------------------------------------------------

TEST_F(InterpreterTest, FaultsInTheWordsEndTheSceneWithAnError)
{
    // Each case lists only the part of the message that identifies the fault. In the second, the
    // missing R makes the interpreter read word 3 of a three-word scene; 0x401B is a 27th letter;
    // in the Gosub case the target 0x0100 is reported as 256.
    const struct {
        QList<quint16> words;
        const char* error;
    } cases[] = {
        {{0x2000, 0x4001, Assign, 0x1001, R}, "Unknown mask_HighGroup command aToken 2000"},
        {{0x4001, Assign, 0x1001}, "read past the end of the scene at 3 (3 words)"},
        {{kBranchWord, 0xFFFF}, "read past the end of the scene"},
        {{0x0211, 0x0040, R}, "read past the end of the scene"},           // a text record past the end
        {{0x0211, 0x0002, R, 0x0009, 0x4141}, "read past the end of the scene"},  // one that runs past it
        {{Gosub, 0x0100, R}, "read past the end of the scene at 256"},
        {{0x401B, R}, "Single letter variable a-z"},
        {{0x4100, R}, "Single letter variable a-z"},
        {{0x1001, Assign, 0x1002, R}, "assignment 0800 without a variable"},
        {{0x4001, Assign, kOpenParenWord, 0x1001, 0x1002}, "StartParen ran out of bounds w/o a close paren"},
    };
    for (const auto& c : cases) {
        // A log of its own for each case, so that a message from an earlier case can't satisfy
        // this one.
        LogCapture caseLog;
        run(c.words);
        EXPECT_TRUE(caseLog.contains(QStringLiteral("scene_Test ends: ") + QString::fromLatin1(c.error)))
            << c.error << "\n" << caseLog.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(osl.isStillRunning());
        // A fault leaves no position to resume from. Compare the pending-text test below, where
        // explodePos() holds a word position.
        EXPECT_EQ(osl.explodePos(), OSL::kRunning);
    }
}

TEST_F(InterpreterTest, AnEmptyTextRecordMayBeTheScenesLastWord)
{
    // The record at word 3 holds 0 bytes and nothing follows it: reading no words at the end is
    // no fault. One byte more would run past the end.
    const struct {
        // Word 1 is the operand of the text command and gives the position of the record. A record
        // starts with its byte count, and the text follows in the next words.
        QList<quint16> words;
        bool fault;
    } cases[] = {
        {{0x0211, 0x0003, R, 0x0000}, false},
        {{0x0211, 0x0003, R, 0x0001}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        LogCapture caseLog;
        run(c.words);
        EXPECT_EQ(caseLog.contains(QStringLiteral("read past the end of the scene")), c.fault)
            << caseLog.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(osl.isStillRunning());
    }
}

TEST_F(InterpreterTest, DeepNestingEndsTheSceneInsteadOfTheProgram)
{
    QList<quint16> words{0x4001, Assign};
    // Each open parenthesis starts another evaluation inside the current one. Without a limit,
    // 5000 of them could use up the program's own call stack, which no scene fault can recover
    // from.
    for (int i = 0; i < 5000; ++i) words << kOpenParenWord;
    words << R;
    run(words);
    EXPECT_TRUE(log.contains(QStringLiteral("evaluation nested more than 100 deep")));
    // A chain of Not words nests as well, since each needs the value of the next before it has its
    // own. The log still holds the first run's message, so here only the end of the scene is
    // checked.
    QList<quint16> nots;
    for (int i = 0; i < 5000; ++i) nots << kNotWord;
    nots << 0x1001 << R;
    run(nots);
    EXPECT_FALSE(osl.isStillRunning());
}

TEST_F(InterpreterTest, AWordThatCannotBeExecutedEndsTheSceneAtOnce)
{
    // What follows such a word is not code the scene can be trusted to mean: one error, as a
    // read past the end gives, and not one per word until the token budget runs out.
    const struct {
        // The message gives the word in decimal: 0x0123 is 291 and 0x0214 is 532.
        quint16 word;
        const char* message;
    } cases[] = {{0x0123, "291 not processed"}, {0x0214, "532 not processed"}, {kCloseParenWord, "not processed"}};
    for (const auto& c : cases) {
        // The assignment before the bad word must still take effect; the one at the very end must
        // not. The 50000 words between would each log a line if the interpreter skipped the bad
        // word and went on.
        QList<quint16> words{0x4001, Assign, 0x1001, c.word};
        for (int i = 0; i < 50000; ++i) words << 0x0123;
        words << 0x4002 << Assign << 0x1002 << R;
        const LogCapture capture;
        run(words);
        EXPECT_EQ(capture.lines().filter(QStringLiteral("not processed")).size(), 1) << c.message;
        EXPECT_TRUE(capture.contains(QString::fromLatin1(c.message))) << c.message;
        EXPECT_TRUE(capture.contains(QStringLiteral("scene_Test ends"))) << c.message;
        EXPECT_EQ(integer('a'), 1) << c.message;
        EXPECT_EQ(integer('b'), 0) << "nothing after the word runs: " << c.message;
        EXPECT_FALSE(osl.isStillRunning());
    }
}

TEST_F(InterpreterTest, AFaultInANestedSceneEndsOnlyThatScene)
{
    game.addScene(QStringLiteral("code_Broken"), {0x4001, Assign, 0x2222, R}, 0);
    Bytecode code;
    // 0x0A03 runs the named scene nested and then continues with the next word. The fault unwinds
    // only the nested scene, so the assignment to b is still reached.
    code.words({0x0A03}).name(QStringLiteral("code_Broken")).words({0x4002, Assign, 0x1002, R});
    run(code);
    EXPECT_TRUE(log.contains(QStringLiteral("Unknown mask_HighGroup command aToken 2222")));
    EXPECT_EQ(integer('b'), 2) << "the calling scene went on";
}

TEST_F(InterpreterTest, ASceneCallingItselfStopsAtTheNestingLimit)
{
    Bytecode self;
    self.words({0x0A03}).name(QStringLiteral("code_Again")).words({R});
    game.addScene(QStringLiteral("code_Again"), self.build(), 0);
    // The same words run first as scene_Test, which calls code_Again, which calls itself. The call
    // that would go too deep is refused, and then all the scenes above it must unwind, so nothing
    // is left running.
    run(self);
    EXPECT_TRUE(log.contains(QStringLiteral("code_Again would nest more than 16 scenes deep")));
    EXPECT_FALSE(osl.isStillRunning());
}

// --- Scenes, texts and responses ---------------------------------------------------------------

TEST_F(InterpreterTest, TheSceneTakesTextsPictureMusicAndResponses)
{
    setGlobal(QStringLiteral("endGamePosition"), OSLValue::valueWithInteger(7));
    world.addPerson(1, 3, QStringLiteral("Hedda"), 'F');
    setGlobal(QStringLiteral("hedda"), OSLValue::valueWithPerson(world.playerClanPersonWithIndex(3), 3));
    Bytecode code;
    code.words({0x0202}).text(QStringLiteral("Hall"));
    code.words({0x0201}).text(QStringLiteral("Drums"));
    code.words({0x0203, 4, 0x0204}).variable(QStringLiteral("hedda"));
    // 0x0211 adds to the scene's text, 0x0212 to the saga and 0x0213 to both. Pieces of the text
    // are joined with a space.
    code.words({0x0211}).text(QStringLiteral("The hall is quiet."));
    code.words({0x0212}).text(QStringLiteral("Saga only."));
    code.words({0x0213}).text(QStringLiteral("Both."));
    // The number added to kResponseWord is the response's own number. The targets 0x0100 and
    // 0x0200 lie outside this scene, which does no harm here: they are stored, and read as code
    // only when a response is run.
    code.words({kResponseWord + 2, 0x0100}).text(QStringLiteral("Wait"));
    code.words({kResponseWord + 3, 0x0200}).text(QStringLiteral("Leave"));
    // Deletes response 2 by its number. The active responses then close up, so activeResponse(1)
    // is the one numbered 3.
    code.words({kDeleteResponseWord + 2, 0x0260, 0x0209, 0x0207, R});
    FakeScene& s = run(code);
    EXPECT_EQ(s.picture(), QStringLiteral("Hall"));
    EXPECT_EQ(s.music, QStringLiteral("Drums"));
    EXPECT_EQ(s.position(), 7) << "position 4 is the end-game position";
    EXPECT_EQ(s.speaker, 3);
    EXPECT_EQ(s.text(), QStringLiteral("The hall is quiet. Both."));
    EXPECT_EQ(s.saga, QStringList({QStringLiteral("Saga only."), QStringLiteral("Both.")}));
    EXPECT_EQ(s.responses.activeSize(), 1);
    EXPECT_EQ(s.responses.activeResponse(1)->gosub(), 0x0200u);
    EXPECT_EQ(s.responses.activeResponse(1)->number(), 3);
    EXPECT_TRUE(s.done);
    // The words set the picture before the music, yet the music message is expected first.
    EXPECT_EQ(s.messages, QList<int>({kNewMusic, kNewPicture}));
    EXPECT_EQ(game.repeats, QStringList({QStringLiteral("scene_Test 9")}));
}

TEST_F(InterpreterTest, AdviceIsReadWithoutExpansion)
{
    Bytecode code;
    // The operands come in a fixed order ahead of the text. 0xFFFE is read as a signed word, -2,
    // while 0x0102 and 3 are each followed by a zero word. The text keeps its <a> even though a is
    // a valid variable name.
    code.words({kAdviceWord, 0x0102, 0x0000, 0xFFFE, 1, 5, 0x0003, 0x0000, 'A'}).text(QStringLiteral("<a> says no"));
    code.words({0x0251, 0x0252, kBeginAdviceWord, 0x0254, R});
    FakeScene& s = run(code);
    ASSERT_EQ(s.advice.size(), 1);
    EXPECT_EQ(s.advice[0].what, 0x0102);
    EXPECT_EQ(s.advice[0].value, -2);
    EXPECT_TRUE(s.advice[0].priority);
    EXPECT_EQ(s.advice[0].condition, 5);
    EXPECT_EQ(s.advice[0].suggestions, 3);
    EXPECT_EQ(s.advice[0].type, 'A');
    EXPECT_EQ(s.advice[0].text, QStringLiteral("<a> says no"));
    EXPECT_TRUE(s.eraseBeforeAddingAdvice);
    EXPECT_EQ(s.adviceDetermined, 1);
    EXPECT_EQ(game.advicesBegun, 1);
    EXPECT_EQ(game.advicesEnded, 1);
}

TEST_F(InterpreterTest, MakeChoiceWithAdviceAsksWhenTheLevelEnds)
{
    // Unlike MakeChoice, 0x0A09 does not suspend at once: the assignment after it still runs, and
    // the prompt comes when the level reaches its R.
    FakeScene& s = run({0x0A09, 0x4001, Assign, 0x1001, R});
    EXPECT_EQ(integer('a'), 1);
    EXPECT_TRUE(s.eraseBeforeAddingAdvice);
    EXPECT_EQ(s.adviceDetermined, 1);
    EXPECT_EQ(s.whatChoice, kChooseOptions);
    EXPECT_EQ(s.messages, QList<int>({kNewChoice}));
}

TEST_F(InterpreterTest, DoScriptRunsASceneNestedAndTakesItsResult)
{
    Bytecode nested;
    nested.words({0x0211}).text(QStringLiteral("From below.")).words({0x0202}).text(QStringLiteral("Cave"));
    // The nested scene's own a is 0, so the result is 40 + 0 = 40. If it shared the caller's
    // locals, a would be 9 and the result 49.
    nested.variable(QStringLiteral("result")).words({Assign}).literal(40).words({Plus}).local('a').words({R});
    game.addScene(QStringLiteral("code_Below"), nested.build(), 0);
    Bytecode quiet;
    quiet.words({0x0211}).text(QStringLiteral("Hidden.")).words({R});
    game.addScene(QStringLiteral("code_Quiet"), quiet.build(), 0, QStringLiteral("@noText"));
    Bytecode code;
    // code_Quiet runs first, so its text would stand before "From below." if the tag did not
    // suppress it. The other nested scene's text and picture go to the calling scene.
    code.words({0x4001, Assign, 0x1009, 0x0A03}).name(QStringLiteral("code_Quiet"));
    code.words({0x0A03}).name(QStringLiteral("code_Below")).words({R});
    FakeScene& s = run(code);
    EXPECT_EQ(s.text(), QStringLiteral("From below.")) << "a scene tagged @noText gives no text";
    EXPECT_EQ(s.picture(), QStringLiteral("Cave"));
    EXPECT_EQ(integer('a'), 9) << "the nested scene has locals of its own";
    EXPECT_EQ(osl.value().integerValue(), 40) << "the nested scene's result is the value";
}

TEST_F(InterpreterTest, ASceneItsOwnerDroppedIsNeverReachedAgain)
{
    // The game runs a queued code scene on its own interpreter and drops it when it ends; a later
    // run with no scene of its own (a condition) that nests a scene must not reach the dropped one.
    Bytecode nested;
    // The picture is what makes this nested scene turn to the scene that called it, and here that
    // scene no longer exists.
    nested.words({0x0202}).text(QStringLiteral("Cave"));
    nested.variable(QStringLiteral("result")).words({Assign}).literal(5).words({R});
    game.addScene(QStringLiteral("code_Below"), nested.build(), 0);
    run({0x4001, Assign, 0x1001, R});
    // The interpreter still points at the scene after it has ended, so destroying the scene has to
    // clear that pointer.
    EXPECT_EQ(osl.script(), scene.get());
    scene.reset();
    EXPECT_EQ(osl.script(), nullptr);

    Bytecode condition;
    condition.words({0x0A03}).name(QStringLiteral("code_Below")).words({R});
    osl.runBytecodesPosWhy(condition.build(), 0, QStringLiteral("condition"));
    EXPECT_EQ(osl.value().integerValue(), 5) << "the nested scene ran";
    EXPECT_EQ(osl.script(), nullptr);
}

TEST_F(InterpreterTest, GotoScriptContinuesInTheOtherScenesWords)
{
    game.addScene(QStringLiteral("scene_Other"), {0x4002, Assign, 0x1002, R});
    Bytecode code;
    // The jump does not come back, so c is never set, and the fresh locals lose the 1 given to a.
    // Only the other scene's b = 2 remains.
    code.words({0x4001, Assign, 0x1001, 0x0A04}).name(QStringLiteral("scene_Other")).words({0x4003, Assign, 0x1003, R});
    FakeScene& s = run(code);
    EXPECT_EQ(integer('a'), 0) << "the locals start afresh";
    EXPECT_EQ(integer('b'), 2);
    EXPECT_EQ(integer('c'), 0);
    // The scene object stays the same but now holds the other scene's words, so later positions
    // refer to those.
    EXPECT_EQ(s.words(), game.scenes.value(QStringLiteral("scene_Other")).words);
    EXPECT_FALSE(osl.isStillRunning());
}

TEST_F(InterpreterTest, PendingResultTextIsShownBeforeThePromptAsks)
{
    // Built by hand instead of through run(), because the result text has to be set on the scene
    // between two runs.
    FakeScene s(QStringLiteral("scene_Text"), {0x4001, Assign, 0x1001, R});
    osl.runBytecodesPosScene(s.words(), 0, &s);
    EXPECT_FALSE(osl.checkForPendingTextFromPos(3));
    s.setResultText(QStringLiteral("You chose well."));
    osl.runBytecodesPosScene(s.words(), 0, &s);
    // The position passed in is 3, the R, but the one kept is 0, where the assignment in words 0
    // to 2 begins.
    EXPECT_TRUE(osl.checkForPendingTextFromPos(3));
    EXPECT_EQ(s.messages, QList<int>({kShowTextOnly}));
    EXPECT_EQ(osl.explodePos(), 0u) << "the whole assignment runs again";
}

// --- Triggers, missions and scene state ---------------------------------------------------------

TEST_F(InterpreterTest, DelaysInSeasonsBecomeTurns)
{
    // The fraction is in 65536ths, so 32767 is just under one half and differs from the plain 0.5
    // tested below. It is a special value: from turn 4 it gives 7 turns and from turn 11 it gives
    // 11.
    const OSLValue restOfYear = OSLValue::valueWithIntegerFraction(0, 32767);
    // A season is two turns, so 3 seasons from turn 1 are 6. A later start can add to that: from
    // turn 5 the same delay gives 7, and 5 seasons from turn 11 give 12. Above 20000 the excess is
    // already in turns, so 20005 gives 5. Zero and negative delays pass through unchanged.
    const struct {
        OSLValue delay;
        int turnInYear;
        int turns;
    } cases[] = {
        {OSLValue::valueWithInteger(3), 1, 6},   {OSLValue::valueWithInteger(3), 5, 7},
        {OSLValue::valueWithInteger(3), 6, 7},   {OSLValue::valueWithInteger(5), 11, 12},
        {OSLValue::valueWithInteger(5), 3, 11},  {restOfYear, 4, 7},
        {restOfYear, 11, 11},                    {OSLValue::valueWithInteger(20005), 1, 5},
        {OSLValue::valueWithDouble(0.5), 7, 1},  {OSLValue::valueWithInteger(0), 3, 0},
        {OSLValue::valueWithInteger(-5), 3, -5}, {OSLValue::valueWithInteger(1), 10, 3},
    };
    for (const auto& c : cases) {
        // The result depends on where in the year the game stands, so the turn must be set before
        // each conversion.
        game.turn = c.turnInYear;
        EXPECT_EQ(osl.delayFromSeasons(c.delay), c.turns) << c.delay.description().toStdString() << " at " << c.turnInYear;
    }
}

TEST_F(InterpreterTest, TriggersQueueScenes)
{
    game.addScene(QStringLiteral("scene_Now"), {R}, 1);
    game.addScene(QStringLiteral("news_Now"), {R}, -2);
    setGlobal(QStringLiteral("them"), OSLValue::valueWithClan(world.clanWithIndex(4)));
    setGlobal(QStringLiteral("gift"), OSLValue::valueWithInteger(12));
    Bytecode code;
    // scene_Later was never added to the game, and a delayed trigger doesn't need it. Only an
    // immediate one looks up the scene's metadata, as the last part of this test shows.
    code.words({0x0205}).name(QStringLiteral("scene_Later")).literal(3);
    code.words({0x0206}).name(QStringLiteral("scene_Later")).literal(1);  // already queued
    // After the scene come the names of two variables, the clan and the value, not the values
    // themselves. The delay follows as an expression; 20001 means one turn.
    code.words({kTriggerWithWord}).name(QStringLiteral("scene_Clan")).name(QStringLiteral("them")).name(QStringLiteral("gift"));
    code.words({kNumberWord, 20001, 0, 0});
    // An empty clan name means no clan, which is queued as index 0. The delay 1 + 1 is two
    // seasons, so 4 turns; stopping after the first literal would give 2.
    code.words({kTriggerWithWord}).name(QStringLiteral("scene_Value")).name(QString()).name(QStringLiteral("gift")).literal(1).words({Plus}).literal(1);
    code.words({0x0205}).name(QStringLiteral("news_Now")).literal(-1);
    code.words({R});
    FakeScene& s = run(code);
    // Five triggers leave four entries: 0x0206 adds nothing for a scene already waiting, while the
    // news triggered with -1 is queued too.
    ASSERT_EQ(game.queue.size(), 4);
    EXPECT_EQ(game.queue[0].name, QStringLiteral("scene_Later"));
    EXPECT_EQ(game.queue[0].delay, 6);
    EXPECT_EQ(game.queue[1].clanIndex, 4);
    EXPECT_EQ(game.queue[1].delay, 1);
    EXPECT_EQ(game.queue[1].value->integerValue(), 12);
    EXPECT_EQ(game.queue[2].clanIndex, 0);
    EXPECT_EQ(game.queue[2].delay, 4) << "the delay is a whole expression";
    EXPECT_EQ(s.result(), 0) << "news triggered at once leaves the scene alone";

    Bytecode now;
    now.words({0x0205}).name(QStringLiteral("scene_Now")).literal(-1).words({R});
    // An ordinary scene triggered at once ends the current one with kTriggerScript, unlike the
    // news above, which left the result at 0.
    EXPECT_EQ(run(now).result(), kTriggerScript);
    Bytecode unknown;
    unknown.words({0x0205}).name(QStringLiteral("scene_Nowhere")).literal(-1).words({R});
    run(unknown);
    EXPECT_TRUE(log.contains(QStringLiteral("metadata for trigger immediate scene_Nowhere")));
}

TEST_F(InterpreterTest, ABadTriggerDelayOrClanEndsTheScene)
{
    setGlobal(QStringLiteral("word"), OSLValue::valueWithString(QStringLiteral("soon")));
    Bytecode text;
    text.words({0x0205}).name(QStringLiteral("scene_X")).variable(QStringLiteral("word")).words({R});
    run(text);
    EXPECT_TRUE(log.contains(QStringLiteral("delay not numeric")));
    Bytecode clan;
    // Here the variable holding a string stands where the clan is expected. Both faults must come
    // before anything is queued, which the empty queue at the end confirms.
    clan.words({kTriggerWithWord}).name(QStringLiteral("scene_X")).name(QStringLiteral("word")).name(QString()).literal(1).words({R});
    run(clan);
    EXPECT_TRUE(log.contains(QStringLiteral("triggerWithClan has clan")));
    EXPECT_TRUE(game.queue.isEmpty());
}

TEST_F(InterpreterTest, SceneStateQuestionsAskTheCatalogueAndQueue)
{
    game.used[QStringLiteral("scene_Old")] = 3;
    game.queue.append({QStringLiteral("scene_Queued"), 2, 0, std::nullopt});
    game.notSafeToQueue << QStringLiteral("scene_Recent");
    // Assigns the answer to a, so that a question can be checked like any other value. Each call
    // is a separate run with fresh locals.
    auto ask = [&](quint16 word, const QString& name) {
        Bytecode code;
        // Only value words 0x0600 ... 0x07FF stand as an operand by themselves.
        code.local('a').words({Assign, kOpenParenWord, word}).name(name).words({kCloseParenWord, R});
        run(code);
        return integer('a');
    };
    EXPECT_EQ(ask(0x0611, QStringLiteral("scene_Queued")), 1);
    EXPECT_EQ(ask(0x0611, QStringLiteral("scene_Old")), 0);
    EXPECT_EQ(ask(0x0612, QStringLiteral("scene_Old")), 1);
    EXPECT_EQ(ask(0x0612, QStringLiteral("scene_Queued")), 0);
    // 0x0611 asks whether the scene is queued and 0x0612 whether it has been used. For 0x0613
    // being queued is enough, even for a scene never used.
    EXPECT_EQ(ask(0x0613, QStringLiteral("scene_Queued")), 1);
    EXPECT_EQ(ask(0x0613, QStringLiteral("scene_New")), 0);
    EXPECT_EQ(ask(0x0A0A, QStringLiteral("scene_Old")), 3);
    // The answer is the reverse of the game's: 1 when the game says the scene is not safe to
    // queue.
    EXPECT_EQ(ask(0x0A0B, QStringLiteral("scene_Recent")), 1);
    EXPECT_EQ(ask(0x0A0B, QStringLiteral("scene_New")), 0);
    // Just these two names, in this order: the other questions are answered without asking the
    // game about safety.
    EXPECT_EQ(game.askedSafeToQueue, (QStringList{QStringLiteral("scene_Recent"), QStringLiteral("scene_New")})) << "the game is asked";

    Bytecode untrigger;
    untrigger.words({0x0A08}).name(QStringLiteral("scene_Queued")).words({R});
    run(untrigger);
    EXPECT_TRUE(game.queue.isEmpty());
}

TEST_F(InterpreterTest, SendMissionPassesItsFourArguments)
{
    world.addPerson(1, 6, QStringLiteral("Osric"), 'M');
    setGlobal(QStringLiteral("osric"), OSLValue::valueWithPerson(world.playerClanPersonWithIndex(6), 6));
    Bytecode code;
    code.words({kSendMissionWord, kOpenParenWord}).name(QStringLiteral("code_Trade"));
    // The delay is 1 + 0x8000 / 65536 = 1.5. Delay, leader, elite and regular follow the name in
    // this order, and the parenthesis closes the list.
    code.words({kNumberWord, 1, 0, 0x8000}).variable(QStringLiteral("osric")).literal(4).literal(7).words({kCloseParenWord, R});
    run(code);
    ASSERT_EQ(game.missions.size(), 1);
    EXPECT_EQ(game.missions[0].name, QStringLiteral("code_Trade"));
    EXPECT_EQ(game.missions[0].delay, 3) << "2 x 1.5 seasons";
    EXPECT_EQ(game.missions[0].leader, 6);
    EXPECT_EQ(game.missions[0].elite, 4);
    EXPECT_EQ(game.missions[0].regular, 7);

    Bytecode noLeader;
    // This form has a 0 in place of the open parenthesis and no closing one. The literal 2 stands
    // where the leader belongs; a number is not a person, so the scene ends and the mission count
    // stays at 1.
    noLeader.words({kSendMissionWord, 0}).name(QStringLiteral("code_Trade")).literal(1).literal(2).literal(4).literal(7).words({R});
    run(noLeader);
    EXPECT_TRUE(log.contains(QStringLiteral("leader is a person")));
    EXPECT_EQ(game.missions.size(), 1);
}
