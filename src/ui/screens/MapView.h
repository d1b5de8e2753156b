// The annotation layer over the world map: what changes too often to be worth a new map
// picture. The selected clan's lands tinted, trade routes, zone symbols and labels, clan names
// in the colour of their attitude, and, for the debug console, zone names and a tapped zone with
// its neighbours. A tap becomes "kTappedMapNotification" from this view with the point ("where"),
// the zone ("zone", a MapZone*) and the clan whose name label is under it ("clan", a Clan*).
// It draws in map points through its scroller's zoom and offset.
#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <optional>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "map/MapZone.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/DrawnWords.h"

class MapScroller;
class QPainter;

Q_DECLARE_METATYPE(MapZone*)

inline constexpr char kTappedMapNotification[] = "kTappedMapNotification";

class MapView : public QWidget, public DrawnWords {
    Q_OBJECT
public:
    explicit MapView(MapScroller* scroller);

    Clan* selectedClan() const { return m_selectedClan; }
    void setSelectedClan(Clan* clan);
    bool showClanNames() const { return m_showClanNames; }
    void setShowClanNames(bool on);
    bool showTribeNames() const { return m_showTribeNames; }
    void setShowTribeNames(bool on);
    bool showTradeRoutes() const { return m_showTradeRoutes; }
    void setShowTradeRoutes(bool on) { m_showTradeRoutes = on; }
    bool forayHighlighting() const { return m_forayHighlighting; }
    void setForayHighlighting(bool on) { m_forayHighlighting = on; }
    int goal() const { return m_goal; }
    // A different goal discards the destination elements built for the old one.
    void setGoal(int goal);
    MapZone* currentZone() const { return m_currentZone; }
    // Forgets the zone tapped last and the destinations built for the goal, as a new layer
    // starts (a kept screen's return: the next foray draws its destinations anew).
    void forgetTaps();

    // How many pictures of names were filled since the program started (each a fill of a name's
    // outlines at one scale and place).
    static qint64 labelPicturesFilled();

    // The debug console's switches.
    static bool showZoneNames();
    static void setShowZoneNames(bool on);
    static bool debugZones();
    static void setDebugZones(bool on);

    // A tap at a map point: hides the balloons, then handlePoint.
    void handleTap(const QPointF& point);
    // Posts the tap notification for the point and remembers its zone.
    void handlePoint(const QPointF& point);
    // The clan whose name label (the map font's size of its name centred on its centre, grown by
    // 5 points) covers the point: the known clans from the last to the first, then the player clan.
    static Clan* clanFromPoint(const QPointF& point);
    // The clan whose name the view draws over `point` (map points), where the layout put it.
    Clan* clanNamedAt(const QPointF& point) const;
    // The rectangle of a text in the map font centred on a point.
    static QRectF labelRect(const QString& text, const QPointF& center);

    // Whether the zone's symbol, else its label, shows by its variables.
    static bool symbolVisible(const MapZone& zone);
    static bool labelVisible(const MapZone& zone);

    // Draws the layer in map points (the view's paint and the tests); only the labels that reach
    // into `exposed` (map points) when it is not null.
    void drawAnnotations(QPainter& p, const QRectF& exposed = QRectF()) const;

    // --- Labels ------------------------------------------------------------------------------------
    // One label of the layer as it is drawn: its text, its box in map points, its colour and the
    // halo around its letters (chosen to stand apart from the letters on any ground).
    struct PlacedLabel {
        QString text;
        QRectF box;
        QColor color;
        QColor halo;  // invalid: none
        bool underline = false;
        QPointF at;  // the place on the map it names
        // A zone's label, which keeps clear of the pictures the map draws of places (the
        // glacier) where it finds room so.
        bool ofZone = false;
    };
    // Where the layer's labels go, in the order they are placed: the player clan's name, the known
    // clans' names and the special areas' labels while clan names show, then the zones' labels.
    // Each stands at its own place or, where a label placed before it, a zone's symbol or a
    // rectangle of `keepClear` (map points) would be under it, or where it would run off the
    // map's picture, at the nearest free place around it, moved no further than it must; a label
    // with no free place within two lines of its own is left out. Two labels keep a strip of
    // ground between them as drawn, wider side by side than one above the other, and never
    // narrower as the map shows them than a few points, whatever its zoom. A zone's label keeps
    // clear of the pictures the map draws of places (MapMaker::zonePictures: the glacier) where it
    // finds room so within those two lines. The one place where the layer's labels are laid out.
    QList<PlacedLabel> labelLayout(const QList<QRectF>& keepClear) const;
    // The labels of `layout` as they are drawn within `shown` (map points), the part of the map
    // the frame shows: a reader never sees a word cut at the frame. A label wholly inside and
    // free stays where it is; one that would reach past the edge, or that a symbol moved in from
    // the edge now lies over, is moved, to the nearest free place inside, while its place shows;
    // one whose place lies out of view, or that finds no free place inside, is not drawn. Free as
    // in labelLayout: clear of the labels kept, the symbols as drawn (symbolsWithin) and
    // `keepClear`.
    QList<PlacedLabel> labelsWithin(const QList<PlacedLabel>& layout, const QList<QRectF>& keepClear, const QRectF& shown) const;
    // The labels the view draws now: the layout kept clear of what stands over the map, fitted to
    // the part of the map that shows.
    QList<PlacedLabel> drawnLabels() const;
    // The part of the map the player sees, in map points: the scroller's area as far as the
    // frames around it leave it visible, up to the HUD's strip where the map runs under it.
    QRectF shownArea() const;
    // The letters of the drawn labels, in this view's coordinates (the words a balloon keeps
    // clear of).
    QList<QRect> drawnWordRects() const override;
    // The ground the drawn labels that reach into `area` keep for themselves, in this view's
    // coordinates: round each its letters' rectangle grown by its halo, the corners rounded. A
    // mark drawn over the map (the foray's cursor) leaves it out, so that it shows round the
    // names and never over or between their letters.
    QPainterPath drawnLabelsGround(const QRectF& area) const;
    // What the labels keep clear of, in map points: the controls of the game screen that stand
    // over this map (the scale, the show-clans box, the HUD's buttons) and the balloons and cards
    // placed over it (PlacedCovers), each balloon's outline and the way of its longer pointer.
    QList<QRectF> keepClearAreas() const;
    // The rectangle a zone's symbol is drawn in at its place, in map points.
    static QRectF symbolRect(const MapZone& zone);
    // Our steading's house: the rectangle of the picture a clan's land shows (a place's picture
    // stands on no clan's land), where our lands hold that land or border it; none otherwise or
    // while the zones show their names. Our name stands by it, on our land where it comes
    // nearest the house, and every other name keeps further off it (houseGround).
    static std::optional<QRectF> ourHouse();
    // The ground round our house that the other names keep off while clan names show: a square
    // on the house's middle reaching a little further than our name placed in `labels` comes to
    // it; none without a house or our name.
    static std::optional<QRectF> houseGround(const QList<PlacedLabel>& labels);
    // One zone's symbol as it is drawn: its zone and the rectangle its picture fills (map points).
    struct PlacedSymbol {
        const MapZone* zone = nullptr;
        QRectF rect;
    };
    // The zones' symbols (those that show by their variables) as they are drawn within `shown`
    // (map points), the part of the map the frame shows: a picture is never seen cut at the
    // frame. One wholly inside stays at its place; one that would reach past the edge while its
    // place (the zone's centre) shows is moved in, the least that brings it whole inside; one
    // whose place lies out of view, or larger than what shows, is not drawn.
    static QList<PlacedSymbol> symbolsWithin(const QRectF& shown);
    // The symbols the view draws now (none while the debug console shows the zones' names).
    QList<PlacedSymbol> drawnSymbols() const;

    // --- Special areas -------------------------------------------------------------------------------
    // A place the story has marked on the map: a label at the centre of each clan held in one of
    // the script variables "chaosNest", "oozedTerritory", "duneLand" and "uninhabited".
    struct SpecialArea {
        QString label;
        const Clan* clan = nullptr;
        QColor color;
        QColor halo;  // invalid: no halo
    };
    // The special areas in the order they are drawn (the variables' order, then the clans').
    static QList<SpecialArea> specialAreas();

    // --- For a screen reader --------------------------------------------------------------------------
    // One place a screen reader offers: its spoken name, its centre and size in map points.
    // Activating it acts as a tap at its centre.
    struct Element {
        QString name;
        QPointF center;
        QSizeF size;
        bool hex = false;
    };
    // The elements offered: the mission's possible destinations while a goal is set (the player
    // clan, the hexes around it in the goal's range, the places of the zones open to the goal),
    // built once per goal, then the special areas while clan names show.
    QList<Element> accessibilityElements();
    // The destination elements alone (none without a goal); building them draws random hexes.
    const QList<Element>& destinationElements();
    // The special areas' elements alone (none while clan names are hidden).
    QList<Element> specialAreaElements() const;
    // Activates an element: a tap at its centre.
    void activateElement(const Element& element);
    // The element's rectangle in this view's coordinates.
    QRectF elementRect(const Element& element) const;

    // --- Keys ------------------------------------------------------------------------------------------
    // While the map offers destinations (a goal is set) its frame is a stop of Tab and holds a
    // ring on one destination: the arrow keys move the ring to the nearest destination that way,
    // and Return or Space taps the map at the ringed one, as a click there does. The ring starts
    // on the player clan's own place.
    // The destination the ring is on: an index into destinationElements(), -1 for none.
    int keyedElement() const { return m_keyed; }
    // Moves the ring to the nearest destination from the ringed one in the direction of the arrow
    // key (Left, Right, Up, Down); false when there is none that way.
    bool stepKeyed(int arrowKey);
    // A tap at the ringed destination; false when none is ringed.
    bool tapKeyed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void drawZones(QPainter& p, const QList<MapZone*>& zones, const QColor& tint) const;
    void drawNameForZone(QPainter& p, const MapZone& zone) const;
    void drawDebugZone(QPainter& p) const;

    void addHexes(QList<Element>& to, qint32 type, qint32 within, const QList<MapZone*>& excluding, bool occupied) const;

    MapScroller* m_scroller;
    std::optional<QList<Element>> m_cachedElements;
    // The zoom the names were last drawn at, and whether a paint at rest is asked for (the names
    // drawn scaled while the map zoomed are drawn from pictures of the zoom it ended at).
    mutable double m_paintedZoom = 0;
    mutable bool m_paintAtRestAsked = false;
    Clan* m_selectedClan = nullptr;
    bool m_showClanNames = false;
    bool m_showTribeNames = false;
    bool m_showTradeRoutes = false;
    bool m_forayHighlighting = false;
    int m_goal = 0;
    MapZone* m_currentZone = nullptr;
    int m_keyed = -1;
};

namespace MapText {
// A text centred on a point in the map font, with a halo of `halo` two points around
// its letters (none when invalid), underlined when asked.
void drawString(QPainter& p, const QString& text, const QPointF& center, const QColor& color, const QColor& halo, bool underline);
// Everything drawString paints of the text, halo included, in map points.
QRectF paintedRect(const QString& text, const QPointF& center, bool underline);
// The rectangle its letters (and underline) cover, without the halo, in map points.
QRectF lettersRect(const QString& text, const QPointF& center, bool underline);
// Whether the text's letters and halo are shaped and kept, so that drawing it or measuring what
// it paints shapes nothing; shape shapes and keeps them (on the main thread: shaped elsewhere
// they may come out a fraction of a point apart).
bool isShaped(const QString& text, bool underline);
void shape(const QString& text, bool underline);
// The contrast of two colours as readers of a screen measure it: their relative luminances, each
// and 0.05, the lighter's over the darker's (1 to 21).
double contrast(const QColor& a, const QColor& b);
// The least contrast between a name's letters and their halo: the letters' thin strokes, blended
// with the halo at their edges, read against it at little more than half of it, and need
// kReadableContrast.
inline constexpr double kLegibleContrast = 9;
// The least contrast of text with its ground for reading.
inline constexpr double kReadableContrast = 4.5;
// The halo for letters of `color` on ground of `ground`, opaque: the ground's colour where it is
// the lighter and stands apart from the letters by kReadableContrast, else a light tint of the
// letters' hue. Names read dark on light (lettersOn darkens them the rest of the way).
QColor haloFor(const QColor& color, const QColor& ground);
// The letters' colour on `halo`: `color`, or as much darker in its own hue as brings it
// kLegibleContrast from the halo (a light colour, the player clan's gold, a friend's green).
QColor lettersOn(const QColor& color, const QColor& halo);
}  // namespace MapText
