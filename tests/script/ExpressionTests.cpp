// The expression evaluator: precedence, assignments, comparisons, parentheses and arguments,
// the value functions, dice, and the skill test with its bumps and modifiers.
#include "ScopedBuiltin.h"
#include "InterpreterTestSupport.h"
#include "script/ScriptFunctionRegistry.h"
#include "script/ScriptTypes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace words;

quint16 L(int value) { return LiteralWord(value); }

// Each run makes a new scene, but osl, world and game live for the whole test, so globals set by
// setGlobal or by one run are still there in the next. FakeGame makes itself the current
// InterpreterWorld when constructed, which is how the interpreter's questions reach game without
// it being passed along.
class ExpressionTest : public ::testing::Test {
protected:
    // Runs "a = <expression>" and answers a.
    OSLValue evaluate(const QList<quint16>& expression)
    {
        QList<quint16> words{0x4001, Assign};
        words << expression << R;
        run(words);
        return *osl.objectForKeyedSubscript(QStringLiteral("a"));
    }
    FakeScene& run(const QList<quint16>& words)
    {
        // The fixture owns the scene so that a suspended script can be resumed after run returns.
        // The reference handed out lasts until the next run, which destroys this scene.
        scene = std::make_unique<FakeScene>(QStringLiteral("scene_Test"), words);
        scene->runWithOSL(osl);
        return *scene;
    }
    void setGlobal(const QString& name, const OSLValue& value) { osl.setObject(OSLValue::shared(value), name); }
    OSLValue global(const QString& name) { return *osl.objectForKeyedSubscript(name); }

    FakeWorld world;
    FakeGame game;
    OSL osl;
    LogCapture log;
    std::unique_ptr<FakeScene> scene;
};


int g_marks = 0;

}  // namespace

TEST_F(ExpressionTest, HigherClassesBindFirstAndEqualClassesFromTheLeft)
{
    // The class of an operator is the third hex digit of its word: Times (0x0850) binds before
    // Plus (0x0840), comparisons (0x083x) before And and Or (0x081x). So 1 < 2 And 3 = 4 becomes 1
    // And 0, which is 0, and 8 - 3 - 2 is (8 - 3) - 2 = 3 rather than 7.
    const struct {
        QList<quint16> expression;
        double value;
    } cases[] = {
        {{L(1), Plus, L(2), Times, L(3)}, 7},
        {{L(8), Minus, L(3), Minus, L(2)}, 3},
        {{L(2), Times, L(3), Plus, L(1)}, 7},
        {{L(1), Plus, L(2), Times, L(3), Minus, L(4)}, 3},
        {{L(7), Divide, L(2)}, 3.5},
        {{L(2), Plus, L(3), Greater, L(4)}, 1},
        {{L(1), Less, L(2), And, L(3), Equal, L(4)}, 0},
        {{L(0), Or, L(2), NotEqual, L(3)}, 1},
        {{Open, L(1), Plus, L(2), Close, Times, L(3)}, 9},
        {{L(2), Times, Open, L(1), Plus, L(2), Close}, 6},
        {{L(5), AtLeast, L(5)}, 1},
        {{L(5), AtMost, L(4)}, 0},
        {{kNegateWord, L(3), Plus, L(1)}, -4},  // the argument takes the operators that follow
        {{kNegateWord, Open, L(3), Close, Plus, L(1)}, -2},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(evaluate(c.expression).doubleValue(), c.value) << testing::PrintToString(c.expression);
    }
}

TEST_F(ExpressionTest, AssignmentsStoreIntoTheVariableBeforeTheOperator)
{
    setGlobal(QStringLiteral("food"), OSLValue::valueWithInteger(10));
    Bytecode code;
    // No word separates the statements: an expression ends at the first word that cannot continue
    // it, here the next variable. The right side is worked out before it is added, so food becomes
    // 10 + (5 * 2) = 20 and not (10 + 5) * 2.
    code.variable(QStringLiteral("food")).words({AddAssign, L(5), Times, L(2)});
    // goods has no value yet and counts as 0, so -4 is stored.
    code.variable(QStringLiteral("goods")).words({SubtractAssign, L(4)});
    code.local('b').words({Assign}).variable(QStringLiteral("food")).words({Minus, L(1), R});
    run(code.build());
    EXPECT_EQ(global(QStringLiteral("food")).integerValue(), 20);
    EXPECT_EQ(global(QStringLiteral("goods")).integerValue(), -4);
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("b"))->integerValue(), 19);
}

// What the built-in "Change" does to the store in the middle of a run.
std::function<void(OSL&)> g_change;

TEST_F(ExpressionTest, ReadsAndStoresFollowEntriesTheStoreReplacedDuringTheRun)
{
    // The script calls the handler by its name without "function_". It runs the current case's
    // change between the script's two stores to harvest.
    ScopedBuiltin change(QStringLiteral("function_Change"), [](OSL& osl, ScriptCall&) {
        g_change(osl);
        osl.returnInteger(0);
    });
    const struct {
        const char* what;
        std::function<void(OSL&)> change;
        int harvest;
        int c;
    } cases[] = {
        {"nothing", [](OSL&) {}, 43, 5},
        {"a new global object", [](OSL& osl) { osl.setObject(OSLValue::shared(OSLValue::valueWithInteger(100)), QStringLiteral("harvest")); }, 101, 5},
        {"a new global number", [](OSL& osl) { osl.setInteger(100, QStringLiteral("Harvest")); }, 101, 5},
        {"a removed global", [](OSL& osl) { osl.removeVariable(QStringLiteral("harvest")); }, 1, 5},
        {"a new local number", [](OSL& osl) { osl.setInteger(9, QStringLiteral("b")); }, 43, 9},
        {"cleared locals", [](OSL& osl) { osl.clearLocalVariables(); }, 43, 0},
    };
    Bytecode code;
    code.variable(QStringLiteral("harvest")).words({Assign}).variable(QStringLiteral("harvest")).words({Plus, L(1)});
    code.local('b').words({Assign, L(5), kFirstCallWord}).name(QStringLiteral("Change"));
    // After the change the variable is read under another spelling, since names ignore case. Left
    // alone it goes from 42 to 43; replaced by 100 it becomes 101; removed it reads as 0 and
    // becomes 1.
    code.variable(QStringLiteral("harvest")).words({Assign}).variable(QStringLiteral("HARVEST")).words({Plus, L(1)});
    // c shows which b was found: the 5 stored before the call, the 9 put in its place, or 0 once
    // the locals were cleared.
    code.local('c').words({Assign}).local('b').words({R});
    for (const auto& c : cases) {
        setGlobal(QStringLiteral("harvest"), OSLValue::valueWithInteger(41));
        // The shared pointer keeps the old object alive after the store has let go of it, so that
        // it can be examined below.
        const OSLValuePtr before = osl.objectForKeyedSubscript(QStringLiteral("harvest"));
        g_change = c.change;
        run(code.build());
        EXPECT_EQ(global(QStringLiteral("harvest")).integerValue(), c.harvest) << c.what;
        EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("c"))->integerValue(), c.c) << c.what;
        // A result other than 43 marks the cases that replaced or removed harvest. The old object
        // must still hold the 42 of the first statement; another value would mean that a later
        // store had reached an object no longer in the store.
        if (c.harvest != 43) {
            EXPECT_EQ(before->integerValue(), 42) << c.what << ": the replaced object stays as it was left";
        }
    }
    g_change = nullptr;
}

TEST_F(ExpressionTest, MoodChangesAreDamped)
{
    FakeClan& ours = *world.clans.at(1);
    // From 70, adding 10 gives 73, so 3 of the 10 points arrive. Subtracting 100 from there takes
    // effect in full: 73 - 100 = -27.
    ours.mood = 70;
    setGlobal(QStringLiteral("ourClan"), OSLValue::valueWithClan(&ours));
    Bytecode code;
    code.words({kOurClanWord, kAttributeWord}).name(QStringLiteral("mood")).words({AddAssign, L(10), R});
    run(code.build());
    EXPECT_DOUBLE_EQ(ours.mood, 73);
    Bytecode down;
    down.words({kOurClanWord, kAttributeWord}).name(QStringLiteral("mood")).words({SubtractAssign, L(100), R});
    run(down.build());
    EXPECT_DOUBLE_EQ(ours.mood, -27) << "a change toward zero is not damped";
}

TEST_F(ExpressionTest, ComparisonsNeedNumbers)
{
    setGlobal(QStringLiteral("word"), OSLValue::valueWithString(QStringLiteral("x")));
    Bytecode code;
    code.local('a').words({Assign}).variable(QStringLiteral("word")).words({Greater, L(1), R});
    run(code.build());
    // The log line is the telling check, as isStillRunning is also false after a script that ended
    // normally.
    EXPECT_TRUE(log.contains(QStringLiteral("left of > number, not x")));
    EXPECT_FALSE(osl.isStillRunning());
}

TEST_F(ExpressionTest, AnOperatorWithoutMeaningGivesItsRightOperand)
{
    // 0x0870 lies one class above Dice and has no operation. The script goes on after the log
    // entry, which gives the word in hex, and a receives 4.
    EXPECT_EQ(evaluate({L(3), 0x0870, L(4)}).integerValue(), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("Treated 870 as math")));
}

TEST_F(ExpressionTest, AnOperandThatCannotStandAloneEndsTheExpression)
{
    // "R" cannot be a right operand: the operator gives the truth of its left and stops there.
    run({L(5), Plus, R});
    // Nothing is assigned, so the result is read from osl.value(): the left operand 5 is true,
    // which gives 1 and not 5.
    EXPECT_EQ(osl.value().integerValue(), 1);
    EXPECT_FALSE(osl.isStillRunning());
}

TEST_F(ExpressionTest, AndEvaluatesBothOperands)
{
    // Returning 0 makes the left operand false, the case in which a short-circuiting And would
    // skip the right one and leave the count at 1.
    ScopedBuiltin mark(QStringLiteral("function_Mark"), [](OSL& osl, ScriptCall&) {
        ++g_marks;
        osl.returnInteger(0);
    });
    g_marks = 0;
    QList<quint16> call{kFirstCallWord};
    call << Bytecode::Packed(QStringLiteral("Mark"));
    // The copy is needed because << appends to its left side: without it, call would already have
    // grown when it is added as the right operand.
    EXPECT_EQ(evaluate(QList<quint16>(call) << And << call).integerValue(), 0);
    EXPECT_EQ(g_marks, 2);
}

TEST_F(ExpressionTest, MinMaxCountRoundTruncate)
{
    world.addClan(4, QStringLiteral("Corlings"), QStringLiteral("Corling folk"));
    world.addClan(5, QStringLiteral("Amberfolk"), QStringLiteral("Amber folk"));
    setGlobal(QStringLiteral("four"), OSLValue::valueWithClan(world.clanWithIndex(4)));
    OSLValue both = OSLValue::valueWithClan(world.clanWithIndex(4));
    both.addValue(OSLValue::valueWithClan(world.clanWithIndex(5)));
    setGlobal(QStringLiteral("both"), both);

    // 0x060E is Max and 0x060D is Min. Their arguments follow the function word directly, with no
    // separator between them.
    EXPECT_EQ(evaluate({0x060E, L(2), L(5)}).integerValue(), 5);
    EXPECT_EQ(evaluate({0x060E, L(5), L(2)}).integerValue(), 5);
    EXPECT_EQ(evaluate({0x060D, L(4), L(9)}).integerValue(), 4);
    // A clan compares by its index, so Min sees 4 against clan 4. The type tells which of the
    // equal values came back: a number would be the first, a clan is the second.
    QList<quint16> tie{0x060D, L(4), kNamedVariableWord};
    tie << Bytecode::Packed(QStringLiteral("four"));
    EXPECT_EQ(evaluate(tie).type(), OSLValue::kClan) << "on a tie the second stays";
    EXPECT_EQ(evaluate({0x060D, Open, L(4), Close, L(1), Times, L(2)}).integerValue(), 2)
        << "a parenthesis may close the first argument only";
    // The second argument is 1 * 9 and the parenthesis ends the list, so Max gives 9 and Plus then
    // makes it 10.
    EXPECT_EQ(evaluate({0x060E, Open, L(4), L(1), Times, L(9), Close, Plus, L(1)}).integerValue(), 10)
        << "or enclose the whole list";

    QList<quint16> count{0x060C, kNamedVariableWord};
    count << Bytecode::Packed(QStringLiteral("both"));
    EXPECT_EQ(evaluate(count).integerValue(), 2);
    // The last word is the fraction in 65536ths: 0x8000 is one half and 0xC000 three quarters.
    // Round gets 2.5 and 3.5, which go to 2 and 4, and Truncate (0x0610) turns 3.75 into 3.
    EXPECT_EQ(evaluate({0x060F, kNumberWord, 2, 0, 0x8000}).integerValue(), 2) << "halves round to even";
    EXPECT_EQ(evaluate({0x060F, kNumberWord, 3, 0, 0x8000}).integerValue(), 4);
    EXPECT_EQ(evaluate({0x0610, kNumberWord, 3, 0, 0xC000}).integerValue(), 3);
}

TEST_F(ExpressionTest, AMissingCloseParenthesisIsLoggedAndTheWordStays)
{
    // Max( 1 2 R: the argument list opened with "(" is never closed.
    run({0x4001, Assign, 0x060E, Open, L(1), L(2), R});
    // The entry does not stop the evaluation: Max still gives 2, and the R found where the
    // parenthesis was expected is left to end the script.
    EXPECT_TRUE(log.contains(QStringLiteral("Close Parenthesis not in getParameterEnd, but isParen was set")));
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("a"))->integerValue(), 2);
}

TEST_F(ExpressionTest, DiceRollOrTakeTheForcedValue)
{
    // A forced value is the total of the throw, not of one die, and is held between the count and
    // six times the count: for 3 dice 1 becomes 3 and 20 becomes 18, for 4 dice 1 becomes 4.
    const struct {
        int forced;
        int count;
        int expected;
    } cases[] = {{1, 3, 3}, {10, 3, 10}, {20, 3, 18}, {5, 1, 5}, {1, 4, 4}};
    for (const auto& c : cases) {
        game.forcedDice = {c.forced};
        EXPECT_EQ(evaluate({L(c.count), words::Dice, L(6)}).integerValue(), c.expected) << c.forced;
    }
    // The last forced value has been used up, so forcedDieRoll answers 0 and the dice are left to
    // chance.
    for (int i = 0; i < 50; ++i) {
        const int roll = evaluate({L(3), words::Dice, L(6)}).integerValue();
        EXPECT_GE(roll, 3);
        EXPECT_LE(roll, 18);
    }
}

// --- Skill tests -----------------------------------------------------------------------------

namespace {

// "test <skill> [testee] vs <opposition> <level> [Bonus n] [Bump x]..."
QList<quint16> SkillTest(const QString& skill, QList<quint16> testee, int level, QList<quint16> extras = {})
{
    // The testee may be a number, a variable or nothing. With nothing, the versus word comes
    // straight after the skill name and the interpreter looks for someone itself.
    QList<quint16> words{kTestSkillWord};
    words << Bytecode::Packed(skill) << testee << kVersusWord << kTestOppositionWord
          << Bytecode::Packed(QStringLiteral("the raiders")) << L(level) << extras;
    return words;
}

}  // namespace

TEST_F(ExpressionTest, BumpsRaiseTheOpposition)
{
    // Two bumps from Easy reach Hard by way of Standard, so Combat is no step on that path, though
    // one bump from Combat gives Hard too. Heroic is the top and stays as it is.
    const struct {
        int level;
        int bumps;
        int expected;
    } cases[] = {{vs_Easy, 1, vs_Standard}, {vs_Easy, 2, vs_Hard},     {vs_Combat, 1, vs_Hard},
                 {vs_Hard, 2, vs_Heroic},   {vs_Heroic, 1, vs_Heroic}, {vs_Standard, 0, vs_Standard}};
    for (const auto& c : cases) {
        QList<quint16> bumps;
        for (int i = 0; i < c.bumps; ++i) bumps << Bump << 0x0601;
        bumps << Bump << 0x0600;  // a false bump counts nothing
        // The cases share game, so without this the second one would find two records.
        game.tests.clear();
        run(QList<quint16>() << SkillTest(QStringLiteral("Combat"), {L(4)}, c.level, bumps) << R);
        ASSERT_EQ(game.tests.size(), 1);
        EXPECT_EQ(game.tests[0].level, c.expected) << c.level << " with " << c.bumps;
    }
}

TEST_F(ExpressionTest, ATestWithANumericTesteeRunsAndLeavesItsDegree)
{
    game.testWins = true;
    game.testDegree = 3;
    // The parentheses make the whole test, with its Bonus, one operand of the assignment.
    run(QList<quint16>() << 0x4001 << Assign << Open << SkillTest(QStringLiteral("Combat"), {L(4)}, vs_Hard, {Bonus, L(2)}) << Close << R);
    ASSERT_EQ(game.tests.size(), 1);
    const FakeGame::Test& test = game.tests[0];
    EXPECT_EQ(test.skill, QStringLiteral("Combat"));
    EXPECT_EQ(test.rating, 4);
    EXPECT_EQ(test.opposition, QStringLiteral("the raiders"));
    EXPECT_EQ(test.level, vs_Hard);
    EXPECT_EQ(test.modifier, 2);
    EXPECT_EQ(test.testee, 0);
    EXPECT_EQ(test.options, 0);
    EXPECT_EQ(test.scene, QStringLiteral("scene_Test"));
    // a receives the win as 1, while the degree that the game wrote through its pointer is left in
    // the local "q".
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("a"))->integerValue(), 1);
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("q"))->integerValue(), 3);
    EXPECT_EQ(osl.testModifier(), 0) << "the modifier is used once";
}

TEST_F(ExpressionTest, ATestWithoutTesteeAsksTheCouncil)
{
    world.addPerson(1, 2, QStringLiteral("Hedda"), 'F');
    game.ringBest = {2, 5};
    run(QList<quint16>() << SkillTest(QStringLiteral("Leadership"), {}, vs_Standard) << R);
    ASSERT_EQ(game.tests.size(), 1);
    EXPECT_EQ(game.tests[0].rating, 5);
    EXPECT_EQ(game.tests[0].testee, 2);
    EXPECT_EQ(game.bestSkillAsked, QStringList({QStringLiteral("5/1")}));
    EXPECT_EQ(global(QStringLiteral("testee")).type(), OSLValue::kPerson);

    // An empty ring: the clan's leaders, tested at 1.
    game.tests.clear();
    game.bestSkillAsked.clear();
    // -1 stands for nobody, so group 1 has no one to offer and the interpreter asks again with
    // group 0. It gets person 2 with a rating of 4, yet the rating tested is 1.
    game.ringBest = {-1, 0};
    game.leaderBest = {2, 4};
    run(QList<quint16>() << SkillTest(QStringLiteral("Magic"), {}, vs_Standard) << R);
    EXPECT_EQ(game.bestSkillAsked, QStringList({QStringLiteral("7/1"), QStringLiteral("7/0")}));
    EXPECT_EQ(game.tests[0].rating, 1);
}

TEST_F(ExpressionTest, ATestOfANamedPersonUsesTheirSkill)
{
    world.addPerson(1, 6, QStringLiteral("Osric"), 'M');
    setGlobal(QStringLiteral("osric"), OSLValue::valueWithPerson(world.playerClanPersonWithIndex(6), 6));
    // The key is skill and person index. An unset pair would answer 3, so a 5 shows that exactly
    // this one was asked for.
    game.personSkills[QStringLiteral("Combat 6")] = 5;
    QList<quint16> testee{kNamedVariableWord};
    testee << Bytecode::Packed(QStringLiteral("osric"));
    run(QList<quint16>() << SkillTest(QStringLiteral("Combat"), testee, vs_Easy) << R);
    ASSERT_EQ(game.tests.size(), 1);
    EXPECT_EQ(game.tests[0].rating, 5);
    EXPECT_EQ(game.tests[0].testee, 6);
    EXPECT_EQ(game.tests[0].options, 1) << "the testee was chosen";
}

TEST_F(ExpressionTest, NextTestBonusesCountDown)
{
    // While bonusNextTests is above 0 a test gains 1 and takes one off the count; sceneBonus is
    // added each time. Hence 10 + 1, 10 + 1, then 10, with the count stopping at 0.
    setGlobal(QStringLiteral("bonusNextTests"), OSLValue::valueWithInteger(2));
    setGlobal(QStringLiteral("sceneBonus"), OSLValue::valueWithInteger(10));
    for (int i = 0; i < 3; ++i) run(QList<quint16>() << SkillTest(QStringLiteral("Combat"), {L(3)}, vs_Easy) << R);
    ASSERT_EQ(game.tests.size(), 3);
    EXPECT_EQ(game.tests[0].modifier, 11);
    EXPECT_EQ(game.tests[1].modifier, 11);
    EXPECT_EQ(game.tests[2].modifier, 10);
    EXPECT_EQ(global(QStringLiteral("bonusNextTests")).integerValue(), 0);
}

TEST_F(ExpressionTest, BestSkillTakesTheSkillFromTheVariable)
{
    setGlobal(QStringLiteral("testedSkill"), OSLValue::valueWithString(QStringLiteral("Lore")));
    // "bestskill" stands for the skill named in testedSkill. Its case does not matter, as the
    // second spelling below shows.
    run(QList<quint16>() << SkillTest(QStringLiteral("bestskill"), {L(2)}, vs_Easy) << R);
    ASSERT_EQ(game.tests.size(), 1);
    EXPECT_EQ(game.tests[0].skill, QStringLiteral("Lore"));

    setGlobal(QStringLiteral("testedSkill"), OSLValue::valueWithInteger(3));
    run(QList<quint16>() << SkillTest(QStringLiteral("BestSkill"), {L(2)}, vs_Easy) << R);
    EXPECT_TRUE(log.contains(QStringLiteral("testedSkill is set to a string")));
    EXPECT_EQ(game.tests.size(), 1);
}

TEST_F(ExpressionTest, SuspiciousSkillsAreLoggedAndAnUnknownOneStopsTheScene)
{
    // Ratings of 9 and 0 are logged, but both tests still run; they are the two counted at the
    // end.
    run(QList<quint16>() << SkillTest(QStringLiteral("Combat"), {L(9)}, vs_Easy) << R);
    EXPECT_TRUE(log.contains(QStringLiteral("testedSkill: 9 suspicious")));
    run(QList<quint16>() << SkillTest(QStringLiteral("Combat"), {L(0)}, vs_Easy) << R);
    EXPECT_TRUE(log.contains(QStringLiteral("testedSkill: Combat(0)")));
    // No leader is best at a skill the game lacks: the scene stops, saying which.
    run(QList<quint16>() << SkillTest(QStringLiteral("Whittling"), {}, vs_Easy) << R);
    EXPECT_TRUE(log.contains(QStringLiteral("the test names no skill \"Whittling\""))) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(game.tests.size(), 2);
}

// --- Suspension inside an expression ---------------------------------------------------------

TEST_F(ExpressionTest, AnAssignmentWaitsForThePromptThatIsItsOperand)
{
    ScopedBuiltin ask(QStringLiteral("function_Ask"),
                      [](OSL& osl, ScriptCall& call) { osl.choose(call.resumePosition, kChooseNumber); });
    Bytecode code;
    code.variable(QStringLiteral("answer")).words({Assign, kFirstCallWord}).name(QStringLiteral("Ask"));
    code.words({Plus, L(1), R});
    FakeScene& s = run(code.build());
    ASSERT_TRUE(osl.isStillRunning());
    EXPECT_EQ(s.whatChoice, kChooseNumber);
    EXPECT_EQ(global(QStringLiteral("answer")).integerValue(), 0);

    // The answer takes the place of the call's result. On restart Plus 1 is applied and then the
    // store happens: 41 + 1 = 42.
    osl.value().assignInteger(41);  // the player's answer
    osl.restart();
    EXPECT_FALSE(osl.isStillRunning());
    EXPECT_EQ(global(QStringLiteral("answer")).integerValue(), 42) << "the rest of the expression ran too";
}

TEST_F(ExpressionTest, PendingTextRepeatsTheWholeAssignment)
{
    ScopedBuiltin ask(QStringLiteral("function_AskAfterText"), [](OSL& osl, ScriptCall& call) {
        // True means that the scene's result text has to be shown first. The handler returns
        // without asking, and the call is made again after the text.
        if (osl.checkForPendingTextFromPos(call.resumePosition)) return;
        osl.choose(call.resumePosition, kChooseNumber);
    });
    Bytecode code;
    // This statement fills words 0 to 2, so going back to the assignment (3) can be told from
    // starting the script over (0).
    code.words({0x4002, Assign, L(1)});
    code.variable(QStringLiteral("answer")).words({Assign, kFirstCallWord}).name(QStringLiteral("AskAfterText")).words({R});
    const QList<quint16> words = code.build();
    // The scene is made by hand because run would start it before its result text could be set.
    scene = std::make_unique<FakeScene>(QStringLiteral("scene_Text"), words);
    scene->setResultText(QStringLiteral("First this."));
    osl.newScriptResettingLocals(true);
    osl.runBytecodesPosScene(words, 0, scene.get());
    ASSERT_TRUE(osl.isStillRunning());
    EXPECT_EQ(osl.runStackSlot(0), 3u) << "back to the assignment's variable";
    EXPECT_EQ(scene->messages, QList<int>({kShowTextOnly}));

    // Left in place, the text would count as pending again and the prompt would not be reached.
    scene->setResultText(QString());
    scene->setResult(0);  // as the running scene does before it resumes
    osl.restart();
    EXPECT_TRUE(osl.isStillRunning()) << "now the prompt asks";
    EXPECT_EQ(scene->whatChoice, kChooseNumber);
    osl.value().assignInteger(7);
    osl.restart();
    EXPECT_EQ(global(QStringLiteral("answer")).integerValue(), 7);
}
