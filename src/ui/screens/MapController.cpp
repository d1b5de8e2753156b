// The map part of the management screens and dialogs.
#include "ui/screens/MapController.h"

#include "game/Game.h"
#include "game/Mission.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "platform/Assert.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "script/SceneQueue.h"
#include "ui/screens/MapMaker.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/Log.h"

#include <QTimer>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace mapcontroller {

// The exploring parties whose outcome is 1 have come home: they get no bead.
constexpr int kExplorationType = -8;
constexpr int kRaidType = -1;
constexpr int kReturnedOutcome = 1;
// A double tap below the largest zoom zooms to this square around the point.
constexpr double kDoubleTapSquare = 16;

// The framed panel the map sits in.
class MapFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x5A, 0x3C, 0x1E), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }
};

// A mission's bead: the orange glass bead, glowing while pressed.
class MissionBead : public QToolButton {
public:
    explicit MissionBead(QWidget* parent) : QToolButton(parent)
    {
        m_normal = BundleImages::imageNamed(QStringLiteral("GlassBeadOrange"));
        m_glow = BundleImages::imageNamed(QStringLiteral("GlassBeadOrangeGlow"));
        setFixedSize(m_normal.isNull() ? QSize(24, 24) : m_normal.size());
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage& image = isDown() && !m_glow.isNull() ? m_glow : m_normal;
        if (!image.isNull()) p.drawImage(QRectF(rect()), image);
    }

private:
    QImage m_normal;
    QImage m_glow;
};

// Follows one chooser of a screen or dialog: its selection model's changes, whoever made them, and a click
// on the row already selected. Lives as a child of the list.
class ChooserWatch : public QObject {
public:
    // `byCode` makes a choice the screen makes itself (the ringed row's), not the player's pick.
    ChooserWatch(QAbstractItemView* list, std::function<void(int)> chosen, std::function<void(int)> again,
                 std::function<void(const std::function<void()>&)> byCode)
        : QObject(list), m_list(list), m_chosen(std::move(chosen)), m_again(std::move(again)), m_byCode(std::move(byCode))
    {
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            m_changedSincePress = true;
            if (m_chosen) m_chosen(selectedRow());
        });
        // The row that holds the keys' ring is the one chosen: taking the keys, the list rings
        // its first row, which a player reads as the choice. (A click rings and chooses its own
        // row; the list the mouse gives the keys to rings no row of its own first.)
        connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { chooseTheRingedRow(); });
        list->installEventFilter(this);
        list->viewport()->installEventFilter(this);
        if (m_again) {
            connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
                if (!m_changedSincePress && index.isValid()) m_again(index.row());
            });
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_list) {
            if (event->type() == QEvent::FocusIn) chooseTheRingedRow();
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A press rings its row and then chooses it itself: the choice is the player's.
            m_changedSincePress = false;
            m_pressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_pressed = false;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void chooseTheRingedRow()
    {
        QItemSelectionModel* selection = m_list->selectionModel();
        if (!selection || m_pressed || m_list->selectionMode() != QAbstractItemView::SingleSelection || !m_list->hasFocus()) return;
        const QModelIndex ringed = m_list->currentIndex();
        if (!ringed.isValid() || !(ringed.flags() & Qt::ItemIsSelectable) || selection->isSelected(ringed)) return;
        // As a screen's first choice is made: no balloon for it (a dialog's map shows the clan).
        m_byCode([selection, ringed] { selection->select(ringed, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows); });
    }

    int selectedRow() const
    {
        const QModelIndexList rows = m_list->selectionModel() ? m_list->selectionModel()->selectedRows() : QModelIndexList();
        return rows.isEmpty() ? -1 : rows.first().row();
    }

    QAbstractItemView* m_list;
    std::function<void(int)> m_chosen;
    std::function<void(int)> m_again;
    std::function<void(const std::function<void()>&)> m_byCode;
    bool m_changedSincePress = true;
    bool m_pressed = false;
};

// The one place of a page that the controls and the map standing in for them share: the
// controls first, the map second. It measures as the controls do whichever of the two shows
// (a stack asks only the one that shows for its height at a width), so that the page round it
// stands still as the map comes and goes.
class SharedPlace : public QStackedLayout {
public:
    explicit SharedPlace(QWidget* parent) : QStackedLayout(parent) {}

    bool hasHeightForWidth() const override { return controls() && controls()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return controls() ? controls()->heightForWidth(width) : -1; }

private:
    QWidget* controls() const { return widget(0); }
};

}  // namespace mapcontroller

MapController::MapController(const QString& layoutName, QWidget* parent) : ManagementController(layoutName, parent) {}

MapController::~MapController()
{
    NotificationCenter::defaultCenter().removeObserversOf(this);
    // The lists outlive this part of the screen: nothing they do now reaches it.
    for (const QPointer<QObject>& watch : std::as_const(m_chooserWatches)) delete watch.data();
}

QWidget* MapController::buildMap(QWidget* parent, bool withToggle)
{
    auto* frame = new mapcontroller::MapFrame(parent);
    m_mapFrame = frame;
    // A tip card over the map stands on it or off it, never across its frame.
    frame->setProperty(kCardsStandOnOrOffProperty, true);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 4, 4, 4);
    m_mapScroller = new MapScroller(frame);
    m_mapScroller->setMaximumZoomScale(2);
    layout->addWidget(m_mapScroller);
    m_mapAnnotations = new MapView(m_mapScroller);
    m_delaySpinner = new QLabel(QStringLiteral("Drawing the map…"), m_mapScroller);
    m_delaySpinner->setAlignment(Qt::AlignCenter);
    m_delaySpinner->setStyleSheet(QStringLiteral("color: #3B2A14; background: transparent;"));
    m_delaySpinner->setFont(GameUI::boldTextFont());
    connect(m_mapScroller, &MapScroller::resized, this, [this] {
        if (m_delaySpinner) m_delaySpinner->setGeometry(m_mapScroller->rect());
        viewDidLayout();
    });
    connect(m_mapScroller, &MapScroller::zoomed, this, &MapController::updateScale);
    connect(m_mapScroller, &MapScroller::doubleTapped, this, &MapController::handleDoubleTap);
    if (withToggle) {
        m_mapToggle = new ControlButton(parent);
        m_mapToggle->setImage(BundleImages::imageNamed(QStringLiteral("IconDialogMap")), 0);
        m_mapToggle->setAccessibleName(QStringLiteral("Map"));
        m_mapToggle->setFixedSize(40, 40);
        connect(m_mapToggle, &QAbstractButton::clicked, this, &MapController::toggleMap);
        frame->hide();
    }
    return frame;
}

QWidget* MapController::mapInPlaceOf(QLayout* controls)
{
    VH_ASSERT(m_mapFrame && m_mapToggle && controls, QStringLiteral("a map behind its button takes the place of controls"));
    auto* place = new QWidget(m_mapFrame->parentWidget());
    auto* shared = new mapcontroller::SharedPlace(place);
    shared->setContentsMargins(0, 0, 0, 0);
    auto* shown = new QWidget(place);
    controls->setContentsMargins(0, 0, 0, 0);
    shown->setLayout(controls);
    shared->addWidget(shown);
    // The map fills the controls' room and asks none of its own.
    m_mapFrame->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    shared->addWidget(m_mapFrame);
    shared->setCurrentWidget(shown);
    m_mapPlace = shared;
    return place;
}

void MapController::setupUI()
{
    ManagementController::setupUI();
    if (!m_mapScroller) return;
    if (Game::sharedGameExists()) MapMaker::initializeIfNeeded(WorldMap::sharedMap()->dataSetID());
    m_mapAnnotations->setShowClanNames(true);
    setupMap();
    observeMap();
}

void MapController::observeMap()
{
    if (!m_mapScroller) return;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(QString::fromLatin1(kMapRebuiltNotification), [this](const Notification&) { mapRebuilt(); }, nullptr, this);
    center.addObserver(QString::fromLatin1(kTappedMapNotification), [this](const Notification& n) { mapTapped(n.userInfo); },
                       m_mapAnnotations.data(), this);
}

void MapController::observeAgain()
{
    ManagementController::observeAgain();
    observeMap();
}

void MapController::updateUI()
{
    ManagementController::updateUI();
    addMissionMarkers();
}

void MapController::refreshAfterAway()
{
    ManagementController::refreshAfterAway();
    if (!m_mapScroller) return;
    // The picture of now (a new one, drawn while the screen was away, came unobserved), or the
    // spinner while it is drawn.
    if (Game::sharedGameExists()) MapMaker::initializeIfNeeded(WorldMap::sharedMap()->dataSetID());
    const bool drawn = !MapMaker::mapImage().isNull();
    setupMap();
    if (m_delaySpinner) m_delaySpinner->setVisible(!drawn);
    m_playerChoseClan = false;
    if (m_markerBalloon) DescriptionBox::removeFromSuperview(m_markerBalloon);
    if (m_mapAnnotations) {
        m_mapAnnotations->setSelectedClan(nullptr);
        m_mapAnnotations->forgetTaps();
    }
    // Where a new screen's map opens: at its opening zoom, on the player's clan, staying there
    // while the page is laid out.
    m_mapScroller->setZoomScale(m_openingZoom);
    updateMinimumScale();
    if (PlayerClan* us = PlayerClan::playerClan()) scrollToClan(us, false);
    m_noScrollToClan = true;
    m_centredOffset = m_mapScroller->contentOffset();
}

void MapController::setupMap()
{
    if (!m_mapScroller) return;
    const QImage image = MapMaker::mapImage();
    if (!image.isNull()) {
        m_mapScroller->setImage(image);
        if (m_delaySpinner) m_delaySpinner->hide();
    } else if (m_mapScroller->contentSize().isEmpty()) {
        // The map stands at its size before its picture is drawn: zoomed, placed on the clan and
        // named as it will stand, the picture then filling it.
        m_mapScroller->setContentSize(MapMaker::mapSize());
    }
    updateMinimumScale();
}

void MapController::mapRebuilt()
{
    if (!m_mapScroller) return;
    // The first picture of a map laid out without one: the map stands where it would have stood
    // had the picture been there from the start, on the player's clan as laid out.
    const bool first = m_mapScroller->contentSize().isEmpty();
    const bool onClan = !m_noScrollToClan || (m_centredOffset && *m_centredOffset == m_mapScroller->contentOffset());
    setupMap();
    m_mapAnnotations->update();
    PlayerClan* us = PlayerClan::playerClan();
    if (first && onClan && us) {
        placeOnClans();
        if (m_centredOffset) m_centredOffset = m_mapScroller->contentOffset();
    }
    // A new picture keeps the map on the chosen clan (brought round from where it stood); else it
    // opens on the player's clan.
    if (Clan* chosen = isDialog() || m_playerChoseClan ? chosenClan() : nullptr) scrollToClan(chosen, true);
    else if (us) scrollToClan(us, false);
}

void MapController::placeOnClans()
{
    // On the player's hall, then moved no further than brings the chosen clan (a dialog's own
    // first choice too) into sight. A page's map opens on the hall whatever its list holds.
    PlayerClan* us = PlayerClan::playerClan();
    if (us) scrollToClan(us, false);
    Clan* chosen = isDialog() || m_playerChoseClan ? chosenClan() : nullptr;
    if (chosen && chosen != us) scrollToClan(chosen, false);
}

void MapController::placeOnOpening()
{
    placeOnClans();
    m_noScrollToClan = true;
    m_centredOffset = m_mapScroller->contentOffset();
}

void MapController::viewDidLayout()
{
    if (!m_mapScroller || m_mapScroller->size().isEmpty()) return;
    if (m_placeWhenSized) {
        updateMinimumScale();
        ++m_layoutCount;
        placeOnOpening();
        return;
    }
    // The map opens on the player's clan, and stays on it while the screen is still being laid
    // out (a later, narrower size would leave the clan at the edge): until the map is moved by
    // anything else, each new size scrolls to the clan again (the opening zoom that follows the
    // size moves it, but not away from the clan).
    const bool stillOnClan = m_centredOffset && *m_centredOffset == m_mapScroller->contentOffset();
    updateMinimumScale();
    ++m_layoutCount;
    if (m_noScrollToClan && !stillOnClan) return;
    placeOnClans();
    m_noScrollToClan = true;
    m_centredOffset = m_mapScroller->contentOffset();
}

double MapController::minimumZoomFor(const QSizeF& image, const QSizeF& frame)
{
    if (image.height() <= 0 || image.width() <= 0) return 1;
    return std::max({frame.height() / image.height(), frame.width() / image.width(), 0.25});
}

void MapController::updateMinimumScale()
{
    if (!m_mapScroller) return;
    const double minimum = minimumZoomFor(m_mapScroller->contentSize(), QSizeF(m_mapScroller->size()));
    m_mapScroller->setMinimumZoomScale(minimum);
    // The map opens at its own size, or as much larger as fills its frame. Until anything else
    // zooms it, the zoom it opened at follows the frame and the picture, down as well as up: a
    // size the page took on its way to its own (or a picture that came before the page was laid
    // out) leaves no zoom behind.
    const double opening = std::max(1.0, minimum);
    const bool asOpened = m_mapScroller->zoomScale() == m_openingZoom;
    m_openingZoom = opening;
    if (asOpened) m_mapScroller->setZoomScale(opening);
    else if (m_mapScroller->zoomScale() < minimum) m_mapScroller->setZoomScale(minimum);
    // The scale tells the zoom the map opens at, not only the zooms it changes to.
    updateScale(m_mapScroller->zoomScale());
}

QString MapController::kilometresText(double zoom) { return QStringLiteral("%1 km").arg(int(16 / zoom + 0.5)); }

QString MapController::milesText(double zoom) { return QStringLiteral("%1 mi").arg(int(10 / zoom + 0.5)); }

void MapController::updateScale(double zoom)
{
    if (zoom <= 0) return;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateMapScaleNotification), this,
                                             {{QStringLiteral("km"), kilometresText(zoom)}, {QStringLiteral("mi"), milesText(zoom)}});
}

void MapController::handleDoubleTap(const QPointF& point)
{
    if (!m_mapScroller) return;
    const double zoom = m_mapScroller->zoomScale();
    if (zoom < 1) {
        const QSizeF size = QSizeF(m_mapScroller->size());
        const QPointF origin(point.x() - int(size.width() / 2), point.y() - int(size.height() / 2));
        m_mapScroller->zoomToRect(QRectF(origin, size));
    } else if (zoom < m_mapScroller->maximumZoomScale()) {
        const double half = mapcontroller::kDoubleTapSquare / 2;
        m_mapScroller->zoomToRect(QRectF(point.x() - half, point.y() - half, 2 * half, 2 * half));
    } else {
        m_mapScroller->setZoomScale(1);
    }
}

void MapController::scrollToClan(const Clan* clan, bool)
{
    if (!m_mapScroller || !clan) return;
    const QPointF c = MapZone::centroidOfZones(clan->mapZones());
    const double zoom = m_mapScroller->zoomScale();
    QSizeF size = QSizeF(m_mapScroller->size());
    const bool ours = clan == PlayerClan::playerClan();
    if (!ours) size /= 2;
    m_mapScroller->scrollRectToVisible(
        QRectF(std::round(c.x() * zoom - size.width() / 2), std::round(c.y() * zoom - size.height() / 2), size.width(), size.height()));
    if (!ours) return;
    // The player's lands fitted to the frame: their pictures (the hall's) stand well inside it,
    // a sixth of the frame in from its edges, not on the frame where the lands' middle leaves
    // them; the map moves no more than that from the middle.
    const QSizeF frame = QSizeF(m_mapScroller->size());
    const QMarginsF room(frame.width() / 6, frame.height() / 6, frame.width() / 6, frame.height() / 6);
    for (const MapZone* zone : clan->mapZones()) {
        if (!zone || !MapView::symbolVisible(*zone)) continue;
        const QRectF picture = MapView::symbolRect(*zone);
        if (picture.isEmpty()) continue;
        const QRectF wanted = QRectF(picture.topLeft() * zoom, picture.size() * zoom).marginsAdded(room);
        // A picture with its room larger than the frame stays where the middle left it.
        if (wanted.width() > frame.width() || wanted.height() > frame.height()) continue;
        m_mapScroller->scrollRectToVisible(QRectF(std::round(wanted.x()), std::round(wanted.y()), std::round(wanted.width()), std::round(wanted.height())));
    }
}

void MapController::selectedClan(const QModelIndex& index, QAbstractItemView* list, ClanDataSource* dataSource)
{
    BaseController::selectedClan(index, list, dataSource);
    if (dataSource && index.row() >= 0 && index.row() < dataSource->clans().size()) {
        m_playerChoseClan = true;
        scrollToClan(dataSource->clans().at(index.row()), true);
    }
}

void MapController::addMissionMarkers()
{
    if (!m_mapScroller) return;
    for (QAbstractButton* marker : m_missionMarkers) {
        m_mapScroller->forget(marker);
        marker->deleteLater();
    }
    m_missionMarkers.clear();
    if (m_missionType == 0 || m_missionType == mapcontroller::kRaidType || !Game::sharedGameExists()) return;
    for (const auto& queued : Game::sharedGame().queue().missionsOfType(m_missionType)) {
        const auto mission = std::dynamic_pointer_cast<Mission>(queued);
        if (!mission) continue;
        if (m_missionType == mapcontroller::kExplorationType && mission->outcome() == mapcontroller::kReturnedOutcome) continue;
        auto* bead = new mapcontroller::MissionBead(m_mapScroller);
        bead->setProperty("missionTag", mission->tag());
        bead->setAccessibleName(QStringLiteral("Ongoing mission (%1)").arg(mission->explanation()));
        connect(bead, &QAbstractButton::clicked, this, [this, bead] { missionMarkerTapped(bead); });
        m_mapScroller->placeAt(bead, mission->center());
        bead->show();
        m_missionMarkers.append(bead);
    }
}

void MapController::missionMarkerTapped(QAbstractButton* marker)
{
    GameUI::hideAllDescriptions();
    if (m_markerBalloon) DescriptionBox::removeFromSuperview(m_markerBalloon);
    if (!marker || !Game::sharedGameExists()) return;
    const QPoint at = marker->mapTo(this, marker->rect().center());
    const int tag = marker->property("missionTag").toInt();
    for (const auto& queued : Game::sharedGame().queue().missionsOfType(m_missionType)) {
        const auto mission = std::dynamic_pointer_cast<Mission>(queued);
        if (!mission || mission->tag() != tag) continue;
        const bool right = at.x() < width() / 2;
        if (m_markerBalloon) DescriptionBox::removeFromSuperview(m_markerBalloon);
        m_markerBalloon = new DescriptionBox(mission->explanation(), 'G', QPointF(at.x() + (right ? 20 : -20), at.y()),
                                             right ? DescriptionBox::RightOfPoint : DescriptionBox::LeftOfPoint, this);
        m_markerBalloon->show();
        m_markerBalloon->raise();
        return;
    }
}

void MapController::toggleMap()
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kHideDescriptionNotification));
    if (!m_mapFrame) return;
    if (m_mapFrame->isHidden()) {
        // In the place of the controls it stands in for, where it has one.
        if (m_mapPlace) m_mapPlace->setCurrentWidget(m_mapFrame);
        else m_mapFrame->show();
        // Hidden, the map had no size of its own: where it stood (and where a clan chosen
        // meanwhile moved it) was reckoned for another size. It stands on the player's hall,
        // then brings the chosen clan into sight from there: now, and again as the layout gives
        // it its size.
        m_placeWhenSized = true;
        placeOnOpening();
        QPointer<MapController> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->m_placeWhenSized = false;
        });
        if (m_mapToggle) m_mapToggle->setImage(BundleImages::imageNamed(QStringLiteral("IconDialogMapClose_")), 0);
        m_mapFrame->raise();
    } else {
        if (m_mapPlace) m_mapPlace->setCurrentIndex(0);
        else m_mapFrame->hide();
        if (m_mapToggle) m_mapToggle->setImage(BundleImages::imageNamed(QStringLiteral("IconDialogMap")), 0);
    }
}

// --- Choosers ------------------------------------------------------------------------------------------

void MapController::followChooser(QAbstractItemView* list, std::function<void(int)> chosen, std::function<void(int)> again)
{
    VH_ASSERT(list && list->selectionModel(), QStringLiteral("a chooser is followed once it has its model"));
    m_chooserWatches.append(new mapcontroller::ChooserWatch(list, std::move(chosen), std::move(again),
                                                            [this](const std::function<void()>& select) { chooseByCode(select); }));
}

void MapController::chooseByCode(const std::function<void()>& select)
{
    ++m_choosingByCode;
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{m_choosingByCode};
    select();
}

void MapController::followClanChooser(QAbstractItemView* list, ClanDataSource* dataSource)
{
    m_clanChooser = list;
    m_clanChooserSource = dataSource;
    followChooser(list, [this](int row) { clanChosen(m_clanChooserSource ? m_clanChooserSource->clanAtRow(row) : nullptr); });
    // A click, new or again, is also the player's look at the clan: its balloon and the map.
    connect(list, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (m_clanChooser && m_clanChooserSource) selectedClan(index, m_clanChooser, m_clanChooserSource);
    });
}

Clan* MapController::chosenClan() const
{
    if (!m_clanChooser || !m_clanChooserSource || !m_clanChooser->selectionModel()) return nullptr;
    const QModelIndexList rows = m_clanChooser->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : m_clanChooserSource->clanAtRow(rows.first().row());
}

void MapController::chooseClanByCode(Clan* clan)
{
    if (!m_clanChooser || !m_clanChooserSource) return;
    chooseByCode([&] { selectClan(clan, m_clanChooser, m_clanChooserSource, false); });
}

void MapController::clanChosen(Clan* clan)
{
    // The scripts and the rules read the chosen clan from "otherClan" (a clan variable takes
    // only a clan: none is 0).
    if (clan) Game::setVariableToClan(QStringLiteral("otherClan"), clan);
    else Game::setVariableToInteger(QStringLiteral("otherClan"), 0);
    if (mapAnnotations()) mapAnnotations()->setSelectedClan(clan);
    m_playerChoseClan = clan && !choosingByCode();
    if (!clan || !m_mapScroller) return;
    // The map shows the chosen clan, chosen by the player or by a dialog's code (its first
    // choice): a map still where it opened brings it into sight from the player's hall, one the
    // player moved brings it round from where it stands. A page's choice by code leaves it be.
    if (!m_playerChoseClan && !isDialog()) return;
    if (m_centredOffset && *m_centredOffset == m_mapScroller->contentOffset()) {
        placeOnClans();
        m_centredOffset = m_mapScroller->contentOffset();
    } else if (m_centredOffset || m_playerChoseClan) {
        scrollToClan(clan, true);
    }
}
