// Script values: fixed-point numbers, rounding and saturation, damped changes, list algebra,
// equality, iteration and texts.
#include "script/OSLValue.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// A number that passes the range has both its integer and its fraction set to the same limit,
// which is why these two values turn up as expected fractions as well.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// GoogleTest builds a new fixture for each test, so a test may rename clans or clear the treasures
// without the next one noticing.
class OSLValueWorldTest : public ::testing::Test {
protected:
    OSLValueWorldTest()
    {
        world.addClan(2, QStringLiteral("Brannings"), QStringLiteral("Branningses"));
        world.addClan(3, QStringLiteral("Corlings"), QStringLiteral("Corlingses"));
        world.addClan(5, QStringLiteral("Amberfolk"), QStringLiteral("Amberfolks"));
        world.addPerson(1, 4, QStringLiteral("Hedda"), 'F');
        world.addKeyed(world.lineages, 7, QStringLiteral("Stonehands"));
        world.addKeyed(world.treasures, 9, QStringLiteral("Horn of Dusk"));
        world.addKeyed(world.federations, 2, QString());
        world.addKeyed(world.federations, 3, QString());
    }
    // The clan is looked up anew on each call, so a value made after a rename is built from the
    // renamed clan. The index must be one that the constructor added.
    OSLValue clan(int index) { return OSLValue::valueWithClan(world.clanWithIndex(index)); }

    FakeWorld world;
};

}  // namespace

// --- Numbers ---------------------------------------------------------------------------------

TEST(OSLValueNumbers, DoublesSplitIntoTruncatedSaturatedParts)
{
    struct Case {
        double in;
        int32_t integer;
        int32_t fraction;
    };
    // The fraction counts 65536ths and carries the number's sign: -1.5 gives -1 and -32768, and
    // 0.25 gives 16384. What is smaller than one 65536th is cut off, values beyond the range
    // saturate both parts, and a NaN becomes zero.
    const Case cases[] = {
        {-1.5, -1, -32768},
        {2.5, 2, 32768},
        {0.25, 0, 16384},
        {-0.0000001, 0, 0},
        {1e12, kMax, kMax},
        {-1e12, kMin, kMin},
        {std::numeric_limits<double>::infinity(), kMax, kMax},
        {-std::numeric_limits<double>::infinity(), kMin, kMin},
        {std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        const OSLValue v = OSLValue::valueWithDouble(c.in);
        EXPECT_EQ(v.integer(), c.integer) << c.in;
        EXPECT_EQ(v.fraction(), c.fraction) << c.in;
        EXPECT_TRUE(v.isNumber());
    }
    EXPECT_DOUBLE_EQ(OSLValue::valueWithDouble(-1.5).doubleValue(), -1.5);
}

TEST(OSLValueNumbers, LiteralsKeepTheirUnsignedFraction)
{
    // The fraction is added to the integer whatever the sign of the integer: -2 and 32768 mean -2
    // + 0.5 = -1.5. valueWithDouble splits the same number into -1 and -32768, so one value can
    // have two pairs of parts.
    const OSLValue v = OSLValue::valueWithIntegerFraction(-2, 32768);
    EXPECT_EQ(v.integer(), -2);
    EXPECT_EQ(v.fraction(), 32768);
    EXPECT_DOUBLE_EQ(v.doubleValue(), -1.5);
}

TEST(OSLValueNumbers, RoundingIsHalfToEven)
{
    // A tie goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -1.5 gives -2 while -0.5
    // gives 0. Other fractions go to the nearest integer, as 2.75 does to 3.
    const std::pair<double, int32_t> cases[] = {
        {-1.5, -2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-2.5, -2}, {2.75, 3}, {-2.75, -3}, {7.0, 7},
    };
    for (auto [in, out] : cases) {
        OSLValue v = OSLValue::valueWithDouble(in);
        v.round();
        EXPECT_EQ(v.integer(), out) << in;
        EXPECT_EQ(v.fraction(), 0) << in;
    }
    OSLValue s = OSLValue::valueWithString(QStringLiteral("x"));
    EXPECT_TRUE(AssertionText([&] { s.round(); }).startsWith(QStringLiteral("cannot round non-number x")));
}

TEST(OSLValueNumbers, DivisionByZeroSaturates)
{
    OSLValue five = OSLValue::valueWithInteger(5);
    // A default value is the number zero. 5 / 0 is infinite as a double, and that saturates both
    // parts at the upper limit; -5 / 0 does the same at the lower one.
    five.divideByValue(OSLValue());
    EXPECT_EQ(five.integer(), kMax);
    EXPECT_EQ(five.fraction(), kMax);

    OSLValue minusFive = OSLValue::valueWithInteger(-5);
    minusFive.divideByDouble(0);
    EXPECT_EQ(minusFive.integer(), kMin);
    EXPECT_EQ(minusFive.fraction(), kMin);

    OSLValue zero;
    // 0 / 0 has no direction to saturate in and comes out as plain zero, in line with how a NaN is
    // converted.
    zero.divideByDouble(0);
    EXPECT_TRUE(zero.isZero());
}

TEST(OSLValueNumbers, ArithmeticAndItsRefusals)
{
    OSLValue v = OSLValue::valueWithInteger(7);
    v.addValue(OSLValue::valueWithDouble(0.5));
    EXPECT_DOUBLE_EQ(v.doubleValue(), 7.5);
    v.multiplyByValue(OSLValue::valueWithInteger(2));
    EXPECT_DOUBLE_EQ(v.doubleValue(), 15);
    v.subtractValue(OSLValue::valueWithInteger(20));
    EXPECT_EQ(v.integer(), -5);
    v.negate();
    EXPECT_EQ(v.integer(), 5);
    // 5 plus the largest integer would wrap round to a negative number in 32 bits. The sum stays
    // at the limit instead.
    v.addInteger(kMax);
    EXPECT_EQ(v.integer(), kMax) << "adding an integer saturates";

    // The smallest integer has no positive counterpart in 32 bits, so its negation saturates at
    // the largest one.
    OSLValue minimum = OSLValue::valueWithInteger(kMin);
    minimum.negate();
    EXPECT_EQ(minimum.integer(), kMax);

    const OSLValue three = OSLValue::valueWithInteger(3);
    EXPECT_EQ(three.plusValue(OSLValue::valueWithInteger(4)).integer(), 7);
    EXPECT_EQ(three.minusValue(OSLValue::valueWithInteger(4)).integer(), -1);
    EXPECT_EQ(three.timesValue(OSLValue::valueWithInteger(4)).integer(), 12);
    EXPECT_DOUBLE_EQ(three.dividedByValue(OSLValue::valueWithInteger(4)).doubleValue(), 0.75);
    EXPECT_EQ(three.integer(), 3) << "the value-returning forms leave the receiver alone";

    OSLValue n = OSLValue::valueWithInteger(1);
    const OSLValue text = OSLValue::valueWithString(QStringLiteral("t"));
    // The receiver decides what is refused: a number takes only numbers, and a string can't be
    // subtracted from.
    EXPECT_TRUE(AssertionText([&] { n.addValue(text); }).startsWith(QStringLiteral("cannot add non-number t to number")));
    EXPECT_TRUE(AssertionText([&] { n.divideByValue(text); }).startsWith(QStringLiteral("cannot divide by non-number t")));
    OSLValue s = text;
    EXPECT_TRUE(AssertionText([&] { s.subtractValue(n); }).startsWith(QStringLiteral("cannot subtract from a string")));
    // Adding to a string joins the texts. The t is still there after the refused subtraction, so
    // the result is tail.
    s.addValue(OSLValue::valueWithString(QStringLiteral("ail")));
    EXPECT_EQ(s.string(), QStringLiteral("tail"));
}

TEST(OSLValueNumbers, WholeNumbersGiveWhatTheirDoublesGiveUpToTheLimits)
{
    // Whole numbers are added, subtracted and multiplied exactly; whatever passes the limits
    // saturates both parts as the double does.
    enum Op { Add, Subtract, Multiply };
    // Many pairs sit right at a limit. 65536 * 32768 is one above the largest integer, while
    // -65536 * 32768 is exactly the smallest and still fits; 46341 * 46341 = 2147488281 is just
    // past the range.
    const struct {
        Op op;
        int32_t left;
        int32_t right;
    } cases[] = {
        {Add, 40, 2},        {Add, kMax, 0},      {Add, kMax, 1},         {Add, kMin, -1},
        {Add, kMax, kMax},   {Add, -7, 3},        {Subtract, kMin, 1},    {Subtract, kMax, -1},
        {Subtract, 0, kMin}, {Subtract, 5, 9},    {Subtract, kMin, kMin}, {Multiply, 65536, 32768},
        {Multiply, -65536, 32768}, {Multiply, 46341, 46341}, {Multiply, kMin, -1}, {Multiply, -3, 0},
        {Multiply, kMax, kMax},    {Multiply, kMin, kMin},
    };
    for (const auto& c : cases) {
        OSLValue v = OSLValue::valueWithInteger(c.left);
        const OSLValue right = OSLValue::valueWithInteger(c.right);
        // The reference result is reckoned in doubles, which hold these sums and differences
        // without overflow, and is then saturated by valueWithDouble.
        double exact = 0;
        switch (c.op) {
        case Add: v.addValue(right); exact = double(c.left) + c.right; break;
        case Subtract: v.subtractValue(right); exact = double(c.left) - c.right; break;
        case Multiply: v.multiplyByValue(right); exact = double(c.left) * c.right; break;
        }
        const OSLValue expected = OSLValue::valueWithDouble(exact);
        EXPECT_EQ(v.integer(), expected.integer()) << int(c.op) << " " << c.left << " " << c.right;
        EXPECT_EQ(v.fraction(), expected.fraction()) << int(c.op) << " " << c.left << " " << c.right;
        EXPECT_TRUE(v.isNumber());
    }
    // Whole numbers must be checked for immutability like any others, so both operations are tried
    // on a constant and it has to remain 2.
    OSLValue constant = OSLValue::valueWithInteger(2);
    constant.makeImmutable();
    EXPECT_TRUE(AssertionText([&] { constant.multiplyByValue(OSLValue::valueWithInteger(3)); })
                    .startsWith(QStringLiteral("attempt to change immutable OSLValue (2)")));
    EXPECT_TRUE(AssertionText([&] { constant.addValue(OSLValue::valueWithInteger(3)); })
                    .startsWith(QStringLiteral("attempt to change immutable OSLValue (2)")));
    EXPECT_EQ(constant.integer(), 2);
}

TEST(OSLValueNumbers, ArithmeticOnPartsGivesWhatTheDoublesGive)
{
    // Every number's double is exact, so reckoning with the doubles and converting back is the
    // meaning of each operation; the parts' own arithmetic must give those bits exactly, at the
    // edges of the fraction, of the exact range and of the saturation.
    const auto viaDoubles = [](char op, OSLNumber a, OSLNumber b) {
        switch (op) {
        case '+': return OSLNumber::fromDouble(a.toDouble() + b.toDouble());
        case '-': return OSLNumber::fromDouble(a.toDouble() - b.toDouble());
        case '*': return OSLNumber::fromDouble(a.toDouble() * b.toDouble());
        default: return OSLNumber::fromDouble(a.toDouble() / b.toDouble());
        }
    };
    const auto onParts = [](char op, OSLNumber a, OSLNumber b) {
        switch (op) {
        case '+': return OSLNumber::sum(a, b);
        case '-': return OSLNumber::difference(a, b);
        case '*': return OSLNumber::product(a, b);
        default: return OSLNumber::quotient(a, b);
        }
    };
    std::vector<OSLNumber> numbers;
    // The integers crowd around places where arithmetic can tip over: powers of two and their
    // neighbours, both ends of the range, and 46341, the smallest integer whose square passes the
    // upper limit.
    const int32_t integers[] = {0, 1, -1, 2, -2, 3, 7, -7, 255, 65535, 65536, -65536, 100000, 2097151, 2097152,
                                -2097152, 1 << 30, kMax, kMax - 1, kMin, kMin + 1, 46341, -46341};
    // Some fractions lie far beyond one unit. The largest is worth almost 32768 units, so the
    // operations can't take the fraction to be smaller than 1.
    const int32_t fractions[] = {0, 1, -1, 2, 32767, 32768, -32768, 65535, -65535, 21845, kMax, kMin};
    for (int32_t integer : integers)
        for (int32_t fraction : fractions) numbers.push_back({integer, fraction});
    // A fixed seed gives the same random sequence on each run, so a pair that fails can be met
    // again.
    std::mt19937_64 random(55);
    for (int i = 0; i < 4000; ++i) {
        // Magnitudes spread over the whole range, fractions mostly inside one unit.
        const int bits = int(random() % 32);
        // Picking the number of bits first gives small and large magnitudes equal chances: with 4
        // bits the size is 0 to 15, with 31 it reaches the upper limit. The sign is applied in 64
        // bits before the value is narrowed.
        const int32_t integer = int32_t(int64_t(random() % (uint64_t(1) << bits)) * (random() % 2 ? 1 : -1));
        // One fraction in eight is any 32-bit pattern. The others run from -65535 to 65535, which
        // is less than one unit either way.
        const int32_t fraction = random() % 8 == 0 ? int32_t(random()) : int32_t(random() % 131071) - 65535;
        numbers.push_back({integer, fraction});
    }
    int checked = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        // All 4276 numbers paired with each other would be over 18 million pairs, so the step
        // varies from 1 to 61 with i + j and different rows meet different partners. Each row
        // starts with the number zero, so every number is divided by zero once.
        for (size_t j = 0; j < numbers.size(); j += 1 + (i + j) % 61) {
            const OSLNumber a = numbers[i];
            const OSLNumber b = numbers[j];
            for (char op : {'+', '-', '*', '/'}) {
                const OSLNumber expected = viaDoubles(op, a, b);
                const OSLNumber got = onParts(op, a, b);
                // Both parts must agree, not merely the value, because one value can be written
                // with different parts.
                if (got == expected) continue;
                ADD_FAILURE() << a.integer << ":" << a.fraction << " " << op << " " << b.integer << ":" << b.fraction
                              << " gives " << got.integer << ":" << got.fraction << ", the doubles "
                              << expected.integer << ":" << expected.fraction;
                // The first mismatch ends the test, as one broken operation could otherwise report
                // a failure for a great many pairs.
                return;
            }
            // The order follows the value and not the integer part: 1 with fraction -32768 is 0.5
            // and so less than 0 with fraction 65535, which is nearly 1.
            EXPECT_EQ(OSLNumber::less(a, b), a.toDouble() < b.toDouble()) << a.integer << ":" << a.fraction;
            ++checked;
        }
    }
    // If the lists or the step were changed so that few pairs remain, the test would pass without
    // proving much; this count catches that.
    EXPECT_GT(checked, 100000) << "the pairs were all checked";
}

TEST(OSLValueNumbers, DampedChanges)
{
    struct Case {
        double start;
        bool add;
        double delta;
        int32_t result;
    };
    // A change away from zero can be cut down, as 70 + 10 gives 73 and not 80. One towards zero
    // counts in full: 20 - 5 is 15, and 10 - 30 is -20 even though it crosses zero. A small step
    // is not lost, since 0.4 added to 0 gives 1.
    const Case cases[] = {
        {70, true, 10, 73}, {0, true, 1, 1},     {0, true, 0.4, 1},   {10, true, 1, 11},
        {-70, false, 10, -73}, {40, false, -10, 45}, {10, false, 30, -20}, {-10, true, -3, -12},
        {20, true, -5, 15},
    };
    for (const Case& c : cases) {
        OSLValue v = OSLValue::valueWithDouble(c.start);
        // Subtracting a negative delta raises the value, and that is damped as well: 40 - (-10)
        // gives 45, not 50.
        if (c.add) v.addDampenedDouble(c.delta);
        else v.subtractDampenedDouble(c.delta);
        EXPECT_EQ(v.integer(), c.result) << c.start << (c.add ? " + " : " - ") << c.delta;
        EXPECT_EQ(v.fraction(), 0);
    }
    OSLValue v = OSLValue::valueWithInteger(9);
    // 9 / 4 is 2.25 and leaves 2. For -1 the quotient would be -0.25, yet the value stays at -1
    // and does not fade to zero.
    v.dampenBy(4);
    EXPECT_EQ(v.integer(), 2);
    v = OSLValue::valueWithInteger(-1);
    v.dampenBy(4);
    EXPECT_EQ(v.integer(), -1);
    OSLValue s = OSLValue::valueWithString(QStringLiteral("x"));
    // The text is cut at the first opening bracket that follows a space, so the message itself can
    // be compared whole, without what is appended to it.
    EXPECT_EQ(AssertionText([&] { s.addDampenedDouble(1); }).section(QStringLiteral(" ("), 0, 0),
              QStringLiteral("cannot addDampenedDouble to non-number"));
}

TEST(OSLValueNumbers, ImmutableValuesRefuseAssignments)
{
    OSLValue v = OSLValue::valueWithInteger(4);
    v.makeImmutable();
    const QString expected = QStringLiteral("attempt to change immutable OSLValue (4)");
    EXPECT_TRUE(AssertionText([&] { v.assignInteger(1); }).startsWith(expected));
    EXPECT_TRUE(AssertionText([&] { v.addValue(OSLValue::valueWithInteger(1)); }).startsWith(expected));
    EXPECT_TRUE(AssertionText([&] { v.multiplyByDouble(2); }).startsWith(expected));
    EXPECT_TRUE(AssertionText([&] { v.assignValue(OSLValue()); }).startsWith(expected));
    EXPECT_EQ(v.integer(), 4);
    // Immutability does not hold for every call: truncate and negate go through on this whole
    // number, and the constant becomes -4.
    v.truncate();
    v.negate();
    EXPECT_EQ(v.integer(), -4) << "negating an integral number does not check";
    // The copy starts out changeable, so a constant can be the starting point for further
    // reckoning without being altered.
    const OSLValue copy = OSLValue::valueWithValue(v);
    EXPECT_FALSE(copy.isImmutable());
    // erase works on the immutable value itself, which turns into zero without a refusal.
    v.erase();
    EXPECT_TRUE(v.isZero());
}

TEST(OSLValueNumbers, TruthAndCounts)
{
    OSLValue counted;
    // The text is empty but the count given with it is 2. That count makes the value true, while
    // count() still answers 0, as it does for every value in the table.
    counted.assignStringAndCount(QStringLiteral(""), 2);
    struct Case {
        OSLValue value;
        bool truth;
        int count;
    };
    const Case cases[] = {
        {OSLValue(), false, 0},
        {OSLValue::valueWithString(QStringLiteral("")), false, 0},
        {counted, true, 0},
        {OSLValue::valueWithDouble(0.5), true, 0},
        {OSLValue::valueWithString(QStringLiteral("a")), true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.booleanValue(), c.truth) << c.value.description().toStdString();
        EXPECT_EQ(c.value.count(), c.count);
    }
    EXPECT_TRUE(OSLValue().isZero());
    // An empty string is false just as zero is, but it isn't zero. Code that means to ask for an
    // empty value has to pick the right one of the two questions.
    EXPECT_FALSE(OSLValue::valueWithString(QStringLiteral("")).isZero());
}

TEST(OSLValueNumbers, NumberTexts)
{
    EXPECT_EQ(OSLValue::valueWithInteger(-12).stringValue(), QStringLiteral("-12"));
    EXPECT_EQ(OSLValue::valueWithDouble(2.5).stringValue(), QStringLiteral("2.5"));
    // The two texts differ: stringValue drops the trailing zeros, while description shows a
    // fractional number with six decimals.
    EXPECT_EQ(OSLValue::valueWithDouble(2.5).description(), QStringLiteral("2.500000"));
    EXPECT_EQ(OSLValue::valueWithString(QStringLiteral("hi")).description(), QStringLiteral("hi"));
}

// --- Objects and lists -----------------------------------------------------------------------

TEST_F(OSLValueWorldTest, ListsGrowAndCollapse)
{
    // A fresh value, the number zero, doubles as the empty list. Adding one clan turns it into
    // that clan and not into a list of one.
    OSLValue v;
    v.addValue(clan(2));
    EXPECT_EQ(v.type(), OSLValue::kClan);
    EXPECT_EQ(v.clanIndex(), 2);

    v.addValue(clan(2));
    EXPECT_FALSE(v.isList()) << "a clan plus the same clan stays single";

    v.addValue(clan(5));
    // The type of a list is the type of its elements plus kList, so comparing a list's type with
    // kClan alone fails.
    EXPECT_EQ(v.type(), OSLValue::kClan + OSLValue::kList);
    EXPECT_EQ(v.list(), (QList<int32_t>{2, 5}));
    // A list has no single text to give, and it answers with a null string, not merely an empty
    // one.
    EXPECT_TRUE(v.string().isNull());

    // A clan that is already in the list is not added again, so lists of clans work as sets that
    // keep the order of adding.
    v.addValue(clan(2));
    EXPECT_EQ(v.list(), (QList<int32_t>{2, 5}));
    EXPECT_TRUE(v.containsValue(clan(5)));
    EXPECT_FALSE(v.containsValue(clan(3)));

    v.subtractValue(clan(2));
    EXPECT_EQ(v.type(), OSLValue::kClan) << "a one-element list collapses to its single value";
    EXPECT_EQ(v.clanIndex(), 5);
    EXPECT_EQ(v.string(), QStringLiteral("Amberfolk"));

    // Taking away the last element leads back to the number zero, the same state the test began
    // with.
    v.subtractValue(clan(5));
    EXPECT_TRUE(v.isZero());

    OSLValue zero;
    zero.subtractValue(clan(3));
    EXPECT_TRUE(zero.isZero()) << "removing from the empty list";
}

TEST_F(OSLValueWorldTest, AListMinusAListAndASingleMinusAList)
{
    OSLValue three = clan(2);
    three.addValue(clan(3));
    three.addValue(clan(5));
    OSLValue two = clan(3);
    two.addValue(clan(5));
    // From 2, 3, 5 the list 3, 5 is taken, leaving one element, so the result is a plain clan and
    // no longer a list.
    OSLValue left = three.minusValue(two);
    EXPECT_EQ(left.type(), OSLValue::kClan);
    EXPECT_EQ(left.clanIndex(), 2);
    OSLValue single = clan(5);
    // A single value minus a list is asked whether it occurs there: clan 5 does and becomes zero,
    // clan 2 further down does not and stays as it is.
    single.subtractValue(two);
    EXPECT_TRUE(single.isZero());
    OSLValue other = clan(2);
    other.subtractValue(two);
    EXPECT_EQ(other.clanIndex(), 2);
}

TEST_F(OSLValueWorldTest, FamiliesAndMythsAddedToThemselvesBecomeOneElementLists)
{
    OSLValue family = OSLValue::valueWithFamily(world.lineageWithKey(7));
    // Here adding the same element makes a list of one, where a clan would have stayed single.
    // Code can't take a list to hold at least two elements.
    family.addValue(OSLValue::valueWithFamily(world.lineageWithKey(7)));
    EXPECT_TRUE(family.isList());
    EXPECT_EQ(family.count(), 1);
}

TEST_F(OSLValueWorldTest, MixingKindsIsRefused)
{
    OSLValue v = clan(2);
    const OSLValue person = OSLValue::valueWithPerson(world.playerClanPersonWithIndex(4), 4);
    // The numbers in the message are the two type codes, the receiver's and the added value's.
    EXPECT_TRUE(AssertionText([&] { v.addValue(person); })
                    .startsWith(QStringLiteral("added objects must be of the same type (4 vs 16)")));
    // Only an empty value can change its kind by adding. Once it holds a clan, a number is
    // refused.
    EXPECT_TRUE(AssertionText([&] { v.addValue(OSLValue::valueWithInteger(1)); })
                    .startsWith(QStringLiteral("cannot add number to object or list C_2 Brannings")));
    EXPECT_TRUE(AssertionText([&] { v.subtractValue(person); }).startsWith(QStringLiteral("Types must match to subtract")));
    EXPECT_TRUE(AssertionText([&] { (void)v.containsValue(person); })
                    .startsWith(QStringLiteral("containsValue: called with incompatible types")));
}

TEST_F(OSLValueWorldTest, DeitiesAreRemovedByNumber)
{
    OSLValue deities = OSLValue::valueWithDeity(1);
    // The text of a deity can carry more than its name: string() gives great Varn, while the array
    // of names below has plain Varn.
    EXPECT_EQ(deities.string(), QStringLiteral("great Varn"));
    EXPECT_EQ(deities.gender(), 'M');
    deities.addValue(OSLValue::valueWithDeity(2));
    deities.addValue(OSLValue::valueWithDeity(3));
    EXPECT_EQ(deities.deityNameArray(), (QStringList{"Varn", "Esla", "Orm"}));
    // The integer names the deity to remove, so taking 2 from the deities 1, 2, 3 leaves 1 and 3.
    deities.subtractValue(OSLValue::valueWithInteger(2));
    EXPECT_EQ(deities.deityArray(), (QList<int32_t>{1, 3}));

    OSLValue single = OSLValue::valueWithDeity(1);
    // A single deity refuses a number that isn't its own, whereas a clan that isn't in the
    // subtracted list is simply left alone.
    EXPECT_TRUE(AssertionText([&] { single.subtractValue(OSLValue::valueWithInteger(3)); })
                    .startsWith(QStringLiteral("Types must match to subtract")));
    single.subtractValue(OSLValue::valueWithInteger(1));
    EXPECT_TRUE(single.isZero());
    // An unknown number fails when the value is made, so a deity value without a name never comes
    // about this way.
    EXPECT_TRUE(AssertionText([] { (void)OSLValue::valueWithDeity(99); })
                    .startsWith(QStringLiteral("Invalid parameter not satisfying: name != nil")));
}

TEST_F(OSLValueWorldTest, AFederationListCollapsesToItsRemainingFederation)
{
    OSLValue v = OSLValue::valueWithFederation(world.federationWithIndex(2), 2);
    v.addValue(OSLValue::valueWithFederation(world.federationWithIndex(3), 3));
    // The first federation is the one removed, so the collapse has to take over the index of the
    // element that is left, 3, and not keep the 2 it began with.
    v.subtractValue(OSLValue::valueWithFederation(world.federationWithIndex(2), 2));
    EXPECT_EQ(v.type(), OSLValue::kFederation);
    EXPECT_EQ(v.federationIndex(), 3);
}

TEST_F(OSLValueWorldTest, Equality)
{
    OSLValue twoFive = clan(2);
    twoFive.addValue(clan(5));
    OSLValue fiveTwo = clan(5);
    fiveTwo.addValue(clan(2));
    const OSLValue person = OSLValue::valueWithPerson(world.playerClanPersonWithIndex(4), 4);
    struct Case {
        OSLValue a;
        OSLValue b;
        bool equal;
        const char* what;
    };
    // The table covers kinds that may match across types. Clans and deities equal their number,
    // but a person does not, because its fraction holds the gender where a plain number 4 has 0.
    const Case cases[] = {
        {clan(3), OSLValue::valueWithInteger(3), true, "a clan equals its index as a number"},
        {clan(3), OSLValue::valueWithString(QStringLiteral("3")), false, "a string is never a clan"},
        {twoFive, fiveTwo, false, "lists compare in order"},
        {twoFive, twoFive, true, "a list equals itself"},
        {person, OSLValue::valueWithInteger(4), false, "a person's fraction holds the gender"},
        {OSLValue::valueWithDeity(2), OSLValue::valueWithInteger(2), true, "a deity equals its number"},
        {OSLValue::valueWithDeity(2), OSLValue::valueWithDeity(2), true, "deities by number"},
        {OSLValue::valueWithDeity(2), OSLValue::valueWithString(QStringLiteral("2")), false, "deity and string"},
        {OSLValue::valueWithString(QStringLiteral("a")), OSLValue::valueWithString(QStringLiteral("a")), true, "texts"},
        {OSLValue::valueWithDouble(1.5), OSLValue::valueWithIntegerFraction(1, 32768), true, "numbers by parts"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.isEqualToValue(c.b), c.equal) << c.what;
        // Equality must not depend on which side asks, so each pair is compared both ways round.
        EXPECT_EQ(c.b.isEqualToValue(c.a), c.equal) << c.what << " (reversed)";
    }
    EXPECT_TRUE(clan(3).isEqualToClan(world.clanWithIndex(3)));
    EXPECT_FALSE(clan(3).isEqualToClan(world.clanWithIndex(2)));
}

TEST_F(OSLValueWorldTest, Iteration)
{
    OSLValue single = clan(2);
    // The calls go in a fixed order: begin, then next before each element, then currentData. A
    // single value takes part as if it were a list of one.
    single.begin();
    EXPECT_TRUE(single.next());
    EXPECT_EQ(single.currentData()->clanIndex(), 2);
    // Growing the value is refused between begin and the next that returns false, since the loop
    // is still walking over it.
    EXPECT_TRUE(AssertionText([&] { single.addValue(clan(3)); })
                    .startsWith(QStringLiteral("cannot add to a list which is being iterated by foreach")));
    EXPECT_FALSE(single.next());
    // The next that returned false also ended the iteration and set the index back to 0.
    EXPECT_EQ(single.currentIndex(), 0);

    OSLValue zero;
    EXPECT_FALSE(zero.next());
    EXPECT_EQ(zero.currentIndex(), 0);

    OSLValue list = clan(2);
    list.addValue(clan(3));
    list.addValue(clan(5));
    QList<int32_t> seen;
    list.begin();
    while (list.next()) seen.append(list.currentData()->clanIndex());
    EXPECT_EQ(seen, (QList<int32_t>{2, 3, 5}));
    // Running to the end is enough to finish an iteration; no separate call is needed. After that
    // there is no current element, and asking for one is refused.
    EXPECT_FALSE(list.isIterating());
    EXPECT_TRUE(AssertionText([&] { (void)list.currentData(); }).startsWith(QStringLiteral("not iterating")));
}

TEST_F(OSLValueWorldTest, ElementsAndArrays)
{
    // The clans go in as 5, 2, 3, which is not their order by name, so the check on clanArray can
    // tell sorting from the order of adding.
    OSLValue list = clan(5);
    list.addValue(clan(2));
    list.addValue(clan(3));
    QStringList names;
    for (const KeyValueCoding* c : list.clanArray()) names.append(c->valueForKey(QStringLiteral("name")).toString());
    EXPECT_EQ(names, (QStringList{"Amberfolk", "Brannings", "Corlings"})) << "sorted by clan name";
    EXPECT_TRUE(OSLValue().clanArray().isEmpty());
    EXPECT_TRUE(AssertionText([&] { (void)list.valueAtIndex(4); }).startsWith(QStringLiteral("subscript 4 out of range")));
    EXPECT_TRUE(AssertionText([&] { (void)list.clan(); }).startsWith(QStringLiteral("Can’t collapse a clan list to a clan")));
    EXPECT_TRUE(AssertionText([] { (void)OSLValue::valueWithInteger(1).valueAtIndex(1); })
                    .startsWith(QStringLiteral("cannot subscript a number")));

    const OSLValue treasure = OSLValue::valueWithTreasure(world.treasureForKey(9));
    // The value finds its treasure in the world when asked. Once the treasures are cleared, the
    // same value, still carrying key 9, fails instead of handing out an old pointer.
    EXPECT_EQ(treasure.treasure(), world.treasureForKey(9));
    world.treasures.clear();
    EXPECT_TRUE(AssertionText([&] { (void)treasure.treasure(); }).startsWith(QStringLiteral("treasure 9 is valid")));

    const OSLValue person = OSLValue::valueWithPerson(world.playerClanPersonWithIndex(4), 4);
    // A single person is given out as an array of one, so callers need no separate case for it.
    EXPECT_EQ(person.playerClanPersonArray().size(), 1);
    EXPECT_TRUE(AssertionText([&] { (void)clan(2).personIndex(); })
                    .startsWith(QStringLiteral("C_2 Brannings personIndex not a person value")));
}

TEST_F(OSLValueWorldTest, Texts)
{
    OSLValue list = clan(2);
    list.addValue(clan(5));
    // For clans 2 and 5 the first shows only its index and the last its full description, with the
    // dots between them. stringValue wraps this text so that a list stands out where a name was
    // expected.
    EXPECT_EQ(list.description(), QStringLiteral("[2…C_5 Amberfolk]"));
    EXPECT_EQ(list.stringValue(), QStringLiteral("⟨LIST [2…C_5 Amberfolk]⟩"));
    EXPECT_EQ(clan(3).description(), QStringLiteral("C_3 Corlings"));

    world.clans.at(3)->name = QStringLiteral("Corlings of the Ford");
    EXPECT_EQ(clan(3).stringValue(), QStringLiteral("Corlings of the Ford")) << "a clan's text is its live name";

    // The value is made before the rename below, so it has to be brought up to date, and
    // updateImmutableClan may do that although the value is immutable by then.
    OSLValue named = clan(2);
    world.clans.at(2)->name = QStringLiteral("New Brannings");
    named.makeImmutable();
    named.updateImmutableClan(world.clanWithIndex(2));
    EXPECT_EQ(named.string(), QStringLiteral("New Brannings"));

    // Assigning with = replaces the immutable value as a whole, whereas assignValue would be
    // refused on it.
    named = clan(2);
    // After this the value is a plain string holding the clan's name, and its type no longer says
    // that it was a clan.
    named.clanToString();
    EXPECT_TRUE(named.isString());
    EXPECT_EQ(named.string(), QStringLiteral("New Brannings"));

    world.clans.at(2)->likesUs = 3;
    world.clans.at(2)->scapegoat = 1;
    // The feud is not a field of the clan but an entry in the world's list, so the word feuding
    // below shows that the description looks there too.
    world.feuds.append(2);
    const QString detail = clan(2).detailedDescription();
    EXPECT_TRUE(detail.startsWith(QStringLiteral("C_2 New Brannings\n  likesUs = 3  fearsUs = 0")));
    EXPECT_TRUE(detail.contains(QStringLiteral(" scapegoat = 1  feuding\n  goods = 0")));
    EXPECT_EQ(OSLValue::valueWithPerson(world.playerClanPersonWithIndex(4), 4).detailedDescription(),
              QStringLiteral("P_4 Hedda\ncard of Hedda"));
}
