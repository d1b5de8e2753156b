// The annotation layer's drawing and its taps.
#include "ui/screens/MapView.h"

#include "game/Game.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "script/OSL.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/FocusRing.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/HaloedWords.h"
#include "ui/toolkit/PlacedCovers.h"
#include "utilities/Log.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QHash>
#include <QSemaphore>
#include <QSet>
#include <QThreadPool>
#include <QPaintEvent>
#include <QLabel>
#include <QMarginsF>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>
#include <algorithm>
#include <atomic>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>
#include <cmath>

namespace mapview {

// What a map's names kept clear of when last laid out while its screen was the one shown.
constexpr char kKeptClearInPlay[] = "vhKeptClearInPlay";

// Whether the game screen shows another screen over the one `view` is on (a dialog over it).
bool beneathAnotherScreen(const QWidget* view)
{
    const GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell || !shell->isAncestorOf(view)) return false;
    const QWidget* installed = shell->installedScreen();
    return installed && !installed->isAncestorOf(view);
}

bool gShowZoneNames = false;
bool gDebugZones = false;
qint64 gLabelPicturesFilled = 0;

// Zone flags the layer reads.
constexpr qint32 kRectangleZone = 0x400;
constexpr qint32 kRectangleMargin = 0x800;
constexpr qint32 kMovableZone = 0x10;

// An opaque theme tint is laid over the land at this opacity, so the land shows through.
constexpr double kOpaqueTintOpacity = 0.38;

// The halo's width around a label's letters, in map points.
constexpr double kHaloWidth = 4;

// A label's text shaped once in the map font and kept: its box, its letters as outlines and the
// outline of its halo, all about its centre, and the rectangle they paint in. Shaping the letters
// and stroking their halo is the costly part of drawing the map, and the names seldom change.
struct LabelShapes {
    QRectF box;
    QPainterPath letters;
    QPainterPath haloOutline;
    QRectF painted;
};

// One label as the painter draws it from a picture: where the painter only moves and scales alike
// both ways, at full opacity, the label is drawn from its picture at a whole device pixel (else it
// is filled in place).
struct PicturedLabel {
    LabelShapes shapes;  // a copy: the kept shapes may be let go or moved meanwhile
    QString key;         // the picture's
    QString label;       // the label's whatever its scale and place: its words, font, colours
    double scale = 1;    // device pixels a map point
    QPointF whole;       // the picture's top left, in device pixels
    QPointF fraction;    // the label's corner past it
    QPainter::RenderHints hints;
    QColor color, halo;
};

std::optional<PicturedLabel> picturedLabel(const QPainter& p, const QString& text, const QPointF& center, const QColor& color,
                                           const QColor& halo, bool underline);
void fillPictures(const QList<PicturedLabel>& labels, bool onlyUnpictured = false);
// Draws the label from its picture at this scale and place where one is kept, else from one
// filled at another scale, scaled (while the map zooms).
enum class Drawn { NoPicture, AsFilled, Scaled };
Drawn drawKeptPicture(QPainter& p, const PicturedLabel& label, const QPointF& center);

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

LabelShapes makeLabelShapes(const QString& text, const QFont& font, bool underline)
{
    LabelShapes shapes;
    const QFontMetricsF metrics(font);
    const QRectF extent = metrics.boundingRect(QRectF(0, 0, 4000, 4000), Qt::AlignCenter | Qt::TextWordWrap, text);
    shapes.box = QRectF(-extent.width() / 2, -extent.height() / 2, extent.width(), extent.height());
    if (text.isEmpty()) return shapes;
    // The letters as outlines, each line centred, so that the halo follows them exactly.
    double baseline = shapes.box.top() + metrics.ascent();
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        HaloedWords::addLine(shapes.letters, line, font, QPointF(-metrics.horizontalAdvance(line) / 2, baseline), underline);
        baseline += metrics.lineSpacing();
    }
    shapes.haloOutline = HaloedWords::haloAround(shapes.letters, kHaloWidth);
    // A point more for the antialiased edge.
    shapes.painted = shapes.haloOutline.boundingRect().united(shapes.letters.boundingRect()).adjusted(-1, -1, 1, 1);
    return shapes;
}

// The map font's key, made again only when the font changes: a paint of the map and each
// placement of a balloon over it look up every name's shapes and picture by it.
const QString& mapFontKey(const QFont& font)
{
    static QFont keyed;
    static QString key;
    if (key.isEmpty() || !(font == keyed)) {
        keyed = font;
        key = font.key();
    }
    return key;
}

QHash<QString, LabelShapes>& shapedLabels()
{
    static QHash<QString, LabelShapes> shaped;
    return shaped;
}

QString shapesKey(const QFont& font, const QString& text, bool underline)
{
    return mapFontKey(font) + QChar(0x1f) + (underline ? QChar(u'u') : QChar(u'-')) + text;
}

const LabelShapes& shapedLabel(const QString& text, bool underline)
{
    QHash<QString, LabelShapes>& shaped = shapedLabels();
    const QFont font = GameUI::mapFont();
    const QString key = shapesKey(font, text, underline);
    if (const auto found = shaped.constFind(key); found != shaped.constEnd()) return *found;
    // A game shows a few dozen names: many times that means the names have changed.
    if (shaped.size() >= 1024) shaped.clear();
    return *shaped.insert(key, makeLabelShapes(text, font, underline));
}

// The special areas: the script variable holding their clans, the label, and whether the label
// takes the theme's chaos colour (else the uninhabited one) and a halo.
struct SpecialAreaKind {
    const char* variable;
    const char* label;
    bool chaos;
    bool halo;
};
constexpr SpecialAreaKind kSpecialAreaKinds[] = {
    {"chaosNest", "Chaos Nest", true, true},
    {"oozedTerritory", "Ooze", true, true},
    {"duneLand", "Dunes", false, false},
    {"uninhabited", "Wildlands", false, true},
};

// A theme colour the chapter may leave out: the label colour stands in.
QColor colorOr(const QColor& color) { return color.isValid() ? color : GameUI::labelColor(); }

// The halo of a name on the map: the map's background over explored land, else the unexplored
// colour.
QColor exploredHalo(const QPointF& at)
{
    const HexPosition hex = MapHex::hexAtPoint(at);
    return MapHex::isExploredRow(hex.row, hex.column) ? GameUI::mapBackgroundColor() : GameUI::mapUnexploredColor();
}

// --- The map's places for a screen reader ----------------------------------------------------------

// One place: a button whose press taps the map at its centre.
class MapElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    MapElementAccessible(MapView* view, const MapView::Element& element) : m_view(view), m_element(element) {}

    bool isValid() const override { return m_view; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view && m_view->window() ? m_view->window()->windowHandle() : nullptr; }
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation) const override { return {}; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return m_element.name;
        if (t == QAccessible::Help) return QStringLiteral("Activate to choose as a mission’s destination");
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!m_view) return {};
        const QRectF r = m_view->elementRect(m_element);
        return QRect(m_view->mapToGlobal(r.topLeft().toPoint()), r.size().toSize());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && m_view) m_view->activateElement(m_element);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    const MapView::Element& element() const { return m_element; }

private:
    QPointer<MapView> m_view;
    MapView::Element m_element;
};

// The map as a screen reader sees it: its places as children, made afresh when they change.
class MapViewAccessible : public QAccessibleWidget {
public:
    explicit MapViewAccessible(MapView* view) : QAccessibleWidget(view, QAccessible::Graphic, QStringLiteral("Map")) {}
    ~MapViewAccessible() override { clearChildren(); }

    int childCount() const override
    {
        refresh();
        return int(m_children.size());
    }
    QAccessibleInterface* child(int index) const override
    {
        refresh();
        return index >= 0 && index < m_children.size() ? m_children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        refresh();
        for (qsizetype i = 0; i < m_children.size(); ++i)
            if (m_children.at(i) == child) return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        refresh();
        for (MapElementAccessible* child : m_children)
            if (child->rect().contains(x, y)) return child;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) return QStringLiteral("Map");
        return QAccessibleWidget::text(t);
    }

private:
    void refresh() const
    {
        auto* view = static_cast<MapView*>(widget());
        const QList<MapView::Element> elements = view->accessibilityElements();
        bool same = elements.size() == m_children.size();
        for (qsizetype i = 0; same && i < elements.size(); ++i) {
            const MapView::Element& a = elements.at(i);
            const MapView::Element& b = m_children.at(i)->element();
            same = a.name == b.name && a.center == b.center;
        }
        if (same) return;
        clearChildren();
        for (const MapView::Element& element : elements) {
            auto* child = new MapElementAccessible(view, element);
            QAccessible::registerAccessibleInterface(child);
            m_children.append(child);
        }
    }
    void clearChildren() const
    {
        for (MapElementAccessible* child : std::as_const(m_children)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(child));
        m_children.clear();
    }

    mutable QList<MapElementAccessible*> m_children;
};

QAccessibleInterface* mapViewAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("MapView") && object && object->isWidgetType()) return new MapViewAccessible(static_cast<MapView*>(object));
    return nullptr;
}

}  // namespace mapview

MapView::MapView(MapScroller* scroller) : QWidget(scroller), m_scroller(scroller)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    scroller->setOverlay(this);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(mapview::mapViewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAccessibleName(QStringLiteral("Map"));
    connect(scroller, &MapScroller::tapped, this, &MapView::handleTap);
    // The frame's keys: the destinations' ring while a goal is set.
    scroller->installEventFilter(this);
    // The names keep clear of the balloons and cards placed over the map: laid out again as
    // one comes, moves or goes.
    connect(&PlacedCovers::shared(), &PlacedCovers::changed, this, qOverload<>(&QWidget::update));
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

void MapView::setGoal(int goal)
{
    if (goal == m_goal) return;
    m_goal = goal;
    m_cachedElements.reset();
    m_keyed = -1;
    // The frame is a stop of Tab while it offers destinations; else only a click gives it the keys.
    m_scroller->setFocusPolicy(goal != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    update();
}

void MapView::forgetTaps()
{
    m_currentZone = nullptr;
    m_cachedElements.reset();
    m_keyed = -1;
    update();
}

bool MapView::showZoneNames() { return mapview::gShowZoneNames; }
qint64 MapView::labelPicturesFilled() { return mapview::gLabelPicturesFilled; }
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
    // The clan whose name is drawn there, where the layout moved it off its lands' middle; else
    // the one whose name would stand there.
    Clan* named = Game::sharedGameExists() ? clanNamedAt(point) : nullptr;
    if (!named) named = clanFromPoint(point);
    if (named) info.insert(QStringLiteral("clan"), QVariant::fromValue(named));
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kTappedMapNotification), this, info);
    m_currentZone = zone;
}

QRectF MapView::labelRect(const QString& text, const QPointF& center)
{
    const QRectF box = mapview::shapedLabel(text, false).box;
    return box.translated(center);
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

Clan* MapView::clanNamedAt(const QPointF& point) const
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us || !m_showClanNames) return nullptr;
    QList<Clan*> candidates{us};
    candidates.append(us->clansKnown());
    for (const PlacedLabel& label : drawnLabels()) {
        if (label.ofZone || !label.box.adjusted(-5, -5, 5, 5).contains(point)) continue;
        for (qsizetype i = candidates.size() - 1; i >= 0; --i)
            if (candidates[i]->name() == label.text && candidates[i]->center() == label.at) return candidates[i];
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

void MapView::paintEvent(QPaintEvent* event)
{
    if (!Game::sharedGameExists()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(-m_scroller->contentOffset());
    p.scale(m_scroller->zoomScale(), m_scroller->zoomScale());
    drawAnnotations(p, p.transform().inverted().mapRect(QRectF(event->rect())));
    // The keys' ring on the ringed destination, over everything the layer draws, the room of
    // the ring kept around the destination's place.
    if (m_goal != 0 && FocusRing::shows(m_scroller) && m_cachedElements && m_keyed >= 0 && m_keyed < m_cachedElements->size()) {
        p.resetTransform();
        const double room = FocusRing::kWidth + 2;
        FocusRing::paint(p, elementRect(m_cachedElements->at(m_keyed)).adjusted(-room, -room, room, room));
    }
}

void MapView::drawAnnotations(QPainter& p, const QRectF& exposed) const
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
        }
    }
    if (!mapview::gShowZoneNames) {
        for (const PlacedSymbol& symbol : drawnSymbols()) {
            if (!exposed.isNull() && !symbol.rect.intersects(exposed)) continue;
            p.drawImage(symbol.rect, BundleImages::imageNamed(symbol.zone->symbol()));
        }
    }
    const QList<PlacedLabel> labels = drawnLabels();
    // The zones' labels under the clans' names; a label wholly outside the area drawn is left out.
    const auto drawn = [&exposed](const PlacedLabel& label) {
        return !label.text.isEmpty() && (exposed.isNull() || MapText::paintedRect(label.text, label.box.center(), label.underline).intersects(exposed));
    };
    // The pictures they are drawn from, those not kept yet filled together first. While the map
    // zooms (its zoom is not the one it was last painted at), a label is drawn from a picture it
    // has at another scale, scaled, and only a label with none is filled: the scales a zoom
    // passes through are filled no pictures, and the map is painted again at the zoom it ends at.
    const double zoom = m_scroller->zoomScale();
    const bool zooming = m_paintedZoom > 0 && zoom != m_paintedZoom;
    m_paintedZoom = zoom;
    QList<mapview::PicturedLabel> pictured;
    QList<qsizetype> picturedAt;
    for (qsizetype i = 0; i < labels.size(); ++i)
        if (drawn(labels[i]))
            if (auto picture = mapview::picturedLabel(p, labels[i].text, labels[i].box.center(), labels[i].color, labels[i].halo, labels[i].underline)) {
                pictured.append(std::move(*picture));
                picturedAt.append(i);
            }
    mapview::fillPictures(pictured, zooming);
    bool scaled = false;
    for (qsizetype i = labels.size() - 1; i >= 0; --i) {
        const PlacedLabel& label = labels[i];
        if (!drawn(label)) continue;
        if (zooming) {
            const qsizetype at = picturedAt.indexOf(i);
            if (at >= 0) {
                const mapview::Drawn drawnAs = mapview::drawKeptPicture(p, pictured[at], label.box.center());
                scaled = scaled || drawnAs == mapview::Drawn::Scaled;
                if (drawnAs != mapview::Drawn::NoPicture) continue;
            }
        }
        MapText::drawString(p, label.text, label.box.center(), label.color, label.halo, label.underline);
    }
    if (scaled && !m_paintAtRestAsked) {
        m_paintAtRestAsked = true;
        QPointer<MapView> self(const_cast<MapView*>(this));
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (!self) return;
                self->m_paintAtRestAsked = false;
                self->update();
            },
            Qt::QueuedConnection);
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

namespace mapview {

// The room kept between a label's box and what else it keeps clear of (a symbol, a control over
// the map): its halo and a hair.
constexpr double kLabelGap = 3;
// The map's ground kept between two labels as drawn (their letters with their halos, which may
// reach past their boxes: a "g" or a "y" below the line, an underline), so that two names one
// above the other read as two, not as one name laid over the other...
constexpr double kLabelsApart = 4;
// ...and two names side by side as two, not as one name of several words: a good deal more than
// the room between two words of one name.
constexpr double kLabelsApartAcross = 10;
// The least ground between two names as the map shows them (view points, whatever the zoom), one
// above the other and side by side.
constexpr double kShownApart = 4;
constexpr double kShownApartAcross = 8;
// The ground kept between a name as drawn and the edge of what shows of the map.
constexpr double kEdgeGap = 3;

// How much nearer our house our name stands than any other name, in map points.
constexpr double kHouseLead = 4;
// How far a name kept off our house may look round its place for room, in map points.
constexpr double kHouseRoom = 120;

// The ground kept between labels at a zoom, in map points: across and above.
QSizeF labelsApart(double zoom)
{
    if (zoom <= 0) return QSizeF(kLabelsApartAcross, kLabelsApart);
    return QSizeF(std::max(kLabelsApartAcross, kShownApartAcross / zoom), std::max(kLabelsApart, kShownApart / zoom));
}

// Where labels may go: drawn inside `bounds` (anywhere when null), clear of what is taken, apart
// from the labels placed by `apart` (map points, across and above); a zone's label also clear of
// the places' `pictures` where it finds room so.
struct LabelRoom {
    QRectF bounds;
    QList<QRectF> taken;
    QList<QRectF> labels;
    QSizeF apart{kLabelsApartAcross, kLabelsApart};
    QList<QRectF> pictures;
    // While a label is taken: where it may stand (a clan's name on the clan's own land), if
    // anywhere it can; none: anywhere.
    std::function<bool(const QRectF&)> standsWell;

    // Whether a label of `box` is free there, drawn `reach` beyond its box, and, when asked, drawn
    // clear of the places' pictures.
    bool free(const QRectF& box, const QMarginsF& reach = {}, bool offPictures = false) const
    {
        const QRectF drawn = box + reach;
        if (!bounds.isNull() && !bounds.contains(drawn)) return false;
        if (standsWell && !standsWell(box)) return false;
        const QRectF nearby = drawn.adjusted(-kLabelGap, -kLabelGap, kLabelGap, kLabelGap);
        if (offPictures && std::any_of(pictures.cbegin(), pictures.cend(), [&nearby](const QRectF& picture) { return nearby.intersects(picture); }))
            return false;
        const QRectF room = box.adjusted(-kLabelGap, -kLabelGap, kLabelGap, kLabelGap);
        const QRectF away = drawn.adjusted(-apart.width(), -apart.height(), apart.width(), apart.height());
        return std::none_of(taken.cbegin(), taken.cend(), [&room](const QRectF& other) { return room.intersects(other); }) &&
               std::none_of(labels.cbegin(), labels.cend(), [&away](const QRectF& other) { return away.intersects(other); });
    }

    // The free place nearest `home`, taken: half a line up or down at a time, then half a label
    // aside, nearest first, and from the first free one back towards `home` as far as it stays
    // free, so that a label moves no further than it must; none within two lines of it. It is
    // drawn `reach` beyond its box. A zone's label (`offPictures`) keeps clear of the places'
    // pictures (the glacier) where it finds room so, else it may lie over one.
    // `where`, when given, is where the label should stand: it is taken there if it finds room
    // so, else anywhere.
    std::optional<QRectF> take(const QRectF& home, const QMarginsF& reach = {}, bool offPictures = false,
                               const std::function<bool(const QRectF&)>& where = {})
    {
        if (where) {
            standsWell = where;
            const std::optional<QRectF> there = take(home, reach, offPictures);
            standsWell = {};
            if (there) return there;
        }
        const double stepY = (home.height() + 2 * kLabelGap) / 2;
        const double stepX = (home.width() + 2 * kLabelGap) / 2;
        static const QPointF kSteps[] = {{0, 0},  {0, 1},  {0, -1}, {0, 2},  {0, -2}, {1, 0},   {-1, 0},  {1, 1},
                                         {-1, 1}, {1, -1}, {-1, -1}, {0, 3}, {0, -3}, {1, 2},   {-1, 2},  {1, -2},
                                         {-1, -2}, {2, 0}, {-2, 0},  {0, 4}, {0, -4}};
        // A step's way back towards home, an eighth at a time.
        constexpr int kBack = 8;
        // Off the pictures first, where asked, then anywhere.
        const QList<bool> passes = offPictures && !pictures.isEmpty() ? QList<bool>{true, false} : QList<bool>{false};
        for (const bool avoided : passes) {
            for (const QPointF& step : kSteps) {
                const QPointF by(step.x() * stepX, step.y() * stepY);
                if (!free(home.translated(by), reach, avoided)) continue;
                QRectF box = home.translated(by);
                for (int part = 1; part < kBack; ++part) {
                    const QRectF nearer = home.translated(by * part / kBack);
                    if (free(nearer, reach, avoided)) {
                        box = nearer;
                        break;
                    }
                }
                labels.append(box + reach);
                return box;
            }
        }
        return std::nullopt;
    }

    // Where take finds no room: the free place nearest `home` on rings round it out to `most`
    // (where `where` accepts it, when given), taken; none within that.
    // A zone's label (`offPictures`) keeps clear of the places' pictures where it finds room so.
    std::optional<QRectF> takeNear(const QRectF& home, const QMarginsF& reach, double most,
                                   const std::function<bool(const QRectF&)>& where = {}, bool offPictures = false);
};

// The box of `size` nearest `home` (its centre, in map points) whose centre `stands` accepts: `home`
// itself, else the first found on rings round it, a few points wider each, out to `most`; none
// within that.
std::optional<QRectF> nearestWhere(const QRectF& home, const std::function<bool(const QRectF&)>& stands, double most)
{
    if (stands(home)) return home;
    constexpr double kRing = 3;
    for (double radius = kRing; radius <= most; radius += kRing) {
        // As many points round the ring as keep them about a ring apart.
        const int points = std::max(8, int(std::ceil(2 * std::numbers::pi * radius / kRing)));
        for (int i = 0; i < points; ++i) {
            const double angle = 2 * std::numbers::pi * i / points;
            const QRectF box = home.translated(radius * std::cos(angle), radius * std::sin(angle));
            if (stands(box)) return box;
        }
    }
    return std::nullopt;
}

std::optional<QRectF> LabelRoom::takeNear(const QRectF& home, const QMarginsF& reach, double most,
                                          const std::function<bool(const QRectF&)>& where, bool offPictures)
{
    const QList<bool> passes = offPictures && !pictures.isEmpty() ? QList<bool>{true, false} : QList<bool>{false};
    for (const bool avoided : passes) {
        const std::optional<QRectF> box =
            nearestWhere(home, [&](const QRectF& b) { return free(b, reach, avoided) && (!where || where(b)); }, most);
        if (!box) continue;
        labels.append(*box + reach);
        return box;
    }
    return std::nullopt;
}

// How far a label of `text` as drawn (its letters, underline and halo) reaches beyond its box on
// each side (none where it stays inside).
QMarginsF drawnReach(const QString& text, bool underline)
{
    if (text.isEmpty()) return {};
    const QRectF box = shapedLabel(text, false).box;
    const QRectF painted = MapText::paintedRect(text, QPointF(), underline);
    return QMarginsF(std::max(0.0, box.left() - painted.left()), std::max(0.0, box.top() - painted.top()),
                     std::max(0.0, painted.right() - box.right()), std::max(0.0, painted.bottom() - box.bottom()));
}

// `box` moved the least that brings it inside `bounds`; none when it is larger.
std::optional<QRectF> movedInside(QRectF box, const QRectF& bounds)
{
    if (box.width() > bounds.width() || box.height() > bounds.height()) return std::nullopt;
    if (box.left() < bounds.left()) box.moveLeft(bounds.left());
    if (box.right() > bounds.right()) box.moveRight(bounds.right());
    if (box.top() < bounds.top()) box.moveTop(bounds.top());
    if (box.bottom() > bounds.bottom()) box.moveBottom(bounds.bottom());
    return box;
}

}  // namespace mapview

QList<MapView::PlacedLabel> MapView::labelLayout(const QList<QRectF>& keepClear) const
{
    using mapview::kEdgeGap;
    using mapview::kHouseRoom;
    QList<PlacedLabel> placed;
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us || !Game::sharedGameExists()) return placed;
    mapview::LabelRoom room;
    room.taken = keepClear;
    room.apart = mapview::labelsApart(m_scroller->zoomScale());
    const QList<MapZone*> zones = WorldMap::sharedMap()->allZones();
    if (!mapview::gShowZoneNames)
        for (const MapZone* zone : zones)
            if (symbolVisible(*zone)) room.taken.append(symbolRect(*zone));
    // A label stays on the map: one at its edge would run off the picture and show cut.
    const QSizeF content = m_scroller->contentSize();
    if (!content.isEmpty()) room.bounds = QRectF(QPointF(0, 0), content).adjusted(kEdgeGap, kEdgeGap, -kEdgeGap, -kEdgeGap);
    // Set once the other names keep off our house (houseGround).
    bool keptOffHouse = false;
    const auto place = [&](const QString& text, const QPointF& at, const QColor& color, const QColor& ground, bool underline,
                           bool ofZone = false) {
        if (text.isEmpty()) return;
        const QMarginsF reach = mapview::drawnReach(text, underline);
        std::optional<QRectF> box = room.take(labelRect(text, at), reach, ofZone);
        // Kept off our house, a name finds room further round.
        if (!box && keptOffHouse) box = room.takeNear(labelRect(text, at), reach, kHouseRoom, {}, ofZone);
        if (box) {
            const QColor halo = ground.isValid() ? MapText::haloFor(color, ground) : QColor();
            placed.append({text, *box, MapText::lettersOn(color, halo), halo, underline, at, ofZone});
        }
    };
    // A clan's name stands at the middle of its lands; where that lies off them (on a lake
    // within them, or on a neighbour's land), or where another name stands, it takes the nearest
    // free place on the clan's own land, if there is one.
    const WorldMap* world = WorldMap::sharedMap();
    const std::optional<QRectF> house = m_showClanNames ? ourHouse() : std::nullopt;
    const auto placeClan = [&](const Clan& clan, const QColor& color, const QColor& ground, bool underline,
                               const std::optional<QPointF>& towards = std::nullopt) {
        const QString text = clan.name();
        if (text.isEmpty()) return;
        const QList<MapZone*> own = clan.mapZones();
        const QPointF at = clan.center();
        const auto onOwnLand = [&own, world](const QRectF& box) { return own.contains(world->zoneAtPoint(box.center())); };
        // Drawn towards a point (our house), the name lies on the land from end to end, so that it
        // reads as standing on it, not on the border.
        const auto wholeOnOwnLand = [&own, world, &onOwnLand](const QRectF& box) {
            return onOwnLand(box) && own.contains(world->zoneAtPoint(QPointF(box.left(), box.center().y()))) &&
                   own.contains(world->zoneAtPoint(QPointF(box.right(), box.center().y())));
        };
        const std::function<bool(const QRectF&)> stands = towards ? std::function<bool(const QRectF&)>(wholeOnOwnLand)
                                                                  : std::function<bool(const QRectF&)>(onOwnLand);
        QRectF home = labelRect(text, towards.value_or(at));
        if (!own.isEmpty()) {
            // No further off than across the clan's widest land, twice that from a point off it.
            double most = 0;
            for (const MapZone* zone : own) most = std::max({most, zone->bounds().normalized().width(), zone->bounds().normalized().height()});
            if (const std::optional<QRectF> onLand = mapview::nearestWhere(home, stands, towards ? 2 * most : most)) home = *onLand;
        }
        const QMarginsF reach = mapview::drawnReach(text, underline);
        std::optional<QRectF> box = own.isEmpty() ? room.take(home, reach) : room.take(home, reach, false, stands);
        // Kept off our house, a name finds room further round on its own land.
        if (!box && keptOffHouse && !own.isEmpty()) box = room.takeNear(home, reach, kHouseRoom, stands);
        if (!box) return;
        const QColor halo = ground.isValid() ? MapText::haloFor(color, ground) : QColor();
        placed.append({text, *box, MapText::lettersOn(color, halo), halo, underline, at, false});
    };
    if (m_showClanNames) {
        const QColor background = GameUI::mapBackgroundColor();
        // Our name stands by our house, and every other name keeps further off it.
        placeClan(*us, GameUI::colorForAttitude(6), background, m_showTribeNames,
                  house ? std::optional<QPointF>(house->center()) : std::nullopt);
        if (const std::optional<QRectF> ground = houseGround(placed)) {
            room.taken.append(*ground);
            keptOffHouse = true;
        }
        for (const Clan* clan : us->clansKnown()) {
            const QPointF at = clan->center();
            const HexPosition hex = MapHex::hexAtPoint(at);
            const QColor ground = MapHex::isExploredRow(hex.row, hex.column) ? background : GameUI::mapUnexploredColor();
            placeClan(*clan, GameUI::colorForAttitude(clan->attitudeColor()), ground, m_showTribeNames && clan->inOurTribe());
        }
        for (const SpecialArea& area : specialAreas()) place(area.label, area.clan->center(), area.color, area.halo, false);
    }
    if (!mapview::gShowZoneNames) {
        // The zones' labels keep clear of the pictures the map draws of places where they can: a
        // name over the glacier reads as the glacier's.
        for (const MapMaker::ZonePicture& picture : MapMaker::zonePictures()) room.pictures.append(picture.rect);
        for (const MapZone* zone : zones) {
            if (symbolVisible(*zone) || !labelVisible(*zone)) continue;
            const bool wild = !zone->wild().isEmpty() && Game::booleanVariable(zone->wild());
            place(zone->label(), zone->bounds().center() + zone->labelOffset(), GameUI::labelColor(),
                  wild ? GameUI::wildBackgroundColor() : GameUI::mapUnexploredColor(), false, true);
        }
    }
    return placed;
}

QList<MapView::PlacedLabel> MapView::labelsWithin(const QList<PlacedLabel>& layout, const QList<QRectF>& keepClear, const QRectF& shown) const
{
    using mapview::kEdgeGap;
    QList<PlacedLabel> within;
    if (shown.isEmpty()) return within;
    const PlayerClan* us = PlayerClan::playerClan();
    mapview::LabelRoom room;
    room.bounds = shown.adjusted(kEdgeGap, kEdgeGap, -kEdgeGap, -kEdgeGap);
    if (room.bounds.isEmpty()) return within;
    room.taken = keepClear;
    room.apart = mapview::labelsApart(m_scroller->zoomScale());
    if (!mapview::gShowZoneNames) {
        for (const PlacedSymbol& symbol : symbolsWithin(shown)) room.taken.append(symbol.rect);
        for (const MapMaker::ZonePicture& picture : MapMaker::zonePictures()) room.pictures.append(picture.rect);
    }
    // A name moved in from the edge keeps off our house as in the layout.
    const std::optional<QRectF> ground = m_showClanNames ? houseGround(layout) : std::nullopt;
    // The labels that show whole stay where the whole map's layout put them, so that scrolling
    // moves none of them; those at the edge, or under a symbol moved in from it, are placed
    // after, around them.
    QList<const PlacedLabel*> atEdge;
    for (const PlacedLabel& label : layout) {
        const QMarginsF reach = mapview::drawnReach(label.text, label.underline);
        if (room.free(label.box, reach)) {
            room.labels.append(label.box + reach);
            within.append(label);
        } else if (room.bounds.contains(label.at)) {
            atEdge.append(&label);
        }
    }
    for (const PlacedLabel* label : atEdge) {
        // Its letters and halo moved the least that brings them inside.
        const QMarginsF reach = mapview::drawnReach(label->text, label->underline);
        const std::optional<QRectF> inside = mapview::movedInside(labelRect(label->text, label->at) + reach, room.bounds);
        if (!inside) continue;
        const bool ours = us && label->text == us->name() && label->at == us->center() && !label->ofZone;
        if (ground && !ours) room.taken.append(*ground);
        std::optional<QRectF> box = room.take(*inside - reach, reach, label->ofZone);
        if (!box && ground && !ours) box = room.takeNear(*inside - reach, reach, mapview::kHouseRoom, {}, label->ofZone);
        if (ground && !ours) room.taken.removeLast();
        if (box) {
            PlacedLabel moved = *label;
            moved.box = *box;
            within.append(moved);
        }
    }
    return within;
}

QList<MapView::PlacedLabel> MapView::drawnLabels() const
{
    const QList<QRectF> keepClear = keepClearAreas();
    return labelsWithin(labelLayout(keepClear), keepClear, shownArea());
}

QRectF MapView::shownArea() const
{
    const double zoom = m_scroller->zoomScale();
    if (zoom <= 0 || m_scroller->size().isEmpty()) return {};
    // What shows of the scroller through the frames that hold it, in its window's coordinates.
    const QWidget* top = window();
    const QPoint origin = m_scroller->mapTo(top, QPoint(0, 0));
    QRect shown(origin, m_scroller->size());
    for (const QWidget* p = m_scroller->parentWidget(); p; p = p->parentWidget()) shown &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    // The HUD's strip, where it lies over the map's top or bottom across all of what shows: the
    // map runs under it and ends at its edge.
    const GameScreenController* shell = GameScreenController::sharedScreenController();
    const GuidanceController* hud = shell ? shell->guidance() : nullptr;
    const QWidget* strip = hud && hud->window() == top ? hud->strip() : nullptr;
    if (strip && strip->isVisible()) {
        const QRect band(strip->mapTo(top, QPoint(0, 0)), strip->size());
        if (band.intersects(shown) && band.left() <= shown.left() && band.right() >= shown.right()) {
            if (band.top() > shown.top()) shown.setBottom(band.top() - 1);
            else shown.setTop(band.bottom() + 1);
        }
    }
    if (shown.isEmpty()) return {};
    return QRectF((QPointF(shown.topLeft() - origin) + m_scroller->contentOffset()) / zoom, QSizeF(shown.size()) / zoom);
}

QList<QRect> MapView::drawnWordRects() const
{
    QList<QRect> words;
    const double zoom = m_scroller->zoomScale();
    const QPointF offset = m_scroller->contentOffset() + QPointF(pos());
    for (const PlacedLabel& label : drawnLabels()) {
        const QRectF letters = MapText::lettersRect(label.text, label.box.center(), label.underline);
        words.append(QRectF(letters.topLeft() * zoom - offset, letters.size() * zoom).toAlignedRect());
    }
    return words;
}

QPainterPath MapView::drawnLabelsGround(const QRectF& area) const
{
    QPainterPath ground;
    ground.setFillRule(Qt::WindingFill);
    const double zoom = m_scroller->zoomScale();
    if (zoom <= 0) return ground;
    const QPointF offset = m_scroller->contentOffset();
    const double margin = mapview::kHaloWidth / 2;
    for (const PlacedLabel& label : drawnLabels()) {
        const QRectF letters = MapText::lettersRect(label.text, label.box.center(), label.underline).adjusted(-margin, -margin, margin, margin);
        const QRectF inView(letters.topLeft() * zoom - offset, letters.size() * zoom);
        if (inView.intersects(area)) ground.addRoundedRect(inView, margin * zoom, margin * zoom);
    }
    return ground;
}

QList<QRectF> MapView::keepClearAreas() const
{
    // Beneath a screen the game screen shows over this map's (a dialog risen over it), the HUD
    // and the balloons serve that screen: the names keep clear of what they kept clear of before,
    // and stay where they stood, their pictures with them.
    const bool beneath = mapview::beneathAnotherScreen(this);
    if (const QVariant kept = property(mapview::kKeptClearInPlay); beneath && kept.isValid()) return kept.value<QList<QRectF>>();
    QList<QRectF> areas;
    const double zoom = m_scroller->zoomScale();
    if (zoom <= 0) return areas;
    const QPoint here = mapTo(window(), QPoint(0, 0));
    // An area of the window (its coordinates) over this view, in map points.
    const auto keepClearOf = [&](const QRect& inWindow) {
        const QRect inView = inWindow.translated(-here);
        if (inView.intersects(rect()))
            areas.append(QRectF((QPointF(inView.topLeft()) + m_scroller->contentOffset()) / zoom, QSizeF(inView.size()) / zoom));
    };
    const GameScreenController* shell = GameScreenController::sharedScreenController();
    const GuidanceController* hud = shell ? shell->guidance() : nullptr;
    if (hud && hud->window() == window()) {
        // The scale and the show-clans box, with the panel that holds them: the panel takes the
        // clicks between them, and a name there could not be clicked on the map.
        const QWidget* info = hud->mapInfo();
        if (info && info->isVisible()) keepClearOf(QRect(info->mapTo(window(), QPoint(0, 0)), info->size()));
        // The HUD's buttons that stand over the map (help, explore, the phone's menu).
        for (const QAbstractButton* button : hud->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || (info && info->isAncestorOf(button))) continue;
            keepClearOf(QRect(button->mapTo(window(), QPoint(0, 0)), button->size()));
        }
    }
    // The balloons and cards placed over the map, once placed: the player reads them while the
    // map moves under them.
    for (const QRect& cover : PlacedCovers::shared().areasIn(window())) keepClearOf(cover);
    if (!beneath) const_cast<MapView*>(this)->setProperty(mapview::kKeptClearInPlay, QVariant::fromValue(areas));
    return areas;
}

std::optional<QRectF> MapView::ourHouse()
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us || mapview::gShowZoneNames || !Game::sharedGameExists()) return std::nullopt;
    const QList<MapZone*> own = us->mapZones();
    for (const MapZone* zone : WorldMap::sharedMap()->allZones()) {
        if (!zone->isClanZone() || !symbolVisible(*zone)) continue;
        const bool ours = std::any_of(own.cbegin(), own.cend(), [zone](const MapZone* land) {
            return land == zone || land->neighbors().contains(zone) || zone->neighbors().contains(land);
        });
        const QRectF rect = symbolRect(*zone);
        if (ours && !rect.isEmpty()) return rect;
    }
    return std::nullopt;
}

std::optional<QRectF> MapView::houseGround(const QList<PlacedLabel>& labels)
{
    const PlayerClan* us = PlayerClan::playerClan();
    const std::optional<QRectF> house = ourHouse();
    if (!us || !house) return std::nullopt;
    for (const PlacedLabel& label : labels) {
        if (label.ofZone || label.text != us->name() || label.at != us->center()) continue;
        const QRectF letters = MapText::lettersRect(label.text, label.box.center(), label.underline);
        const QPointF c = house->center();
        const double dx = std::max({letters.left() - c.x(), 0.0, c.x() - letters.right()});
        const double dy = std::max({letters.top() - c.y(), 0.0, c.y() - letters.bottom()});
        const double away = std::hypot(dx, dy) + mapview::kHouseLead;
        return QRectF(c.x() - away, c.y() - away, 2 * away, 2 * away);
    }
    return std::nullopt;
}

QRectF MapView::symbolRect(const MapZone& zone)
{
    const QImage symbol = BundleImages::imageNamed(zone.symbol());
    if (symbol.isNull()) return {};
    const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
    const QPointF c = zone.center();
    return QRectF(QPointF(c.x() - std::rint(size.width() * 0.5), c.y() - std::rint(size.height() * 0.5)), size);
}

void MapView::drawNameForZone(QPainter& p, const MapZone& zone) const
{
    MapText::drawString(p, zone.name(), zone.bounds().center(), QColor(0, 0, 0, 128), QColor(), false);
}

QList<MapView::PlacedSymbol> MapView::symbolsWithin(const QRectF& shown)
{
    QList<PlacedSymbol> placed;
    if (shown.isEmpty() || !Game::sharedGameExists()) return placed;
    for (const MapZone* zone : WorldMap::sharedMap()->allZones()) {
        if (!symbolVisible(*zone)) continue;
        const QRectF rect = symbolRect(*zone);
        if (rect.isEmpty()) continue;
        if (shown.contains(rect)) placed.append({zone, rect});
        else if (!shown.contains(zone->center())) continue;
        // Moved a hair further in than the edge, so that no rounding on the way to the screen's
        // pixels puts its last column past it.
        else if (const std::optional<QRectF> inside = mapview::movedInside(rect, shown.adjusted(0.25, 0.25, -0.25, -0.25))) placed.append({zone, *inside});
    }
    return placed;
}

QList<MapView::PlacedSymbol> MapView::drawnSymbols() const
{
    if (mapview::gShowZoneNames) return {};
    return symbolsWithin(shownArea());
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

namespace mapview {

// A label's halo and letters filled into `p` with the label's centre at the origin.
void fillLabel(QPainter& p, const LabelShapes& shapes, const QColor& color, const QColor& halo)
{
    if (halo.isValid()) p.fillPath(shapes.haloOutline, halo);
    p.fillPath(shapes.letters, color);
}

// The same outline with data of its own: a painter caches what it makes of an outline inside the
// outline's shared data, so outlines shared with other threads are not filled as they are.
QPainterPath ownOutline(const QPainterPath& shared)
{
    QPainterPath own;
    own.addPath(shared);
    own.setFillRule(shared.fillRule());
    return own;
}

// Labels are filled once into pictures of device pixels and drawn from them after: filling the
// outlines of their letters and halo is the costliest part of drawing the map. A picture holds
// its label as it would be filled where it stands, to the fraction of a device pixel. The names
// shown and the scales they are drawn at are few: many more pictures means they changed.
QHash<QString, QImage>& labelPictures()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

std::optional<PicturedLabel> picturedLabel(const QPainter& p, const QString& text, const QPointF& center, const QColor& color,
                                           const QColor& halo, bool underline)
{
    const QTransform device = p.deviceTransform();
    const bool pictured = device.type() <= QTransform::TxScale && device.m11() > 0 && std::abs(device.m11() - device.m22()) < 1e-9 &&
                          p.opacity() >= 1.0 && p.compositionMode() == QPainter::CompositionMode_SourceOver;
    if (!pictured) return std::nullopt;
    PicturedLabel label;
    label.shapes = shapedLabel(text, underline);
    label.scale = device.m11();
    const QPointF corner = device.map(center + label.shapes.painted.topLeft());
    label.whole = QPointF(std::floor(corner.x()), std::floor(corner.y()));
    label.fraction = corner - label.whole;
    label.hints = p.renderHints();
    label.color = color;
    label.halo = halo;
    label.label = mapFontKey(GameUI::mapFont()) + QChar(0x1f) + (underline ? QChar(u'u') : QChar(u'-')) + text + QChar(0x1f) +
                  QString::number(color.rgba(), 16) + QChar(0x1f) + (halo.isValid() ? QString::number(halo.rgba(), 16) : QString()) +
                  QChar(0x1f) + QString::number(int(label.hints));
    label.key = label.label + QChar(0x1f) + QString::number(label.scale, 'g', 10) + QChar(0x1f) + QString::number(label.fraction.x(), 'g', 10) +
                QChar(0x1f) + QString::number(label.fraction.y(), 'g', 10);
    return label;
}

// The canvas a thread fills its labels' pictures on, at its top left, and copies them out of: a
// picture of its own for each label had the painter begin anew each time, its outlines' buffers
// grown again from nothing by copies as each name's curves were flattened, the memory new to
// the process (about a third of a name's fill). At least `size`, grown as names need.
QImage& fillingCanvas(const QSize& size)
{
    thread_local QImage canvas;
    if (canvas.width() < size.width() || canvas.height() < size.height())
        canvas = QImage(size.expandedTo(canvas.size()).expandedTo(QSize(256, 64)), QImage::Format_ARGB32_Premultiplied);
    return canvas;
}

// The label's picture, filled anew; `ownOutlines` when other threads may fill the same outlines.
// Filled on the thread's canvas within the picture's own rectangle, as it would be on a picture
// of that size: the same pixels.
QImage fillPicture(const PicturedLabel& label, bool ownOutlines)
{
    const LabelShapes& shapes = label.shapes;
    const QRect area(QPoint(0, 0), (shapes.painted.size() * label.scale + QSizeF(2, 2)).toSize().expandedTo(QSize(1, 1)));
    QImage& canvas = fillingCanvas(area.size());
    {
        QPainter q(&canvas);
        q.setClipRect(area);
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.fillRect(area, Qt::transparent);
        q.setCompositionMode(QPainter::CompositionMode_SourceOver);
        q.setRenderHints(label.hints);
        q.translate(label.fraction);
        q.scale(label.scale, label.scale);
        q.translate(-shapes.painted.topLeft());
        if (!ownOutlines) {
            fillLabel(q, shapes, label.color, label.halo);
        } else {
            LabelShapes own;
            own.letters = ownOutline(shapes.letters);
            own.haloOutline = ownOutline(shapes.haloOutline);
            fillLabel(q, own, label.color, label.halo);
        }
    }
    QImage picture = canvas.copy(area);
    picture.setDevicePixelRatio(label.scale);
    return picture;
}

// The latest picture filled of each label, whatever its scale and place: what the label is drawn
// from, scaled, while the map zooms through scales it has no pictures at.
struct KeptPicture {
    QImage picture;
    QPointF fraction;
    double scale = 1;
};
QHash<QString, KeptPicture>& latestPictures()
{
    static QHash<QString, KeptPicture> latest;
    return latest;
}

void keepPicture(const PicturedLabel& label, const QImage& picture)
{
    QHash<QString, QImage>& pictures = labelPictures();
    if (pictures.size() >= 1024) {
        pictures.clear();
        latestPictures().clear();
    }
    pictures.insert(label.key, picture);
    latestPictures().insert(label.label, {picture, label.fraction, label.scale});
    ++gLabelPicturesFilled;
}

QImage labelPicture(const PicturedLabel& label)
{
    QHash<QString, QImage>& pictures = labelPictures();
    if (const auto found = pictures.constFind(label.key); found != pictures.constEnd()) return *found;
    const QImage picture = fillPicture(label, false);
    keepPicture(label, picture);
    return picture;
}

Drawn drawKeptPicture(QPainter& p, const PicturedLabel& label, const QPointF& center)
{
    if (const auto found = labelPictures().constFind(label.key); found != labelPictures().constEnd()) {
        p.drawImage(p.deviceTransform().inverted().map(label.whole), *found);
        return Drawn::AsFilled;
    }
    const auto other = latestPictures().constFind(label.label);
    if (other == latestPictures().constEnd()) return Drawn::NoPicture;
    // The picture's top left stood its fraction of a device pixel (at its own scale) before the
    // label's corner; drawn at its size in map points, it is scaled to the map's zoom.
    const QPointF corner = center + label.shapes.painted.topLeft() - other->fraction / other->scale;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(corner, other->picture);
    p.restore();
    return Drawn::Scaled;
}

// The pictures of `labels` that are not kept yet, filled at once, each on its own (on the main
// thread and the threads the pool has free at the moment: a map's first showing fills dozens).
void fillPictures(const QList<PicturedLabel>& labels, bool onlyUnpictured)
{
    QHash<QString, QImage>& pictures = labelPictures();
    QList<const PicturedLabel*> missing;
    QSet<QString> keys;
    for (const PicturedLabel& label : labels)
        if (!pictures.contains(label.key) && !keys.contains(label.key) && !(onlyUnpictured && latestPictures().contains(label.label))) {
            keys.insert(label.key);
            missing.append(&label);
        }
    if (missing.isEmpty()) return;
    std::vector<QImage> filled(size_t(missing.size()));
    if (missing.size() == 1) {
        filled[0] = fillPicture(*missing[0], false);
    } else {
        // Each label is filled by whichever thread takes it first; the main thread takes its share,
        // so that the labels are filled even when the pool has no thread free.
        std::atomic<qsizetype> next{0};
        const auto fillTaken = [&] {
            for (qsizetype i = next++; i < missing.size(); i = next++) filled[size_t(i)] = fillPicture(*missing[i], true);
        };
        QThreadPool* pool = QThreadPool::globalInstance();
        const int helpers = int(std::min<qsizetype>(missing.size() - 1, std::max(0, pool->maxThreadCount() - 1)));
        QSemaphore done;
        int started = 0;
        for (int i = 0; i < helpers; ++i)
            if (pool->tryStart([&] {
                    fillTaken();
                    done.release();
                }))
                ++started;
        fillTaken();
        done.acquire(started);
    }
    if (pictures.size() + missing.size() > 1024) {
        pictures.clear();
        latestPictures().clear();
    }
    for (qsizetype i = 0; i < missing.size(); ++i) keepPicture(*missing[i], filled[size_t(i)]);
}

}  // namespace mapview

void MapText::drawString(QPainter& p, const QString& text, const QPointF& center, const QColor& color, const QColor& halo, bool underline)
{
    if (text.isEmpty()) return;
    const std::optional<mapview::PicturedLabel> pictured = mapview::picturedLabel(p, text, center, color, halo, underline);
    if (!pictured) {
        p.save();
        p.translate(center);
        mapview::fillLabel(p, mapview::shapedLabel(text, underline), color, halo);
        p.restore();
        return;
    }
    p.drawImage(p.deviceTransform().inverted().map(pictured->whole), mapview::labelPicture(*pictured));
}

QRectF MapText::paintedRect(const QString& text, const QPointF& center, bool underline)
{
    if (text.isEmpty()) return {};
    return mapview::shapedLabel(text, underline).painted.translated(center);
}

bool MapText::isShaped(const QString& text, bool underline)
{
    return text.isEmpty() || mapview::shapedLabels().contains(mapview::shapesKey(GameUI::mapFont(), text, underline));
}

void MapText::shape(const QString& text, bool underline)
{
    if (!text.isEmpty()) mapview::shapedLabel(text, underline);
}

QRectF MapText::lettersRect(const QString& text, const QPointF& center, bool underline)
{
    if (text.isEmpty()) return {};
    return mapview::shapedLabel(text, underline).letters.boundingRect().translated(center);
}

double MapText::contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor MapText::haloFor(const QColor& color, const QColor& ground)
{
    if (contrast(color, ground) >= kReadableContrast && ground.lightnessF() > color.lightnessF()) return ground.toRgb();
    // A light tint of the letters' own hue, so that a name keeps its colour in its halo when its
    // letters must be darkened to read (a clan's attitude); the map's own brown gives parchment.
    const QColor hsl = color.toHsl();
    return QColor::fromHslF(hsl.hslHueF() < 0 ? 0.0 : double(hsl.hslHueF()), std::min(double(hsl.hslSaturationF()), 0.75), 0.86).toRgb();
}

QColor MapText::lettersOn(const QColor& color, const QColor& halo)
{
    if (!halo.isValid() || contrast(color, halo) >= kLegibleContrast) return color;
    // Darker by steps of its lightness, its hue and saturation kept.
    const QColor hsl = color.toHsl();
    for (double lightness = hsl.lightnessF(); lightness > 0; lightness -= 0.01) {
        const QColor darker = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), std::max(0.0, lightness), color.alphaF()).toRgb();
        if (contrast(darker, halo) >= kLegibleContrast) return darker;
    }
    return QColor(0, 0, 0, color.alpha());
}

// --- Special areas ------------------------------------------------------------------------------------

QList<MapView::SpecialArea> MapView::specialAreas()
{
    QList<SpecialArea> areas;
    if (!Game::sharedGameExists()) return areas;
    OSL& osl = Game::sharedGame().osl();
    const QList<Clan*> clans = Clan::allClans();
    for (const mapview::SpecialAreaKind& kind : mapview::kSpecialAreaKinds) {
        const QString variable = QString::fromLatin1(kind.variable);
        // Asking a variable the story never set would make it.
        if (!osl.variableExists(variable)) continue;
        const QColor color = mapview::colorOr(kind.chaos ? GameUI::chaosColor() : GameUI::uninhabitedColor());
        for (const Clan* clan : clans) {
            if (!clan || !Game::variableHoldsClan(variable, *clan)) continue;
            areas.append({QString::fromLatin1(kind.label), clan, color, kind.halo ? mapview::exploredHalo(clan->center()) : QColor()});
        }
    }
    return areas;
}

// --- For a screen reader --------------------------------------------------------------------------------

QList<MapView::Element> MapView::specialAreaElements() const
{
    QList<Element> elements;
    if (!m_showClanNames) return elements;
    for (const SpecialArea& area : specialAreas()) {
        const QPointF at = area.clan->center();
        elements.append({area.label, at, labelRect(area.label, at).size(), false});
    }
    return elements;
}

void MapView::addHexes(QList<Element>& to, qint32 type, qint32 within, const QList<MapZone*>& excluding, bool occupied) const
{
    const PlayerClan* us = PlayerClan::playerClan();
    const WorldMap* map = WorldMap::sharedMap();
    const std::pair<qint32, qint32> directions[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    for (const auto& [dRow, dColumn] : directions) {
        const HexPosition hex = map->hexOfType(type, dRow, dColumn, within, excluding, occupied);
        if (hex == kNoHex) continue;
        const QRectF square = MapHex::squareForRow(hex.row, hex.column);
        const QPointF at = square.center();
        const QString direction = WorldMap::directionFrom(us->center(), at);
        QString name = type == 1 ? QStringLiteral("Spot to %1").arg(direction) : QStringLiteral("Unexplored spot to %1").arg(direction);
        const MapZone* zone = map->zoneAtPoint(at);
        if (const Clan* clan = zone && zone->clan() > 1 ? Clan::clanWithIndexIfAny(zone->clan()) : nullptr; clan && clan->knowledge() > 0)
            name += QStringLiteral(", %1 lands").arg(clan->name());
        to.append({name, at, square.size(), true});
    }
}

const QList<MapView::Element>& MapView::destinationElements()
{
    if (m_cachedElements) return *m_cachedElements;
    m_cachedElements.emplace();
    PlayerClan* us = PlayerClan::playerClan();
    if (m_goal == 0 || !us || !Game::sharedGameExists()) return *m_cachedElements;
    const WorldMap* map = WorldMap::sharedMap();
    const auto withDirection = [us](const QString& name, const QPointF& at) {
        return QStringLiteral("%1, to %2").arg(name, WorldMap::directionFrom(us->center(), at));
    };

    QList<Element> places;
    QList<MapZone*> placed;
    for (MapZone* zone : map->allZones()) {
        if (zone->hasFlag(kZoneWithoutImage) || !map->isZone(*zone, m_goal)) continue;
        if (!symbolVisible(*zone) && !labelVisible(*zone)) continue;
        if (zone->label().isEmpty()) continue;
        const QPointF at = zone->centerWithOffset();
        places.append({withDirection(zone->label(), at), at, labelRect(zone->label(), at).size(), false});
        placed.append(zone);
    }
    if (Game::integerVariable(QStringLiteral("showCrater")) != 0) {
        if (const MapZone* crater = map->zoneWithName(QStringLiteral("Crater"))) {
            const QPointF at = crater->center();
            places.append({withDirection(QStringLiteral("Crater"), at), at, labelRect(QStringLiteral("Crater"), at).size(), false});
        }
    }

    QList<Element> hexes;
    switch (m_goal) {
    case goal_Explore: {
        const int passes = Game::booleanVariable(QStringLiteral("mapRevealed")) ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            addHexes(hexes, 1, 30, placed, true);
            addHexes(hexes, 0, 32, placed, true);
        }
        break;
    }
    case goal_CaptureHorses:
    case goal_SearchForSpirits: addHexes(hexes, 1, 15, placed, false); break;
    case goal_Forage: addHexes(hexes, 1, 10, placed, false); break;
    default: break;
    }

    QList<Element>& elements = *m_cachedElements;
    elements.append({us->name(), us->center(), labelRect(us->name(), us->center()).size(), false});
    elements.append(hexes);
    elements.append(places);
    QStringList names;
    for (const Element& element : elements) names.append(element.name);
    Log::message(QStringLiteral("elements: %1").arg(names.join(QStringLiteral("; "))));
    return elements;
}

QList<MapView::Element> MapView::accessibilityElements()
{
    QList<Element> elements = destinationElements();
    elements.append(specialAreaElements());
    return elements;
}

void MapView::activateElement(const Element& element) { handlePoint(element.center); }

// --- Keys ----------------------------------------------------------------------------------------------

bool MapView::stepKeyed(int arrowKey)
{
    const QList<Element>& elements = destinationElements();
    if (elements.isEmpty()) return false;
    if (m_keyed < 0 || m_keyed >= elements.size()) {
        m_keyed = 0;
    } else {
        // The nearest destination that lies that way: the distance along the arrow counts once,
        // the distance across it twice, so that the ring goes on in the arrow's line before it
        // turns aside.
        const QPointF from = elements.at(m_keyed).center;
        int best = -1;
        double bestScore = 0;
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const QPointF d = elements.at(i).center - from;
            double along = 0, across = 0;
            switch (arrowKey) {
            case Qt::Key_Left: along = -d.x(), across = d.y(); break;
            case Qt::Key_Right: along = d.x(), across = d.y(); break;
            case Qt::Key_Up: along = -d.y(), across = d.x(); break;
            case Qt::Key_Down: along = d.y(), across = d.x(); break;
            default: return false;
            }
            if (along < 1 || std::abs(across) > 2 * along) continue;
            const double score = along + 2 * std::abs(across);
            if (best < 0 || score < bestScore) best = int(i), bestScore = score;
        }
        if (best < 0) return false;
        m_keyed = best;
    }
    // The ringed destination comes into sight.
    const double room = FocusRing::kWidth + 2;
    const QRectF inContent = elementRect(elements.at(m_keyed)).translated(m_scroller->contentOffset());
    m_scroller->scrollRectToVisible(inContent.adjusted(-room, -room, room, room));
    update();
    return true;
}

bool MapView::tapKeyed()
{
    const QList<Element>& elements = destinationElements();
    if (m_keyed < 0 || m_keyed >= elements.size()) return false;
    // A copy: the tap may build the destinations anew.
    const Element keyed = elements.at(m_keyed);
    handleTap(keyed.center);
    update();
    return true;
}

bool MapView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_scroller || m_goal == 0) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // The ring starts on the player clan's place, where the destination starts.
        if (m_keyed < 0 && !destinationElements().isEmpty()) m_keyed = 0;
        update();
    } else if (event->type() == QEvent::FocusOut) {
        update();
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier) return QWidget::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: stepKeyed(key->key()); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!key->isAutoRepeat()) tapKeyed();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRectF MapView::elementRect(const Element& element) const
{
    const double zoom = m_scroller->zoomScale();
    const QPointF topLeft = element.center * zoom - m_scroller->contentOffset() - QPointF(element.size.width(), element.size.height()) * zoom / 2;
    return QRectF(topLeft, element.size * zoom);
}
