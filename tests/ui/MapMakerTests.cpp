// The map picture: the composite from fixture pictures and hex states (which colour each hex
// shows at both scales, the later chapter's doom, the overlays inside the explored land, a
// cancelled or failing build), and the maker around it (requests made together give one build,
// a build that cannot draw stays pending and is tried again, a discarded picture, the switch
// that stops rebuilding).
#include "TutorialTestSupport.h"
#include "UiHarness.h"

#include "map/HexGrid.h"
#include "map/MapHex.h"
#include "platform/NotificationCenter.h"
#include "ui/screens/MapMaker.h"

#include <QTest>

namespace {

const QColor kBase(200, 40, 40);
const QColor kExplored(40, 200, 40);
const QColor kInaccessible(40, 40, 200);
const QColor kDead(20, 20, 20);
const QColor kOverlay(250, 250, 0);

// A 3 × 3 grid over a 90 × 78 point map at `scale`, with the given states row by row.
MapLayers fixtureLayers(int scale, const QByteArray& states)
{
    MapLayers layers;
    layers.scale = scale;
    layers.base = QImage(QSize(90, 78) * scale, QImage::Format_RGB32);
    layers.base.fill(kBase);
    layers.explored = QImage(QSize(90, 78) * scale, QImage::Format_RGB32);
    layers.explored.fill(kExplored);
    layers.rows = 3;
    layers.columns = 3;
    layers.states = states;
    layers.hasGame = true;
    layers.inaccessibleColor = kInaccessible;
    layers.deadColor = kDead;
    return layers;
}

QColor colourAt(const QImage& image, const QPointF& mapPoint)
{
    const QPointF pixel = mapPoint * image.devicePixelRatio();
    return image.pixelColor(pixel.toPoint());
}

QPointF middleOf(int row, int column) { return MapHex::squareForRow(row, column).center(); }

QByteArray states(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values) bytes.append(char(v));
    return bytes;
}

// Every hex shows its layer's colour: the explored land, the inaccessible and dead colours, and
// the base chart elsewhere; at one and at two pixels a point.
TEST(MapComposite, EachHexShowsItsLayer)
{
    const QByteArray grid = states({kHexExplored, kHexInaccessible, kHexUnexplored,  //
                                    kHexDead, kHexExplored, kHexPassed,              //
                                    kHexUnexplored, kHexDeadInaccessible, kHexExplored});
    struct Case {
        int row, column;
        QColor colour;
    };
    const Case cases[] = {
        {0, 0, kExplored}, {0, 1, kInaccessible}, {0, 2, kBase},         //
        {1, 1, kExplored}, {1, 2, kBase},                                // (1, 0) lies half off the map
        {2, 1, kInaccessible}, {2, 2, kExplored},
    };
    for (int scale : {1, 2}) {
        QString error;
        const QImage image = MapComposer::compose(fixtureLayers(scale, grid), [] { return false; }, &error);
        ASSERT_FALSE(image.isNull()) << error.toStdString();
        EXPECT_EQ(image.size(), QSize(90, 78) * scale);
        EXPECT_EQ(image.devicePixelRatio(), scale);
        for (const Case& c : cases)
            EXPECT_EQ(colourAt(image, middleOf(c.row, c.column)), c.colour) << "hex " << c.row << "," << c.column << " at scale " << scale;
        // The dead hex of row 1 reaches onto the map on its right half.
        EXPECT_EQ(colourAt(image, QPointF(8, 39)), kDead) << "scale " << scale;
    }
}

// Dead land that was inaccessible counts as inaccessible, except in the later chapter once its
// doom has come, when it is dead.
TEST(MapComposite, DeadInaccessibleLandFollowsTheChapterAndItsDoom)
{
    struct Case {
        int chapter;
        bool doom;
        QColor colour;
    };
    for (const Case& c : {Case{1, false, kInaccessible}, Case{1, true, kInaccessible}, Case{2, false, kInaccessible}, Case{2, true, kDead}}) {
        MapLayers layers = fixtureLayers(1, states({kHexDeadInaccessible, 0, 0, 0, 0, 0, 0, 0, 0}));
        layers.chapterCode = c.chapter;
        layers.finalDoom = c.doom;
        const QImage image = MapComposer::compose(layers, [] { return false; }, nullptr);
        EXPECT_EQ(colourAt(image, middleOf(0, 0)), c.colour) << "chapter " << c.chapter << " doom " << c.doom;
    }
}

// An overlay of the explored land shows only on explored hexes; a decoration shows anywhere.
TEST(MapComposite, OverlaysOfTheExploredLandAndDecorations)
{
    MapLayers layers = fixtureLayers(1, states({kHexExplored, kHexUnexplored, 0, 0, 0, 0, 0, 0, 0}));
    QImage patch(QSize(50, 10), QImage::Format_ARGB32);
    patch.fill(kOverlay);
    layers.onExplored.append({patch, QPointF(5, 8)});
    QImage mark(QSize(6, 6), QImage::Format_ARGB32);
    mark.fill(kOverlay);
    layers.decorations.append({mark, QPointF(72, 60)});
    const QImage image = MapComposer::compose(layers, [] { return false; }, nullptr);
    EXPECT_EQ(colourAt(image, QPointF(15, 13)), kOverlay) << "on the explored hex";
    EXPECT_EQ(colourAt(image, QPointF(45, 13)), kBase) << "not on the unexplored one";
    EXPECT_EQ(colourAt(image, QPointF(75, 63)), kOverlay) << "the decoration";
}

// A cancelled build gives no picture and no error; a build without its base picture gives no
// picture and says why.
TEST(MapComposite, CancelledAndUndrawableBuilds)
{
    QString error;
    EXPECT_TRUE(MapComposer::compose(fixtureLayers(1, states({1, 0, 0, 0, 0, 0, 0, 0, 0})), [] { return true; }, &error).isNull());
    EXPECT_TRUE(error.isEmpty());
    MapLayers missing = fixtureLayers(1, states({1, 0, 0, 0, 0, 0, 0, 0, 0}));
    missing.base = QImage();
    missing.basePath = QStringLiteral("/nowhere/GD-UnexploredMap.jpg");
    EXPECT_TRUE(MapComposer::compose(missing, [] { return false; }, &error).isNull());
    EXPECT_TRUE(error.contains(QLatin1String("/nowhere/GD-UnexploredMap.jpg"))) << error.toStdString();
    MapLayers noExplored = fixtureLayers(1, states({1, 0, 0, 0, 0, 0, 0, 0, 0}));
    noExplored.explored = QImage();
    error.clear();
    EXPECT_TRUE(MapComposer::compose(noExplored, [] { return false; }, &error).isNull()) << "explored land it cannot draw";
    EXPECT_FALSE(error.isEmpty());
}

class MapMakerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        MapMaker::resetForTesting();
        m_token = NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kMapRebuiltNotification),
                                                                  [this](const Notification&) { ++rebuilt; });
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObserver(m_token);
        MapMaker::resetForTesting();
        UiTest::TearDown();
    }
    bool waitForBuild() { return WaitUntil([] { return !MapMaker::isPending(); }); }

    int rebuilt = 0;

private:
    NotificationCenter::Token m_token = 0;
};

// Three requests in one pass of the event loop make one build; a fourth after the picture came
// makes another. The picture is the sample chapter's chart.
TEST_F(MapMakerTest, RequestsTogetherMakeOneBuild)
{
    MapMaker::initializeWithChapter(QStringLiteral("GD"));
    EXPECT_TRUE(MapMaker::mapImage().isNull()) << "nothing before the first build";
    ASSERT_TRUE(waitForBuild());
    EXPECT_EQ(rebuilt, 1);
    const QImage first = MapMaker::mapImage();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(QSizeF(first.size()) / first.devicePixelRatio(), QSizeF(900, 624));

    const int started = MapMaker::buildsStarted();
    MapMaker::setNeedsRebuild();
    MapMaker::setNeedsRebuild();
    MapMaker::setNeedsRebuild();
    EXPECT_EQ(MapMaker::buildsStarted(), started) << "nothing starts until the event loop turns";
    ASSERT_TRUE(waitForBuild());
    EXPECT_EQ(MapMaker::buildsStarted(), started + 1);
    EXPECT_EQ(rebuilt, 2);
    MapMaker::setNeedsRebuild();
    ASSERT_TRUE(waitForBuild());
    EXPECT_EQ(MapMaker::buildsStarted(), started + 2);
    EXPECT_EQ(rebuilt, 3);
}

// The chart is read from its file at the map's first build only; a new map reads its own.
TEST_F(MapMakerTest, TheChartIsReadOncePerMap)
{
    MapMaker::initializeWithChapter(QStringLiteral("GD"));
    ASSERT_TRUE(waitForBuild());
    const int firstMap = MapMaker::picturesDecoded();
    EXPECT_GE(firstMap, 1);
    for (int build = 0; build < 3; ++build) {
        MapMaker::setNeedsRebuild();
        ASSERT_TRUE(waitForBuild());
    }
    EXPECT_EQ(rebuilt, 4);
    EXPECT_EQ(MapMaker::picturesDecoded(), firstMap) << "later builds draw the kept pictures";
    EXPECT_FALSE(MapMaker::mapImage().isNull());

    MapMaker::initializeWithChapter(QStringLiteral("GD"));
    ASSERT_TRUE(waitForBuild());
    EXPECT_EQ(MapMaker::picturesDecoded(), 2 * firstMap) << "a new map reads its chart again";
}

// A build that cannot draw leaves its request pending, announces nothing, logs why and tries
// again later.
TEST_F(MapMakerTest, ABuildThatCannotDrawStaysPendingAndTriesAgain)
{
    MapMaker::initializeWithChapter(QStringLiteral("NoSuchMap"));
    EXPECT_TRUE(WaitUntil([] { return MapMaker::buildsStarted() >= 2; })) << "tried again";
    EXPECT_TRUE(MapMaker::isPending());
    EXPECT_EQ(MapMaker::buildsFinished(), 0);
    EXPECT_EQ(rebuilt, 0) << "no blank map is announced";
    EXPECT_TRUE(MapMaker::mapImage().isNull());
}

// A discarded picture: the next request answers nothing and starts one build; a second before it
// ends starts nothing more. With rebuilding switched off requests do nothing, and the picture
// stays.
TEST_F(MapMakerTest, DiscardingAndSwitchingOffRebuilds)
{
    MapMaker::initializeWithChapter(QStringLiteral("GD"));
    ASSERT_TRUE(waitForBuild());
    MapMaker::discardMapImage();
    const int started = MapMaker::buildsStarted();
    EXPECT_TRUE(MapMaker::mapImage().isNull());
    EXPECT_TRUE(MapMaker::mapImage().isNull());
    EXPECT_EQ(MapMaker::buildsStarted(), started + 1);
    ASSERT_TRUE(waitForBuild());
    EXPECT_FALSE(MapMaker::mapImage().isNull());

    MapMaker::enableRebuilding(false);
    MapMaker::setNeedsRebuild();
    EXPECT_FALSE(MapMaker::isPending());
    // A request would start its build from the main queue: the queue runs, and starts none.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(MapMaker::buildsStarted(), started + 1);
    EXPECT_FALSE(MapMaker::mapImage().isNull());
}

}  // namespace
