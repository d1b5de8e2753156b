// The raid dialog.
#include "ui/dialogs/RaidDialogController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "playerclan/RaidDecisions.h"
#include "script/QueueKinds.h"
#include "ui/screens/MapView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/ClanDataSource.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ListFilter.h"
#include "ui/toolkit/PageLists.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "utilities/Log.h"
#include "utilities/VarnholSound.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cmath>

namespace raiddialog {

// The map marks no missions while a raid is chosen.
constexpr int kNoMissions = -1;
// The helper list's two filters, by the filter's segment.
constexpr int kHelperFilters[] = {filter_AlliedClans, filter_FavorsDueUs};

Clan* clanIn(const QString& variable) { return dynamic_cast<Clan*>(Game::clanVariable(variable)); }

// The helper list's word when no clan answers its filter, by the filter's segment.
const char* const kNoHelpers[] = {"No clan is allied with us.", "No clan owes us favors."};
// The least and most widths of the lists, on the small and the big layouts: the most leaves
// the sliders their room.
constexpr int kListWidth[] = {170, 250};
constexpr int kMostListWidth[] = {230, 330};

StandardLabel* makeHeading(const QString& text, QWidget* parent)
{
    auto* label = new CaptionLabel(parent);
    label->setText(text);
    label->setTextColor(ManagementController::fadedInkColor());
    return label;
}

}  // namespace raiddialog

RaidDialogController::RaidDialogController(QWidget* parent) : RaidDialogController(type_Raid, screen_Raid, parent) {}

RaidDialogController::RaidDialogController(int kind, int screen, QWidget* parent)
    : ManagementDialogController(QStringLiteral("RaidDialog"), parent), m_type(kind)
{
    setScreenIndex(screen);
    setMissionType(raiddialog::kNoMissions);
    buildControls();
    actionButton()->setEnabled(false);
}

RaidDialogController::~RaidDialogController()
{
    if (m_seasonBalloon) DescriptionBox::removeFromSuperview(m_seasonBalloon);
}

void RaidDialogController::buildControls()
{
    using namespace raiddialog;
    const bool big = GameUI::bigLayout();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(big ? 24 : 12, big ? 16 : 6, big ? 24 : 12, big ? 36 : 18);
    page->setSpacing(big ? 8 : 4);

    // The title and the season; the close button beside them.
    auto* top = new QHBoxLayout();
    m_caption = new StandardLabel(this);
    m_caption->setText(QStringLiteral("Raid"));
    QFont titleFont = GameUI::boldTextFont();
    titleFont.setPointSizeF(titleFont.pointSizeF() * (big ? 1.4 : 1.15));
    m_caption->setFont(titleFont);
    m_caption->setTextColor(ManagementController::inkColor());
    top->addWidget(m_caption);
    m_season = new StandardLabel(this);
    m_season->setTextColor(ManagementController::fadedInkColor());
    m_season->setAccessibleName(QStringLiteral("Season"));
    top->addSpacing(12);
    top->addWidget(m_season, 1);
    top->addWidget(closeButton(), 0, Qt::AlignRight | Qt::AlignTop);
    page->addLayout(top);

    auto* middle = new QHBoxLayout();
    middle->setSpacing(big ? 14 : 6);
    // The targets, and below them (beside them on the small layout) the helpers with their filter.
    QBoxLayout* lists = big ? static_cast<QBoxLayout*>(new QVBoxLayout()) : new QHBoxLayout();
    lists->setSpacing(big ? 2 : 8);
    auto* targets = new QVBoxLayout();
    targets->setSpacing(2);
    targets->addWidget(makeHeading(QStringLiteral("Target"), this));
    m_raidableClans = PageLists::makeList(this, QStringLiteral("Targets"));
    targets->addWidget(m_raidableClans, 1);
    lists->addLayout(targets, 3);
    m_helperGroup = new QWidget(this);
    auto* helpers = new QVBoxLayout(m_helperGroup);
    helpers->setContentsMargins(0, big ? 6 : 0, 0, 0);
    helpers->setSpacing(2);
    helpers->addWidget(makeHeading(QStringLiteral("Ask for help"), m_helperGroup));
    m_filter = new ListFilter(m_helperGroup);
    m_filter->setAccessibleName(QStringLiteral("Helper filter"));
    m_filter->setFixedHeight(big ? 36 : 28);
    helpers->addWidget(m_filter);
    m_helperClans = PageLists::makeList(m_helperGroup, QStringLiteral("Helpers"));
    helpers->addWidget(m_helperClans, 1);
    // In place of an empty list, why no clan can be asked.
    m_noHelpers = new StandardLabel(m_helperGroup);
    m_noHelpers->setWordWrap(true);
    m_noHelpers->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_noHelpers->setTextColor(ManagementController::fadedInkColor());
    m_noHelpers->hide();
    helpers->addWidget(m_noHelpers, 1);
    lists->addWidget(m_helperGroup, 2);
    m_raidableClans->setFixedWidth(kListWidth[big]);
    m_helperGroup->setFixedWidth(kListWidth[big]);

    // The map: beside the lists on the big layouts. On the small one it waits behind its button
    // and takes the place of the lists, and of the room beside them, while it shows.
    QWidget* map = buildMap(this, !big);
    if (big) {
        middle->addLayout(lists);
        const double mapWidth = GameUI::constant(QStringLiteral("raidMapWidth"));
        if (mapWidth > 0) map->setMinimumWidth(int(mapWidth));
        middle->addWidget(map, 1);
    } else {
        auto* choices = new QHBoxLayout();
        choices->setSpacing(middle->spacing());
        choices->addLayout(lists);
        choices->addStretch(1);
        middle->addWidget(mapInPlaceOf(choices), 1);
    }

    // The warriors who go; on the small layout the map's button below them, where it is read
    // after the targets and the warriors (at the column's head it stood above the target list, and
    // the dialog was read, and its keys started, on the map rather than on its targets).
    auto* warriors = new QVBoxLayout();
    warriors->setSpacing(big ? 10 : 4);
    warriors->addStretch(1);
    m_eliteSlider = new RingSlider(QStringLiteral("Elite"), this);
    m_regularSlider = new RingSlider(QStringLiteral("Regulars"), this);
    for (RingSlider* slider : {m_eliteSlider, m_regularSlider}) {
        slider->setMinimumWidth(std::max(big ? 180 : 150, slider->minimumSizeHint().width()));
        warriors->addWidget(slider);
    }
    if (mapToggle()) warriors->addWidget(mapToggle(), 0, Qt::AlignHCenter);
    warriors->addStretch(1);
    // On the small layout the warriors share the room beside the lists: their grooves were stubs
    // with the row's room left empty beside them.
    middle->addLayout(warriors, big ? 0 : 1);
    page->addLayout(middle, 1);

    // The war leader leads: no leader of the dialog's own.
    leaderControls()->hide();
    actionButton()->setTitle(QStringLiteral("RAID"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Raid"));
    page->addWidget(actionButton(), 0, Qt::AlignHCenter);

    m_dataSource = new ClanDataSource(QStringLiteral("ClanCell"), this);
    // Our allies may stand among the targets: their rows say so, for the player to see whom a raid
    // would strike.
    m_dataSource->setMarksAllies(true);
    m_dataSource->cooperateWithTableView(m_raidableClans);
    m_helperDataSource = new ClanDataSource(QStringLiteral("ClanCell"), this);
    m_helperDataSource->cooperateWithTableView(m_helperClans);
    followClanChooser(m_raidableClans, m_dataSource);
    followChooser(m_helperClans, [this](int row) { helperChosen(m_helperDataSource->clanAtRow(row)); },
                  [this](int) { withdrawHelper(); });
    // A click on a helper who stays chosen is also the player's look at the clan.
    connect(m_helperClans, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        Clan* clan = m_helperDataSource->clanAtRow(index.row());
        if (clan && raiddialog::clanIn(QStringLiteral("helperClan")) == clan) selectedClan(index, m_helperClans, m_helperDataSource);
    });
    m_filter->addTarget(this, [this] { filterChanged(); });
    connect(actionButton(), &QAbstractButton::clicked, this, &RaidDialogController::raid);
    // On the small layout a tap on the season explains it.
    if (!big) m_season->installEventFilter(this);
}

void RaidDialogController::setupUI()
{
    ManagementDialogController::setupUI();
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    // No target and no helper yet: what another screen left in these is not this raid's.
    Game::setVariableToInteger(QStringLiteral("otherClan"), 0);
    Game::setVariableToInteger(QStringLiteral("helperClan"), 0);
    if (GameUI::bigLayout()) m_season->hide();
    else m_season->setText(Game::sharedGame().seasonName());

    const RaidDecisions::RaidLimits limits = RaidDecisions::raidLimits(*us, m_type);
    m_eliteSlider->setMaximumValue(std::max(0, limits.eliteMax));
    m_eliteSlider->setVariable(QStringLiteral("chosenElite"));
    m_eliteSlider->setValue(limits.elite);
    m_eliteSlider->addTarget(this, [this] { sliderChanged(); });
    m_regularSlider->setMaximumValue(std::max(0, limits.regularMax));
    m_regularSlider->setVariable(QStringLiteral("chosenRegular"));
    m_regularSlider->setValue(limits.regular);
    m_regularSlider->addTarget(this, [this] { sliderChanged(); });
    // Every warrior who goes rides: the two share the horses the clan can spare.
    if (Game::sharedGame().linkWarriorSlidersFor(20)) m_eliteSlider->linkTo(m_regularSlider, limits.jointMax);

    m_dataSource->setFilterAnimated(filter_RaidableClans, false);
    m_helperDataSource->setFilterAnimated(filter_AlliedClans, false);
    m_filter->setSegments({QStringLiteral("Alliances"), QStringLiteral("Favors Due")});
    filterChanged();
    fitListsToNames();
    chooseFirstTarget();
    validateRaidButton();
}

QWidget* RaidDialogController::defaultFocusWidget() const
{
    if (m_raidableClans && m_raidableClans->isVisible() && m_raidableClans->isEnabled() && m_dataSource && m_dataSource->count() > 0)
        return m_raidableClans;
    return ManagementDialogController::defaultFocusWidget();
}

void RaidDialogController::chooseFirstTarget()
{
    const PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    // The list that takes the keys chooses its ringed row: left to itself it rings its first,
    // and one Return would raid a sworn ally listed there.
    const QList<Clan*> allies = us->clansAlliedWithUs();
    for (Clan* clan : m_dataSource->clans()) {
        if (allies.contains(clan)) continue;
        chooseByCode([&] { selectClan(clan, m_raidableClans, m_dataSource, false); });
        return;
    }
    chooseByCode([&] {
        m_raidableClans->clearSelection();
        m_raidableClans->setCurrentIndex(QModelIndex());
    });
}

void RaidDialogController::fitListsToNames()
{
    // Both lists as wide as the longest name either shows, so that the two line up when one
    // stands above the other.
    const bool big = GameUI::bigLayout();
    const int wanted = std::max(PageLists::widthToShow(m_raidableClans), m_helperGroup->isHidden() ? 0 : PageLists::widthToShow(m_helperClans));
    const int width = std::clamp(wanted, raiddialog::kListWidth[big], raiddialog::kMostListWidth[big]);
    m_raidableClans->setFixedWidth(width);
    // Beside the targets on the small layout, the helpers' filter wants room for both its titles.
    m_helperGroup->setFixedWidth(big ? width : std::max(width, raiddialog::kMostListWidth[big] + 10));
}

void RaidDialogController::didAnimateIn()
{
    ManagementDialogController::didAnimateIn();
    ScrollBarStyle::flashIndicators(m_raidableClans);
    if (!m_helperGroup->isHidden()) ScrollBarStyle::flashIndicators(m_helperClans);
}

void RaidDialogController::leaderPicked()
{
    // Nothing to show: the dialog has no leader of its own, and the button waits only for the
    // warriors and the target.
}

void RaidDialogController::filterChanged()
{
    const qint64 segment = std::clamp<qint64>(m_filter->value(), 0, 1);
    m_helperDataSource->setFilterAnimated(raiddialog::kHelperFilters[segment], false);
    const bool none = m_helperDataSource->count() == 0;
    m_noHelpers->setText(QString::fromLatin1(raiddialog::kNoHelpers[segment]));
    m_noHelpers->setAccessibleName(m_noHelpers->text());
    m_noHelpers->setVisible(none);
    m_helperClans->setVisible(!none);
    validateRaidButton();
}

Clan* RaidDialogController::selectedRowClan(QListView* list, ClanDataSource* dataSource)
{
    const QModelIndexList rows = list->selectionModel() ? list->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? nullptr : dataSource->clanAtRow(rows.first().row());
}

void RaidDialogController::clanChosen(Clan* clan)
{
    ManagementDialogController::clanChosen(clan);
    validateRaidButton();
}

void RaidDialogController::helperChosen(Clan* clan)
{
    if (clan) Game::setVariableToClan(QStringLiteral("helperClan"), clan);
    else Game::setVariableToInteger(QStringLiteral("helperClan"), 0);
    // The map shows the last clan chosen in either list.
    if (clan && mapAnnotations()) mapAnnotations()->setSelectedClan(clan);
    validateRaidButton();
}

void RaidDialogController::withdrawHelper()
{
    // The same helper again: the request is withdrawn.
    m_helperClans->clearSelection();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kHideDescriptionNotification));
    center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
}

void RaidDialogController::selectedClan(const QModelIndex& index, QAbstractItemView* list, ClanDataSource* dataSource)
{
    ManagementDialogController::selectedClan(index, list, dataSource);
    // The map shows the last clan chosen in either list.
    if (mapAnnotations() && dataSource) mapAnnotations()->setSelectedClan(dataSource->clanAtRow(index.row()));
}

void RaidDialogController::mapTapped(const QVariantMap& info)
{
    Clan* clan = info.value(QStringLiteral("clan")).value<Clan*>();
    if (clan == PlayerClan::playerClan()) clan = nullptr;
    if (mapAnnotations()) mapAnnotations()->setSelectedClan(clan);
    if (!clan) return;
    // Any clan may be tapped; one that is no target leaves the list without a selection.
    if (!selectClan(clan, m_raidableClans, m_dataSource, true).isValid()) m_raidableClans->clearSelection();
    setSelectedClan(nullptr);
    if (mapAnnotations()) mapAnnotations()->setSelectedClan(clan);
}

void RaidDialogController::validateRaidButton()
{
    if (actionTaken()) return;
    Clan* target = selectedRowClan(m_raidableClans, m_dataSource);
    Clan* helper = m_helperGroup->isHidden() ? nullptr : selectedRowClan(m_helperClans, m_helperDataSource);
    actionButton()->setEnabled(RaidDecisions::canRaid(m_eliteSlider->value(), m_regularSlider->value(), target, helper));
}

void RaidDialogController::raid()
{
    // The raid goes against the clan chosen on the list, whether by a click, the keys or the map.
    Clan* target = selectedRowClan(m_raidableClans, m_dataSource);
    const int elite = m_eliteSlider->value();
    const int regular = m_regularSlider->value();
    // The button cannot be pressed without a target and a warrior; a call that comes anyway
    // sends nothing.
    if (!RaidDecisions::canRaid(elite, regular, target, nullptr) || !beginAction()) return;
    Clan* helper = m_helperGroup->isHidden() ? nullptr : selectedRowClan(m_helperClans, m_helperDataSource);
    if (helper == target) helper = nullptr;
    if (target) Game::setVariableToClan(QStringLiteral("otherClan"), target);
    if (helper) Game::setVariableToClan(QStringLiteral("helperClan"), helper);
    else Game::setVariableToInteger(QStringLiteral("helperClan"), 0);
    GameUI::hideAllDescriptions();
    hideAdviceAnimated(true);
    RaidDecisions::RaidSteps steps;
    // The horns sound for every raid that left, before it reaches its target.
    steps.decided = [](RaidDecisions::Arrival arrival) {
        if (arrival != RaidDecisions::Arrival::CalledOff) PlaySoundEffect(QStringLiteral("Raid"));
    };
    // The battle screen takes over as the raid arrives, before the turn's end is readied: a plain
    // or herd raid is fought as our own attack, an honour raid as one.
    const int message = RaidDecisions::battleMessageFor(m_type);
    steps.arriving = [message] {
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showRaid(message);
    };
    const RaidDecisions::Arrival arrival = RaidDecisions::sendRaid(m_type, *target, elite, regular, helper, steps);
    if (arrival == RaidDecisions::Arrival::Arrived) return;
    // The scene that replaced the battle (a refusal, a failure, an interception, a crossing).
    GameController& loop = GameController::sharedController();
    if (!loop.dispatchSceneIfAny()) {
        // The rules always leave a scene; should none be there, the turn goes on rather than
        // leaving the player before a dialog whose action is spent.
        Log::error(QStringLiteral("A raid that did not arrive left no scene to show"));
        loop.advanceTurn();
    }
}

bool RaidDialogController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_season && event->type() == QEvent::MouseButtonRelease) {
        tappedSeason();
        return true;
    }
    return ManagementDialogController::eventFilter(watched, event);
}

void RaidDialogController::tappedSeason()
{
    if (m_seasonBalloon) {
        DescriptionBox::removeFromSuperview(m_seasonBalloon);
        m_seasonBalloon = nullptr;
        return;
    }
    GameUI::hideAllDescriptions();
    if (QAccessible::isActive()) return;
    GameScreenController* shell = GameScreenController::sharedScreenController();
    QWidget* holder = m_season->parentWidget();
    if (!shell || !holder) return;
    const QPointF point = QPointF(m_season->geometry().center()) + QPointF(40, -2);
    m_seasonBalloon = shell->showSeasonInfoFrom(point, holder, 0);
}

QHash<QString, QWidget*> RaidDialogController::elementsSubjectToAvailability() const
{
    return {{QStringLiteral("Close"), closeButton()},
            {QStringLiteral("List"), m_raidableClans},
            {QStringLiteral("Helpers"), m_helperClans},
            {QStringLiteral("Raid"), actionButton()}};
}
