// Built-in call dispatch: the selector each call form sends, the named prompts, unknown names,
// scenes run as functions and "MissionReturnsAs".
#include "InterpreterTestSupport.h"
#include "script/ScriptFunctionRegistry.h"
#include "script/ScriptTypes.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace words;

quint16 DL(int value) { return LiteralWord(value); }

// Every call the stand-in built-ins received.
QList<ScriptCall> g_calls;

// Keeps a copy, since the call belongs to the interpreter. The result is the number of arguments
// times 100, so a test can tell that this function ran and what it got: three arguments give 300.
void Record(OSL& osl, ScriptCall& call)
{
    g_calls << call;
    osl.returnInteger(call.count() * 100);
}

// Asks for a clan and sets no result, which leaves the scene suspended at the call's resume
// position.
void RecordAndAsk(OSL& osl, ScriptCall& call)
{
    g_calls << call;
    osl.choose(call.resumePosition, kChooseClan);
}

class DispatchTest : public ::testing::Test {
protected:
    // The list is global, as plain function pointers have no fixture to write to, so calls from an
    // earlier test must be cleared.
    DispatchTest() { g_calls.clear(); }
    // The stand-ins go, and the built-ins they stood in for come back.
    ~DispatchTest() override
    {
        for (auto it = m_replaced.crbegin(); it != m_replaced.crend(); ++it)
            ScriptFunctionRegistry::shared().replace(it->first, it->second);
    }
    // The registry is shared by the whole program. replace() hands back the function it displaces,
    // and that is kept for the destructor; it may be null when the selector had none.
    void stand(const QString& selector, ScriptFunction function = &Record)
    {
        m_replaced.emplace_back(selector, ScriptFunctionRegistry::shared().replace(selector, function));
    }
    // A call word with a name and argument words, then R.
    FakeScene& call(quint16 word, const QString& name, const QList<quint16>& arguments)
    {
        QList<quint16> words{word};
        words << Bytecode::Packed(name) << arguments << R;
        return run(words);
    }
    FakeScene& run(const QList<quint16>& words)
    {
        // Assigning the new scene destroys the former one, so a reference returned by an earlier
        // run() or call() must not be used after the next.
        scene = std::make_unique<FakeScene>(QStringLiteral("scene_Test"), words);
        scene->runWithOSL(osl);
        return *scene;
    }
    QList<int> integers(const ScriptCall& c)
    {
        QList<int> out;
        for (const OSLValue& v : c.arguments) out << v.integerValue();
        return out;
    }

    FakeWorld world;
    FakeGame game;
    OSL osl;
    LogCapture log;
    // Held by the fixture because a scene that asks a prompt is still suspended when run()
    // returns, and the OSL may refer to it.
    std::unique_ptr<FakeScene> scene;
    std::vector<std::pair<QString, ScriptFunction>> m_replaced;  // in the order stood in
};

}  // namespace

TEST_F(DispatchTest, EachCallFormSendsItsSelector)
{
    // The low byte of the word is the number of arguments. An ordinary name becomes function_Name,
    // with ":" for one argument and ":arg2:" for two; from three on it has a single ":" and the
    // arguments go as an array. Certain names have a prompt selector ending in "pos:" instead, and
    // ChooseLeader has two, chosen by the count. DoSomething shows that beginning with "Do" is not
    // enough for that.
    const struct {
        quint16 word;
        const char* name;
        QList<quint16> arguments;
        const char* selector;
        bool asArray;
    } cases[] = {
        {0x0700, "ThisScene", {}, "function_ThisScene", false},
        {0x0701, "EndGame", {DL(1)}, "function_EndGame:", false},
        {0x0702, "AccelerateTag", {DL(1), DL(2)}, "function_AccelerateTag:arg2:", false},
        {0x0703, "Three", {DL(1), DL(2), DL(3)}, "function_Three:", true},
        {0x0704, "Four", {DL(1), DL(2), DL(3), DL(4)}, "function_Four:", true},
        {0x0705, "Five", {DL(1), DL(2), DL(3), DL(4), DL(5)}, "function_Five:", true},
        {0x0701, "ChooseClan", {DL(1)}, "chooseClan:pos:", false},
        {0x0702, "ChooseDeity", {DL(1), DL(2)}, "chooseDeity:pos:", true},
        {0x0701, "DoHerdRaid", {DL(1)}, "doHerdRaid:pos:", false},
        {0x0701, "DoSpiritquest", {DL(1)}, "doSpiritquest:pos:", false},
        {0x0701, "DoSomething", {DL(1)}, "function_DoSomething:", false},
        {0x0701, "ChooseLeader", {DL(1)}, "chooseLeader:pos:", false},
        {0x0703, "ChooseLeader", {DL(1), DL(2), DL(3)}, "chooseLeader:list:skill:pos:", false},
        {0x0703, "ChooseNumber", {DL(1), DL(2), DL(3)}, "chooseNumber:min:max:pos:", false},
        {0x0704, "ChooseClans", {DL(1), DL(2), DL(3), DL(4)}, "chooseClans:list:min:max:pos:", false},
        {0x0703, "ChooseTributeFrom", {DL(1), DL(2), DL(3)}, "chooseTributeFrom:pos:", true},
    };
    for (const auto& c : cases) {
        g_calls.clear();
        stand(QString::fromLatin1(c.selector));
        // The same words call() builds, without the closing R, so their number is the position
        // just after the last operand, where a prompt would resume.
        const QList<quint16> words = [&] {
            QList<quint16> w{c.word};
            w << Bytecode::Packed(QString::fromLatin1(c.name)) << c.arguments;
            return w;
        }();
        call(c.word, QString::fromLatin1(c.name), c.arguments);
        ASSERT_EQ(g_calls.size(), 1) << c.selector;
        const ScriptCall& received = g_calls[0];
        EXPECT_EQ(received.selector, QString::fromLatin1(c.selector));
        EXPECT_EQ(received.name, QString::fromLatin1(c.name));
        EXPECT_EQ(received.asArray, c.asArray) << c.selector;
        EXPECT_EQ(received.count(), c.arguments.size()) << c.selector;
        // The arguments are 1, 2, 3 and so on, so a lost or swapped one shows up here.
        for (int i = 0; i < received.count(); ++i) EXPECT_EQ(received.integerArgument(i), i + 1) << c.selector;
        EXPECT_EQ(received.resumePosition, quint32(words.size())) << "right after the last operand";
        EXPECT_EQ(osl.value().integerValue(), int(c.arguments.size()) * 100) << "the built-in's result";
    }
}

TEST_F(DispatchTest, ArgumentsArriveAsCopies)
{
    stand(QStringLiteral("function_Spoil:"), [](OSL& osl, ScriptCall& call) { call.argument(0).assignInteger(99); });
    osl.setObject(OSLValue::shared(OSLValue::valueWithInteger(5)), QStringLiteral("kept"));
    QList<quint16> argument{kNamedVariableWord};
    argument << Bytecode::Packed(QStringLiteral("kept"));
    call(0x0701, QStringLiteral("Spoil"), argument);
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("kept"))->integerValue(), 5);
    EXPECT_EQ(osl.value().integerValue(), 5) << "a built-in that sets nothing leaves the last argument";
}

TEST_F(DispatchTest, NamedPromptsWithTheWrongCountStopTheScene)
{
    // The selectors for the right counts are stood in for, so a prompt sent on with the wrong
    // count would be recorded and found by the isEmpty check.
    stand(QStringLiteral("chooseClans:list:min:max:pos:"));
    stand(QStringLiteral("chooseLeader:list:skill:pos:"));
    stand(QStringLiteral("chooseNumber:min:max:pos:"));
    stand(QStringLiteral("chooseTributeFrom:pos:"));
    const struct {
        quint16 word;
        const char* name;
        QList<quint16> arguments;
    } cases[] = {
        {0x0703, "ChooseClans", {DL(1), DL(2), DL(3)}},
        {0x0705, "ChooseClans", {DL(1), DL(2), DL(3), DL(4), DL(5)}},
        {0x0704, "ChooseLeader", {DL(1), DL(2), DL(3), DL(4)}},
        {0x0705, "ChooseLeader", {DL(1), DL(2), DL(3), DL(4), DL(5)}},
        {0x0704, "ChooseNumber", {DL(1), DL(2), DL(3), DL(4)}},
        {0x0705, "ChooseNumber", {DL(1), DL(2), DL(3), DL(4), DL(5)}},
        {0x0704, "ChooseTributeFrom", {DL(1), DL(2), DL(3), DL(4)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " with " << c.arguments.size());
        g_calls.clear();
        // The call, then an assignment the scene never reaches.
        QList<quint16> words{c.word};
        words << Bytecode::Packed(QString::fromLatin1(c.name)) << c.arguments << 0x4002 << kAssignWord << DL(3) << R;
        // The OSL is shared by all cases, so b is set back to zero; a 3 found in it afterwards can
        // then only come from this scene.
        osl.objectForKeyedSubscript(QStringLiteral("b"))->erase();
        run(words);
        EXPECT_TRUE(g_calls.isEmpty()) << "the prompt is never asked";
        EXPECT_TRUE(log.contains(QStringLiteral("%1 with the wrong number of arguments").arg(QLatin1String(c.name))));
        EXPECT_TRUE(osl.objectForKeyedSubscript(QStringLiteral("b"))->isZero()) << "the scene stopped";
        EXPECT_FALSE(osl.isStillRunning());
    }
    // The right count reaches the prompt.
    g_calls.clear();
    call(0x0704, QStringLiteral("ChooseClans"), {DL(1), DL(2), DL(3), DL(4)});
    ASSERT_EQ(g_calls.size(), 1);
    EXPECT_EQ(integers(g_calls[0]), QList<int>({1, 2, 3, 4}));
}

TEST_F(DispatchTest, AnUnknownBuiltInIsLoggedAndGivesZero)
{
    // The scene is a = NoSuchThing(7), then b = 3. That a ends as 0 and not 7 shows the result is
    // cleared for an unknown built-in, whereas a known one that sets nothing leaves its last
    // argument.
    QList<quint16> words{0x4001, kAssignWord, 0x0701};
    words << Bytecode::Packed(QStringLiteral("NoSuchThing")) << DL(7) << 0x4002 << kAssignWord << DL(3) << R;
    run(words);
    EXPECT_TRUE(log.contains(QStringLiteral("scene_Test calls the unknown built-in function_NoSuchThing:")));
    EXPECT_TRUE(osl.objectForKeyedSubscript(QStringLiteral("a"))->isZero());
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("b"))->integerValue(), 3) << "the scene went on";

    // This name has a prompt selector but no built-in behind it. Nobody would ever answer, so the
    // scene must not stay suspended.
    call(0x0701, QStringLiteral("DoDefensiveBattle"), {DL(1)});
    EXPECT_TRUE(log.contains(QStringLiteral("the unknown built-in doDefensiveBattle:pos:")));
    EXPECT_FALSE(osl.isStillRunning());
}

TEST_F(DispatchTest, APromptLogsNoResultAndSuspends)
{
    TraceCapture trace;  // the result line is part of the trace
    stand(QStringLiteral("chooseClan:pos:"), &RecordAndAsk);
    stand(QStringLiteral("function_Answer"));
    FakeScene& s = call(0x0701, QStringLiteral("ChooseClan"), {DL(4)});
    EXPECT_TRUE(osl.isStillRunning());
    EXPECT_EQ(s.whatChoice, kChooseClan);
    EXPECT_EQ(s.messages, QList<int>({kNewChoice}));
    // The position to go on from is kept on the run stack, not in the scene.
    EXPECT_EQ(osl.runStackSlot(0), g_calls[0].resumePosition);
    // Has to be checked before the next call, which does log a result line.
    EXPECT_FALSE(log.contains(QStringLiteral("returned:")));

    call(0x0700, QStringLiteral("Answer"), {});
    EXPECT_TRUE(log.contains(QStringLiteral("   returned: 0")));
}

TEST_F(DispatchTest, DoFunctionRunsASceneWithItsArguments)
{
    // result = argument * 10 + argument2
    Bytecode function;
    function.variable(QStringLiteral("result")).words({kAssignWord}).variable(QStringLiteral("argument"));
    // The operators work from left to right: 3 * 10 + 4 gives 34, where adding first would give
    // 42.
    function.words({0x0850, DL(10), 0x0840}).variable(QStringLiteral("argument2")).words({R});
    game.addScene(QStringLiteral("code_Combine"), function.build(), 0);

    QList<quint16> words{0x4001, kAssignWord, kDoFunction2Word, Open};
    words << Bytecode::Packed(QStringLiteral("code_Combine")) << DL(3) << DL(4) << Close << R;
    run(words);
    // The arguments are ordinary variables of the OSL and keep their values after the function has
    // ended; the second call below depends on it.
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("argument"))->integerValue(), 3);
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("argument2"))->integerValue(), 4);
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("a"))->integerValue(), 34);

    // The form with one argument, with 0 in place of Open and no Close. It sets argument to 5 and
    // does not touch argument2, still 4 from the first call, so the result is 5 * 10 + 4 = 54.
    QList<quint16> one{0x4002, kAssignWord, kDoFunctionWord, 0};
    one << Bytecode::Packed(QStringLiteral("code_Combine")) << DL(5) << R;
    run(one);
    EXPECT_EQ(osl.objectForKeyedSubscript(QStringLiteral("b"))->integerValue(), 54) << "argument2 is left as it was";
}

TEST_F(DispatchTest, MissionReturnsAsNeedsAClanAndANumber)
{
    stand(QStringLiteral("function_MissionReturnsAs:clan:value:"));
    // The clan has to be in the world first, since the value for "them" is made from what
    // clanWithIndex finds.
    world.addClan(4, QStringLiteral("Corlings"), QStringLiteral("Corling folk"));
    osl.setObject(OSLValue::shared(OSLValue::valueWithClan(world.clanWithIndex(4))), QStringLiteral("them"));
    QList<quint16> words{0x0A05, Open};
    words << Bytecode::Packed(QStringLiteral("scene_Back")) << kNamedVariableWord << Bytecode::Packed(QStringLiteral("them"))
          << DL(2) << Close << R;
    run(words);
    ASSERT_EQ(g_calls.size(), 1);
    EXPECT_EQ(g_calls[0].stringArgument(0), QStringLiteral("scene_Back"));
    // A clan value read as an integer gives the clan's index.
    EXPECT_EQ(g_calls[0].argument(1).integer(), 4);
    EXPECT_EQ(g_calls[0].integerArgument(2), 2);
    EXPECT_FALSE(log.contains(QStringLiteral("returned:")));

    QList<quint16> zero{0x0A05, 0};
    zero << Bytecode::Packed(QStringLiteral("scene_Back")) << DL(0) << DL(2) << R;
    run(zero);
    EXPECT_EQ(g_calls.size(), 2) << "zero stands for no clan";

    // 3 is a plain number and not a clan, even if a clan could have that index. The call is
    // refused before the built-in is reached, so the count stays at 2.
    QList<quint16> number{0x0A05, 0};
    number << Bytecode::Packed(QStringLiteral("scene_Back")) << DL(3) << DL(2) << R;
    run(number);
    EXPECT_TRUE(log.contains(QStringLiteral("arg1 must be clan or 0 (is 3)")));
    EXPECT_EQ(g_calls.size(), 2);
}

TEST(ScriptFunctionRegistry, SelectorsAreUniqueAndExact)
{
    // A registry of its own, so the shared one is left alone and nothing has to be put back.
    ScriptFunctionRegistry registry;
    registry.add(QStringLiteral("function_A"), &Record);
    EXPECT_TRUE(registry.contains(QStringLiteral("function_A")));
    EXPECT_FALSE(registry.contains(QStringLiteral("function_a")));
    // A second registration is an assertion even with the very same function; replacing one on
    // purpose goes through replace().
    EXPECT_TRUE(AssertionText([&] { registry.add(QStringLiteral("function_A"), &Record); }).contains(QStringLiteral("registered twice")));
    // Returns the function that was there, and putting in null leaves the selector with none. The
    // fixture above relies on both when it puts the built-ins back.
    EXPECT_EQ(registry.replace(QStringLiteral("function_A"), nullptr), &Record);
    EXPECT_EQ(registry.find(QStringLiteral("function_A")), nullptr);

    ScriptCall call;
    call.selector = QStringLiteral("function_B:");
    // Arguments are indexed from 0 but counted from 1 in the message, so argument(0) of an empty
    // call is reported as argument 1 of 0.
    EXPECT_TRUE(AssertionText([&] { call.argument(0); }).startsWith(QStringLiteral("function_B: needs argument 1 of 0")));
}
