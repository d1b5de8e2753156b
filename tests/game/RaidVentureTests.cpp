// Raid records on the save stream; venture definitions from their data file, their lookup and
// refusals; active ventures on the save stream, from this chapter's and an earlier one's save.
#include "utilities/CVLua.h"
#include "game/Raid.h"
#include "utilities/SaveFile.h"
#include "SaveTestSupport.h"
#include "TestSupport.h"
#include "game/Venture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Raids and ventures are checked here through small files in a temporary folder, written and then
// read back by the game's own loaders. The raid record is read once as bare integers and once into
// a second object, so the order on the stream is pinned as well as the round trip. The venture
// tests share a fixture that empties the static venture list and the Lua state around each test,
// then load a Lua table and query that list. Active ventures lean on the same list: a saved one is
// restored by finding its definition there.
TEST(Raid, RecordIsItsEightIntegers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("raid.vh");
    // The arguments are not in stream order: 3, -4, 40, -1, 5 land in places one, four, seven,
    // eight and five of the record.
    auto raid = Raid::raidWithClan(3, -4, 40, -1, 5);
    EXPECT_EQ(raid->description(QStringLiteral("Corlings")), QStringLiteral("Raid vs Corlings w=-1 in 40"));
    WriteSaveFile(path, [&](SaveFile& out) { raid->saveTo(out); });
    SaveFile in;
    in.openForLoadFrom(path);
    QList<qint32> values;
    for (int i = 0; i < 8; ++i) values.append(in.readInt32());
    // Bare integers catch two fields swapped alike in saveTo and initFrom, which the round trip
    // below would pass. The zeros are fields the factory was given no value for.
    EXPECT_EQ(values, (QList<qint32>{3, 0, 0, -4, 5, 0, 40, -1}));
    in.close();

    SaveFile again;
    again.openForLoadFrom(path);
    Raid copy;
    copy.initFrom(again);
    EXPECT_EQ(copy.otherClan, 3);
    EXPECT_EQ(copy.type, -4);
    EXPECT_EQ(copy.usKilled, 5);
    EXPECT_EQ(copy.when, 40);
    EXPECT_EQ(copy.winner, -1);
}

namespace {

class VentureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is static and a loaded one is not replaced by a later load, so without this a
        // test would see its predecessor's ventures.
        Venture::resetForTesting();
        WriteFileBytes(m_dir.filePath("Strict.lua"), "-- none\n");
        CVLua::resetForTesting();
    }
    void TearDown() override
    {
        Venture::resetForTesting();
        CVLua::resetForTesting();
    }
    // Returns the full path so that a call can stand directly as the argument of loadVenturesFrom.
    QString write(const char* name, const QByteArray& lua)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        WriteFileBytes(path, lua);
        return path;
    }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(VentureFiles, TheSampleChapterFileLoadsInOrder)
{
    CVLua::resetForTesting();
    Venture::loadVenturesFrom(QStringLiteral(VARNHOL_CONTENT_DIR "/GD-Ventures.lua"));
    const auto& all = Venture::allVentures();
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.front()->ventureID(), QStringLiteral("venture_Feast"));
    for (const auto& venture : all) EXPECT_NE(venture->skill(), 0) << venture->ventureID().toStdString();
}

TEST_F(VentureFiles, LookupIgnoresCaseButFeastsAreExact)
{
    // The second ID begins with the whole of the first, apart from case, so a feast check by
    // prefix would wrongly take it for a feast.
    const QString path = write("V.lua", R"(return {
        { ventureID = "venture_Feast", skill = 17, canBeKing = true, religionModifiers = { [5] = 2 } },
        { ventureID = "Venture_feastneighbors", skill = 13, mustBeEnabled = true, tutorial = true, whyNot = "No." },
    })");
    Venture::loadVenturesFrom(path);
    const auto feast = Venture::ventureWithID(QStringLiteral("VENTURE_FEAST"));
    ASSERT_NE(feast, nullptr);
    EXPECT_EQ(feast->ventureID(), QStringLiteral("venture_Feast"));
    EXPECT_TRUE(feast->isFeast());
    EXPECT_TRUE(feast->canBeKing());
    EXPECT_EQ(feast->religionModifierForDeity(5), 2);
    // A deity missing from religionModifiers reads as 0, not as an error.
    EXPECT_EQ(feast->religionModifierForDeity(4), 0);
    const auto other = Venture::ventureWithID(QStringLiteral("venture_FeastNeighbors"));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isFeast());
    EXPECT_TRUE(other->mustBeEnabled());
    EXPECT_TRUE(other->tutorial());
    EXPECT_EQ(other->whyNot(), QStringLiteral("No."));
    EXPECT_EQ(Venture::ventureWithID(QStringLiteral("venture_None")), nullptr);
}

TEST_F(VentureFiles, RefusedFiles)
{
    struct Case {
        const char* lua;
        const char* message;
    } cases[] = {
        {R"(return { { ventureID = "a", skill = 0 } })", "Invalid skill in a"},
        {R"(return { { ventureID = "a", skill = 1 }, { ventureID = "a", skill = 2 } })", "duplicate venture a"},
        {R"(return { { ventureID = "a", skill = "high" } })", "venture record"},
    };
    for (const Case& c : cases) {
        // Each case needs an empty list, or a list left by the case before could keep this file
        // from being read.
        Venture::resetForTesting();
        EXPECT_FAILURE_CONTAINS(Venture::loadVenturesFrom(write("Bad.lua", c.lua)), c.message);
    }
    // Text that does not parse fails before there is a record to judge, so it surfaces as the
    // loader's exception.
    EXPECT_THROW(Venture::loadVenturesFrom(write("Broken.lua", "return {")), LuaLoadException);
}

TEST_F(VentureFiles, UnderTestsALoadedListIsKept)
{
    Venture::loadVenturesFrom(write("A.lua", R"(return { { ventureID = "a", skill = 1 } })"));
    // This second load neither replaces the list nor adds to it; a test that wants other
    // definitions has to reset first.
    Venture::loadVenturesFrom(write("B.lua", R"(return { { ventureID = "b", skill = 1 } })"));
    ASSERT_EQ(Venture::allVentures().size(), 1u);
    EXPECT_EQ(Venture::allVentures().front()->ventureID(), QStringLiteral("a"));
}

TEST_F(VentureFiles, ActiveVentureRecord)
{
    Venture::loadVenturesFrom(write("V.lua", R"(return { { ventureID = "venture_Feast", skill = 17 } })"));
    const QString path = m_dir.filePath("active.vh");
    auto active = ActiveVenture::ventureWithVenture(Venture::ventureWithID(QStringLiteral("venture_feast")));
    active->began = 20;
    active->ends = 24;
    active->leader = 7;
    EXPECT_TRUE(active->isFeast());
    EXPECT_EQ(active->description(QStringLiteral("Arvid")), QStringLiteral("ActiveVenture venture_Feast Arvid"));
    WriteSaveFile(path, [&](SaveFile& out) { active->saveTo(out); });
    // The same bytes are read under both settings. For an earlier chapter's save the venture is
    // dropped even though its definition is loaded, yet the three numbers must still come out
    // right.
    for (bool previous : {false, true}) {
        SaveFile in;
        in.openForLoadFrom(path);
        in.setPreviousChapter(previous);
        ActiveVenture copy;
        copy.initFrom(in);
        EXPECT_EQ(copy.venture() != nullptr, !previous);
        EXPECT_EQ(copy.began, 20);
        EXPECT_EQ(copy.ends, 24);
        EXPECT_EQ(copy.leader, 7);
    }

    // A definition that this chapter no longer has is refused.
    Venture::resetForTesting();
    // Both definitions have skill 17, so it is the ID that fails to match.
    Venture::loadVenturesFrom(write("W.lua", R"(return { { ventureID = "venture_Other", skill = 17 } })"));
    SaveFile in;
    in.openForLoadFrom(path);
    ActiveVenture copy;
    EXPECT_THROW(copy.initFrom(in), NSInternalInconsistencyException);

    // Without a venture there is no ID to write, so saving refuses. The stream was opened by hand
    // and has to be ended by hand, here by cancelling.
    ActiveVenture empty;
    SaveFile out;
    out.openForSaveTo(m_dir.filePath("none.vh"));
    EXPECT_THROW(empty.saveTo(out), NSInternalInconsistencyException);
    out.cancel();
}
