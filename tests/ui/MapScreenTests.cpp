// The map-bearing screens on a started game of the sample chapter: the Relations screen (its
// clan list, filter and map), the management dialog base (the default leader, the chooser,
// cancelling, a dialog with no leader to be had), the emissary dialog (sending its mission and
// ending the turn), a click's hex, zone and clan, the map's scale texts and zoom limits; with
// screenshots on two profiles.
#include "GameScreenFixture.h"
#include "DrawingChecks.h"
#include "TestSupport.h"
#include "TutorialTestSupport.h"
#include "UiHarness.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Mission.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "playerclan/MissionDecisions.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "ui/dialogs/EmissaryDialogController.h"
#include "ui/screens/MapController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/screens/RelationsScreenController.h"
#include "ui/screens/VellumController.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/RingSlider.h"

#include <QListView>
#include <QTest>

namespace {

class MapScreenTest : public GameScreenFixture {
protected:
    void TearDown() override
    {
        screen.reset();
        MapMaker::resetForTesting();
        GameScreenFixture::TearDown();
    }
    // The screen opened on a game and the map's picture come in.
    template <typename T>
    T* openOn(int screenNumber, quint32 seed)
    {
        startGame(seed, 2);
        open();
        screen->showManagementScreen(screenNumber, false);
        settle();
        EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is built";
        settle();
        return installed<T>();
    }
    // A click on the map at a map point.
    static void clickMapAt(MapController* controller, const QPointF& mapPoint)
    {
        MapScroller* scroller = controller->mapScroller();
        QTest::mouseClick(scroller, Qt::LeftButton, {}, scroller->viewPointFor(mapPoint).toPoint());
    }
    // A debuted clan other than the player's that the map names.
    static Clan* someOtherClan()
    {
        const QList<Clan*> debuted = PlayerClan::playerClan()->clansDebuted();
        return debuted.isEmpty() ? nullptr : debuted.first();
    }
};

// The scale texts at three zooms, and the zoom limit that fills the frame but never goes below a
// quarter.
TEST(MapScale, TextsAndZoomLimits)
{
    struct Case {
        double zoom;
        const char* km;
        const char* mi;
    };
    for (const Case& c : {Case{1, "16 km", "10 mi"}, Case{0.25, "64 km", "40 mi"}, Case{3, "5 km", "3 mi"}, Case{0.5, "32 km", "20 mi"}}) {
        EXPECT_EQ(MapController::kilometresText(c.zoom), QLatin1String(c.km)) << c.zoom;
        EXPECT_EQ(MapController::milesText(c.zoom), QLatin1String(c.mi)) << c.zoom;
    }
    EXPECT_DOUBLE_EQ(MapController::minimumZoomFor(QSizeF(2048, 1536), QSizeF(1024, 768)), 0.5);
    EXPECT_DOUBLE_EQ(MapController::minimumZoomFor(QSizeF(2048, 1536), QSizeF(400, 300)), 0.25);
    EXPECT_DOUBLE_EQ(MapController::minimumZoomFor(QSizeF(), QSizeF(400, 300)), 1) << "no picture yet";
}

// The Relations screen replaces the placeholder: its list holds the debuted clans, choosing one
// makes it "otherClan" and tints its lands; a filter whose list lacks it clears the tint but
// keeps the variable; a click on empty map clears the tint.
TEST_F(MapScreenTest, ChoosingAClanOnTheRelationsScreen)
{
    auto* relations = openOn<RelationsScreenController>(screen_Relations, 301);
    ASSERT_NE(relations, nullptr) << "the relations screen is installed";
    ASSERT_FALSE(relations->mapScroller()->image().isNull()) << "the map shows its picture";
    EXPECT_EQ(relations->dataSource()->clans().size(), PlayerClan::playerClan()->clansDebuted().size());
    ASSERT_GT(relations->dataSource()->count(), 0);

    const QModelIndex first = relations->dataSource()->index(0);
    QTest::mouseClick(relations->list()->viewport(), Qt::LeftButton, {}, relations->list()->visualRect(first).center());
    Clan* chosen = relations->dataSource()->clanAtRow(0);
    EXPECT_EQ(dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan"))), chosen);
    EXPECT_EQ(relations->mapAnnotations()->selectedClan(), chosen);

    // A filter whose list lacks the clan: the tint goes, the variable stays.
    for (qint64 segment = 1; segment < relations->filter()->segments()->count(); ++segment) {
        relations->filter()->setValue(segment);
        if (!relations->dataSource()->clans().contains(chosen)) break;
    }
    if (!relations->dataSource()->clans().contains(chosen)) {
        EXPECT_EQ(relations->mapAnnotations()->selectedClan(), nullptr);
        EXPECT_EQ(dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan"))), chosen);
    }
    relations->filter()->setValue(0);

    // The player clan's name on the map tints its lands and clears the list's selection.
    PlayerClan* us = PlayerClan::playerClan();
    relations->mapAnnotations()->setSelectedClan(chosen);
    clickMapAt(relations, us->center());
    EXPECT_EQ(relations->mapAnnotations()->selectedClan(), us);
    EXPECT_TRUE(relations->list()->selectionModel()->selectedRows().isEmpty());
}

// A map picture built again (or first built while the screen opened) after the player chose a
// clan keeps that clan in sight, not the player's own.
TEST_F(MapScreenTest, AMapRebuiltAfterAChoiceKeepsTheChosenClanInSight)
{
    auto* relations = openOn<RelationsScreenController>(screen_Relations, 301);
    ASSERT_NE(relations, nullptr);
    ASSERT_FALSE(relations->mapScroller()->image().isNull());
    // The listed clan farthest from the player's.
    const QPointF home = MapZone::centroidOfZones(PlayerClan::playerClan()->mapZones());
    int far = -1;
    double farthest = 0;
    for (int row = 0; row < relations->dataSource()->count(); ++row) {
        const QPointF c = MapZone::centroidOfZones(relations->dataSource()->clanAtRow(row)->mapZones());
        if (const double d = QLineF(home, c).length(); d > farthest) {
            farthest = d;
            far = row;
        }
    }
    ASSERT_GE(far, 0);
    QTest::mouseClick(relations->list()->viewport(), Qt::LeftButton, {},
                      relations->list()->visualRect(relations->dataSource()->index(far)).center());
    Clan* chosen = relations->dataSource()->clanAtRow(far);
    ASSERT_EQ(relations->mapAnnotations()->selectedClan(), chosen);
    MapScroller* map = relations->mapScroller();
    const auto inSight = [map](const Clan* clan) {
        return QRectF(map->rect()).contains(map->viewPointFor(MapZone::centroidOfZones(clan->mapZones())));
    };
    ASSERT_TRUE(inSight(chosen));
    ASSERT_FALSE(QRectF(map->rect()).contains(map->viewPointFor(home))) << "the two clans do not both fit in sight";

    NotificationCenter::defaultCenter().post(QString::fromLatin1(kMapRebuiltNotification));
    EXPECT_TRUE(inSight(chosen)) << "the map stays on the chosen clan";
}

// The Relations screen and a dialog follow their clan list through one chooser: a click on a row
// and the Down key make the same decision, the clan becoming "otherClan", tinted on a map
// brought round to it. A clan tapped on the Relations map is chosen on the list and the map
// stays where the player tapped it.
TEST_F(MapScreenTest, AClickAndTheArrowKeysChooseAClanAlikeOnRelationsAndInADialog)
{
    auto* relations = openOn<RelationsScreenController>(screen_Relations, 304);
    ASSERT_NE(relations, nullptr);
    struct Chooser {
        const char* name;
        MapController* screen;
        QListView* list;
        ClanDataSource* clans;
    };
    const auto mapShows = [](MapController* screen, const Clan* clan) {
        const QPointF at = screen->mapScroller()->viewPointFor(MapZone::centroidOfZones(clan->mapZones()));
        return QRectF(screen->mapScroller()->rect()).contains(at);
    };
    // The map moved to the corner farthest from `clan`.
    const auto awayFrom = [](MapController* screen, const Clan* clan) {
        MapScroller* map = screen->mapScroller();
        const QPointF at = MapZone::centroidOfZones(clan->mapZones()) * map->zoomScale();
        const QPointF most = map->maximumOffset();
        map->setContentOffset(QPointF(at.x() < most.x() / 2 + map->width() / 2 ? most.x() : 0, at.y() < most.y() / 2 + map->height() / 2 ? most.y() : 0));
    };
    const auto choose = [&](const Chooser& c) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(c.clans->count(), 2);
        for (int row : {0, 1}) {
            Clan* clan = c.clans->clanAtRow(row);
            ASSERT_NE(clan, nullptr);
            c.screen->mapScroller()->setZoomScale(c.screen->mapScroller()->maximumZoomScale());
            awayFrom(c.screen, clan);
            ASSERT_FALSE(mapShows(c.screen, clan)) << "the map is away from " << clan->name().toStdString();
            if (row == 0) {
                QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, c.list->visualRect(c.clans->index(0)).center());
            } else {
                c.list->setFocus();
                QTest::keyClick(c.list, Qt::Key_Down);
            }
            settle();
            const char* by = row == 0 ? "a click" : "the Down key";
            EXPECT_EQ(dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan"))), clan) << by;
            EXPECT_EQ(c.screen->mapAnnotations()->selectedClan(), clan) << by << " tints the clan's lands";
            EXPECT_TRUE(mapShows(c.screen, clan)) << by << " brings the map round to the clan";
        }
    };
    choose({"Relations", relations, relations->list(), relations->dataSource()});
    ASSERT_FALSE(HasFatalFailure());

    // A clan tapped on the map, its name near a corner of the view (where the map would move to
    // bring the clan's surroundings into view): chosen, and the map stays put.
    MapScroller* map = relations->mapScroller();
    map->setZoomScale(map->maximumZoomScale());
    const QRectF view = QRectF(map->rect()).adjusted(4, 4, -4, -4);
    Clan* tapped = nullptr;
    QPointF offset;
    for (Clan* clan : PlayerClan::playerClan()->clansKnown()) {
        if (tapped || !relations->dataSource()->clans().contains(clan) || clan == relations->dataSource()->clanAtRow(1) ||
            MapView::clanFromPoint(clan->center()) != clan)
            continue;
        for (const QPointF corner : {view.topLeft(), view.topRight(), view.bottomLeft(), view.bottomRight()}) {
            map->setContentOffset(clan->center() * map->zoomScale() - (3 * corner + view.center()) / 4);
            offset = map->contentOffset();
            if (!view.contains(map->viewPointFor(clan->center()))) continue;
            relations->scrollToClan(clan, false);
            const bool wouldMove = map->contentOffset() != offset;
            map->setContentOffset(offset);
            if (wouldMove) {
                tapped = clan;
                break;
            }
        }
    }
    ASSERT_NE(tapped, nullptr) << "a listed clan whose name no later label covers, near a corner of the view";
    clickMapAt(relations, tapped->center());
    settle();
    EXPECT_EQ(dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan"))), tapped);
    const QModelIndexList rows = relations->list()->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(relations->dataSource()->clanAtRow(rows.first().row()), tapped);
    EXPECT_EQ(map->contentOffset(), offset) << "the map moved from where the player tapped it";

    QTest::mouseClick(relations->emissaryButton(), Qt::LeftButton);
    settle();
    auto* emissary = installed<EmissaryDialogController>();
    ASSERT_NE(emissary, nullptr);
    settle();
    choose({"Emissary", emissary, emissary->clanList(), emissary->clanDataSource()});
}

// A click on the map names the hex, the zone and the clan under it: on the player clan's name
// the clan is the player clan and the zone the one at that point; on a known clan's name that
// clan, which becomes "otherClan" and is selected in the list.
TEST_F(MapScreenTest, AClicksHexZoneAndClan)
{
    auto* relations = openOn<RelationsScreenController>(screen_Relations, 302);
    ASSERT_NE(relations, nullptr);
    PlayerClan* us = PlayerClan::playerClan();
    QVariantMap tapped;
    int taps = 0;
    const auto token = NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kTappedMapNotification),
                                                                       [&](const Notification& n) {
                                                                           tapped = n.userInfo;
                                                                           ++taps;
                                                                       });
    relations->mapScroller()->setZoomScale(1);
    relations->scrollToClan(us, false);
    clickMapAt(relations, us->center());
    ASSERT_EQ(taps, 1);
    const QPointF where = tapped.value(QStringLiteral("where")).toPointF();
    EXPECT_LT(QLineF(where, us->center()).length(), 1.0);
    EXPECT_EQ(tapped.value(QStringLiteral("clan")).value<Clan*>(), us);
    EXPECT_EQ(tapped.value(QStringLiteral("zone")).value<MapZone*>(), WorldMap::sharedMap()->zoneAtPoint(where));
    const HexPosition hex = MapHex::hexAtPoint(where);
    EXPECT_TRUE(MapHex::squareForRow(hex.row, hex.column).contains(where));
    EXPECT_EQ(relations->mapAnnotations()->currentZone(), WorldMap::sharedMap()->zoneAtPoint(where));

    Clan* other = nullptr;
    for (Clan* clan : us->clansKnown())
        if (relations->dataSource()->clans().contains(clan) && MapView::clanFromPoint(clan->center()) == clan) other = clan;
    ASSERT_NE(other, nullptr) << "a listed clan whose name no later label covers";
    relations->scrollToClan(other, false);
    clickMapAt(relations, other->center());
    EXPECT_EQ(tapped.value(QStringLiteral("clan")).value<Clan*>(), other);
    EXPECT_EQ(dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan"))), other);
    const QModelIndexList rows = relations->list()->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(relations->dataSource()->clanAtRow(rows.first().row()), other);
    NotificationCenter::defaultCenter().removeObserver(token);
}

// The emissary dialog opens from the Relations screen with its clan chosen and the best
// diplomat as leader; sending goes through the rule call: one diplomatic mission to that clan
// with the escort and gifts of the sliders, and the turn ends.
TEST_F(MapScreenTest, TheEmissaryDialogSendsItsMissionAndEndsTheTurn)
{
    auto* relations = openOn<RelationsScreenController>(screen_Relations, 303);
    ASSERT_NE(relations, nullptr);
    Clan* target = relations->dataSource()->clanAtRow(0);
    ASSERT_NE(target, nullptr);
    QTest::mouseClick(relations->list()->viewport(), Qt::LeftButton, {}, relations->list()->visualRect(relations->dataSource()->index(0)).center());
    QTest::mouseClick(relations->emissaryButton(), Qt::LeftButton);
    settle();
    auto* dialog = installed<EmissaryDialogController>();
    ASSERT_NE(dialog, nullptr) << "the emissary dialog is up";
    settle();
    PlayerClan& us = *PlayerClan::playerClan();
    us.bestSkill(3, 5);
    EXPECT_EQ(dialog->leaderIndex(), us.bestPerson()) << "the best diplomat leads by default";
    const QModelIndexList rows = dialog->clanList()->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1) << "the Relations screen's clan is chosen";
    EXPECT_EQ(dialog->clanDataSource()->clanAtRow(rows.first().row()), target);
    EXPECT_EQ(dialog->regularSlider()->maximumValue(), std::min(us.musterFor(5), 30));
    ASSERT_TRUE(dialog->actionButton()->isEnabled());

    dialog->goodsSlider()->setValue(std::min(3, dialog->goodsSlider()->maximumValue()));
    const int goods = Game::integerVariable(QStringLiteral("chosenGoods"));
    const int elite = dialog->eliteSlider()->value();
    const int regular = dialog->regularSlider()->value();
    const int leader = dialog->leaderIndex();
    Game& game = Game::sharedGame();
    const int time = game.time();
    const auto before = game.queue().missionsOfType(type_DiplomaticMission).size();
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);  // a second tap sends nothing more
    settle();
    const auto missions = game.queue().missionsOfType(type_DiplomaticMission);
    ASSERT_EQ(missions.size(), before + 1) << "one emissary";
    const auto mission = std::dynamic_pointer_cast<DiplomaticMission>(missions.last());
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->clan(), target->index());
    EXPECT_EQ(mission->leader(), leader);
    EXPECT_EQ(mission->eliteEscort(), elite);
    EXPECT_EQ(mission->regularEscort(), regular);
    EXPECT_EQ(mission->goods(), goods);
    EXPECT_EQ(mission->goal(), target->haveFeud() ? goal_ResolveFeud : goal_GiveGifts);
    EXPECT_GT(game.time(), time) << "the turn ended";
}

// The dialog base: cancelling (the close button or the escape key) calls no rule, ends no turn
// and shows the last management screen again; two quick taps on the chooser button open one
// chooser; with nobody available the portrait is empty and the action cannot be taken.
TEST_F(MapScreenTest, TheDialogBasesDefaultLeaderCancelAndNoLeader)
{
    for (int by : {0, 1}) {
        SCOPED_TRACE(by == 0 ? "close button" : "escape key");
        auto* relations = openOn<RelationsScreenController>(screen_Relations, 304 + by);
        ASSERT_NE(relations, nullptr);
        Game& game = Game::sharedGame();
        const int time = game.time();
        const auto before = game.queue().missionsOfType(type_DiplomaticMission).size();
        screen->showManagementScreen(screen_Emissary, false);
        settle();
        auto* dialog = installed<EmissaryDialogController>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isDialog());
        EXPECT_FALSE(dialog->leaderButton()->image(0).isNull()) << "the default leader's portrait";
        EXPECT_EQ(dialog->leaderName()->text(), dialog->leader()->name());

        QTest::mouseClick(dialog->chooseLeaderButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->chooseLeaderButton(), Qt::LeftButton);
        EXPECT_EQ(screen->findChildren<ChooseLeaderDialog*>().size(), 1) << "one chooser";
        if (ChooseLeaderDialog* chooser = dialog->chooseLeaderDialog()) delete chooser;
        settle();

        if (by == 0) QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        else QTest::keyClick(dialog, Qt::Key_Escape);
        settle();
        EXPECT_EQ(game.time(), time) << "no turn";
        EXPECT_EQ(game.queue().missionsOfType(type_DiplomaticMission).size(), before) << "no mission";
        EXPECT_EQ(GameController::sharedController().currentScreen(), screen_Relations);
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }

    // Nobody at home to lead: an empty portrait, and the action waits.
    startGame(306, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    QList<std::pair<Person*, int>> away;
    for (Person* person : us.leaders()) {
        away.append({person, person->location()});
        person->setLocation(loc_Away);
    }
    open();
    screen->showManagementScreen(screen_Emissary, false);
    settle();
    auto* dialog = installed<EmissaryDialogController>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_LT(dialog->leaderIndex(), 1);
    EXPECT_TRUE(dialog->leaderButton()->image(0).isNull());
    EXPECT_FALSE(dialog->actionButton()->isEnabled());
    for (const auto& [person, location] : away) person->setLocation(location);
}

// A leader whose deity the chapter has no rune for (as the tricksters' and the spirit
// worshippers' in the sample chapter) shows the portrait without a rune or the rune's dark disc,
// and logs no error.
TEST_F(MapScreenTest, ALeadersUnknownDeityShowsNoRune)
{
    startGame(307, 2);
    PlayerClan& us = *PlayerClan::playerClan();
    for (Person* person : us.leaders()) person->setDeity(9999);
    LogCapture log;
    open();
    screen->showManagementScreen(screen_Emissary, false);
    settle();
    auto* dialog = installed<EmissaryDialogController>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->leader(), nullptr);
    EXPECT_FALSE(dialog->leaderButton()->image(0).isNull()) << "the portrait shows";
    EXPECT_EQ(dialog->leaderButton()->deityRune(), nullptr) << "without a rune";
    EXPECT_EQ(dialog->leaderButton()->runeBackground(), nullptr) << "without the rune's disc";
    // Not an error: the tricksters and the spirit worshippers have no god with a rune.
    for (const QString& line : log.lines()) EXPECT_FALSE(line.startsWith(QStringLiteral("ERROR:"))) << line.toStdString();
}

// The map's picture is drawn on another thread and may come before the screen that shows it is
// laid out or after: either way the map stands alike, at the zoom that fills its frame, on the
// player's clan, and, where the player chose a clan before the picture came, brought round to
// that clan from there.
TEST_F(MapScreenTest, TheMapStandsAlikeWhetherItsPictureCameBeforeOrAfterItsScreen)
{
    struct Way {
        int screen;
        bool chooseAClan;
    };
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        for (const Way& way : {Way{screen_Relations, false}, Way{screen_Relations, true}, Way{screen_Map, false}}) {
            SCOPED_TRACE(testing::Message() << DeviceProfile::current().name.toStdString() << ", " << ScreenDescription(way.screen).toStdString()
                                            << (way.chooseAClan ? ", a clan chosen" : ""));
            const auto stands = [&](bool pictureFirst) {
                startGame(311, 2);
                open();
                MapMaker::initializeIfNeeded(WorldMap::sharedMap()->dataSetID());
                EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is built";
                if (!pictureFirst) {
                    MapMaker::holdBuilds(true);
                    MapMaker::discardMapImage();
                }
                screen->showManagementScreen(way.screen, false);
                settle();
                auto* map = installed<MapController>();
                EXPECT_NE(map, nullptr);
                std::pair<double, QPointF> stand;
                if (!map) return stand;
                if (way.chooseAClan) {
                    auto* relations = installed<RelationsScreenController>();
                    const QModelIndex row = relations->dataSource()->index(1);
                    QTest::mouseClick(relations->list()->viewport(), Qt::LeftButton, {}, relations->list()->visualRect(row).center());
                    settle();
                }
                if (!pictureFirst) {
                    EXPECT_TRUE(map->mapScroller()->image().isNull()) << "the picture comes after the screen";
                    MapMaker::holdBuilds(false);
                    EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is built";
                    settle();
                }
                EXPECT_FALSE(map->mapScroller()->image().isNull());
                stand = {map->mapScroller()->zoomScale(), map->mapScroller()->contentOffset()};
                screen.reset();
                MapMaker::resetForTesting();
                Game::reset();
                return stand;
            };
            const auto [zoom, offset] = stands(true);
            const auto [lateZoom, lateOffset] = stands(false);
            EXPECT_EQ(lateZoom, zoom);
            EXPECT_EQ(lateOffset.x(), offset.x());
            EXPECT_EQ(lateOffset.y(), offset.y());
        }
    }
}

// The Relations screen and the emissary dialog on the tablet and the phone, for people to look
// at.
TEST_F(MapScreenTest, ScreenshotsOfTheRelationsScreenAndTheEmissaryDialog)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        const QString profile = DeviceProfile::current().name;
        auto* relations = openOn<RelationsScreenController>(screen_Relations, 311);
        ASSERT_NE(relations, nullptr);
        if (Clan* other = relations->dataSource()->clanAtRow(0)) {
            QTest::mouseClick(relations->list()->viewport(), Qt::LeftButton, {},
                              relations->list()->visualRect(relations->dataSource()->index(0)).center());
            Q_UNUSED(other);
        }
        GameUI::hideAllDescriptions();
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Map-Relations-%1").arg(profile));
        QTest::mouseClick(relations->emissaryButton(), Qt::LeftButton);
        settle();
        SaveCheckedScreenshot(screen.get(), QStringLiteral("Map-Emissary-%1").arg(profile));
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();
    }
}

}  // namespace
