// One named zone of the world map: its rectangle, its shape (its image's opaque pixels, or its
// rectangle), its neighbours and the settings that the rules and the map view read. Zones are
// owned by the WorldMap; everything else refers to them by pointer.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <mutex>

class MapRecord;
class ZoneShape;

// Flag bits that the map itself reads; other bits belong to the chapter rules and the map view.
enum MapZoneFlag : qint32 {
    kZonePreciseExploration = 0x4,   // whole-zone exploration always uses the shape test
    kZoneMovable = 0x10,             // its centre may be randomized at load and is saved
    kZoneRectangle = 0x400,          // its shape is its bounds grown by 2
    kZoneRectangleWide = 0x800,      // with 0x400: grown by 20 (7 when movable) instead
    kZoneImageOptional = 0x1000,     // a special zone that may lack an image
    kZoneWithoutImage = 0x2000,      // a special zone without an image, never found by points
    kZoneNotClanZone = 0x4000,       // not a clan zone
    kZoneGrowableMatch = 0x4C,       // growable neighbours agree with the zone in these bits
};

class MapZone {
public:
    explicit MapZone(const QString& name = {}, const QRectF& bounds = {});
    ~MapZone();
    MapZone(const MapZone&) = delete;
    MapZone& operator=(const MapZone&) = delete;

    // A new zone with this one's name, bounds and settings, without neighbours, clan or shape.
    std::unique_ptr<MapZone> copySettings() const;

    // Reads the zone's settings: the entry `name` of `zones` (the map file's "zones" record).
    // Fails naming the file and the record when there is none ("%@ in Zones.lua but not in
    // Map.lua"), on the obsolete setting "variable", and on a setting of the wrong type. A
    // movable zone remembers its centre and moves at random within its range.
    void initializeFrom(const MapRecord& zones, const QString& name);

    const QString& name() const { return m_name; }
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF& bounds) { m_bounds = bounds; }
    // The image whose alpha gives the shape: the "image" setting of a special zone, otherwise
    // "<data-set id>-Zones/<name>.png".
    QString imageName() const;
    void setImageName(const QString& imageName) { m_imageName = imageName; }
    // The map's data-set id (the chapter's dataID), which names the zone images.
    const QString& dataSetID() const { return m_dataSetID; }
    void setDataSetID(const QString& dataSetID) { m_dataSetID = dataSetID; }

    qint32 flags() const { return m_flags; }
    void setFlags(qint32 flags) { m_flags = flags; }
    bool hasFlag(qint32 flag) const { return (m_flags & flag) != 0; }
    qint32 priority() const { return m_priority; }
    void setPriority(qint32 priority) { m_priority = priority; }
    const QString& label() const { return m_label; }
    QPointF labelOffset() const { return m_labelOffset; }
    void setLabelOffset(const QPointF& offset) { m_labelOffset = offset; }
    const QString& labelRequiresVariable() const { return m_labelRequiresVariable; }
    const QString& symbol() const { return m_symbol; }
    const QString& symbolRequiresVariable() const { return m_symbolRequiresVariable; }
    const QString& wild() const { return m_wild; }
    const QString& special() const { return m_special; }
    qint32 specialChance() const { return m_specialChance; }
    const QString& standard() const { return m_standard; }
    const QString& alt() const { return m_alt; }
    const QString& altVariable() const { return m_altVariable; }
    qint32 explorationSafety() const { return m_explorationSafety; }
    QPointF originalCenter() const { return m_originalCenter; }
    void setOriginalCenter(const QPointF& center) { m_originalCenter = center; }
    qint32 xRange() const { return m_xRange; }
    void setXRange(qint32 range) { m_xRange = range; }
    qint32 yRange() const { return m_yRange; }
    void setYRange(qint32 range) { m_yRange = range; }
    // The zones next to this one (zones of the same map), in the order the map file lists them.
    const QList<MapZone*>& neighbors() const { return m_neighbors; }
    void setNeighbors(const QList<MapZone*>& neighbors) { m_neighbors = neighbors; }
    // The index of the clan that holds the zone, 0 for none.
    qint32 clan() const { return m_clan; }
    void setClan(qint32 clan) { m_clan = clan; }

    // The midpoint of the bounds; setting it moves the bounds, keeping their size.
    QPointF center() const { return m_bounds.center(); }
    void setCenter(const QPointF& center);
    QPointF centerWithOffset() const { return center() + m_labelOffset; }
    bool isClanZone() const { return !hasFlag(kZoneNotClanZone); }

    // Whether the point lies in the zone: in its grown bounds for a rectangle zone, otherwise
    // in its bounds on an opaque pixel of its image placed at the bounds' origin. Asserts
    // "zone %@ has image (%@)" when the image cannot be found.
    bool containsPoint(const QPointF& point) const;
    // The neighbours whose flags agree with this zone's in the bits 4, 8 and 64.
    QList<MapZone*> growableNeighbors() const;
    // A movable zone's centre: its original centre moved 0 to xRange right and 0 to yRange
    // down, the x roll first.
    void randomizeWithinRange();

    // "<MapZone: 0x...> name", with " (clan name)" when a clan holds it.
    QString description() const;

    // The mean of the zones' label centres; the zero point for none.
    static QPointF centroidOfZones(const QList<MapZone*>& zones);
    // Every neighbour of the zones that is not one of them, each once, in the order found.
    static QList<MapZone*> neighborsOfZones(const QList<MapZone*>& zones);
    // Their names joined by ", "; a null string for none.
    static QString descriptionForZoneList(const QList<MapZone*>& zones);
    static qreal distanceSquaredBetweenPointAndZone(const QPointF& point, const MapZone& zone);
    static qreal distanceSquaredBetweenZoneAndZone(const MapZone& a, const MapZone& b);

private:
    friend struct MapZoneSettings;

    const ZoneShape& shape() const;

    QString m_name;
    QRectF m_bounds;
    QString m_imageName;
    QString m_dataSetID;
    qint32 m_flags = 0;
    qint32 m_priority = 0;
    QString m_label;
    QPointF m_labelOffset;
    QString m_labelRequiresVariable;
    QString m_symbol;
    QString m_symbolRequiresVariable;
    QString m_wild;
    QString m_special;
    qint32 m_specialChance = 0;
    QString m_standard;
    QString m_alt;
    QString m_altVariable;
    qint32 m_explorationSafety = 0;
    QPointF m_originalCenter;
    qint32 m_xRange = 0;
    qint32 m_yRange = 0;
    QList<MapZone*> m_neighbors;
    qint32 m_clan = 0;

    // The decoded image, made on first use; the map-image builder may ask from its own queue.
    mutable std::once_flag m_shapeOnce;
    mutable std::shared_ptr<const ZoneShape> m_shape;
};
