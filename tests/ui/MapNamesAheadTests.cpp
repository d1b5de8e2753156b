// The map's names shaped ahead in idle passes of the event loop: every name a map of the game
// writes is among those shaped ahead, and a game screen has them shaped once the loop has run,
// none within the call that asks for it.
#include "MapScreenFixture.h"
#include "TestSupport.h"

#include "playerclan/PlayerClan.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/screens/MapNamesAhead.h"
#include "ui/screens/MapView.h"

#include <gtest/gtest.h>

namespace {

class MapNamesAheadTest : public MapScreenFixture {
protected:
    static QStringList unshaped()
    {
        QStringList names;
        for (const MapNamesAhead::Name& name : MapNamesAhead::namesOfGame())
            if (!MapText::isShaped(name.text, name.underline)) names << name.text + (name.underline ? QStringLiteral(" (underlined)") : QString());
        return names;
    }
};

// Each label of the whole map's layout, with the clans' names shown, underlined for the tribe or
// not, on maps of several games: the names shaped ahead hold it as its label measures it.
TEST_F(MapNamesAheadTest, EveryNameTheMapWritesIsShapedAhead)
{
    for (const quint32 seed : {407u, 505u, 911u}) {
        SCOPED_TRACE(seed);
        MapScreenController* map = openMap(seed);
        ASSERT_NE(map, nullptr);
        MapView* view = map->mapAnnotations();
        const QList<MapNamesAhead::Name> ahead = MapNamesAhead::namesOfGame();
        view->setShowClanNames(true);
        for (const bool tribe : {false, true}) {
            view->setShowTribeNames(tribe);
            const QList<MapView::PlacedLabel> labels = view->labelLayout({});
            ASSERT_GT(labels.size(), 3) << "the map writes its clans' names";
            for (const MapView::PlacedLabel& label : labels) {
                EXPECT_TRUE(ahead.contains(MapNamesAhead::Name{label.text, label.underline})) << qPrintable(label.text) << " underlined " << label.underline;
                EXPECT_TRUE(ahead.contains(MapNamesAhead::Name{label.text, false})) << qPrintable(label.text) << " measured plain";
            }
        }
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

// A game screen asks for its game's names as it opens; they are shaped once the event loop has
// run, not within the asking. A name changed meanwhile is shaped when asked again.
TEST_F(MapNamesAheadTest, TheNamesAreShapedInTheLoopNotWhenAskedFor)
{
    startGame(505);
    // A name no map has written in this process (the shapes are kept for its life, and a test
    // may run again in it): not shaped before the screen opens.
    static int runs = 0;
    ++runs;
    const QString name = QStringLiteral("Clan of the Unwritten Morning %1").arg(runs);
    PlayerClan::playerClan()->setName(name);
    ASSERT_FALSE(MapText::isShaped(name, false));

    screen = std::make_unique<GameScreenController>();
    EXPECT_FALSE(MapText::isShaped(name, false)) << "nothing is shaped while the screen is made";
    EXPECT_TRUE(MapNamesAhead::waiting());
    screen->show();
    settle();
    EXPECT_FALSE(MapNamesAhead::waiting());
    EXPECT_EQ(unshaped(), QStringList()) << "every name of the game is shaped";
    EXPECT_TRUE(MapText::isShaped(name, true)) << "the player clan's name underlined too";

    const QString renamed = QStringLiteral("Clan of the Unwritten Evening %1").arg(runs);
    PlayerClan::playerClan()->setName(renamed);
    MapNamesAhead::shapeInIdlePasses();
    EXPECT_FALSE(MapText::isShaped(renamed, false));
    settle();
    EXPECT_EQ(unshaped(), QStringList());
}

}  // namespace
