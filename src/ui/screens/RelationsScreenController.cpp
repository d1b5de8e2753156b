// The Relations screen.
#include "ui/screens/RelationsScreenController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/screens/PageButton.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace relationsscreen {
// The rows mark the clans that emissaries visited.
constexpr int kEmissaryVisits = -5;
// The big layout's right page margin, clear of the help button.
constexpr int kBigRightMargin = 60;
// The phone's filter stops this short of the column's right edge, clear of the menu button.
constexpr int kSmallMenuClearance = 60;
}  // namespace relationsscreen

RelationsScreenController::RelationsScreenController(QWidget* parent) : MapController(QStringLiteral("RelationsScreen"), parent)
{
    setScreenIndex(screen_Relations);
    setMissionType(relationsscreen::kEmissaryVisits);
    auto* page = new QHBoxLayout(this);
    // On the right the HUD's help button stands over the page's edge: the list keeps clear of it.
    setPageMargins(GameUI::bigLayout() ? QMargins(28, 20, relationsscreen::kBigRightMargin, 18) : QMargins(20, 16, 20, 6));
    page->setSpacing(GameUI::bigLayout() ? 16 : 8);
    page->addWidget(buildMap(this), 1);

    auto* column = new QVBoxLayout();
    column->setSpacing(6);
    m_filter = new ListFilter(this);
    m_filter->setAccessibleName(QStringLiteral("Filter"));
    m_filter->setFixedHeight(GameUI::bigLayout() ? 40 : 32);
    column->addWidget(m_filter, 0, Qt::AlignLeft);
    m_list = new QListView(this);
    m_list->setAccessibleName(QStringLiteral("Clans"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    column->addWidget(m_list, 1);
    m_emissaryButton = new PageButton(QStringLiteral("Send Emissary"), this);
    m_emissaryButton->setMinimumSize(170, GameUI::bigLayout() ? 40 : 32);
    m_emissaryButton->setAccessibleName(QStringLiteral("Send Emissary"));
    column->addWidget(m_emissaryButton, 0, Qt::AlignHCenter);
    page->addLayout(column);
    const int columnWidth = GameUI::smallLayout() ? 210 : 300;
    // On the phone the HUD's menu button stands over the page's top right corner: the filter
    // keeps clear of it.
    m_filter->setFixedWidth(GameUI::smallLayout() ? columnWidth - relationsscreen::kSmallMenuClearance : columnWidth);
    m_list->setFixedWidth(columnWidth);

    m_dataSource = new ClanDataSource(QStringLiteral("ClanCell"), this);
    m_dataSource->setShowVisits(relationsscreen::kEmissaryVisits);
    m_dataSource->cooperateWithTableView(m_list);
    // The clan is chosen by the list's selection, whether a click or the arrow keys moved it; a
    // click is also the player's look at the clan: its balloon and the map brought round to it.
    followClanChooser(m_list, m_dataSource);
    m_filter->addTarget(this, [this] { filterChanged(); });
    connect(m_emissaryButton, &QAbstractButton::clicked, this, &RelationsScreenController::showEmissaryDialog);
}

RelationsScreenController::~RelationsScreenController() = default;

void RelationsScreenController::setupUI()
{
    MapController::setupUI();
    m_dataSource->setFilterAnimated(filter_DebutedClans, false);
    m_filter->setSegments(m_dataSource->activeFilterNames());
    filterChanged();
}

void RelationsScreenController::refreshAfterAway()
{
    MapController::refreshAfterAway();
    m_dataSource->setFilterAnimated(filter_DebutedClans, false);
    m_filter->setSegments(m_dataSource->activeFilterNames());
    m_filter->setValue(0);
    m_dataSource->reloadRows();
    filterChanged();
}

void RelationsScreenController::filterChanged()
{
    m_dataSource->setFilterFromIndex(m_filter->value());
    Clan* other = dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan")));
    if (mapAnnotations() && !m_dataSource->clans().contains(other)) mapAnnotations()->setSelectedClan(nullptr);
}

void RelationsScreenController::clanChosen(Clan* clan)
{
    if (clan) MapController::clanChosen(clan);
}

void RelationsScreenController::mapTapped(const QVariantMap& info)
{
    Clan* clan = info.value(QStringLiteral("clan")).value<Clan*>();
    if (mapAnnotations()) mapAnnotations()->setSelectedClan(clan);
    if (!clan) return;
    if (clan == PlayerClan::playerClan()) {
        m_list->clearSelection();
    } else {
        Game::setVariableToClan(QStringLiteral("otherClan"), clan);
        // The map stays where the player tapped it.
        chooseByCode([&] { selectClan(clan, m_list, m_dataSource, true); });
    }
    setSelectedClan(nullptr);
}

void RelationsScreenController::showEmissaryDialog()
{
    PlaySoundEffect(QStringLiteral("EmissaryUp"));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManagementScreen(screen_Emissary);
    checkForAdvanceFromElement(QStringLiteral("Emissary"), QString());
}

void RelationsScreenController::debugClanInfo(const Notification& note)
{
    if (!QAEnabled() || !isVisible()) return;
    // Balloons about people have their own debugging detail.
    const auto* balloon = static_cast<const QObject*>(note.object);
    if (const auto* box = qobject_cast<const DescriptionBox*>(balloon); box && (box->style() == 'P' || box->style() == 'A')) return;
    if (m_dataSource->count() == 0) return;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kHideDescriptionNotification));
    center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    const QModelIndexList rows = m_list->selectionModel() ? m_list->selectionModel()->selectedRows() : QModelIndexList();
    const QModelIndex index = rows.isEmpty() ? m_dataSource->index(0) : rows.first();
    showInfoForClan(m_dataSource->clanAtRow(index.row()), m_list, index, true);
}

void RelationsScreenController::didAnimateIn()
{
    MapController::didAnimateIn();
    Tutorial* tutorial = Tutorial::sharedTutorial();
    if (!m_dataSource->note().isEmpty() && tutorial && !tutorial->isShowing()) tutorial->showNote(m_dataSource->note(), 0);
}

QHash<QString, QWidget*> RelationsScreenController::elementsSubjectToAvailability() const
{
    return {{QStringLiteral("Emissary"), m_emissaryButton}, {QStringLiteral("Filter"), m_filter}, {QStringLiteral("List"), m_list}};
}

QRectF RelationsScreenController::rectForElement(const QString& name) const
{
    const auto inWindow = [this](const QWidget* w) { return QRectF(w->mapTo(window(), QPoint(0, 0)), QSizeF(w->size())); };
    if (name == QLatin1String("Emissary")) return inWindow(m_emissaryButton).translated(0, GameUI::bigLayout() ? -32 : -10);
    if (name == QLatin1String("Filter")) return inWindow(m_filter);
    return MapController::rectForElement(name);
}

namespace relationsscreen {
// Shows on `to` the part of the map `from` shows: the same zoom, about the same middle (the two
// maps differ in size).
void keepMapPlace(MapScroller* from, MapScroller* to)
{
    to->setZoomScale(from->zoomScale());
    const QPointF middle = from->contentOffset() + QPointF(from->width(), from->height()) / 2;
    to->setContentOffset(middle - QPointF(to->width(), to->height()) / 2);
}
}  // namespace relationsscreen

void RelationsScreenController::transitionTo(BaseController* other, double duration)
{
    // A dialog opened from here goes on where this map was (the Map screen opens on its own).
    auto* dialog = qobject_cast<MapController*>(other);
    if (!dialog || !dialog->isDialog() || !dialog->mapScroller() || !mapScroller()) return MapController::transitionTo(other, duration);
    dialog->setNoScrollToClan(true);
    relationsscreen::keepMapPlace(mapScroller(), dialog->mapScroller());
}

void RelationsScreenController::transitionFrom(BaseController* other, double duration)
{
    // Back from a dialog, the map stands where the dialog's stood; from the Map screen it opens
    // on the player's clan.
    auto* dialog = qobject_cast<MapController*>(other);
    if (!dialog || !dialog->isDialog() || !dialog->mapScroller() || !mapScroller()) return MapController::transitionFrom(other, duration);
    relationsscreen::keepMapPlace(dialog->mapScroller(), mapScroller());
    setNoScrollToClan(true);
}

void RelationsScreenController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPage(p, pageRect());
}
