// The annotation layer's drawing and its taps.
#include "ui/screens/MapView.h"

#include "game/Game.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/MapScroller.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace mapview {

bool gShowZoneNames = false;
bool gDebugZones = false;

// Zone flags the layer reads.
constexpr qint32 kRectangleZone = 0x400;
constexpr qint32 kRectangleMargin = 0x800;
constexpr qint32 kMovableZone = 0x10;

// An opaque theme tint is laid over the land at this opacity, so the land shows through.
constexpr double kOpaqueTintOpacity = 0.38;

// The zones whose names the debug view leaves out.
const char* const kUnnamedZoneParts[] = {"NBE", "SBE", "SO", "Spill"};

QImage zoneImage(const MapZone& zone) { return BundleImages::imageNamed(zone.imageName()); }

// The zone's shape as an opaque area of its bounds: its picture's alpha, or the whole rectangle.
void paintZoneShape(QPainter& p, const MapZone& zone, double opacity)
{
    const QImage image = zone.hasFlag(kRectangleZone) ? QImage() : zoneImage(zone);
    p.save();
    p.setOpacity(opacity);
    if (image.isNull()) p.fillRect(zone.bounds(), Qt::black);
    else p.drawImage(zone.bounds(), image);
    p.restore();
}

int intVariable(const QString& name) { return name.isEmpty() ? 0 : Game::integerVariable(name); }

}  // namespace mapview

MapView::MapView(MapScroller* scroller) : QWidget(scroller), m_scroller(scroller)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    scroller->setOverlay(this);
    connect(scroller, &MapScroller::tapped, this, &MapView::handleTap);
    if (Game::sharedGameExists() && Game::isMorvain()) m_showTribeNames = true;
}

void MapView::setSelectedClan(Clan* clan)
{
    if (clan == m_selectedClan) return;
    m_selectedClan = clan;
    update();
}

void MapView::setShowClanNames(bool on)
{
    m_showClanNames = on;
    update();
}

void MapView::setShowTribeNames(bool on)
{
    m_showTribeNames = on;
    update();
}

bool MapView::showZoneNames() { return mapview::gShowZoneNames; }
void MapView::setShowZoneNames(bool on) { mapview::gShowZoneNames = on; }
bool MapView::debugZones() { return mapview::gDebugZones; }
void MapView::setDebugZones(bool on) { mapview::gDebugZones = on; }

// --- Taps -----------------------------------------------------------------------------------------

void MapView::handleTap(const QPointF& point)
{
    GameUI::hideAllDescriptions();
    handlePoint(point);
    if (mapview::gDebugZones) update();
}

void MapView::handlePoint(const QPointF& point)
{
    QVariantMap info;
    info.insert(QStringLiteral("where"), point);
    MapZone* zone = Game::sharedGameExists() ? WorldMap::sharedMap()->zoneAtPoint(point) : nullptr;
    if (zone) info.insert(QStringLiteral("zone"), QVariant::fromValue(zone));
    if (Clan* clan = clanFromPoint(point)) info.insert(QStringLiteral("clan"), QVariant::fromValue(clan));
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kTappedMapNotification), this, info);
    m_currentZone = zone;
}

QRectF MapView::labelRect(const QString& text, const QPointF& center)
{
    const QFontMetricsF metrics(GameUI::mapFont());
    const QRectF box = metrics.boundingRect(QRectF(0, 0, 4000, 4000), Qt::AlignCenter | Qt::TextWordWrap, text);
    return QRectF(center.x() - box.width() / 2, center.y() - box.height() / 2, box.width(), box.height());
}

Clan* MapView::clanFromPoint(const QPointF& point)
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return nullptr;
    QList<Clan*> candidates{us};
    candidates.append(us->clansKnown());
    for (qsizetype i = candidates.size() - 1; i >= 0; --i) {
        Clan* clan = candidates[i];
        if (labelRect(clan->name(), clan->center()).adjusted(-5, -5, 5, 5).contains(point)) return clan;
    }
    return nullptr;
}

// --- Drawing -------------------------------------------------------------------------------------

bool MapView::symbolVisible(const MapZone& zone)
{
    if (zone.symbol().isEmpty()) return false;
    return zone.symbolRequiresVariable().isEmpty() || mapview::intVariable(zone.symbolRequiresVariable()) != 0;
}

bool MapView::labelVisible(const MapZone& zone)
{
    if (zone.label().isEmpty()) return false;
    if (!zone.labelRequiresVariable().isEmpty()) return mapview::intVariable(zone.labelRequiresVariable()) != 0;
    return zone.symbolRequiresVariable().isEmpty();
}

void MapView::paintEvent(QPaintEvent*)
{
    if (!Game::sharedGameExists()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(-m_scroller->contentOffset());
    p.scale(m_scroller->zoomScale(), m_scroller->zoomScale());
    drawAnnotations(p);
}

void MapView::drawAnnotations(QPainter& p) const
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;

    if (m_showTradeRoutes) {
        p.save();
        QPen dashed(QColor(0, 0, 0, 153), 3);
        dashed.setDashPattern({4.0 / 3, 2.0 / 3});
        p.setPen(dashed);
        for (const Clan* partner : us->clansWeTradeWith()) p.drawLine(partner->center(), us->center());
        p.restore();
    }

    if (m_selectedClan) {
        QColor tint = GameUI::mapSelectionColor();
        if (m_forayHighlighting && m_selectedClan != us)
            tint = m_selectedClan->wasActive() ? GameUI::mapSelectionDeadColor() : GameUI::mapSelectionForayColor();
        drawZones(p, m_selectedClan->mapZones(), tint);
    }

    for (const MapZone* zone : WorldMap::sharedMap()->allZones()) {
        if (mapview::gShowZoneNames) {
            bool unnamed = false;
            for (const char* part : mapview::kUnnamedZoneParts) unnamed = unnamed || zone->name().contains(QLatin1String(part));
            if (!unnamed) drawNameForZone(p, *zone);
        } else if (symbolVisible(*zone)) {
            drawSymbolForZone(p, *zone);
        } else if (labelVisible(*zone)) {
            drawLabelForZone(p, *zone);
        }
    }

    if (m_showClanNames) {
        const QColor background = GameUI::mapBackgroundColor();
        MapText::drawString(p, us->name(), us->center(), GameUI::colorForAttitude(6), background, m_showTribeNames);
        for (const Clan* clan : us->clansKnown()) {
            const QPointF at = clan->center();
            const HexPosition hex = MapHex::hexAtPoint(at);
            const QColor halo = MapHex::isExploredRow(hex.row, hex.column) ? background : GameUI::mapUnexploredColor();
            MapText::drawString(p, clan->name(), at, GameUI::colorForAttitude(clan->attitudeColor()), halo,
                                m_showTribeNames && clan->inOurTribe());
        }
    }

    if (mapview::gDebugZones && m_currentZone) drawDebugZone(p);
}

void MapView::drawZones(QPainter& p, const QList<MapZone*>& zones, const QColor& tint) const
{
    if (zones.isEmpty()) return;
    QRectF area;
    for (const MapZone* zone : zones) area = area.united(zone->bounds());
    if (area.isEmpty()) return;
    // The zones' shapes in one picture, so that overlapping zones are tinted once.
    const double scale = std::max(1.0, m_scroller->zoomScale() * devicePixelRatioF());
    QImage shapes((area.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    shapes.fill(Qt::transparent);
    {
        QPainter q(&shapes);
        q.scale(scale, scale);
        q.translate(-area.topLeft());
        for (const MapZone* zone : zones) mapview::paintZoneShape(q, *zone, 1);
        q.setCompositionMode(QPainter::CompositionMode_SourceIn);
        q.fillRect(area, QColor(tint.red(), tint.green(), tint.blue()));
    }
    p.save();
    p.setOpacity(tint.alpha() == 255 ? mapview::kOpaqueTintOpacity : tint.alphaF());
    p.drawImage(area, shapes);
    p.restore();
}

void MapView::drawLabelForZone(QPainter& p, const MapZone& zone) const
{
    const bool wild = !zone.wild().isEmpty() && Game::booleanVariable(zone.wild());
    MapText::drawString(p, zone.label(), zone.bounds().center() + zone.labelOffset(), GameUI::labelColor(),
                        wild ? GameUI::wildBackgroundColor() : GameUI::mapUnexploredColor(), false);
}

void MapView::drawNameForZone(QPainter& p, const MapZone& zone) const
{
    MapText::drawString(p, zone.name(), zone.bounds().center(), QColor(0, 0, 0, 128), QColor(), false);
}

void MapView::drawSymbolForZone(QPainter& p, const MapZone& zone) const
{
    const QImage symbol = BundleImages::imageNamed(zone.symbol());
    if (symbol.isNull()) return;
    const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
    const QPointF c = zone.center();
    p.drawImage(QRectF(QPointF(c.x() - std::rint(size.width() * 0.5), c.y() - std::rint(size.height() * 0.5)), size), symbol);
}

void MapView::drawDebugZone(QPainter& p) const
{
    const MapZone& zone = *m_currentZone;
    p.save();
    if (zone.hasFlag(mapview::kRectangleZone)) {
        const double grow = !zone.hasFlag(mapview::kRectangleMargin) ? 2 : (zone.hasFlag(mapview::kMovableZone) ? 7 : 20);
        p.setPen(QColor(0, 0, 0, 77));
        p.setBrush(Qt::NoBrush);
        p.drawRect(zone.bounds().adjusted(-grow, -grow, grow, grow));
    }
    p.setPen(QColor(0, 0, 0, 153));
    for (const MapZone* neighbor : zone.neighbors()) {
        mapview::paintZoneShape(p, *neighbor, 0.125);
        p.drawLine(zone.center(), neighbor->center());
    }
    if (const MapZone* crater = WorldMap::sharedMap()->zoneWithName(QStringLiteral("Crater")); crater && zone.containsPoint(crater->center()))
        p.fillRect(zone.bounds(), QColor(255, 0, 0, 128));
    mapview::paintZoneShape(p, zone, 0.25);
    p.restore();
    drawNameForZone(p, zone);
}

void MapText::drawString(QPainter& p, const QString& text, const QPointF& center, const QColor& color, const QColor& halo, bool underline)
{
    if (text.isEmpty()) return;
    QFont font = GameUI::mapFont();
    font.setUnderline(underline);
    p.save();
    p.setFont(font);
    const QRectF box = MapView::labelRect(text, center);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    if (halo.isValid()) {
        p.setPen(halo);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx != 0 || dy != 0) p.drawText(box.translated(dx, dy), flags, text);
    }
    p.setPen(color);
    p.drawText(box, flags, text);
    p.restore();
}
