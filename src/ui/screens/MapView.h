// The annotation layer over the world map: what changes too often to be worth a new map
// picture. The selected clan's lands tinted, trade routes, zone symbols and labels, clan names
// in the colour of their attitude, and, for the debug console, zone names and a tapped zone with
// its neighbours. A tap becomes "kTappedMapNotification" from this view with the point ("where"),
// the zone ("zone", a MapZone*) and the clan whose name label is under it ("clan", a Clan*).
// It draws in map points through its scroller's zoom and offset.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "map/MapZone.h"
#include "ui/toolkit/ClanDataSource.h"

class MapScroller;
class QPainter;

Q_DECLARE_METATYPE(MapZone*)

inline constexpr char kTappedMapNotification[] = "kTappedMapNotification";

class MapView : public QWidget {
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
    void setGoal(int goal) { m_goal = goal; }
    MapZone* currentZone() const { return m_currentZone; }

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
    // The rectangle of a text in the map font centred on a point.
    static QRectF labelRect(const QString& text, const QPointF& center);

    // Whether the zone's symbol, else its label, shows by its variables.
    static bool symbolVisible(const MapZone& zone);
    static bool labelVisible(const MapZone& zone);

    // Draws the layer in map points (the view's paint and the tests).
    void drawAnnotations(QPainter& p) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void drawZones(QPainter& p, const QList<MapZone*>& zones, const QColor& tint) const;
    void drawLabelForZone(QPainter& p, const MapZone& zone) const;
    void drawNameForZone(QPainter& p, const MapZone& zone) const;
    void drawSymbolForZone(QPainter& p, const MapZone& zone) const;
    void drawDebugZone(QPainter& p) const;

    MapScroller* m_scroller;
    Clan* m_selectedClan = nullptr;
    bool m_showClanNames = false;
    bool m_showTribeNames = false;
    bool m_showTradeRoutes = false;
    bool m_forayHighlighting = false;
    int m_goal = 0;
    MapZone* m_currentZone = nullptr;
};

namespace MapText {
// A text centred on a point in the map font, with a halo of `halo` one point around it (none
// when invalid), underlined when asked.
void drawString(QPainter& p, const QString& text, const QPointF& center, const QColor& color, const QColor& halo, bool underline);
}  // namespace MapText
