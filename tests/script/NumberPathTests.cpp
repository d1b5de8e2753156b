// The interpreter's number path: random runs of numbers, variables, operators and parentheses
// (with words the path leaves to the run loop mixed in) leave the same store, register, token
// count and errors with the path as without it.
#include "InterpreterTestSupport.h"
#include "utilities/Log.h"
#include "script/ScriptLimits.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

using namespace words;

// The trace is off for the number path to run; errors are still remembered.
class NumberPathTest : public ::testing::Test {
protected:
    NumberPathTest() : m_logged(Log::logToFile(false)) {}
    ~NumberPathTest() override
    {
        Log::logToFile(m_logged);
        OSL::setNumberPathForTesting(OSL::NumberPath::Normal);
        OSL::setRunBudgetForTesting(0);
    }

    // Variables of every kind the words below name: whole and fractional numbers (one with
    // a fraction of the other sign), one near the limit, a text, a constant and locals.
    static void prepare(OSL& osl)
    {
        const auto set = [&osl](const char* name, const OSLValue& v) { osl.setObject(OSLValue::shared(v), QString::fromLatin1(name)); };
        set("alpha", OSLValue::valueWithInteger(3));
        set("beta", OSLValue::valueWithDouble(2.5));
        set("gamma", OSLValue::valueWithIntegerFraction(-2, 32768));
        set("big", OSLValue::valueWithInteger(2147483000));
        set("text", OSLValue::valueWithString(QStringLiteral("words")));
        OSLValue constant = OSLValue::valueWithInteger(7);
        constant.makeImmutable();
        set("constant", constant);
        set("a", OSLValue::valueWithInteger(1));
        set("b", OSLValue::valueWithDouble(-1.5));
        set("c", OSLValue());
    }

    static QString describe(const OSLValue& v)
    {
        return QStringLiteral("%1:%2:%3:%4%5").arg(v.type()).arg(v.integer()).arg(v.fraction()).arg(v.string(), v.isImmutable() ? QStringLiteral("!") : QString());
    }

    // Runs the words `times` times on one interpreter and answers all it leaves behind.
    QStringList outcome(const QList<quint16>& words, OSL::NumberPath path, int times = 1)
    {
        OSL::setNumberPathForTesting(path);
        OSL osl;
        osl.newScriptResettingLocals(true);
        prepare(osl);
        QStringList out;
        for (int i = 0; i < times; ++i) {
            Log::resetError();
            osl.runBytecodesPosWhy(words, 0, QStringLiteral("numbers"));
            out << QStringLiteral("value %1 tokens %2 depth %3 error %4")
                       .arg(describe(osl.value()))
                       .arg(osl.tokensExecutedInRun())
                       .arg(osl.runDepth())
                       .arg(Log::firstErrorMessage());
        }
        for (const QString& name : osl.allVariableNames()) out << name + QLatin1Char('=') + describe(*osl.objectForKeyedSubscript(name));
        for (const char* local : {"a", "b", "c", "d", "n", "s"}) out << QString::fromLatin1(local) + QLatin1Char('=') + describe(*osl.objectForKeyedSubscript(QString::fromLatin1(local)));
        return out;
    }

private:
    bool m_logged;
};

// A random word with its operands, mostly ones the number path takes.
QList<quint16> RandomToken(std::mt19937& random)
{
    static const quint16 operators[] = {0x0810, 0x0811, 0x0830, 0x0831, 0x0832, 0x0833, 0x0834, 0x0835,
                                        0x0840, 0x0841, 0x0850, 0x0851, kAssignWord, 0x0802, 0x0803, 0x0840,
                                        0x0850, kAssignWord, 0x0836, 0x0870};
    static const char* const names[] = {"alpha", "BETA", "gamma", "big", "text", "constant", "missing", "true"};
    static const int literals[] = {0, 1, 2, 3, -1, -3, 5, 2047, -2048};
    static const int32_t integers[] = {0, 1, -1, 7, 100000, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    static const quint16 fractions[] = {0, 32768, 1, 65535};
    switch (random() % 17) {
    case 0: case 1: case 2:
        return {LiteralWord(literals[random() % std::size(literals)])};
    case 3: {
        const auto integer = quint32(integers[random() % std::size(integers)]);
        return {kNumberWord, quint16(integer & 0xFFFF), quint16(integer >> 16), fractions[random() % std::size(fractions)]};
    }
    case 4:
        return {quint16(random() % 2 ? 0x0601 : 0x0600)};
    case 5: case 6:
        return {quint16(kFirstLocalWord + random() % 4)};
    case 7: case 8: {
        QList<quint16> words{kNamedVariableWord};
        words << Bytecode::Packed(QString::fromLatin1(names[random() % std::size(names)]));
        if (random() % 12 == 0) words << kAttributeWord << Bytecode::Packed(QStringLiteral("name"));
        return words;
    }
    case 9: case 10: case 11: case 12:
        return {operators[random() % std::size(operators)]};
    case 13:
        return {kOpenParenWord};
    case 14:
        return {kCloseParenWord};
    case 15: {
        // A branch anywhere into the first words, to itself, or on.
        const auto target = [&random]() { return quint16(random() % 5 == 0 ? kNoTarget : random() % 24); };
        return {kBranchWord, target(), target()};
    }
    default:
        return {quint16(random() % 4 == 0 ? kNegateWord : kOpenParenWord)};
    }
}

}  // namespace

TEST_F(NumberPathTest, RandomRunsLeaveWhatTheRunLoopLeaves)
{
    std::mt19937 random(20240917);
    OSL::setRunBudgetForTesting(300);  // branches back may loop
    const quint64 takenBefore = OSL::numberPathTokensForTesting();
    for (int round = 0; round < 4000; ++round) {
        QList<quint16> words;
        const int count = 1 + int(random() % 14);
        for (int i = 0; i < count; ++i) words << RandomToken(random);
        if (random() % 10 != 0) words << R;  // otherwise the run reads past the end
        const QStringList without = outcome(words, OSL::NumberPath::Off);
        EXPECT_EQ(outcome(words, OSL::NumberPath::Eager), without) << testing::PrintToString(words);
    }
    EXPECT_GT(OSL::numberPathTokensForTesting() - takenBefore, 4000u) << "the number path took part";
}

TEST_F(NumberPathTest, EveryOperatorOnEveryKindOfNumberGivesWhatTheRunLoopGives)
{
    // Zero, whole numbers, fractions of either sign beside their integer part, the limits.
    const auto number = [](int32_t integer, quint16 fraction) {
        return QList<quint16>{kNumberWord, quint16(quint32(integer) & 0xFFFF), quint16(quint32(integer) >> 16), fraction};
    };
    const QList<QList<quint16>> operands = {
        {LiteralWord(0)}, {LiteralWord(3)}, {LiteralWord(-2)}, number(-2, 32768), number(-1, 32768), number(2, 32768),
        number(std::numeric_limits<int32_t>::max(), 0), number(std::numeric_limits<int32_t>::min(), 0),
        number(std::numeric_limits<int32_t>::max(), 65535), number(46341, 0),
    };
    const quint16 operators[] = {0x0810, 0x0811, 0x0830, 0x0831, 0x0832, 0x0833, 0x0834, 0x0835, 0x0840, 0x0841, 0x0850, 0x0851};
    for (const QList<quint16>& left : operands) {
        for (const QList<quint16>& right : operands) {
            for (quint16 op : operators) {
                QList<quint16> words{kFirstLocalWord, kAssignWord};
                words << left << op << right << R;
                EXPECT_EQ(outcome(words, OSL::NumberPath::Eager), outcome(words, OSL::NumberPath::Off)) << testing::PrintToString(words);
            }
            for (quint16 op : {quint16(0x0803), quint16(0x0802)}) {
                QList<quint16> words{kFirstLocalWord, kAssignWord};
                words << left << kFirstLocalWord << op << right << R;
                EXPECT_EQ(outcome(words, OSL::NumberPath::Eager), outcome(words, OSL::NumberPath::Off)) << testing::PrintToString(words);
            }
        }
    }
}

// The same with the right operand read from a variable, or left on the stack by a parenthesis,
// and each assignment with a variable's value: the forms the path keeps for runs whose
// variables all hold plain numbers, which it runs without a check per step.
TEST_F(NumberPathTest, EveryOperatorFromAVariableOrTheStackGivesWhatTheRunLoopGives)
{
    const auto number = [](int32_t integer, quint16 fraction) {
        return QList<quint16>{kNumberWord, quint16(quint32(integer) & 0xFFFF), quint16(quint32(integer) >> 16), fraction};
    };
    const QList<QList<quint16>> operands = {
        {LiteralWord(0)}, {LiteralWord(3)}, number(-2, 32768), number(2, 32768),
        number(std::numeric_limits<int32_t>::max(), 65535), number(std::numeric_limits<int32_t>::min(), 0),
    };
    const quint16 operators[] = {0x0810, 0x0811, 0x0830, 0x0831, 0x0832, 0x0833, 0x0834, 0x0835, 0x0840, 0x0841, 0x0850, 0x0851};
    const quint16 a = kFirstLocalWord;
    const quint16 b = kFirstLocalWord + 1;
    const quint64 takenBefore = OSL::numberPathTokensForTesting();
    for (const QList<quint16>& left : operands) {
        for (const QList<quint16>& right : operands) {
            QList<quint16> setB{b, kAssignWord};
            setB << right;
            for (quint16 op : operators) {
                QList<quint16> fromVariable = setB;  // b = right; a = left op b
                fromVariable << a << kAssignWord << left << op << b << R;
                QList<quint16> fromStack{a, kAssignWord};  // a = left op (right - 0)
                fromStack << left << op << kOpenParenWord << right << 0x0841 << LiteralWord(0) << kCloseParenWord << R;
                for (const QList<quint16>& words : {fromVariable, fromStack})
                    EXPECT_EQ(outcome(words, OSL::NumberPath::Eager), outcome(words, OSL::NumberPath::Off)) << testing::PrintToString(words);
            }
            for (quint16 op : {kAssignWord, quint16(0x0803), quint16(0x0802)}) {
                QList<quint16> words = setB;  // b = right; a = left; a op b
                words << a << kAssignWord << left << a << op << b << R;
                EXPECT_EQ(outcome(words, OSL::NumberPath::Eager), outcome(words, OSL::NumberPath::Off)) << testing::PrintToString(words);
            }
        }
    }
    EXPECT_GT(OSL::numberPathTokensForTesting() - takenBefore, 1000u) << "the number path took part";
}

TEST_F(NumberPathTest, ALoopTakesThePathFromItsSecondRoundAndEndsAsWithout)
{
    // n = 0, s = 0; loop: n += 1; s = s + n * 3 - (n / 2); total = total + s - n; if n < 40
    Bytecode code;
    code.local('n').words({kAssignWord, LiteralWord(0)}).local('s').words({kAssignWord, LiteralWord(0)});
    code.variable(QStringLiteral("total")).words({kAssignWord, LiteralWord(0)});
    const quint32 loop = code.here();
    code.local('n').words({0x0803, LiteralWord(1)});
    code.local('s').words({kAssignWord}).local('s').words({0x0840}).local('n').words({0x0850, LiteralWord(3), 0x0841, kOpenParenWord});
    code.local('n').words({0x0851, LiteralWord(2), kCloseParenWord});
    code.variable(QStringLiteral("total")).words({kAssignWord}).variable(QStringLiteral("total")).words({0x0840}).local('s').words({0x0841}).local('n');
    code.local('n').words({0x0833, LiteralWord(40), kBranchWord, quint16(loop), kNoTarget, R});
    const QList<quint16> words = code.build();
    const quint64 takenBefore = OSL::numberPathTokensForTesting();
    const QStringList with = outcome(words, OSL::NumberPath::Normal, 2);
    EXPECT_GT(OSL::numberPathTokensForTesting() - takenBefore, 500u);
    EXPECT_EQ(with, outcome(words, OSL::NumberPath::Off, 2));
    EXPECT_TRUE(with.contains(QStringLiteral("n=0:40:0:")));
}

// A loop that the number path goes round in place, into a global of each kind: a whole number,
// a fraction, a text (the first round hands over to the run loop), a constant (the store is
// refused); run out of tokens in any of its rounds, it ends at the same token with the same
// store as without the path.
TEST_F(NumberPathTest, ALoopGoneRoundInPlaceEndsAsWithoutInEveryRoundAndForEveryKindOfValue)
{
    for (const char* global : {"alpha", "beta", "text", "constant"}) {
        SCOPED_TRACE(global);
        // n = 0, s = 0.5; loop: n += 1; s = s + n / 4; global = global - s + n; if n < 12
        Bytecode code;
        code.local('n').words({kAssignWord, LiteralWord(0)}).local('s').words({kAssignWord, LiteralWord(1), 0x0851, LiteralWord(2)});
        const quint32 loop = code.here();
        code.local('n').words({0x0803, LiteralWord(1)});
        code.local('s').words({kAssignWord}).local('s').words({0x0840}).local('n').words({0x0851, LiteralWord(4)});
        const QString name = QString::fromLatin1(global);
        code.variable(name).words({kAssignWord}).variable(name).words({0x0841}).local('s').words({0x0840}).local('n');
        code.local('n').words({0x0833, LiteralWord(12), kBranchWord, quint16(loop), kNoTarget, R});
        const QList<quint16> words = code.build();
        const QStringList without = outcome(words, OSL::NumberPath::Off, 2);
        EXPECT_EQ(outcome(words, OSL::NumberPath::Normal, 2), without);
        EXPECT_EQ(outcome(words, OSL::NumberPath::Eager, 2), without);
        for (quint32 budget = 1; budget < 300; budget += 7) {
            OSL::setRunBudgetForTesting(budget);
            EXPECT_EQ(outcome(words, OSL::NumberPath::Normal, 2), outcome(words, OSL::NumberPath::Off, 2)) << budget;
        }
        OSL::setRunBudgetForTesting(0);
    }
}

TEST_F(NumberPathTest, TheBudgetAndTheNestingLimitEndTheSceneAtTheSameToken)
{
    // A line of additions in parentheses, run out of tokens at every point of it.
    QList<quint16> sum{kFirstLocalWord, kAssignWord};
    for (int i = 0; i < 20; ++i) sum << kOpenParenWord << LiteralWord(i) << 0x0840;
    sum << LiteralWord(1);
    for (int i = 0; i < 20; ++i) sum << kCloseParenWord;
    sum << kFirstLocalWord << 0x0803 << LiteralWord(1) << R;
    for (quint32 budget = 1; budget < 50; ++budget) {
        OSL::setRunBudgetForTesting(budget);
        EXPECT_EQ(outcome(sum, OSL::NumberPath::Eager), outcome(sum, OSL::NumberPath::Off)) << budget;
    }
    OSL::setRunBudgetForTesting(0);

    // Parentheses inside parentheses, up to the nesting limit and one past it.
    for (int depth : {kMaxEvaluationNesting - 1, kMaxEvaluationNesting}) {
        QList<quint16> deep{kFirstLocalWord, kAssignWord};
        for (int i = 0; i < depth; ++i) deep << kOpenParenWord;
        deep << LiteralWord(1);
        for (int i = 0; i < depth; ++i) deep << kCloseParenWord;
        deep << R;
        const QStringList without = outcome(deep, OSL::NumberPath::Off);
        EXPECT_EQ(without.front().contains(QStringLiteral("nested more than")), depth == kMaxEvaluationNesting)
            << depth << without.front().toStdString();
        EXPECT_EQ(outcome(deep, OSL::NumberPath::Eager), without) << depth;
    }
}
