// The two-slot error context and the crash line of a call stack.
#include "platform/Assert.h"
#include "utilities/ErrorContext.h"

#include <gtest/gtest.h>

namespace {
// Two pops empty the context whatever was pushed before, because it holds at most two activities
// and a pop with nothing pushed leaves it as it is.
void clearErrorContext()
{
    PopErrorContext();
    PopErrorContext();
}
}  // namespace

// Each case replays its pushes and pops and compares the whole description. The newest activity
// comes first and the older one follows "from", so a third push drops "a" for good: the pop after
// it leaves "b" alone.
TEST(ErrorContext, DescribesUpToTwoActivities)
{
    enum Op { Push, Pop };
    const struct {
        const char* label;
        std::vector<std::pair<Op, const char*>> ops;
        const char* expected;
    } cases[] = {
        {"nothing pushed", {}, "Error"},
        {"one push", {{Push, "scene_Feast"}}, "Error in scene_Feast"},
        {"two pushes", {{Push, "scene_Feast"}, {Push, "[scene_Omen]"}}, "Error in [scene_Omen] from scene_Feast"},
        {"two pushes, one pop", {{Push, "scene_Feast"}, {Push, "[scene_Omen]"}, {Pop, nullptr}}, "Error in scene_Feast"},
        {"two pushes, two pops", {{Push, "a"}, {Push, "b"}, {Pop, nullptr}, {Pop, nullptr}}, "Error"},
        {"a third push loses the oldest", {{Push, "a"}, {Push, "b"}, {Push, "c"}}, "Error in c from b"},
        {"a third push, then a pop", {{Push, "a"}, {Push, "b"}, {Push, "c"}, {Pop, nullptr}}, "Error in b"},
        {"a pop with nothing pushed", {{Pop, nullptr}}, "Error"},
        {"an empty activity still counts", {{Push, ""}}, "Error in "},
    };
    for (const auto& c : cases) {
        // The context outlives a case, so leftovers from the one before would show up in this
        // description.
        clearErrorContext();
        for (const auto& [op, text] : c.ops) {
            if (op == Push) PushErrorContext(QString::fromUtf8(text));
            else PopErrorContext();
        }
        EXPECT_EQ(ErrorContextDescription("Error"), QString::fromUtf8(c.expected)) << c.label;
    }
    clearErrorContext();
}

// The three blanks after the frame number stay, and a single one is left where program name,
// padding and address stood, which makes four before "-[Game turn:]".
TEST(CallStack, TheCrashLineIsTheRaisingFrameWithoutAddressesOrProgramColumn)
{
    const QStringList iosLike = {
        "0   CoreFoundation   0x00000001a1b2c3d4 __exceptionPreprocess + 164",
        "1   libobjc.A.dylib  0x00000001a1b2c3d5 objc_exception_throw + 60",
        "2   CoreFoundation   0x00000001a1b2c3d6 -[NSException raise] + 12",
        "3   Varnhol          0x000000010004a1b0 -[OSL run] + 88",
        "4   Varnhol          0x000000010004A1B4 -[Game turn:] + 52",
        "5   Varnhol          0x0000000100001000 main + 20",
    };
    const struct {
        const char* label;
        QStringList stack;
        QString expected;
    } cases[] = {
        {"the frame at index 4", iosLike, "4    -[Game turn:] + 52"},
        {"exactly five lines", iosLike.mid(0, 5), "4    -[Game turn:] + 52"},
        {"exactly four lines", iosLike.mid(0, 4), QString()},
        {"an empty stack", {}, QString()},
        {"case-insensitive matches",
         {"", "", "", "", "4 varnhol   0XDEADbeef helper(int) + 0x10 in VARNHOL  x"},
         "4  helper(int) +  in  x"},
        {"a program name without blanks after it stays",
         {"", "", "", "", "4 varnhol_engine_tests 0x1f Run() + 3"},
         "4 varnhol_engine_tests  Run() + 3"},
    };
    for (const auto& c : cases) {
        const QString line = AbbreviatedCallStack(c.stack);
        EXPECT_EQ(line, c.expected) << c.label;
        // QString compares null and empty as equal, so a stack too short to have an index 4 needs
        // this second check for null.
        EXPECT_EQ(line.isNull(), c.expected.isNull()) << c.label;
    }
    EXPECT_EQ(ReasonAndStack("index 9 beyond bounds", iosLike), "index 9 beyond bounds\n4    -[Game turn:] + 52");
    // The line break after the reason stays even when there is no crash line to follow it.
    EXPECT_EQ(ReasonAndStack("short", iosLike.mid(0, 4)), "short\n");
}

namespace {
// Called with 6, this runs for depths 6 down to 0, seven calls, before the assertion fails. The
// attribute keeps the calls from being merged into their caller.
__attribute__((noinline)) void failDeepInside(int depth)
{
    if (depth > 0) {
        failDeepInside(depth - 1);
        return;
    }
    // A volatile value must be read at run time, so the compiler can't settle the condition in
    // advance.
    volatile bool reached = true;
    VH_ASSERT(!reached, QStringLiteral("deliberate"));
}
}  // namespace

TEST(CallStack, NamedExceptionsCarryTheStackWhereTheyWereMade)
{
    try {
        failDeepInside(6);
        FAIL() << "no exception";
    } catch (const VhException& e) {
        const QStringList symbols = e.callStackSymbols();
        // The crash line is taken from index 4, so the checks below mean nothing with fewer than
        // five symbols.
        ASSERT_GE(symbols.size(), 5);
        EXPECT_TRUE(symbols.join('\n').contains("varnhol_engine_tests")) << symbols.join('\n').toStdString();
        const QString line = AbbreviatedCallStack(e);
        EXPECT_FALSE(line.isEmpty());
        EXPECT_FALSE(line.contains("0x", Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_TRUE(ReasonAndStack(e).startsWith(e.reason() + "\n"));
        EXPECT_TRUE(ReasonAndStack(e).endsWith(line));
    }
}
