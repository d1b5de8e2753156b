// A started game of the sample chapter on the game screen with its Map screen up and the map's
// picture built; the map maker's shared state is reset after each test.
#pragma once

#include "GameScreenFixture.h"
#include "TutorialTestSupport.h"
#include "WaitUntil.h"

#include "ui/dialogs/MapScreenController.h"
#include "ui/screens/MapMaker.h"

class MapScreenFixture : public GameScreenFixture {
protected:
    void TearDown() override
    {
        screen.reset();
        MapMaker::resetForTesting();
        GameScreenFixture::TearDown();
    }

    // The Map screen on a game of that seed (in its second year), its picture in.
    MapScreenController* openMap(quint32 seed)
    {
        startGame(seed, 2);
        open();
        screen->showManagementScreen(screen_Map, false);
        settle();
        EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is built";
        settle();
        return qobject_cast<MapScreenController*>(screen->installedScreen());
    }
};
