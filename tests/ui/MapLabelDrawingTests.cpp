// The map's labels as drawn from their kept shapes: a name changed after it was drawn is drawn
// anew, the underline of a tribe's names comes and goes with its switch, and a repaint of part of
// the map draws every label that reaches into that part, halo included; labels drawn from their
// kept pictures look as when filled in place; on every map of the game the labels stand apart
// and clear of what stands over the map; and the places' pictures the zones' names keep clear of
// are where the map shows them.
#include "MapScreenFixture.h"
#include "TestSupport.h"

#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "playerclan/PlayerClan.h"
#include "ui/dialogs/MapScreenController.h"
#include "ui/screens/MapController.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/GameUI.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineF>
#include <QPainter>
#include <QTest>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

class MapLabelDrawingTest : public MapScreenFixture {
protected:
    // The annotations over `area` (map points) at scale 1, only the labels reaching into
    // `exposed` when it is not null.
    static QImage render(const MapView& view, const QRectF& area, const QRectF& exposed = QRectF())
    {
        QImage image(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(-area.topLeft());
        view.drawAnnotations(p, exposed);
        return image;
    }

    // The pixels of `image` in `part` (map points of an image rendered over `area`).
    static QImage pixelsIn(const QImage& image, const QRectF& area, const QRectF& part)
    {
        return image.copy(part.translated(-area.topLeft()).toAlignedRect());
    }

    static int paintedPixels(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        return n;
    }

    // The faults of the labels on `map` as the window shows them: a label's letters under
    // another's letters or halo, or under a widget over the map, within the part that shows.
    QStringList labelFaults(MapController& map) const
    {
        QStringList faults;
        MapView* view = map.mapAnnotations();
        MapScroller* scroller = map.mapScroller();
        QWidget* root = screen.get();
        const double zoom = scroller->zoomScale();
        const QPointF offset = scroller->contentOffset();
        const QPointF origin = QPointF(view->mapTo(root, QPoint(0, 0)));
        const QRectF shows = QRectF(QPointF(scroller->mapTo(root, QPoint(0, 0))), QSizeF(scroller->size())) &
                             QRectF(origin, QSizeF(view->size()));
        // Map points to the screen's coordinates, as the view paints them.
        const auto onScreen = [&](const QRectF& r) {
            return QRectF(r.topLeft() * zoom - offset + origin, r.size() * zoom);
        };
        struct Shown {
            QString text;
            QRectF letters;
            QRectF painted;
        };
        std::vector<Shown> shown;
        // The clans the map opens on: the player's, whose lands a page's map opens on; a dialog's
        // map opens there too, moved no further than brings the clan chosen on its list into
        // sight, which may take the player's lands out of it. Each of them whose lands' middle
        // shows has its name shown whole; a dialog's chosen clan is always in sight.
        const PlayerClan* us = PlayerClan::playerClan();
        const Clan* chosen = map.isDialog() ? view->selectedClan() : nullptr;
        const QRectF seen((QPointF(shows.topLeft()) - origin + offset) / zoom, shows.size() / zoom);
        struct OpensOn {
            const Clan* clan;
            const char* who;
            bool inSight;
            bool drawn = false;
        };
        std::vector<OpensOn> opensOn{{us, "the player clan's", chosen == nullptr || seen.contains(us->center())}};
        if (chosen && chosen != us) opensOn.push_back({chosen, "the chosen clan's", true});
        for (const OpensOn& clan : opensOn)
            if (clan.inSight && !seen.contains(clan.clan->center()))
                faults << QStringLiteral("%1 lands are out of sight (their middle at %2,%3, the map showing %4,%5 %6x%7)")
                              .arg(QString::fromLatin1(clan.who)).arg(clan.clan->center().x()).arg(clan.clan->center().y())
                              .arg(seen.x()).arg(seen.y()).arg(seen.width()).arg(seen.height());
        for (const MapView::PlacedLabel& label : view->drawnLabels()) {
            const QPointF at = label.box.center();
            const QRectF letters = onScreen(MapText::lettersRect(label.text, at, label.underline));
            // A name drawn is drawn whole: none reaches past the map's frame.
            if (letters.intersects(shows) && !shows.contains(letters))
                faults << QStringLiteral("\"%1\" is cut by the map's frame").arg(label.text);
            for (OpensOn& clan : opensOn) {
                if (label.text != clan.clan->name() || label.at != clan.clan->center()) continue;
                clan.drawn = true;
                if (!shows.contains(letters))
                    faults << QStringLiteral("%1 \"%2\" is cut by the map's edge (%3,%4 %5x%6 in %7,%8 %9x%10)")
                                  .arg(QString::fromLatin1(clan.who), clan.clan->name()).arg(letters.x()).arg(letters.y()).arg(letters.width())
                                  .arg(letters.height()).arg(shows.x()).arg(shows.y()).arg(shows.width()).arg(shows.height());
            }
            if (!letters.intersects(shows)) continue;
            shown.push_back({label.text, letters, onScreen(MapText::paintedRect(label.text, at, label.underline))});
        }
        for (const OpensOn& clan : opensOn)
            if (seen.contains(clan.clan->center()) && !clan.drawn)
                faults << QStringLiteral("%1 name \"%2\" is not on the map, its lands' middle in sight").arg(QString::fromLatin1(clan.who), clan.clan->name());
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = 0; j < shown.size(); ++j) {
                if (i == j) continue;
                const QRectF both = shown[i].letters & shown[j].painted & shows;
                if (both.width() >= 1 && both.height() >= 1)
                    faults << QStringLiteral("\"%1\" lies under \"%2\"").arg(shown[i].text, shown[j].text);
            }
            // What a click finds over the letters: the map itself, or what stands over it.
            const QRectF letters = shown[i].letters & shows;
            for (const QPointF& at : {letters.topLeft(), letters.topRight(), letters.center(), letters.bottomLeft(), letters.bottomRight()}) {
                const QPointF inside = at + (letters.center() - at) * 0.1;
                QWidget* hit = root->childAt(inside.toPoint());
                if (!hit || hit == scroller || hit->isAncestorOf(scroller)) continue;
                // A control or a text over the map hides the name; a panel the map runs under
                // (the phone's strip) cuts it, as the frame would.
                const auto* text = qobject_cast<const QLabel*>(hit);
                if (!qobject_cast<const QAbstractButton*>(hit) && !hit->inherits("Checkbox") && !(text && !text->text().trimmed().isEmpty())) {
                    faults << QStringLiteral("\"%1\" runs under %2 \"%3\"").arg(shown[i].text, QString::fromLatin1(hit->metaObject()->className()), hit->objectName());
                    break;
                }
                const QWidget* named = hit;
                while (named->parentWidget() && named->objectName().isEmpty() && named->accessibleName().isEmpty()) named = named->parentWidget();
                faults << QStringLiteral("\"%1\" lies under %2 in %3 %4").arg(shown[i].text, QString::fromLatin1(hit->metaObject()->className()),
                                                                             QString::fromLatin1(named->metaObject()->className()),
                                                                             named->accessibleName().isEmpty() ? named->objectName() : named->accessibleName());
                break;
            }
        }
        return faults;
    }

    // Where the player clan's name is placed.
    static QRectF ourLabel(const MapView& view)
    {
        for (const MapView::PlacedLabel& placed : view.labelLayout(view.keepClearAreas()))
            if (placed.text == PlayerClan::playerClan()->name()) return placed.box;
        return {};
    }
};

TEST_F(MapLabelDrawingTest, NamesUnderlinesAndPartialRepaintsAreDrawnAsTheyAreNow)
{
    MapScreenController* map = openMap(407);
    ASSERT_NE(map, nullptr);
    MapView* view = map->mapAnnotations();
    view->setShowClanNames(true);
    view->setShowTribeNames(false);
    PlayerClan& us = *PlayerClan::playerClan();
    const QRectF box = ourLabel(*view);
    ASSERT_FALSE(box.isEmpty()) << "the player clan's name is on the map";
    // Room for a much longer name on either side, and for the line under the name.
    const QRectF area = box.adjusted(-4 * box.width() - 40, -box.height(), 4 * box.width() + 40, box.height());

    // Our name only, as the view lays it out now: our house and the names round it stand beside
    // our name.
    const auto oursOnly = [view, &area, &us](QImage image) {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        for (const MapView::PlacedSymbol& symbol : view->drawnSymbols()) p.fillRect(symbol.rect.translated(-area.topLeft()), Qt::transparent);
        for (const MapView::PlacedLabel& label : view->drawnLabels())
            if (label.text != us.name())
                p.fillRect(MapText::paintedRect(label.text, label.box.center(), label.underline).translated(-area.topLeft()), Qt::transparent);
        return image;
    };
    const QImage plain = render(*view, area);
    const QImage plainOurs = oursOnly(plain);
    // The underline of the tribe's names: drawn when switched on, gone again when switched off.
    view->setShowTribeNames(true);
    const QImage underlined = render(*view, area);
    EXPECT_GT(paintedPixels(underlined), paintedPixels(plain)) << "the name is underlined";
    view->setShowTribeNames(false);
    EXPECT_EQ(render(*view, area), plain) << "the underline goes with its switch";

    // A name changed after it was drawn: drawn in its new letters, wider than before.
    const QString name = us.name();
    const QString longer = name + QStringLiteral(" of the Long Valley");
    us.setName(longer);
    const QRectF longBox = ourLabel(*view);
    ASSERT_GT(longBox.width(), box.width() + 20) << "the longer name takes a wider box";
    const QImage renamed = render(*view, area);
    const QRectF beyond(box.right() + 4, box.top(), longBox.right() - box.right() - 4, box.height());
    EXPECT_EQ(paintedPixels(pixelsIn(plainOurs, area, beyond)), 0) << "nothing of our name beyond the short name before";
    EXPECT_GT(paintedPixels(pixelsIn(oursOnly(renamed), area, beyond)), 20) << "the new letters are drawn";
    us.setName(name);
    EXPECT_EQ(render(*view, area), plain) << "the old name comes back as it was";

    // A repaint of a strip just left of the underlined name (its underline's halo reaches there):
    // the label is drawn into it as a whole repaint draws it.
    view->setShowTribeNames(true);
    const QRectF underBox = ourLabel(*view);
    const QRectF strip(underBox.left() - 1.5, underBox.top(), 1.5, underBox.height());
    const QImage whole = render(*view, area);
    ASSERT_GT(paintedPixels(pixelsIn(whole, area, strip)), 0) << "the halo reaches left of the name's box";
    EXPECT_EQ(pixelsIn(render(*view, area, strip), area, strip), pixelsIn(whole, area, strip));
}

// A clan's name drawn from its kept picture, then drawn again after the clan's attitude gave its
// name another colour: drawn in the new colour, as its letters filled in place look, and back in
// the old one, as before, when the attitude comes back.
TEST_F(MapLabelDrawingTest, ANameDrawnFromItsPictureTakesItsClansNewColour)
{
    MapScreenController* map = openMap(405);
    ASSERT_NE(map, nullptr);
    MapView* view = map->mapAnnotations();
    view->setShowClanNames(true);
    view->setShowTribeNames(false);
    Clan* clan = nullptr;
    QRectF box;
    for (Clan* known : PlayerClan::playerClan()->clansKnown())
        for (const MapView::PlacedLabel& placed : view->drawnLabels())
            if (!clan && placed.text == known->name() && !known->haveFeud()) {
                clan = known;
                box = placed.box;
            }
    ASSERT_NE(clan, nullptr) << "a known clan's name shows on the map";
    const QRectF area = box.adjusted(-20, -12, 20, 12);
    const QColor ground(90, 120, 60);
    // At a scale and a fraction of a pixel a picture is kept for, from the picture or filled in place.
    const auto draw = [&](QPainter::CompositionMode mode) {
        QImage image((area.size() * 1.5).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setCompositionMode(mode);
        p.translate(0.25, 0.5);
        p.scale(1.5, 1.5);
        p.translate(-area.topLeft());
        view->drawAnnotations(p, QRectF());
        return image;
    };
    const auto apart = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))}) > 3) ++n;
            }
        return n;
    };
    const QImage before = draw(QPainter::CompositionMode_SourceOver);
    QImage bare(before.size(), before.format());
    bare.fill(ground);
    ASSERT_GT(apart(before, bare), 50) << "the name is drawn";
    ASSERT_EQ(apart(before, draw(QPainter::CompositionMode_SourceAtop)), 0) << "drawn from its picture as filled in place";
    // The name as placed now.
    const auto placedNow = [&] {
        for (const MapView::PlacedLabel& placed : view->drawnLabels())
            if (placed.text == clan->name()) return placed;
        return MapView::PlacedLabel{};
    };
    const QColor was = placedNow().color;
    // A feud, an alliance, a clan that likes us much more or much less: the name in its colour
    // (its letters' and its halo's tint).
    const int likes = clan->likesUs();
    const std::function<void(bool)> attitudes[] = {[clan](bool on) { clan->setHaveFeud(on); },
                                                   [clan](bool on) { clan->setHaveAlliance(on); },
                                                   [clan, likes](bool on) { clan->setLikesUs(on ? likes + 40 : likes); },
                                                   [clan, likes](bool on) { clan->setLikesUs(on ? likes - 40 : likes); }};
    int tried = 0;
    for (const auto& attitude : attitudes) {
        attitude(true);
        const MapView::PlacedLabel now = placedNow();
        if (now.color == was) {
            attitude(false);
            continue;
        }
        ++tried;
        const QImage changed = draw(QPainter::CompositionMode_SourceOver);
        EXPECT_GT(apart(changed, before), 20) << "the name changed colour";
        EXPECT_EQ(apart(changed, draw(QPainter::CompositionMode_SourceAtop)), 0) << "in the new colour, as filled in place";
        attitude(false);
        EXPECT_EQ(draw(QPainter::CompositionMode_SourceOver), before) << "the old colour back, as it was";
    }
    EXPECT_GT(tried, 0) << "an attitude changed the name's colour";
}

// The colours every name of the map may take (each clan's attitude, ours, the zones' labels, the
// story's areas) on every ground the map gives them (explored land, unexplored, the wilds): the
// halo is opaque and lighter than the letters, and stands apart from them by the legible
// contrast; the letters keep their colour's hue (a dark shade of it at most) so that a clan's
// attitude still tells in them.
TEST_F(MapLabelDrawingTest, EveryNamesColourReadsOnItsHaloOnEveryGround)
{
    ASSERT_NE(openMap(405), nullptr);
    QList<std::pair<QString, QColor>> colours{{QStringLiteral("zone label"), GameUI::labelColor()},
                                              {QStringLiteral("chaos"), GameUI::chaosColor()},
                                              {QStringLiteral("uninhabited"), GameUI::uninhabitedColor()}};
    for (int attitude = 0; attitude <= 6; ++attitude) colours.append({QStringLiteral("attitude %1").arg(attitude), GameUI::colorForAttitude(attitude)});
    const QList<std::pair<QString, QColor>> grounds{{QStringLiteral("explored"), GameUI::mapBackgroundColor()},
                                                    {QStringLiteral("unexplored"), GameUI::mapUnexploredColor()},
                                                    {QStringLiteral("wild"), GameUI::wildBackgroundColor()}};
    for (const auto& [what, colour] : colours)
        for (const auto& [where, ground] : grounds) {
            SCOPED_TRACE((what + QStringLiteral(" (") + colour.name() + QStringLiteral(") on ") + where).toStdString());
            ASSERT_TRUE(colour.isValid() && ground.isValid());
            const QColor halo = MapText::haloFor(colour, ground);
            const QColor letters = MapText::lettersOn(colour, halo);
            EXPECT_EQ(halo.alpha(), 255) << "the halo is opaque";
            EXPECT_GT(halo.lightnessF(), letters.lightnessF()) << "the letters are darker than their halo";
            EXPECT_GE(MapText::contrast(letters, halo), MapText::kLegibleContrast) << letters.name().toStdString() << " on " << halo.name().toStdString();
            EXPECT_LE(letters.lightness(), colour.lightness()) << "the letters are the colour or a darker shade of it";
            if (colour.hslSaturation() > 40 && letters != colour)
                EXPECT_LE(std::abs(letters.hslHue() - colour.hslHue()), 3) << "the letters keep the colour's hue: " << letters.name().toStdString();
        }
}

// Every map of the game as the player sees it, on the phone and the tablet, early and late in a
// game: the Map screen, the Relations screen and the emissary's, raid's and caravan's dialogs
// (their map opened by its button where it starts hidden). The map opens on the player's clan,
// whose name shows whole; a dialog's map opens there moved no further than brings the clan chosen
// on its list into sight, and the name of each of the two whose lands' middle shows shows whole.
// Every name drawn lies whole within the part of the map that shows (not
// cut at the frame, nor under a panel over the map's edge), and no label's letters lie under
// another label's letters or halo, nor under a widget that stands over the map (a bead, a
// button, the scale): each name reads whole.
TEST_F(MapLabelDrawingTest, TheLabelsStandApartOnEveryMap)
{
    struct Map {
        int screenNumber;
        const char* name;
    };
    const Map maps[] = {{screen_Map, "Map"}, {screen_Relations, "Relations"}, {screen_Emissary, "Emissary"},
                        {screen_Raid, "Raid"}, {screen_Caravan, "Caravan"}};
    struct Played {
        quint32 seed;
        int year;
    };
    const Played games[] = {{425, 2}, {431, 6}};
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        for (const Played& g : games) {
            startGame(g.seed, g.year);
            open();
            for (const Map& m : maps) {
                SCOPED_TRACE(QStringLiteral("%1, seed %2 year %3, %4").arg(DeviceProfile::current().name).arg(g.seed).arg(g.year)
                                 .arg(QString::fromLatin1(m.name)).toStdString());
                screen->showManagementScreen(m.screenNumber, false);
                settle();
                auto* map = InstalledScreen<MapController>(screen.get());
                ASSERT_NE(map, nullptr) << "the screen shows a map";
                // The clans' names: always on the screens that choose a clan, by the HUD's box on the Map.
                if (Checkbox* names = screen->guidance()->showClans(); names && names->isVisible() && !names->isSelected()) {
                    QTest::mouseClick(names, Qt::LeftButton);
                    settle();
                }
                if (map->mapToggle() && map->mapToggle()->isVisible() && !map->mapFrame()->isVisible()) {
                    QTest::mouseClick(map->mapToggle(), Qt::LeftButton);
                    settle();
                }
                ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is built";
                settle();
                ASSERT_TRUE(map->mapFrame()->isVisible()) << "the map shows";
                EXPECT_GE(map->mapScroller()->width(), 200) << "the map shows large enough to read";
                // The council's advice folded away: what its balloons cover is theirs to say.
                GameUI::hideAllDescriptions();
                settle();
                const QStringList faults = labelFaults(*map);
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
                SaveScreenshot(screen.get(), QStringLiteral("Map-Labels-%1-%2-%3").arg(QString::fromLatin1(m.name), DeviceProfile::current().name).arg(g.year));
            }
            screen.reset();
            MapMaker::resetForTesting();
            Game::reset();
        }
    }
}

// A clan's name stands at the middle of its lands; where that middle lies off them (on the tarn
// a neighbour's lands hold round, the map's water that is no clan's), the name takes the nearest place on
// the clan's own land, clear of the tarn's own name. On both profiles, and for every clan the map
// names on two played games: a name stands on its clan's land wherever the middle does.
TEST_F(MapLabelDrawingTest, AClansNameStandsOnItsOwnLand)
{
    for (DeviceLayout layout : {DeviceLayout::Tablet, DeviceLayout::Phone}) {
        useLayout(layout);
        SCOPED_TRACE(DeviceProfile::current().name.toStdString());
        startGame(425, 2);
        const WorldMap* world = WorldMap::sharedMap();
        // A neighbour's lands the three round the tarn (theirs stand by our house, away from the
        // middle of our lands), no other clan's.
        ASSERT_FALSE(PlayerClan::playerClan()->clansKnown().isEmpty());
        Clan& them = *PlayerClan::playerClan()->clansKnown().first();
        const QStringList round{QStringLiteral("NBE10"), QStringLiteral("NBE16"), QStringLiteral("Wolfden")};
        for (Clan* clan : Clan::allClans()) {
            QStringList names;
            for (const MapZone* zone : clan->mapZones())
                if (!round.contains(zone->name())) names << zone->name();
            clan->setZoneNames(names);
        }
        them.setZoneNames(round);
        const MapZone* tarn = world->zoneWithName(QStringLiteral("BlackTarn"));
        ASSERT_NE(tarn, nullptr);
        ASSERT_EQ(world->zoneAtPoint(them.center()), tarn) << "the middle of their lands lies on the tarn";

        open();
        screen->showManagementScreen(screen_Relations, false);
        settle();
        auto* map = InstalledScreen<MapController>(screen.get());
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending(); })) << "the map is built";
        const MapView& view = *map->mapAnnotations();
        const QList<MapView::PlacedLabel> labels = view.labelLayout(view.keepClearAreas());

        // The nearest point of their land to the middle, found by a walk over the map's points.
        const QList<MapZone*> theirs = them.mapZones();
        double nearest = -1;
        QRectF all;
        for (const MapZone* zone : theirs) all |= zone->bounds().normalized();
        for (double x = all.left(); x <= all.right(); x += 2)
            for (double y = all.top(); y <= all.bottom(); y += 2) {
                if (!theirs.contains(world->zoneAtPoint(QPointF(x, y)))) continue;
                const double d = QLineF(them.center(), QPointF(x, y)).length();
                if (nearest < 0 || d < nearest) nearest = d;
            }
        ASSERT_GT(nearest, 0);

        const MapView::PlacedLabel* theirName = nullptr;
        const MapView::PlacedLabel* tarnName = nullptr;
        for (const MapView::PlacedLabel& label : labels) {
            if (label.text == them.name() && label.at == them.center()) theirName = &label;
            if (label.text == tarn->label() && label.ofZone) tarnName = &label;
        }
        ASSERT_NE(theirName, nullptr) << "their name is on the map";
        const QPointF stands = theirName->box.center();
        EXPECT_TRUE(theirs.contains(world->zoneAtPoint(stands)))
            << "\"" << them.name().toStdString() << "\" stands at " << stands.x() << "," << stands.y() << ", off their land";
        // No further than the nearest land, and a line or two beside it.
        EXPECT_LE(QLineF(them.center(), stands).length(), nearest + 2 * theirName->box.height() + 4)
            << "the name went further than the nearest of their land, " << nearest << " points off";
        if (tarnName) EXPECT_FALSE(tarnName->box.intersects(theirName->box)) << "the tarn's name and theirs stand apart";
        SaveScreenshot(screen.get(), QStringLiteral("Map-Labels-OnLand-%1").arg(DeviceProfile::current().name));
        screen.reset();
        MapMaker::resetForTesting();
        Game::reset();

        // Played games as they come: each clan named whose middle lies on its land is named there.
        for (const auto& [seed, year] : {std::pair{425u, 2}, std::pair{431u, 6}}) {
            SCOPED_TRACE(QStringLiteral("seed %1 year %2").arg(seed).arg(year).toStdString());
            startGame(seed, year);
            open();
            screen->showManagementScreen(screen_Relations, false);
            settle();
            auto* relations = InstalledScreen<MapController>(screen.get());
            ASSERT_NE(relations, nullptr);
            ASSERT_TRUE(WaitUntil([] { return !MapMaker::isPending(); }));
            const MapView& shown = *relations->mapAnnotations();
            const WorldMap* played = WorldMap::sharedMap();
            QList<const Clan*> clans{PlayerClan::playerClan()};
            for (const Clan* clan : PlayerClan::playerClan()->clansKnown()) clans << clan;
            for (const MapView::PlacedLabel& label : shown.labelLayout(shown.keepClearAreas())) {
                for (const Clan* clan : clans) {
                    if (label.ofZone || label.text != clan->name() || label.at != clan->center()) continue;
                    const QList<MapZone*> land = clan->mapZones();
                    if (land.isEmpty() || !land.contains(played->zoneAtPoint(clan->center()))) continue;
                    EXPECT_TRUE(land.contains(played->zoneAtPoint(label.box.center())))
                        << "\"" << clan->name().toStdString() << "\" is named off its land, at " << label.box.center().x() << ","
                        << label.box.center().y();
                }
            }
            screen.reset();
            MapMaker::resetForTesting();
            Game::reset();
        }
    }
}

// The places' pictures the zones' names keep clear of are those the map's picture shows, where
// it shows them: the glacier on the explored land, and the craters once the story shows them.
TEST_F(MapLabelDrawingTest, ThePlacesPicturesAreWhereTheMapShowsThem)
{
    MapScreenController* map = openMap(407);
    ASSERT_NE(map, nullptr);
    // Where the map's build lays its pictures over the land.
    const auto shown = [] {
        const MapLayers layers = MapMaker::layersForCurrentGame();
        QList<QRectF> rects;
        for (const QList<MapLayers::Overlay>* overlays : {&layers.onExplored, &layers.decorations})
            for (const MapLayers::Overlay& overlay : *overlays)
                rects << QRectF(overlay.topLeft, QSizeF(overlay.image.size()) / overlay.image.devicePixelRatio());
        return rects;
    };
    const auto pictures = [] {
        QList<QRectF> rects;
        for (const MapMaker::ZonePicture& picture : MapMaker::zonePictures()) rects << picture.rect;
        return rects;
    };
    const MapZone* glacier = WorldMap::sharedMap()->zoneWithName(QStringLiteral("Glacier"));
    ASSERT_NE(glacier, nullptr);
    const QList<MapMaker::ZonePicture> first = MapMaker::zonePictures();
    ASSERT_EQ(first.size(), 1) << "the glacier alone";
    EXPECT_EQ(first.at(0).zone, QStringLiteral("Glacier"));
    EXPECT_LE(QLineF(first.at(0).rect.center(), glacier->center()).length(), 1.0) << "on the glacier's place";
    EXPECT_FALSE(first.at(0).rect.isEmpty());
    EXPECT_EQ(pictures(), shown());
    Game::setVariableToInteger(QStringLiteral("showCrater"), 1);
    Game::setVariableToInteger(QStringLiteral("starfall"), 1);
    EXPECT_EQ(pictures().size(), 3) << "the glacier and the two craters";
    EXPECT_EQ(pictures(), shown());
}

// The labels are drawn from pictures kept for them: at any scale and fraction of a pixel, plain
// or underlined, they look as their letters and halo filled in place look. Over an opaque ground
// a painter that composes atop the ground draws alike and fills the labels in place.
TEST_F(MapLabelDrawingTest, LabelsDrawnFromTheirPicturesLookAsWhenFilledInPlace)
{
    MapScreenController* map = openMap(405);
    ASSERT_NE(map, nullptr);
    MapView* view = map->mapAnnotations();
    view->setShowClanNames(true);
    const QRectF box = ourLabel(*view);
    ASSERT_FALSE(box.isEmpty());
    const QRectF area = box.adjusted(-60, -30, 60, 30);
    const QColor ground(90, 120, 60);
    struct Case {
        double scale;
        QPointF shift;  // device pixels
        bool underlined;
    };
    for (const Case& c : {Case{1, {0, 0}, false}, Case{1.5, {0.25, 0.5}, false}, Case{1.5, {0.5, 0.25}, false},
                          Case{2, {0.75, 0.125}, true}, Case{1.5, {0.5, 0.25}, true}, Case{1.5, {0.25, 0.5}, false}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", shifted " << c.shift.x() << "," << c.shift.y()
                                        << (c.underlined ? ", underlined" : ""));
        view->setShowTribeNames(c.underlined);
        const auto draw = [&](QPainter::CompositionMode mode) {
            QImage image((area.size() * c.scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.fill(ground);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setCompositionMode(mode);
            p.translate(c.shift);
            p.scale(c.scale, c.scale);
            p.translate(-area.topLeft());
            view->drawAnnotations(p, QRectF());
            return image;
        };
        const QImage pictured = draw(QPainter::CompositionMode_SourceOver);
        const QImage filled = draw(QPainter::CompositionMode_SourceAtop);
        int inked = 0, apart = 0;
        for (int y = 0; y < filled.height(); ++y)
            for (int x = 0; x < filled.width(); ++x) {
                const QRgb a = pictured.pixel(x, y), b = filled.pixel(x, y);
                if (b != ground.rgb()) ++inked;
                if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 3) ++apart;
            }
        EXPECT_GT(inked, 50) << "the name is drawn";
        EXPECT_EQ(apart, 0) << "pixels unlike the name filled in place";
    }
}

}  // namespace

namespace {

// While the map zooms, its names are drawn from the pictures they have, scaled: the scales the
// zoom passes through are filled no pictures. At the zoom it ends at, the names are filled and
// drawn as a name filled in place is.
TEST_F(MapLabelDrawingTest, TheNamesAreFilledOnlyAtTheZoomTheMapEndsAt)
{
    MapScreenController* map = openMap(405);
    ASSERT_NE(map, nullptr);
    MapView* view = map->mapAnnotations();
    MapScroller* scroller = map->mapScroller();
    ASSERT_NE(scroller, nullptr);
    view->setShowClanNames(true);
    const QRectF box = ourLabel(*view);
    ASSERT_FALSE(box.isEmpty());
    const QRectF area = box.adjusted(-60, -30, 60, 30);
    const QColor ground(90, 120, 60);
    scroller->setMaximumZoomScale(2);
    // The annotations over `area` as the map paints them at its zoom (the names reaching into it).
    const auto draw = [&](QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver) {
        const double zoom = scroller->zoomScale();
        QImage image((area.size() * zoom).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(ground);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setCompositionMode(mode);
        p.scale(zoom, zoom);
        p.translate(-area.topLeft());
        view->drawAnnotations(p, area);
        return image;
    };
    const auto inked = [&ground](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) != ground.rgb() ? 1 : 0;
        return n;
    };
    // At rest at one zoom, then through another to a third (all above the zoom that fits the frame).
    scroller->setZoomScale(1.75);
    ASSERT_DOUBLE_EQ(scroller->zoomScale(), 1.75);
    draw();
    draw();
    const qint64 atRest = MapView::labelPicturesFilled();
    for (const double zoom : {1.5, 1.3}) {
        SCOPED_TRACE(testing::Message() << "zooming through " << zoom);
        scroller->setZoomScale(zoom);
        ASSERT_DOUBLE_EQ(scroller->zoomScale(), zoom);
        EXPECT_GT(inked(draw()), 50) << "the names are drawn while the map zooms";
        EXPECT_EQ(MapView::labelPicturesFilled(), atRest) << "pictures filled while the map zooms";
    }
    // The zoom ended at 1.3: the map is painted again, its names filled at that scale.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage ended = draw();
    EXPECT_GT(MapView::labelPicturesFilled(), atRest) << "the names are filled at the zoom the map ends at";
    const QImage filledInPlace = draw(QPainter::CompositionMode_SourceAtop);
    EXPECT_GT(inked(filledInPlace), 50);
    int apart = 0;
    for (int y = 0; y < ended.height(); ++y)
        for (int x = 0; x < ended.width(); ++x) {
            const QRgb a = ended.pixel(x, y), b = filledInPlace.pixel(x, y);
            if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 3) ++apart;
        }
    EXPECT_EQ(apart, 0) << "pixels at rest unlike the names filled in place";
}

}  // namespace
