// The management screens the game screen keeps built across switches, in the program's window
// through the scaling view at three quarters, on the phone and the tablet. A screen left while the
// game changes (goods, herds, warriors, a myth learnt, a temple raised, a saga's deed, a setting,
// a clan's attitude, a clan's lands) comes back as the same widgets showing the game's values of
// now, drawn where they are, with the keys where they started when it was first built; its map
// comes back at the zoom and place a new screen's opens at, whatever the player made of it. The
// Map screen left after its foray's turn, or in the middle of a foray, comes back as a new one
// shows, pixel for pixel.
// Sacred Time comes back at the next year's end with that year's name and magic. Going round the screens builds each kept one
// once, a dialog opened over one and closed leaves it kept, and a change of the large font setting
// builds them again.
#include "AppShellFixture.h"
#include "GameScreenFixture.h"
#include "ScreenPlayer.h"
#include "WaitUntil.h"
#include "WindowLook.h"

#include "game/Game.h"
#include "game/GameCalendar.h"
#include "game/Saga.h"
#include "map/MapZone.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/screens/ClanScreenController.h"
#include "ui/screens/ControlsScreenController.h"
#include "ui/screens/LoreScreenController.h"
#include "ui/screens/MagicScreenController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/screens/RelationsScreenController.h"
#include "ui/screens/SacredTimeScreenController.h"
#include "ui/screens/SagaView.h"
#include "ui/screens/WarScreenController.h"
#include "ui/screens/WealthScreenController.h"
#include "ui/shell/ScreenControllers.h"
#include "ui/shell/GuidanceController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/QuantityLabel.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QWheelEvent>
#include <QLabel>
#include <QPointer>
#include <QListView>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

PlayerClan& us() { return *PlayerClan::playerClan(); }

// The management screens the menu leads to that are kept: every one, the Map screen (which
// doubles as the exploration dialog) too. Sacred Time, shown at a year's end, is kept as well.
constexpr int kKeptScreens[] = {screen_Clan, screen_Magic, screen_Map,  screen_Relations, screen_War,
                                screen_Wealth, screen_Lore, screen_Saga, screen_Controls};

// What a newly built screen of that number shows in the widget `part` picks: the reference a
// kept screen's return must match where the words are the screen's own.
QString shownByANewScreen(int screen, const std::function<QString(ManagementController&)>& part)
{
    std::unique_ptr<BaseController> made(ScreenControllers::create(QString::fromLatin1(ScreenTable::infoForScreen(screen)->className), screen));
    auto* fresh = qobject_cast<ManagementController*>(made.get());
    if (!fresh) return QStringLiteral("(not a management screen)");
    fresh->loadViewIfNeeded();
    return part(*fresh);
}

// One change of the game while a screen is away: the screen, what changes, the part of the
// screen that shows it (its words), the widget that draws them, and what the game says now.
struct AwayChange {
    const char* what;
    int screen;
    std::function<void()> change;
    std::function<QString(ManagementController&)> shown;
    std::function<QWidget*(ManagementController&)> widget;
    std::function<QString()> expected;
};

template <typename T>
T& as(ManagementController& screen)
{
    return *qobject_cast<T*>(&screen);
}

// A clan of two zones or more beside the player's: its name stands on the map the Relations
// screen opens at.
Clan* neighbour()
{
    for (Clan* clan : us().neighboringClans())
        if (clan->mapZones().size() >= 2) return clan;
    return nullptr;
}

// The neighbour's name as the Relations screen's map draws it: where it stands and in which
// colour (the attitude's whose colour its letters are, as they read on their halo), or that it
// is not drawn.
QString neighbourOnTheMap(ManagementController& screen, bool where)
{
    const Clan* clan = neighbour();
    MapView* map = as<RelationsScreenController>(screen).mapAnnotations();
    if (!clan || !map) return QStringLiteral("(no neighbour)");
    // Its colour as drawn where the map shows it; its place as laid out, drawn or out of sight
    // (on the phone a clan's middle moved may well lie past the frame).
    for (const MapView::PlacedLabel& label : where ? map->labelLayout({}) : map->drawnLabels())
        if (label.text == clan->name())
        {
            if (where) return QStringLiteral("%1,%2").arg(label.at.x()).arg(label.at.y());
            for (int attitude = 0; attitude <= 6; ++attitude)
                if (MapText::lettersOn(GameUI::colorForAttitude(attitude), label.halo) == label.color)
                    return GameUI::colorForAttitude(attitude).name(QColor::HexArgb);
            return QStringLiteral("(drawn in %1, no attitude's colour)").arg(label.color.name(QColor::HexArgb));
        }
    return QStringLiteral("(not drawn)");
}

// The neighbour's row in the Relations screen's list, as a screen reader reads it.
QString neighbourInTheList(ManagementController& screen)
{
    auto& relations = as<RelationsScreenController>(screen);
    const ClanDataSource* rows = relations.dataSource();
    for (int row = 0; row < rows->count(); ++row)
        if (rows->clanAtRow(row) == neighbour())
            return rows->index(row).data(Qt::AccessibleDescriptionRole).toString();
    return QStringLiteral("(not listed)");
}

// The neighbour's feeling for the player clan turned round: liked becomes hated, and the rest liked.
void turnTheNeighboursFeeling()
{
    Clan* clan = neighbour();
    clan->setLikesUs(clan->doesLikeUs() ? -100 : 100);
}

const std::vector<AwayChange>& awayChanges()
{
    static const std::vector<AwayChange> cases = {
        {"warriors raised, on the Clan screen", screen_Clan, [] { us().setWarriors(us().warriors() + 7); },
         [](ManagementController& s) { return as<ClanScreenController>(s).warriors()->text(); },
         [](ManagementController& s) -> QWidget* { return as<ClanScreenController>(s).warriors(); },
         [] { return QString::number(us().warriorsWithHealth(0)); }},
        {"goods gained, on the Wealth screen", screen_Wealth, [] { us().setGoods(us().goods() + 37); },
         [](ManagementController& s) { return as<WealthScreenController>(s).goods()->text(); },
         [](ManagementController& s) -> QWidget* { return as<WealthScreenController>(s).goods(); },
         [] { return QString::number(us().goods()); }},
        {"horses bred, on the Wealth screen", screen_Wealth, [] { us().setHorses(us().horses() + 3); },
         [](ManagementController& s) { return as<WealthScreenController>(s).horses()->text(); },
         [](ManagementController& s) -> QWidget* { return as<WealthScreenController>(s).horses(); },
         [] { return QString::number(us().horses()); }},
        {"warriors raised, on the War screen", screen_War, [] { us().setWarriors(us().warriors() + 5); },
         [](ManagementController& s) { return as<WarScreenController>(s).eliteWarriors()->text(); },
         [](ManagementController& s) -> QWidget* { return as<WarScreenController>(s).eliteWarriors(); },
         [] { return QString::number(us().warriorsWithHealth(0)); }},
        {"a myth learnt, on the Lore screen", screen_Lore, [] { us().setMythKnown(us().mythsNotKnown().value(0), 1); },
         [](ManagementController& s) { return QString::number(as<LoreScreenController>(s).mythList()->model()->rowCount()); },
         [](ManagementController& s) -> QWidget* { return as<LoreScreenController>(s).mythList(); },
         [] { return QString::number(us().mythsKnownPerformable(false).size()); }},
        {"a temple raised to the chosen god, on the Magic screen", screen_Magic,
         [] {
             const int deity = Game::sharedGame().currentDeity();
             us().setTempleSizeFor(deity, us().templeSizeFor(deity) >= 2 ? 1 : us().templeSizeFor(deity) + 1);
         },
         [](ManagementController& s) { return as<MagicScreenController>(s).templeSizeInfo()->text(); },
         [](ManagementController& s) -> QWidget* { return as<MagicScreenController>(s).templeSizeInfo(); },
         [] {
             return shownByANewScreen(screen_Magic, [](ManagementController& s) { return as<MagicScreenController>(s).templeSizeInfo()->text(); });
         }},
        {"a deed told, on the Saga screen", screen_Saga,
         [] {
             Saga& saga = Game::sharedGame().saga();
             saga.append(QStringLiteral("The clan raised a new hall."), Game::sharedGame().year());
             saga.appendBreak();
             saga.finishEntry();
         },
         [](ManagementController& s) { return as<SagaScreenController>(s).saga()->sagaText()->text(); },
         [](ManagementController& s) -> QWidget* { return as<SagaScreenController>(s).saga()->sagaText(); },
         [] {
             return shownByANewScreen(screen_Saga, [](ManagementController& s) { return as<SagaScreenController>(s).saga()->sagaText()->text(); });
         }},
        {"the adventure music switched, on the Controls screen", screen_Controls,
         [] {
             UserDefaults& settings = UserDefaults::standardUserDefaults();
             settings.setBool(!settings.boolForKey(QStringLiteral("adventureMusic")), QStringLiteral("adventureMusic"));
         },
         [](ManagementController& s) { return QString::fromLatin1(as<ControlsScreenController>(s).adventureMusic()->isChecked() ? "on" : "off"); },
         [](ManagementController& s) -> QWidget* { return as<ControlsScreenController>(s).adventureMusic(); },
         [] { return QString::fromLatin1(UserDefaults::standardUserDefaults().boolForKey(QStringLiteral("adventureMusic")) ? "on" : "off"); }},
        {"a clan's feeling turned, on the Relations screen's map", screen_Relations, turnTheNeighboursFeeling,
         [](ManagementController& s) { return neighbourOnTheMap(s, false); },
         [](ManagementController& s) -> QWidget* { return as<RelationsScreenController>(s).mapAnnotations(); },
         [] { return GameUI::colorForAttitude(neighbour()->attitudeColor()).name(QColor::HexArgb); }},
        {"a clan's feeling turned, on the Relations screen's list", screen_Relations, turnTheNeighboursFeeling,
         [](ManagementController& s) { return neighbourInTheList(s); },
         [](ManagementController& s) -> QWidget* { return as<RelationsScreenController>(s).list(); },
         [] { return neighbour()->explanationWithDetail(2); }},
        {"the Rams' clans come on the scene, or leave it, on the Relations screen's list", screen_Relations,
         [] { Game::setVariableToInteger(QStringLiteral("ramDebut"), Game::booleanVariable(QStringLiteral("ramDebut")) ? 0 : 1); },
         [](ManagementController& s) { return QString::number(as<RelationsScreenController>(s).dataSource()->count()); },
         [](ManagementController& s) -> QWidget* { return as<RelationsScreenController>(s).list(); },
         [] { return QString::number(us().clansDebuted().size()); }},
        {"the map's picture drawn anew, on the Relations screen", screen_Relations,
         [] {
             const qint64 old = MapMaker::mapImage().cacheKey();
             MapMaker::rebuildImage();
             ASSERT_TRUE(QTest::qWaitFor([old] { return !MapMaker::mapImage().isNull() && MapMaker::mapImage().cacheKey() != old; }, 20000))
                 << "the new picture was drawn";
         },
         [](ManagementController& s) { return QString::number(as<RelationsScreenController>(s).mapScroller()->image().cacheKey()); },
         [](ManagementController& s) -> QWidget* { return as<RelationsScreenController>(s).mapScroller(); },
         [] { return QString::number(MapMaker::mapImage().cacheKey()); }},
        {"a clan's zone lost, on the Relations screen's map", screen_Relations,
         [] {
             // The zone whose loss moves the clan's middle least, so that its name stays in sight.
             Clan* clan = neighbour();
             const QList<MapZone*> zones = clan->mapZones();
             const MapZone* lost = nullptr;
             double nearest = 0;
             for (const MapZone* zone : zones) {
                 QList<MapZone*> kept = zones;
                 kept.removeOne(const_cast<MapZone*>(zone));
                 const QPointF moved = MapZone::centroidOfZones(kept) - clan->center();
                 const double distance = std::hypot(moved.x(), moved.y());
                 if (distance > 0 && (!lost || distance < nearest)) {
                     lost = zone;
                     nearest = distance;
                 }
             }
             QStringList names = clan->zoneNames().value_or(QStringList());
             if (lost) names.removeAll(lost->name());
             clan->setZoneNames(names);
         },
         [](ManagementController& s) { return neighbourOnTheMap(s, true); },
         [](ManagementController& s) -> QWidget* { return as<RelationsScreenController>(s).mapAnnotations(); },
         [] {
             const QPointF at = neighbour()->center();
             return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
         }},
    };
    return cases;
}

// What the Sacred Time screen shows of the year: its name, each area's boxes (shown, ticked,
// usable) and the magic left to allot (as it shows once its count has run).
QString sacredTimeBoxes(ManagementController& screen)
{
    auto& sacred = as<SacredTimeScreenController>(screen);
    QString shown = sacred.year()->text();
    for (int area = 1; area <= SacredTimeScreenController::kAreas; ++area) {
        shown += QLatin1Char('|');
        for (int level = 1; level <= SacredTimeScreenController::kLevels; ++level) {
            const Checkbox* box = sacred.checkbox(area, level);
            shown += box->isHidden() ? QLatin1Char('-') : box->isSelected() ? QLatin1Char('x') : box->isEnabled() ? QLatin1Char('o') : QLatin1Char('.');
        }
    }
    return shown;
}

QString sacredTimeShown(ManagementController& screen)
{
    return sacredTimeBoxes(screen) + QLatin1Char('|') + as<SacredTimeScreenController>(screen).reserve()->text();
}

class KeptScreenWindowTest : public ProfileWindowFixture {
protected:
    void resume(quint32 seed)
    {
        startAndResumeScaled(seed, GetParam());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(current(), int(screen_Clan));
    }
    ManagementController* shown() const { return InstalledScreen<ManagementController>(shell()); }
};

TEST_P(KeptScreenWindowTest, AScreenLeftWhileTheGameChangesComesBackShowingItsValuesNow)
{
    resume(23);
    ASSERT_FALSE(HasFatalFailure());
    for (const AwayChange& c : awayChanges()) {
        SCOPED_TRACE(c.what);
        openScreenByClicks(c.screen);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        const QPointer<ManagementController> first = shown();
        ASSERT_NE(first, nullptr);
        QWidget* keysAtFirst = focused();
        const QString before = c.shown(*first);
        const int builds = shell()->buildsOfScreen(c.screen);

        openScreenByClicks(c.screen == screen_Clan ? int(screen_Wealth) : int(screen_Clan));
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        ASSERT_TRUE(first && !first->isVisible()) << "the screen left waits hidden";
        c.change();
        const QString expected = c.expected();
        ASSERT_NE(expected, before) << "the change shows on the screen";

        openScreenByClicks(c.screen);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        ManagementController* back = shown();
        EXPECT_EQ(back, first) << "the same screen came back";
        EXPECT_EQ(shell()->buildsOfScreen(c.screen), builds) << "and was not built again";
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(c.shown(*back).toStdString(), expected.toStdString());
        QWidget* part = c.widget(*back);
        ASSERT_TRUE(part && part->isVisible());
        EXPECT_LT(windowlook::differenceFromWindow(*window, part), windowlook::kSameLook) << "drawn where it is";
        EXPECT_LT(windowlook::differenceFromWindow(*window, back), windowlook::kSameLook) << "the page drawn where it is";
        EXPECT_EQ(focused(), keysAtFirst) << "the keys start on " << keyplayer::named(focused()) << ", first on "
                                          << keyplayer::named(keysAtFirst);
        EXPECT_TRUE(focused() && drawsFocus(focused()));
    }
}

TEST_P(KeptScreenWindowTest, TheRelationsMapComesBackAtTheZoomAndPlaceANewOneOpensAt)
{
    resume(31);
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_Relations);
    ASSERT_FALSE(HasFatalFailure());
    SettleEventsAndAnimations();
    auto* relations = InstalledScreen<RelationsScreenController>(shell());
    ASSERT_NE(relations, nullptr);
    MapScroller* map = relations->mapScroller();
    // The map's picture is drawn away from the main thread: the map opens on the clan once it is in.
    ASSERT_TRUE(QTest::qWaitFor([map] { return !map->image().isNull(); }, 20000)) << "the map's picture came";
    SettleEventsAndAnimations();
    const double zoom = map->zoomScale();
    const QPointF place = map->contentOffset();
    // The player turns the mouse's wheel over a corner of the map, away from the clan's lands:
    // the map zooms in about it.
    QWidget* viewport = window->view()->viewport();
    const QPoint corner = windowlook::onViewport(*window, map, QPoint(map->width() / 5, map->height() / 5));
    QWheelEvent wheel(corner, viewport->mapToGlobal(corner), QPoint(), QPoint(0, 3 * 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    SettleEventsAndAnimations();
    ASSERT_NE(map->zoomScale(), zoom) << "the wheel zoomed the map";
    ASSERT_NE(map->contentOffset(), place) << "about the corner";

    openScreenByClicks(screen_Clan);
    ASSERT_FALSE(HasFatalFailure());
    SettleEventsAndAnimations();
    openScreenByClicks(screen_Relations);
    ASSERT_FALSE(HasFatalFailure());
    SettleEventsAndAnimations();
    EXPECT_EQ(InstalledScreen<RelationsScreenController>(shell()), relations) << "the same screen came back";
    EXPECT_EQ(map->zoomScale(), zoom);
    EXPECT_EQ(map->contentOffset(), place);
    EXPECT_LT(windowlook::differenceFromWindow(*window, map), windowlook::kSameLook) << "drawn where it is";
}

// What the Map screen shows besides its pixels: the foray's state, the map's zoom and place, the
// goal and leader it would send, the balloon up, and the control holding the keys.
QString mapScreenState(MapScreenController& map)
{
    MapScroller* scroller = map.mapScroller();
    return QStringLiteral("foray %1, panel %2 at %3, cursor %4, goal %5, leader %6, sent %7, send %8, zoom %9, at %10,%11, "
                          "tinted %12, balloon %13, keys on %14")
        .arg(map.isForayShowing())
        .arg(map.forayGroup()->isVisible())
        .arg(map.panelProgress())
        .arg(map.explorationCursor()->isVisible())
        .arg(map.goal())
        .arg(map.leaderIndex())
        .arg(map.actionTaken())
        .arg(map.actionButton()->isEnabled())
        .arg(scroller->zoomScale())
        .arg(scroller->contentOffset().x())
        .arg(scroller->contentOffset().y())
        .arg(map.mapAnnotations()->selectedClan() ? map.mapAnnotations()->selectedClan()->name() : QStringLiteral("none"))
        .arg(map.explanation() ? map.explanation()->isVisible() : false)
        .arg(QString::fromStdString(keyplayer::named(keyplayer::holder())));
}

// The Map screen left in two ways while the player had made much of it (the foray's panel up,
// another goal chosen, the cursor placed, the map zoomed by the wheel): by the turn its party's sending ended, played
// through whatever it showed, and in the middle of a foray, a refusal's balloon still to come.
// Each time it comes back the same screen, not built again, and it shows what a new Map screen
// shows there and then (built after the kept ones are let go): the same pixels in the window,
// out of the foray mode, at the same zoom and place, the keys on the same control.
TEST_P(KeptScreenWindowTest, TheMapComesBackShowingWhatANewOneShows)
{
    resume(431);
    ASSERT_FALSE(HasFatalFailure());
    GuidanceController* hud = shell()->guidance();
    const auto openMap = [&]() -> MapScreenController* {
        openScreenByClicks(screen_Map);
        if (HasFatalFailure()) return nullptr;
        EXPECT_TRUE(WaitUntil([] { return !MapMaker::isPending() && !MapMaker::mapImage().isNull(); }, 20000)) << "the map is drawn";
        SettleEventsAndAnimations();
        return InstalledScreen<MapScreenController>(shell());
    };
    // The map zoomed in by the mouse's wheel over a corner, away from the clan's lands.
    const auto zoomAtACorner = [&](MapScreenController& map) {
        MapScroller* scroller = map.mapScroller();
        QWidget* viewport = window->view()->viewport();
        const QPoint corner = windowlook::onViewport(*window, scroller, QPoint(scroller->width() / 5, scroller->height() / 5));
        QWheelEvent wheel(corner, viewport->mapToGlobal(corner), QPoint(), QPoint(0, 2 * 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(viewport, &wheel);
        SettleEventsAndAnimations();
    };
    // A click on the map, a fifth of the way in from its bottom right corner.
    const auto tapTheMap = [&](MapScreenController& map) {
        MapScroller* scroller = map.mapScroller();
        QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {},
                          windowlook::onViewport(*window, scroller, QPoint(scroller->width() * 4 / 5, scroller->height() * 4 / 5)));
    };
    struct Way {
        const char* name;
        std::function<void(MapScreenController&)> leave;
    };
    const std::vector<Way> ways = {
        {"left by its foray's turn",
         [&](MapScreenController& map) {
             click(hud->exploreButton());
             ASSERT_TRUE(map.isForayShowing()) << "Explore opens the foray";
             SettleEventsAndAnimations();
             zoomAtACorner(map);
             ASSERT_TRUE(map.actionButton()->isEnabled()) << "the party can go";
             const int sent = Game::sharedGame().missionsSent();
             click(map.actionButton());
             ASSERT_EQ(Game::sharedGame().missionsSent(), sent + 1) << "Send sends the party";
             SettleEventsAndAnimations();
             playTheTurnOutByClicks();
             ASSERT_FALSE(HasFatalFailure());
             openScreenByClicks(screen_Clan);
         }},
        {"left in the middle of a foray",
         [&](MapScreenController& map) {
             zoomAtACorner(map);
             click(hud->exploreButton());
             ASSERT_TRUE(map.isForayShowing()) << "Explore opens the foray";
             SettleEventsAndAnimations();
             // Another goal chosen on the panel's list, and its leader with it.
             QListView* goals = map.goalList();
             const qsizetype other = map.goals().indexOf(QVariant(int(goal_Explore))) == 0 ? 1 : 0;
             ASSERT_LT(other, goals->model()->rowCount()) << "the chapter offers more goals than one";
             const QPoint row = goals->visualRect(goals->model()->index(int(other), 0)).center();
             QTest::mouseClick(window->view()->viewport(), Qt::LeftButton, {}, windowlook::onViewport(*window, goals->viewport(), row));
             SettleEventsAndAnimations();
             ASSERT_NE(map.goal(), int(goal_Explore)) << "a click on the list chose another goal";
             tapTheMap(map);
             // A scene, or the menu, takes the screen while the foray is up.
             shell()->showManagementScreen(screen_Clan, true);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const QPointer<MapScreenController> kept = openMap();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(kept, nullptr);
        const int builds = shell()->buildsOfScreen(screen_Map);
        way.leave(*kept);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        ASSERT_EQ(current(), int(screen_Clan));
        ASSERT_TRUE(kept && !kept->isVisible()) << "the Map screen left waits hidden";

        MapScreenController* back = openMap();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(back, kept.data()) << "the same screen came back";
        EXPECT_EQ(shell()->buildsOfScreen(screen_Map), builds) << "and was not built again";
        ASSERT_NE(back, nullptr);
        const QString backState = mapScreenState(*back);
        const QImage backLook = windowlook::shownAt(*window, back);
        SaveScreenshot(window.get(), QStringLiteral("window-kept-map-%1-%2").arg(DeviceProfile::current().name).arg(&way - ways.data()));

        // A new Map screen, there and then.
        openScreenByClicks(screen_Clan);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        shell()->dropKeptScreens();
        MapScreenController* fresh = openMap();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(shell()->buildsOfScreen(screen_Map), builds + 1) << "a new Map screen was built";
        EXPECT_EQ(backState.toStdString(), mapScreenState(*fresh).toStdString());
        const QImage freshLook = windowlook::shownAt(*window, fresh);
        EXPECT_EQ(windowlook::differingPixels(backLook, freshLook), 0) << "the kept Map screen shows what a new one shows";
        EXPECT_LT(windowlook::differenceFromWindow(*window, fresh), windowlook::kSameLook) << "drawn where it is";
    }
}

// Sacred Time stands on a parchment that goes when the year's end is over; the screen on it is
// kept for the next year's end, and comes back with that year's magic and choices.
TEST_P(KeptScreenWindowTest, SacredTimeComesBackAtTheNextYearsEndWithThatYearsChoices)
{
    resume(37);
    ASSERT_FALSE(HasFatalFailure());
    shell()->showManagementScreen(screen_SacredTime, true);
    SettleEventsAndAnimations();
    const QPointer<BaseController> first = shell()->keptScreen(screen_SacredTime);
    ASSERT_TRUE(first && first->isVisible()) << "Sacred Time is kept";
    const int builds = shell()->buildsOfScreen(screen_SacredTime);
    QWidget* keysAtFirst = focused();
    const QString before = sacredTimeShown(*qobject_cast<ManagementController*>(first.data()));

    shell()->showManagementScreen(screen_Clan, true);
    SettleEventsAndAnimations();
    ASSERT_TRUE(first && !first->isVisible()) << "the screen left waits hidden, out of its parchment";
    // The next year's end: a year on, and more magic to allot.
    Game::sharedGame().setTime(Game::sharedGame().time() + kTurnsPerYear);
    us().setMagic(us().magic() + 5);
    // A new screen's boxes; its count of the magic starts from nothing and runs to the clan's.
    const QString expected = shownByANewScreen(screen_SacredTime, sacredTimeBoxes) + QStringLiteral("|Unallotted %1").arg(us().magic());
    ASSERT_NE(expected, before) << "the change shows on the screen";

    shell()->showManagementScreen(screen_SacredTime, true);
    SettleEventsAndAnimations();
    auto* back = qobject_cast<SacredTimeScreenController*>(shell()->keptScreen(screen_SacredTime));
    EXPECT_EQ(back, first.data()) << "the same screen came back";
    EXPECT_EQ(shell()->buildsOfScreen(screen_SacredTime), builds) << "and was not built again";
    ASSERT_TRUE(back && back->isVisible());
    EXPECT_EQ(sacredTimeShown(*back).toStdString(), expected.toStdString());
    EXPECT_LT(windowlook::differenceFromWindow(*window, back->reserve()), windowlook::kSameLook) << "drawn where it is";
    EXPECT_LT(windowlook::differenceFromWindow(*window, back), windowlook::kSameLook) << "the page drawn where it is";
    EXPECT_EQ(focused(), keysAtFirst) << "the keys start on " << keyplayer::named(focused()) << ", first on " << keyplayer::named(keysAtFirst);
    EXPECT_TRUE(focused() && drawsFocus(focused()));
}

TEST_P(KeptScreenWindowTest, GoingRoundTheScreensBuildsEachKeptOneOnce)
{
    resume(29);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<int> management;
    for (const ScreenInfo& row : ScreenTable::rows())
        if (row.isManagementScreen && row.className && row.screenNumber != screen_SacredTime) management.push_back(row.screenNumber);
    // Each time a kept screen is left it goes away once: a waiting screen is not let go again
    // (nor what went with it) when the screen that followed it leaves in turn.
    std::map<int, int> wentAway;
    for (int round = 0; round < 2; ++round) {
        for (int screen : management) {
            openScreenByClicks(screen);
            ASSERT_FALSE(HasFatalFailure());
            SettleEventsAndAnimations();
        }
        if (round == 0)
            for (int screen : management)
                if (BaseController* kept = shell()->keptScreen(screen))
                    QObject::connect(kept, &BaseController::wentAway, shell(), [&wentAway, screen] { ++wentAway[screen]; });
    }
    for (int screen : management) {
        const bool kept = std::find(std::begin(kKeptScreens), std::end(kKeptScreens), screen) != std::end(kKeptScreens);
        EXPECT_EQ(shell()->buildsOfScreen(screen), kept ? 1 : 2) << ScreenDescription(screen).toStdString();
        EXPECT_EQ(shell()->keptScreen(screen) != nullptr, kept) << ScreenDescription(screen).toStdString();
        // Left once in the second round (the last one shown, up at its start, then too).
        if (kept) {
            EXPECT_EQ(wentAway[screen], 1) << ScreenDescription(screen).toStdString();
        }
    }

    // A dialog opened over a kept screen and closed: the screen comes back, still built once.
    openScreenByClicks(screen_Clan);
    ASSERT_FALSE(HasFatalFailure());
    SettleEventsAndAnimations();
    ManagementController* clan = shown();
    click(InstalledScreen<ClanScreenController>(shell())->reorganizeButton());
    SettleEventsAndAnimations();
    ASSERT_EQ(current(), int(screen_Reorganize));
    key(Qt::Key_Escape);
    SettleEventsAndAnimations();
    ASSERT_EQ(current(), int(screen_Clan));
    EXPECT_EQ(shown(), clan);
    EXPECT_EQ(shell()->buildsOfScreen(screen_Clan), 1);

    // The large font setting, which the theme reads as screens are built: they are built again.
    UserDefaults::standardUserDefaults().setBool(true, QStringLiteral("largeFont"));
    for (int screen : {int(screen_Wealth), int(screen_Clan)}) {
        openScreenByClicks(screen);
        ASSERT_FALSE(HasFatalFailure());
        SettleEventsAndAnimations();
        EXPECT_EQ(shell()->buildsOfScreen(screen), 2) << ScreenDescription(screen).toStdString();
        EXPECT_EQ(shell()->keptScreen(screen), shell()->installedScreen());
    }
}

// The War page while a turn ends beneath it (the season's news over it): the game changes (a
// Sword is lost, a fever goes round the clan) and posts its update, as the turn's end does. The
// page then shows the game's warriors, as a new page does, drawn where they stand, without being
// left and opened again. (It kept the numbers it came with until the player left it.)
TEST_P(KeptScreenWindowTest, TheWarPageShowsTheGamesWarriorsWhenTheGameChangesBeneathIt)
{
    resume(23);
    ASSERT_FALSE(HasFatalFailure());
    openScreenByClicks(screen_War);
    ASSERT_FALSE(HasFatalFailure());
    SettleEventsAndAnimations();
    const QPointer<ManagementController> war = shown();
    ASSERT_NE(war, nullptr);
    const auto warriors = [](ManagementController& s) {
        auto& page = as<WarScreenController>(s);
        return page.eliteWarriors()->accessibleName() + QLatin1Char('|') + page.eliteWarriorsSick()->text() + QLatin1Char('|') +
               page.regularWarriors()->accessibleName() + QLatin1Char('|') + page.regularWarriorsSick()->text();
    };
    const QString before = warriors(*war);
    us().setWarriors(us().warriors() - 1);
    us().setSick(us().sick() + 40);
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    SettleEventsAndAnimations();
    ASSERT_EQ(shown(), war) << "the same page";
    const QString expected = shownByANewScreen(screen_War, warriors);
    ASSERT_NE(expected, before) << "the change shows on the page";
    EXPECT_EQ(warriors(*war).toStdString(), expected.toStdString());
    for (QWidget* part : {static_cast<QWidget*>(as<WarScreenController>(*war).eliteWarriors()),
                          static_cast<QWidget*>(as<WarScreenController>(*war).regularWarriorsSick())}) {
        ASSERT_TRUE(part->isVisible());
        EXPECT_LT(windowlook::differenceFromWindow(*window, part), windowlook::kSameLook) << "drawn where it is";
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, KeptScreenWindowTest, ::testing::Values(DeviceLayout::Phone, DeviceLayout::Tablet),
                         [](const auto& info) { return info.param == DeviceLayout::Phone ? std::string("Phone") : std::string("Tablet"); });

}  // namespace
