// The world map's picture: the base chart, the explored land cut out hex by hex, the inaccessible
// and dead hexes in the theme's colours and the overlays the story lays on it, composited off the
// main thread. `MapMaker` schedules the builds and keeps the last finished picture; the build
// itself (`MapComposer::compose`) is a function of one `MapLayers` snapshot that the main thread
// takes when the build starts, so the worker never reads the running game.
//
// Requests made in one pass of the event loop make one build; a newer build cancels an older
// one; the main thread never waits for a build: while one is pending, mapImage() answers a null
// image and the finished picture arrives with "kMapRebuiltNotification". A build that cannot draw
// (a missing or unreadable picture, no memory for the composite) keeps the request pending,
// logs why and tries again later; it never announces a blank map.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>

inline constexpr char kMapRebuiltNotification[] = "kMapRebuiltNotification";

// What one build draws, taken on the main thread.
struct MapLayers {
    // The base chart and the explored land: given as pictures (tests) or as files, which the worker
    // reads at the map's first build and keeps for the next. Both are `scale` pixels a point.
    QImage base;
    QString basePath;
    QImage explored;
    QString exploredPath;
    int scale = 1;

    // The hex grid's states, row-major; empty when no game runs (only the base is drawn).
    qint32 rows = 0;
    qint32 columns = 0;
    QByteArray states;

    bool hasGame = false;
    int chapterCode = 1;
    // A later chapter's doom: its dead-and-inaccessible hexes count as dead, not inaccessible.
    bool finalDoom = false;
    QColor inaccessibleColor;
    QColor deadColor;

    // A picture laid on the map at a point (its top-left corner), in map points.
    struct Overlay {
        QImage image;
        QPointF topLeft;
    };
    // Under the inaccessible layer (a later chapter's glacier before it is found).
    QList<Overlay> beneathInaccessible;
    // Inside the explored land only (this chapter's glacier).
    QList<Overlay> onExplored;
    // Over everything but the dead land (the craters).
    QList<Overlay> decorations;
};

namespace MapComposer {

// The composite at the layers' scale (its device pixel ratio is the scale), or a null image when
// `cancelled` answered true at a check or the build could not draw (then `error` says why).
QImage compose(const MapLayers& layers, const std::function<bool()>& cancelled, QString* error);

// Whether any hex shows the explored land.
bool anyExplored(const MapLayers& layers);

// Which hexes each layer paints, by state byte.
bool inaccessibleHex(quint8 state, const MapLayers& layers);
bool deadHex(quint8 state, const MapLayers& layers);

}  // namespace MapComposer

class MapMaker {
public:
    MapMaker() = delete;

    // A new maker for the data set's pictures ("<id>-UnexploredMap", "<id>-ExploredMap"),
    // building at once; the map's change signal is routed to setNeedsRebuild.
    static void initializeWithChapter(const QString& dataSetID);
    // The same, only when no maker exists yet.
    static void initializeIfNeeded(const QString& dataSetID);
    static bool exists();
    static QString unexplored();
    static QString explored();

    static void enableRebuilding(bool enabled);
    static bool rebuildingEnabled();
    // Asks for a build on the next pass of the event loop (once, however often it is asked).
    static void setNeedsRebuild();
    // The last finished picture; a null image while a build is pending (which starts one if
    // none is under way) or before the first build.
    static QImage mapImage();
    // The map's size in points, which its picture takes: the last picture's, or, before the first
    // is drawn, the base chart's as its file tells it; empty with no maker or no chart.
    static QSizeF mapSize();
    // Drops the picture and cancels the build under way; the next mapImage() starts a new one.
    static void discardMapImage();
    // Cancels the build under way and any retry; the maker is done until the next game's
    // initializeWithChapter (the game screen has gone).
    static void stop();
    // Starts a build now, cancelling the one under way.
    static void rebuildImage();

    // The pixels a map point takes: 1 on a screen of scale 1, else 2.
    static int imageScale();
    // The screen's scale the pictures are chosen for (0: the primary screen's).
    static void setScreenScale(double scale);

    // The snapshot a build of the running game draws.
    static MapLayers layersForCurrentGame();
    // A picture the running game's map shows over a zone's place (the glacier, a crater; not one
    // laid under the inaccessible land): the zone's name and the rectangle the picture covers, in
    // map points.
    struct ZonePicture {
        QString zone;
        QRectF rect;
    };
    static QList<ZonePicture> zonePictures();

    // While held, a build asked for waits to start (the picture stays pending) until the hold
    // ends; tests make the picture come after the screen that shows it is laid out.
    static void holdBuilds(bool held);

    // State, for the screens and the tests.
    static bool isPending();
    static bool buildUnderWay();
    static int buildsStarted();
    static int buildsFinished();
    // How often a chart picture was read from its file (once per picture and map).
    static int picturesDecoded();
    // Stops the maker and waits for a build under way. Called before the application object
    // goes: a build still drawing then waited for the interface's own painting threads, which the
    // application had stopped, while the application waited for the build, and the program hung.
    static void shutDown();
    // Forgets the maker, its picture and its counts (tests).
    static void resetForTesting();
};
