// The map picture's builds: the snapshot, the composite and the scheduling around one worker.
#include "ui/screens/MapMaker.h"

#include "game/Game.h"
#include "map/HexGrid.h"
#include "map/MapHex.h"
#include "map/MapServices.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "ui/toolkit/GameUI.h"
#include "utilities/Log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <optional>

namespace mapmaker {

// A failed build is tried again after this long, doubled at each failure up to the longest.
constexpr int kFirstRetryMs = 1000;
// With the first wait at 1000 ms the waits run 1000, 2000, 4000, 8000, 16000 and then 30000, since
// 32000 is cut to this limit.
constexpr int kLongestRetryMs = 30000;

// The one state behind all of MapMaker. The worker touches only `generation`, `decoded`, and the
// image and pictures under their locks; the other fields have no lock and belong to the main
// thread, which is why a build reports its end through onMainThread().
struct MakerState {
    bool exists = false;
    QString unexplored;
    QString explored;
    bool enabled = true;
    // The picture is out of date. It stays set through failures and cancelled builds, and
    // mapImage() hands out nothing while it holds; buildFinished() clears it.
    bool pending = false;
    bool scheduled = false;  // a build is asked for on the next pass of the event loop
    bool inFlight = false;   // a build runs on the worker
    bool retryWaiting = false;
    bool held = false;        // builds wait to start (tests)
    bool heldBuild = false;   // a build waits for the hold to end
    int retryDelayMs = kFirstRetryMs;
    // Raised to void a retry timer already running: the timer acts only if the number it captured
    // is still the current one.
    quint64 retryToken = 0;
    // The number of the newest build. Raising it cancels every earlier build, which compares its
    // own number with this one as it goes.
    std::atomic<quint64> generation{0};
    QMutex imageLock;
    QImage image;
    int started = 0;
    int finished = 0;
    // Zero or less means that nothing was set, and imageScale() asks the primary screen.
    double screenScale = 0;
    // The chart's size as its file's header tells it, and the file it was read from.
    QString sizeReadFrom;
    QSize chartSize;
    QThreadPool* queue = nullptr;
    // The chart's pictures as decoded, by file: read once for a map, however often it is built.
    QMutex pictureLock;
    QHash<QString, QImage> pictures;
    std::atomic<int> decoded{0};
};

MakerState& maker()
{
    static MakerState state;
    return state;
}

// The worker: one thread, named for the debugger, owned by the application.
QThreadPool* buildQueue()
{
    MakerState& s = maker();
    if (!s.queue) {
        s.queue = new QThreadPool(QCoreApplication::instance());
        s.queue->setObjectName(QStringLiteral("MapMaker"));
        // With a single thread builds run one after another, so a cancelled build has to return
        // before the next one can begin; hence the checks for cancelling between the layers.
        s.queue->setMaxThreadCount(1);
        // The application deletes the pool as its child. Clearing the pointer keeps shutDown()
        // from waiting on a deleted pool, and lets buildQueue() make a new one.
        QObject::connect(s.queue, &QObject::destroyed, [] { maker().queue = nullptr; });
    }
    return s.queue;
}

// Runs `block` on the main thread's event loop (nothing once the application has gone).
void onMainThread(std::function<void()> block)
{
    // The queued call returns to the worker at once; the block runs later on the application's
    // thread, where the unlocked fields may be changed.
    if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, std::move(block), Qt::QueuedConnection);
}

// A bundle picture chosen for the scale: "<name>@2x" first at scale 2; its pixel ratio set.
QImage scaledPicture(const QString& name, int scale)
{
    const Bundle& bundle = Bundle::mainBundle();
    // The folder is the outer loop, so a plain picture at the root wins over a double one in
    // Images/. At scale 2 "CraterOverlay" is tried as CraterOverlay@2x, CraterOverlay,
    // Images/CraterOverlay@2x, Images/CraterOverlay.
    for (const QString& folder : {QString(), QStringLiteral("Images/")}) {
        // A picture the chapter lacks has no path: it is not read at all.
        const auto read = [&bundle](const QString& resource) {
            const QString path = bundle.pathForResource(resource, QStringLiteral("png"));
            return path.isEmpty() ? QImage() : QImage(path);
        };
        if (scale == 2) {
            QImage image = read(folder + name + QStringLiteral("@2x"));
            if (!image.isNull()) {
                // With the ratio at 2 a picture of 200 by 100 pixels counts as 100 by 50 points in
                // pointSize(), the same place a plain picture of 100 by 50 pixels takes.
                image.setDevicePixelRatio(2);
                return image;
            }
        }
        QImage image = read(folder + name);
        if (!image.isNull()) return image;
    }
    return {};
}

// The picture at `path` (empty: none), decoded at its first use for this map and then kept; a
// picture that cannot be read is not kept, so a later build reads it again.
QImage chartPicture(const QString& path)
{
    if (path.isEmpty()) return {};
    MakerState& s = maker();
    {
        // The lock covers the lookup and the insertion but not the decoding between them, so the
        // main thread does not wait for a decode in forgetChartPictures().
        QMutexLocker lock(&s.pictureLock);
        const auto found = s.pictures.constFind(path);
        if (found != s.pictures.constEnd()) return *found;
    }
    QImage image(path);
    // Counts attempts: a picture that could not be read is counted too, and again at each later
    // try.
    ++s.decoded;
    if (image.isNull()) return image;
    QMutexLocker lock(&s.pictureLock);
    s.pictures.insert(path, image);
    return image;
}

// A build that already took a picture keeps its own QImage, whose data is shared by reference
// count, so clearing the table under it does no harm.
void forgetChartPictures()
{
    MakerState& s = maker();
    QMutexLocker lock(&s.pictureLock);
    s.pictures.clear();
}

QPointF zoneCenter(const QString& name)
{
    // A zone the map lacks gives the point (0, 0).
    const MapZone* zone = WorldMap::sharedMap()->zoneWithName(name);
    return zone ? zone->center() : QPointF();
}

// The picture's size in points.
QSizeF pointSize(const QImage& image) { return QSizeF(image.size()) / image.devicePixelRatio(); }

void drawOverlays(QPainter& p, const QList<MapLayers::Overlay>& overlays)
{
    // `p` must already draw in points. Overlays are laid in list order, a later one over an
    // earlier one, and a picture the bundle did not have is passed over.
    for (const MapLayers::Overlay& overlay : overlays)
        if (!overlay.image.isNull()) p.drawImage(QRectF(overlay.topLeft, pointSize(overlay.image)), overlay.image);
}

// Paints `paint` (in points) through the mask of the hexes `select` takes, onto `target` (which
// draws in points at `scale`). Nothing when no hex is taken.
void paintThroughMask(QPainter& target, const MapLayers& layers, const QSize& points, const std::function<bool(quint8)>& select,
                      const std::function<void(QPainter&)>& paint)
{
    if (points.isEmpty()) return;
    // One byte per point, rows packed without padding, all starting at 255 (closed).
    // drawMaskForRow() opens the hexes that are taken.
    QByteArray buffer(qsizetype(points.width()) * points.height(), char(255));
    bool any = false;
    auto* bytes = reinterpret_cast<quint8*>(buffer.data());
    for (qint32 row = 0; row < layers.rows; ++row) {
        for (qint32 column = 0; column < layers.columns; ++column) {
            const qsizetype index = qsizetype(row) * layers.columns + column;
            // A state list shorter than rows times columns takes no hex beyond its end, so an
            // empty list paints nothing.
            if (index >= layers.states.size() || !select(quint8(layers.states[index]))) continue;
            MapHex::drawMaskForRow(row, column, bytes, points.width(), points.height());
            any = true;
        }
    }
    if (!any) return;
    // Bytes 0 let the paint through: as alpha, opaque.
    for (qsizetype i = 0; i < buffer.size(); ++i) bytes[i] = quint8(255 - bytes[i]);
    // The image borrows `buffer` and does not copy it, so the buffer has to outlive the mask. The
    // row length is passed because the rows are not padded to four bytes, as QImage would
    // otherwise assume.
    const QImage mask(bytes, points.width(), points.height(), points.width(), QImage::Format_Alpha8);
    const int scale = std::max(1, layers.scale);
    // The paint gets a transparent layer of its own, because the masking below would also wipe
    // whatever `target` already holds outside the hexes.
    QImage layer(points * scale, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return;
    layer.fill(Qt::transparent);
    {
        QPainter q(&layer);
        q.scale(scale, scale);
        paint(q);
        // DestinationIn keeps what is painted in proportion to the mask's alpha: 255 keeps it, 0
        // clears it. At scale 2 each mask byte is stretched over 2 by 2 pixels, while the paint
        // keeps its full detail.
        q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        q.drawImage(QRectF(QPointF(), QSizeF(points)), mask);
    }
    target.drawImage(QRectF(QPointF(), QSizeF(points)), layer);
}

void buildFinished(quint64 generation)
{
    MakerState& s = maker();
    // A build asked for, discarded or stopped after this call was queued has raised the number.
    // The late call must then leave `pending` and `inFlight` to the newer request.
    if (generation != s.generation.load()) return;
    s.inFlight = false;
    s.pending = false;
    s.retryDelayMs = kFirstRetryMs;
    ++s.finished;
    // Posted last, so that an observer calling mapImage() from the notification finds `pending`
    // cleared and gets the new picture.
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kMapRebuiltNotification));
}

// Leaves `pending` set, so the map stays without a picture, and sets `retryWaiting`, which keeps
// mapImage() from starting a build at each call before the wait is over.
void buildFailed(quint64 generation, const QString& error)
{
    MakerState& s = maker();
    if (generation != s.generation.load()) return;
    s.inFlight = false;
    Log::error(QStringLiteral("MapMaker: %1; the map is built again in %2 ms").arg(error).arg(s.retryDelayMs));
    s.retryWaiting = true;
    const quint64 token = ++s.retryToken;
    QTimer::singleShot(s.retryDelayMs, QCoreApplication::instance(), [token] {
        MakerState& m = maker();
        if (token != m.retryToken) return;
        m.retryWaiting = false;
        // setNeedsRebuild() can start a build during the wait; if that one has finished, nothing
        // is pending and the retry is dropped.
        if (m.exists && m.pending) MapMaker::rebuildImage();
    });
    // Doubled only after the timer was set, so it applies to the next failure. A finished build or
    // a new chapter puts it back to the first wait.
    s.retryDelayMs = std::min(kLongestRetryMs, s.retryDelayMs * 2);
}

}  // namespace mapmaker

// --- The composite ----------------------------------------------------------------------------------

bool MapComposer::inaccessibleHex(quint8 state, const MapLayers& layers)
{
    if (state == kHexInaccessible) return true;
    // A hex both dead and inaccessible counts as inaccessible, except in chapter 2 once
    // `finalDoom` is set, when deadHex() takes it instead. The two tests are exact opposites for
    // this state, so no hex gets both colours.
    return state == kHexDeadInaccessible && !(layers.chapterCode == 2 && layers.finalDoom);
}

bool MapComposer::deadHex(quint8 state, const MapLayers& layers)
{
    if (state == kHexDead) return true;
    return state == kHexDeadInaccessible && layers.chapterCode == 2 && layers.finalDoom;
}

bool MapComposer::anyExplored(const MapLayers& layers)
{
    // Decides whether the explored chart is needed at all: with no explored hex it is neither
    // decoded nor missed.
    for (char state : layers.states)
        if (HexGrid::isExploredState(quint8(state))) return true;
    return false;
}

// Paints from the bottom up, each step covering the one before, from `layers` and the files it
// names, so it can run on the worker while the game goes on. `cancelled` must be callable and is
// asked between steps. A cancelled build returns a null picture without an error, so the caller
// has to check for cancelling before it takes null as a failure.
QImage MapComposer::compose(const MapLayers& layers, const std::function<bool()>& cancelled, QString* error)
{
    using namespace mapmaker;
    const auto fail = [error](const QString& why) {
        if (error) *error = why;
        return QImage();
    };
    const int scale = std::max(1, layers.scale);
    // A picture handed in wins over the path; the file is read here only when there is none.
    const QImage base = !layers.base.isNull() || layers.basePath.isEmpty() ? layers.base : QImage(layers.basePath);
    if (base.isNull())
        return fail(QStringLiteral("the map picture \"%1\" cannot be read").arg(layers.basePath.isEmpty() ? QStringLiteral("(none)") : layers.basePath));
    // In points: 2048 by 1536 pixels at scale 2 give 1024 by 768. QSize rounds the division, so
    // 1001 pixels become 501 points and an output of 1002, onto which the base is stretched.
    const QSize points = base.size() / scale;
    QImage out(points * scale, QImage::Format_RGB32);
    if (out.isNull() || points.isEmpty()) return fail(QStringLiteral("Unable to make MapOperation context"));

    QPainter p(&out);
    // Drawn before the painter is scaled, so this rectangle is in pixels; everything after it is
    // in points.
    p.drawImage(QRect(QPoint(), out.size()), base);
    p.scale(scale, scale);
    if (layers.hasGame) drawOverlays(p, layers.beneathInaccessible);
    if (cancelled()) return {};

    if (layers.hasGame) {
        // The colour is laid before the explored chart, so an explored hex shows its chart and not
        // this colour.
        paintThroughMask(p, layers, points, [&layers](quint8 state) { return inaccessibleHex(state, layers); },
                         [&layers, points](QPainter& q) { q.fillRect(QRectF(QPointF(), QSizeF(points)), layers.inaccessibleColor); });
    }
    if (cancelled()) return {};

    if (anyExplored(layers)) {
        QImage explored = !layers.explored.isNull() || layers.exploredPath.isEmpty() ? layers.explored : QImage(layers.exploredPath);
        if (explored.isNull())
            return fail(QStringLiteral("the map picture \"%1\" cannot be read")
                            .arg(layers.exploredPath.isEmpty() ? QStringLiteral("(none)") : layers.exploredPath));
        // The mask takes the explored chart's own size, which need not equal the base chart's.
        const QSize exploredPoints = explored.size() / scale;
        paintThroughMask(p, layers, exploredPoints, [](quint8 state) { return HexGrid::isExploredState(state); },
                         [&explored, &layers, exploredPoints](QPainter& q) {
                             q.drawImage(QRectF(QPointF(), QSizeF(exploredPoints)), explored);
                             // Drawn inside the masked paint, so these overlays show only where
                             // hexes are explored.
                             if (layers.hasGame) drawOverlays(q, layers.onExplored);
                         });
    }
    if (cancelled()) return {};

    if (layers.hasGame) {
        // Decorations lie over both charts whether or not their hexes are explored, but under the
        // dead colour.
        drawOverlays(p, layers.decorations);
        paintThroughMask(p, layers, points, [&layers](quint8 state) { return deadHex(state, layers); },
                         [&layers, points](QPainter& q) { q.fillRect(QRectF(QPointF(), QSizeF(points)), layers.deadColor); });
    }
    // The painter is ended by hand because it would otherwise still be at work on `out` when the
    // ratio changes and the picture is returned.
    p.end();
    out.setDevicePixelRatio(scale);
    return out;
}

// --- The maker ----------------------------------------------------------------------------------------

void MapMaker::initializeWithChapter(const QString& dataSetID)
{
    using namespace mapmaker;
    MakerState& s = maker();
    s.exists = true;
    // The names carry neither scale suffix nor extension; layersForCurrentGame() and mapSize() add
    // them.
    s.unexplored = QStringLiteral("%1-UnexploredMap").arg(dataSetID);
    s.explored = QStringLiteral("%1-ExploredMap").arg(dataSetID);
    // Another game's picture is not this game's map: nothing shows until the new one is built.
    forgetChartPictures();
    {
        QMutexLocker lock(&s.imageLock);
        s.image = QImage();
    }
    // Set before the build starts: even if the previous chapter's build stores its picture before
    // rebuildImage() cancels it, mapImage() does not hand it out.
    s.pending = true;
    s.retryDelayMs = kFirstRetryMs;
    // Voids a retry timer left by the previous chapter, whose wait no longer applies.
    ++s.retryToken;
    s.retryWaiting = false;
    MapServices::setNeedsRebuildHandler([] { MapMaker::setNeedsRebuild(); });
    rebuildImage();
}

void MapMaker::initializeIfNeeded(const QString& dataSetID)
{
    // Once a maker exists the call does nothing, even for another data set; changing the chapter
    // takes initializeWithChapter().
    if (!mapmaker::maker().exists) initializeWithChapter(dataSetID);
}

bool MapMaker::exists() { return mapmaker::maker().exists; }
QString MapMaker::unexplored() { return mapmaker::maker().unexplored; }
QString MapMaker::explored() { return mapmaker::maker().explored; }

// Gates setNeedsRebuild() only. Requests made while it is off are dropped, not remembered, and
// direct calls to rebuildImage() still build.
void MapMaker::enableRebuilding(bool enabled) { mapmaker::maker().enabled = enabled; }
bool MapMaker::rebuildingEnabled() { return mapmaker::maker().enabled; }

void MapMaker::setNeedsRebuild()
{
    mapmaker::MakerState& s = mapmaker::maker();
    if (!s.exists || !s.enabled) return;
    // Set at once, though the build waits for the event loop, so mapImage() stops giving the
    // outdated picture straight away. Ten changes in one pass set this ten times but schedule one
    // build.
    s.pending = true;
    if (s.scheduled) return;
    s.scheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        mapmaker::MakerState& m = mapmaker::maker();
        // rebuildImage() and stop() clear the flag; the timer then finds its build already started
        // or no longer wanted.
        if (!m.scheduled) return;
        m.scheduled = false;
        if (m.exists && m.pending) rebuildImage();
    });
}

QImage MapMaker::mapImage()
{
    mapmaker::MakerState& s = mapmaker::maker();
    if (s.pending) {
        // Starts a build when none is running, scheduled or waiting for a retry, as after
        // discardMapImage(). The caller gets no picture now and learns of it by the notification.
        if (s.exists && !s.inFlight && !s.scheduled && !s.retryWaiting) rebuildImage();
        return {};
    }
    QMutexLocker lock(&s.imageLock);
    return s.image;
}

QSizeF MapMaker::mapSize()
{
    mapmaker::MakerState& s = mapmaker::maker();
    {
        // A built picture answers first; it may be there even while `pending` keeps mapImage()
        // from handing it out.
        QMutexLocker lock(&s.imageLock);
        if (!s.image.isNull()) return QSizeF(s.image.size()) / s.image.devicePixelRatio();
    }
    if (!s.exists) return {};
    // The picture is the base chart's size: its file's header tells it, the picture undecoded.
    const int scale = imageScale();
    const QString path = Bundle::mainBundle().pathForResource(s.unexplored + (scale == 2 ? QStringLiteral("@2x") : QString()), QStringLiteral("jpg"));
    if (path.isEmpty()) return {};
    // The header is read once per path. A size that could not be read is remembered as well and
    // gives an empty size until the path changes.
    if (path != s.sizeReadFrom) {
        s.sizeReadFrom = path;
        s.chartSize = QImageReader(path).size();
    }
    return s.chartSize.isValid() ? QSizeF(s.chartSize) / scale : QSizeF();
}

void MapMaker::discardMapImage()
{
    mapmaker::MakerState& s = mapmaker::maker();
    // Raised before the lock is taken. The worker checks the number again under that lock, so it
    // either sees the change and stores nothing, or has stored already and its picture is cleared
    // below.
    ++s.generation;
    s.inFlight = false;
    QMutexLocker lock(&s.imageLock);
    s.image = QImage();
    s.pending = true;
}

// Cancels without waiting: a running build ends at its next check. With `exists` false no request
// starts a build until a chapter is initialised again. The last picture is kept.
void MapMaker::stop()
{
    mapmaker::MakerState& s = mapmaker::maker();
    ++s.generation;
    ++s.retryToken;
    s.exists = false;
    s.inFlight = false;
    s.scheduled = false;
    s.retryWaiting = false;
}

void MapMaker::rebuildImage()
{
    using namespace mapmaker;
    MakerState& s = maker();
    if (!s.exists) return;
    // This build answers a scheduled one too, so the waiting timer will find nothing to do.
    s.scheduled = false;
    if (s.held) {
        // Cancels the build under way: the one asked for now starts when the hold ends.
        ++s.generation;
        s.inFlight = false;
        s.heldBuild = true;
        return;
    }
    const quint64 generation = ++s.generation;
    s.inFlight = true;
    ++s.started;
    // The game is read here, on the calling thread, and handed over by value, so changes made
    // during the build cannot mix into the picture; they ask for a build of their own.
    MapLayers layers = layersForCurrentGame();
    buildQueue()->start([layers = std::move(layers), generation]() mutable {
        MakerState& m = maker();
        const auto cancelled = [&m, generation] { return m.generation.load() != generation; };
        // The charts are decoded on the worker, which spares the main thread, and passed to
        // compose() as pictures so that it does not read the files again.
        if (layers.base.isNull()) layers.base = chartPicture(layers.basePath);
        if (layers.explored.isNull() && MapComposer::anyExplored(layers)) layers.explored = chartPicture(layers.exploredPath);
        QString error;
        QImage image = MapComposer::compose(layers, cancelled, &error);
        // Has to come before the null test: a cancelled compose() also returns null, and that must
        // not count as a failure and set off a retry.
        if (cancelled()) return;
        if (image.isNull()) {
            onMainThread([generation, error] { buildFailed(generation, error); });
            return;
        }
        {
            QMutexLocker lock(&m.imageLock);
            // Checked again under the lock, so that a picture discarded since the last check is
            // not put back.
            if (cancelled()) return;
            m.image = std::move(image);
        }
        onMainThread([generation] { buildFinished(generation); });
    });
}

int MapMaker::imageScale()
{
    double scale = mapmaker::maker().screenScale;
    if (scale <= 0) {
        // Screens exist only under a QGuiApplication; a console application, or none at all,
        // counts as scale 1.
        const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
        scale = screen ? screen->devicePixelRatio() : 1;
    }
    // The pictures come in two sizes, so a ratio of 1.25 or 3 uses the double one and anything up
    // to 1 the plain one.
    return scale > 1 ? 2 : 1;
}

// Takes effect at the next build or size query and starts no build itself; 0 goes back to the
// primary screen's ratio.
void MapMaker::setScreenScale(double scale) { mapmaker::maker().screenScale = scale; }

namespace mapmaker {

// Where the story lays a picture over a zone's place: the layer, the picture, the zone, and the
// picture's top-left corner from the zone's centre (none: the picture centred on it).
struct ZoneOverlay {
    enum Layer { BeneathInaccessible, OnExplored, Decoration } layer;
    QString picture;
    QString zone;
    std::optional<QPointF> fromCenter;
};

// The overlays the running game's map draws over its zones' places.
QList<ZoneOverlay> zoneOverlays()
{
    QList<ZoneOverlay> overlays;
    if (!Game::sharedGameExists()) return overlays;
    const int chapter = Game::sharedGame().chapterCode();
    // The corner is given from the centre: with the zone's centre at (1000, 800) the picture
    // starts at (626.5, 466.5).
    if (chapter == 2 && !Game::booleanVariable(QStringLiteral("foundGlacier")))
        overlays.append({ZoneOverlay::BeneathInaccessible, QStringLiteral("GlacierOverlay"), QStringLiteral("Glacier"), QPointF(-373.5, -333.5)});
    // The zone is looked up first because zoneCenter() would give (0, 0) for one the map lacks,
    // and the picture would land at the map's corner.
    if (chapter == 1 && WorldMap::sharedMap()->zoneWithName(QStringLiteral("Glacier")))
        overlays.append({ZoneOverlay::OnExplored, QStringLiteral("GlacierOverlay"), QStringLiteral("Glacier"), std::nullopt});
    if (Game::integerVariable(QStringLiteral("showCrater")) != 0)
        overlays.append({ZoneOverlay::Decoration, QStringLiteral("CraterOverlay"), QStringLiteral("Crater"), std::nullopt});
    if (Game::integerVariable(QStringLiteral("starfall")) != 0)
        overlays.append({ZoneOverlay::Decoration, QStringLiteral("CraterOverlay2"), QStringLiteral("Starfall"), std::nullopt});
    return overlays;
}

// The overlay's top-left corner for a picture of `size` points.
QPointF overlayTopLeft(const ZoneOverlay& overlay, const QSizeF& size)
{
    const QPointF c = zoneCenter(overlay.zone);
    if (overlay.fromCenter) return c + *overlay.fromCenter;
    // Half the size is rounded to a whole point, halves to the even number: a picture of 101 by 75
    // points centred on (200, 100) starts at (150, 62), from 50.5 to 50 and 37.5 to 38.
    return QPointF(c.x() - std::rint(size.width() * 0.5), c.y() - std::rint(size.height() * 0.5));
}

}  // namespace mapmaker

MapLayers MapMaker::layersForCurrentGame()
{
    using namespace mapmaker;
    MakerState& s = maker();
    MapLayers layers;
    layers.scale = imageScale();
    const QString suffix = layers.scale == 2 ? QStringLiteral("@2x") : QString();
    const Bundle& bundle = Bundle::mainBundle();
    // Unlike scaledPicture(), the charts have no fallback from the double picture to the plain
    // one; an empty path for the base makes the build fail.
    layers.basePath = bundle.pathForResource(s.unexplored + suffix, QStringLiteral("jpg"));
    layers.exploredPath = bundle.pathForResource(s.explored + suffix, QStringLiteral("png"));
    if (const auto grid = MapHex::grid()) {
        layers.rows = grid->rows();
        layers.columns = grid->columns();
        layers.states = grid->stateBytes();
    }
    // Without a game the layers hold only the charts and the hex states, and compose() skips the
    // colours and the overlays.
    if (!Game::sharedGameExists()) return layers;
    Game& game = Game::sharedGame();
    layers.hasGame = true;
    layers.chapterCode = game.chapterCode();
    layers.finalDoom = Game::integerVariable(QStringLiteral("finalDoom")) != 0;
    layers.inaccessibleColor = GameUI::mapInaccessibleColor();
    layers.deadColor = GameUI::mapDeadColor();
    for (const ZoneOverlay& overlay : zoneOverlays()) {
        MapLayers::Overlay laid{scaledPicture(overlay.picture, layers.scale), QPointF()};
        // The corner depends on the picture's size in points, so the picture has to be loaded
        // first.
        laid.topLeft = overlayTopLeft(overlay, pointSize(laid.image));
        switch (overlay.layer) {
        case ZoneOverlay::BeneathInaccessible: layers.beneathInaccessible.append(laid); break;
        case ZoneOverlay::OnExplored: layers.onExplored.append(laid); break;
        case ZoneOverlay::Decoration: layers.decorations.append(laid); break;
        }
    }
    return layers;
}

QList<MapMaker::ZonePicture> MapMaker::zonePictures()
{
    using namespace mapmaker;
    QList<ZonePicture> pictures;
    // The pictures' sizes, read once per chapter's bundle (main thread only).
    static QHash<QString, QSizeF> sizes;
    for (const ZoneOverlay& overlay : zoneOverlays()) {
        // A picture under the inaccessible land does not show.
        if (overlay.layer == ZoneOverlay::BeneathInaccessible) continue;
        // The bundle's path is part of the key because two chapters may hold pictures of the same
        // name but different sizes.
        const QString key = Bundle::mainBundle().bundlePath() + QChar(0x1f) + overlay.picture;
        auto size = sizes.constFind(key);
        // The plain picture is enough, as only its size in points is wanted. A missing one is kept
        // as an empty size, so it is not looked for again and is passed over below.
        if (size == sizes.constEnd()) size = sizes.insert(key, pointSize(scaledPicture(overlay.picture, 1)));
        if (size->isEmpty()) continue;
        pictures.append({overlay.zone, QRectF(overlayTopLeft(overlay, *size), *size)});
    }
    return pictures;
}

void MapMaker::holdBuilds(bool held)
{
    mapmaker::MakerState& s = mapmaker::maker();
    s.held = held;
    // However many builds were asked for during the hold, one starts at its end, and it takes the
    // game's state of that moment.
    if (held || !s.heldBuild) return;
    s.heldBuild = false;
    if (s.exists && s.pending) rebuildImage();
}

bool MapMaker::isPending() { return mapmaker::maker().pending; }
// False while a failed build waits for its retry or a held one for its release, although
// isPending() is true then.
bool MapMaker::buildUnderWay() { return mapmaker::maker().inFlight || mapmaker::maker().scheduled; }
// Counts cancelled and failed builds as well, so it can run ahead of buildsFinished(), which
// counts only builds that were still the newest when they reported.
int MapMaker::buildsStarted() { return mapmaker::maker().started; }
int MapMaker::buildsFinished() { return mapmaker::maker().finished; }
int MapMaker::picturesDecoded() { return mapmaker::maker().decoded.load(); }

void MapMaker::shutDown()
{
    // Stopping first makes a running build give up at its next check, so the wait is for the
    // current step and not the whole picture.
    stop();
    if (QThreadPool* queue = mapmaker::maker().queue) queue->waitForDone();
}

void MapMaker::resetForTesting()
{
    using namespace mapmaker;
    MakerState& s = maker();
    // The worker must be idle before the fields are cleared. `generation` and `retryToken` are not
    // reset: they keep counting, so a late call from an earlier build cannot match a new one.
    shutDown();
    s.exists = false;
    s.unexplored.clear();
    s.explored.clear();
    s.enabled = true;
    s.held = false;
    s.heldBuild = false;
    s.pending = false;
    s.retryDelayMs = kFirstRetryMs;
    s.started = 0;
    s.finished = 0;
    s.screenScale = 0;
    s.sizeReadFrom.clear();
    s.chartSize = QSize();
    s.decoded = 0;
    forgetChartPictures();
    QMutexLocker lock(&s.imageLock);
    s.image = QImage();
}
