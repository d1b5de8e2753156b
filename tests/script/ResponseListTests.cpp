/*
 * Checks how a list of responses finds its entries by label and by position, and how it removes
 * and restores them. A label lookup hands out a pointer to the list's own object, so a flag
 * changed through it alters which responses the positions count. Removal keeps one saved copy of
 * the list, and a restore uses it up, so the order of these calls decides what comes back.
 */
#include "script/ResponseList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Three responses labelled 1, 2, 3 with the second switched off.
ResponseList ThreeWithSecondOff()
{
    ResponseList list;
    list.addResponse(Response(1, QStringLiteral("Attack"), 10));
    list.addResponse(Response(2, QStringLiteral("Wait"), 20));
    list.addResponse(Response(3, QStringLiteral("Flee"), 30));
    list.responseLabeled(2)->setActive(false);
    return list;
}

}  // namespace

TEST(Response, DescribesItselfByNumberAndText)
{
    EXPECT_EQ(Response(3, QStringLiteral("Flee"), 30).description(), QStringLiteral("3 Flee"));
}

TEST(ResponseList, PositionsCountOnlyActiveResponses)
{
    ResponseList list = ThreeWithSecondOff();
    EXPECT_EQ(list.activeSize(), 2);
    ASSERT_NE(list.activeResponse(2), nullptr);
    // Positions start at 1 and skip what is switched off: "Flee" is third in the list but second
    // among the active ones.
    EXPECT_EQ(list.activeResponse(2)->text(), QStringLiteral("Flee"));
    EXPECT_EQ(list.activeText(1), QStringLiteral("Attack"));
    EXPECT_EQ(list.indexOfResponseLabeled(3), 2);
}

TEST(ResponseList, AMissingActiveResponseIsLogged)
{
    ResponseList list = ThreeWithSecondOff();
    LogCapture log;
    EXPECT_EQ(list.activeResponse(3), nullptr);
    // The total in the message counts the inactive response too, so it says 3 although only two
    // can be reached.
    EXPECT_TRUE(log.contains(QStringLiteral("Could not find Active Response 3 of 3 responses")));
    EXPECT_TRUE(list.activeText(5).isNull());
}

TEST(ResponseList, AnInactiveLabelIsQuietOnlyWithinTheListSize)
{
    struct Case { qint64 label; bool logs; };
    // Each list holds three responses. An inactive label from 1 to 3 gives -1 silently, while 9, 0
    // and -1 lie outside that range and are logged as well.
    const Case cases[] = {{2, false}, {1, false}, {9, true}, {0, true}, {-1, true}};
    for (const Case& c : cases) {
        ResponseList list;
        list.addResponse(Response(c.label, QStringLiteral("off"), 1, false));
        list.addResponse(Response(5, QStringLiteral("a"), 2));
        list.addResponse(Response(6, QStringLiteral("b"), 3));
        // A new capture for each case keeps a message of one case from counting for the next.
        LogCapture log;
        EXPECT_EQ(list.indexOfResponseLabeled(c.label), -1) << c.label;
        EXPECT_EQ(log.contains(QStringLiteral("Could not find Active Response index")), c.logs) << c.label;
    }
}

TEST(ResponseList, TheLabelZeroFindsNothing)
{
    ResponseList list;
    list.addResponse(Response(0, QStringLiteral("zero"), 1));
    EXPECT_EQ(list.responseLabeled(0), nullptr);
    list.addResponse(Response(4, QStringLiteral("four"), 2));
    list.addResponse(Response(4, QStringLiteral("again"), 3));
    EXPECT_EQ(list.responseLabeled(4)->text(), QStringLiteral("four")) << "the first with the label";
}

TEST(ResponseList, RemovedResponsesComeBackWithTheirCurrentFlags)
{
    ResponseList list = ThreeWithSecondOff();
    Response* first = list.responseLabeled(1);
    list.removeAllResponses();
    EXPECT_TRUE(list.responses().isEmpty());
    first->setActive(false);  // the saved copy holds the same objects
    list.restoreResponses();
    ASSERT_EQ(list.responses().size(), 3);
    EXPECT_EQ(list.responses()[0]->text(), QStringLiteral("Attack"));
    EXPECT_EQ(list.responses()[2]->text(), QStringLiteral("Flee"));
    EXPECT_FALSE(list.responses()[0]->active());
    // "Wait" was off from the start and "Attack" was switched off while removed, which leaves only
    // "Flee".
    EXPECT_EQ(list.activeSize(), 1);
    EXPECT_FALSE(list.hasSavedResponses());
}

TEST(ResponseList, ASecondRemovalReplacesTheSavedCopy)
{
    ResponseList list = ThreeWithSecondOff();
    list.removeAllResponses();
    // This saves the list as it is now, already empty, over the copy that held the three
    // responses.
    list.removeAllResponses();
    list.restoreResponses();
    EXPECT_TRUE(list.responses().isEmpty());
    list.restoreResponses();  // no copy left: the list becomes empty
    EXPECT_TRUE(list.responses().isEmpty());
}
