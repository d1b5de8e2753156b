// The Map screen and its foray panel.
#include "ui/dialogs/MapScreenController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "map/MapHex.h"
#include "map/MapZone.h"
#include "map/WorldMap.h"
#include "model/Clan.h"
#include "platform/NotificationCenter.h"
#include "playerclan/MissionDecisions.h"
#include "playerclan/PlayerClan.h"
#include "script/MissionTypes.h"
#include "script/OSLValue.h"
#include "ui/screens/MapScroller.h"
#include "ui/screens/MapView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/BaseDataSource.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/ScrollBarStyle.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/toolkit/ViewLayer.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/Log.h"
#include "utilities/VarnholSound.h"

#include <QAccessible>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QLinearGradient>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace mapscreen {

// The map marks the exploring parties under way.
constexpr int kExplorationMissions = -8;
// The river flags of a zone whose crossing the tutorial warns of.
constexpr qint32 kRiverFlags = 0x4c;
// The hidden description label sits this far from the page's left edge.
constexpr int kVisualDescriptionLeft = 10;

// The goal list: one row per goal, its name as the main text.
class GoalDataSource : public BaseDataSource {
public:
    GoalDataSource(QObject* parent) : BaseDataSource(QStringLiteral("ListCell"), parent) {}
    void setNames(const QVariantList& names)
    {
        beginResetModel();
        m_names = names;
        endResetModel();
    }
    int numberOfRows() const override { return int(m_names.size()); }
    void fillCell(int row, ListCell& cell) const override
    {
        cell.mainText = m_names.value(row).toString();
        cell.accessibilityLabel = cell.mainText;
        // A goal's row is its name alone: no icons or value take room from it.
        cell.icon.reset();
        cell.secondaryIcon.reset();
        cell.tertiaryIcon.reset();
        cell.value.reset();
    }

private:
    QVariantList m_names;
};

// A small view over the map that fades and pulses by the opacity it paints with (a view of the
// map is painted straight, without a layer of its own).
class FadingView : public QWidget {
public:
    using QWidget::QWidget;
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
    }

private:
    double m_opacity = 1;
};

// Fades the view in, or out and then hides it, over `duration` seconds.
void fadeView(FadingView* view, bool show, double duration)
{
    if (!show && view->isHidden()) {
        UIViewCorvel::stopAnimation(view, QStringLiteral("shade"), false);
        view->setOpacity(1);
        return;
    }
    if (show && view->isHidden()) {
        view->setOpacity(0);
        view->show();
    }
    const double from = view->opacity();
    QPointer<FadingView> weak(view);
    UIViewCorvel::animate(view, QStringLiteral("shade"), duration, 0,
                          [weak, show, from](double t) {
                              if (weak) weak->setOpacity(show ? from + (1 - from) * t : from * (1 - t));
                          },
                          [weak, show](bool finished) {
                              if (!weak || !finished || show) return;
                              weak->hide();
                              weak->setOpacity(1);
                          });
}

// The destination marker: a ring with a cross, in the ink of the page, drawn over the map and
// round its names (never over or between their letters).
class ExplorationCursor : public FadingView {
public:
    ExplorationCursor(QWidget* parent, const MapView* names) : FadingView(parent), m_names(names)
    {
        setFixedSize(34, 34);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QStringLiteral("Destination"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(opacity());
        p.setRenderHint(QPainter::Antialiasing);
        if (m_names) {
            const QPointF here = m_names->mapFrom(parentWidget(), pos());
            if (const QPainterPath names = m_names->drawnLabelsGround(QRectF(here, size())); !names.isEmpty()) {
                QPainterPath around;
                around.addRect(rect());
                p.setClipPath(around.subtracted(names.translated(-here)));
            }
        }
        const QPointF c = QRectF(rect()).center();
        p.setPen(QPen(QColor(255, 248, 230, 220), 6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 11, 11);
        p.setPen(QPen(QColor(0x8B, 0x1E, 0x12), 3));
        p.drawEllipse(c, 11, 11);
        p.setPen(QPen(QColor(0x3B, 0x2A, 0x14), 2));
        p.drawLine(c + QPointF(-16, 0), c + QPointF(-6, 0));
        p.drawLine(c + QPointF(6, 0), c + QPointF(16, 0));
        p.drawLine(c + QPointF(0, -16), c + QPointF(0, -6));
        p.drawLine(c + QPointF(0, 6), c + QPointF(0, 16));
        p.setBrush(QColor(0x8B, 0x1E, 0x12));
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, 2.5, 2.5);
    }

private:
    QPointer<const MapView> m_names;
};

ExplorationCursor* explorationCursorView(QWidget* cursor) { return static_cast<ExplorationCursor*>(cursor); }

// A wooden strip over a side of the map where a phone's safe area leaves a margin: dark at the
// screen's edge, lighter towards the map, with a bright rim where it meets it.
class SafeAreaCover : public FadingView {
public:
    SafeAreaCover(Qt::Edge edge, QWidget* parent) : FadingView(parent), m_edge(edge)
    {
        setObjectName(edge == Qt::LeftEdge ? QStringLiteral("leftCover") : QStringLiteral("rightSafeCover"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(opacity());
        const bool left = m_edge == Qt::LeftEdge;
        QLinearGradient wood(QPointF(left ? 0 : width(), 0), QPointF(left ? width() : 0, 0));
        wood.setColorAt(0, QColor(0x2A, 0x1A, 0x0E));
        wood.setColorAt(0.7, QColor(0x4A, 0x30, 0x1A));
        wood.setColorAt(1, QColor(0x5E, 0x3E, 0x22));
        p.fillRect(rect(), wood);
        p.setPen(QPen(QColor(0xC8, 0xA8, 0x70), 1));
        const double x = left ? width() - 0.5 : 0.5;
        p.drawLine(QPointF(x, 0), QPointF(x, height()));
    }

private:
    Qt::Edge m_edge;
};

// The panel's look before a change of goal, laid over it and fading as the new look shows.
class PanelSnapshot : public FadingView {
public:
    PanelSnapshot(const QPixmap& look, QWidget* panel) : FadingView(panel), m_look(look)
    {
        setObjectName(QStringLiteral("goalDissolve"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(panel->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(opacity());
        p.drawPixmap(rect(), m_look);
    }

private:
    QPixmap m_look;
};

// The foray panel's parchment.
class ForayPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x5A, 0x3C, 0x1E), 2));
        p.setBrush(QColor(0xF4, 0xE8, 0xCC));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
};

Tutorial* tutorial() { return Tutorial::sharedTutorial(); }

void showNote(const QString& note)
{
    if (Tutorial* t = tutorial(); t && !note.isEmpty()) t->showNote(note, 0);
}

int chapterCode() { return Game::sharedGameExists() ? Game::sharedGame().chapterCode() : 1; }

}  // namespace mapscreen

MapScreenController::MapScreenController(QWidget* parent) : ManagementDialogController(QStringLiteral("MapScreen"), parent)
{
    setScreenIndex(screen_Map);
    setMissionType(mapscreen::kExplorationMissions);
    const bool big = GameUI::bigLayout();
    auto* page = new QHBoxLayout(this);
    // At the sides as far in as the page's rim, so that the HUD's buttons beside the map keep
    // room for their rings.
    setPageMargins(big ? QMargins(16, 14, 16, 14) : QMargins(16, 6, 16, 6));
    // The map and, at its right, the room it leaves for the foray panel: the panel itself is
    // placed by hand, so that it can slide in from beyond the screen's edge.
    page->setSpacing(0);
    m_mapHolder = buildMap(this);
    page->addWidget(m_mapHolder, 1);
    m_mapRightSpacer = new QWidget(this);
    m_mapRightSpacer->setFixedWidth(0);
    m_mapRightSpacer->hide();
    page->addWidget(m_mapRightSpacer);

    // The foray panel: the goals, the leader, the escort and the buttons.
    m_forayGroup = new mapscreen::ForayPanel(this);
    m_forayGroup->setAccessibleName(QStringLiteral("Exploration"));
    auto* panel = new QGridLayout(m_forayGroup);
    panel->setContentsMargins(big ? 14 : 8, big ? 10 : 6, big ? 14 : 8, big ? 12 : 6);
    panel->setHorizontalSpacing(big ? 10 : 6);
    panel->setVerticalSpacing(big ? 8 : 3);

    m_forayTitle = new StandardLabel(m_forayGroup);
    m_forayTitle->setText(QStringLiteral("Exploration"));
    QFont titleFont = GameUI::boldTextFont();
    // A size that leaves the title room beside the close button in the panel's width.
    titleFont.setPointSizeF(titleFont.pointSizeF() * (big ? 1.12 : 1.05));
    m_forayTitle->setFont(titleFont);
    m_forayTitle->setTextColor(ManagementController::inkColor());

    m_goalList = new QListView(m_forayGroup);
    m_goalList->setAccessibleName(QStringLiteral("Goals"));
    m_goalList->setFrameShape(QFrame::NoFrame);
    m_goalList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_goalList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_goalList->viewport()->setAutoFillBackground(false);
    m_goalList->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_goalDataSource = new mapscreen::GoalDataSource(this);
    m_goalDataSource->cooperateWithTableView(m_goalList);
    // The goal follows the list's selection; the chosen goal clicked again toggles its explanation.
    followChooser(m_goalList, [this](int row) { chooseGoalAtRow(row); }, [this](int row) { chooseGoalAtRow(row); });

    m_eliteSlider = new RingSlider(QStringLiteral("Elite"), m_forayGroup);
    m_regularSlider = new RingSlider(QStringLiteral("Regulars"), m_forayGroup);
    actionButton()->setParent(m_forayGroup);
    actionButton()->setTitle(QStringLiteral("Send"), 0);
    actionButton()->setAccessibleName(QStringLiteral("Send the expedition"));
    closeButton()->setParent(m_forayGroup);
    closeButton()->setAccessibleName(QStringLiteral("Cancel the expedition"));
    leaderControls()->setParent(m_forayGroup);

    if (big) {
        // One column: title and close, goals, leader, escort, send.
        auto* top = new QHBoxLayout();
        top->setSpacing(12);
        top->addWidget(m_forayTitle, 1);
        top->addWidget(closeButton(), 0, Qt::AlignRight | Qt::AlignTop);
        panel->addLayout(top, 0, 0, 1, 2);
        m_goalList->setFixedHeight(int(std::ceil(4 * BaseDataSource::rowHeight())) + 4);
        panel->addWidget(m_goalList, 1, 0, 1, 2);
        panel->addWidget(leaderControls(), 2, 0, 1, 2, Qt::AlignHCenter);
        // The escort's sliders one above the other, each across the panel: side by side their
        // grooves were stubs, and the panel has height to spare.
        panel->addWidget(m_eliteSlider, 3, 0, 1, 2);
        panel->addWidget(m_regularSlider, 4, 0, 1, 2);
        panel->setRowStretch(5, 1);
        panel->addWidget(actionButton(), 6, 0, 1, 2, Qt::AlignHCenter);
        m_forayGroup->setFixedWidth(std::max({320, m_eliteSlider->minimumSizeHint().width() + 28, m_regularSlider->minimumSizeHint().width() + 28}));
    } else {
        // Two columns: the goals and the escort beside the title, the leader and the buttons (the
        // goals and the sliders take the whole of their column's height).
        m_goalList->setFixedHeight(int(std::ceil(4 * BaseDataSource::rowHeight())) + 4);
        panel->addWidget(m_goalList, 0, 0, 1, 2);
        // The sliders one above the other: side by side their captions would not fit.
        panel->addWidget(m_eliteSlider, 1, 0, 1, 2, Qt::AlignLeft);
        panel->addWidget(m_regularSlider, 2, 0, 1, 2, Qt::AlignLeft);
        panel->setRowStretch(3, 1);
        auto* side = new QVBoxLayout();
        side->setSpacing(3);
        side->addWidget(m_forayTitle, 0, Qt::AlignHCenter);
        side->addWidget(closeButton(), 0, Qt::AlignHCenter);
        side->addWidget(leaderControls(), 0, Qt::AlignHCenter);
        side->addStretch(1);
        side->addWidget(actionButton(), 0, Qt::AlignHCenter);
        panel->addLayout(side, 0, 2, 4, 1);
        actionButton()->setMinimumSize(120, 32);
        m_forayGroup->setFixedWidth(360);
    }
    m_forayGroup->hide();

    // The close button leaves the foray mode; the send button sends.
    disconnect(closeButton(), &QAbstractButton::clicked, this, &ManagementDialogController::cancel);
    connect(closeButton(), &QAbstractButton::clicked, this, &MapScreenController::cancelDialog);
    connect(actionButton(), &QAbstractButton::clicked, this, &MapScreenController::foray);

    m_explorationCursor = new mapscreen::ExplorationCursor(mapScroller(), mapAnnotations());
    m_explorationCursor->hide();
    // The names it leaves out move as the map does.
    connect(mapScroller(), &MapScroller::scrolled, m_explorationCursor, qOverload<>(&QWidget::update));
    connect(mapScroller(), &MapScroller::zoomed, m_explorationCursor, qOverload<>(&QWidget::update));
    connect(mapScroller(), &MapScroller::resized, m_explorationCursor, qOverload<>(&QWidget::update));

    m_leftCover = new mapscreen::SafeAreaCover(Qt::LeftEdge, this);
    m_rightSafeCover = new mapscreen::SafeAreaCover(Qt::RightEdge, this);
    layoutCovers();

    // What a screen reader says of the map, and where it hears announcements.
    m_visualDescription = new QLabel(QStringLiteral(" "), this);
    m_visualDescription->setGeometry(mapscreen::kVisualDescriptionLeft, 0, 20, 20);
    m_visualDescription->lower();
    m_announcer = new QLabel(this);
    m_announcer->setGeometry(0, 0, 1, 1);
    m_announcer->lower();
}

MapScreenController::~MapScreenController()
{
    if (m_goalList) m_goalList->setModel(nullptr);
}

// --- Hooks -----------------------------------------------------------------------------------------

OSLValue MapScreenController::leaderList() const
{
    const PlayerClan* us = PlayerClan::playerClan();
    return us ? us->leadersOfType(0, QStringLiteral("missionExclusion"), QStringLiteral("explorationExclusion")) : OSLValue();
}

QString MapScreenController::leaderCaption() const { return MissionDecisions::leaderCaptionForGoal(m_goal, mapscreen::chapterCode()); }

int MapScreenController::defaultSkill() const { return MissionDecisions::chooserSkillForGoal(m_goal); }

QString MapScreenController::explanationForGoal(int goal) const
{
    const PlayerClan* us = PlayerClan::playerClan();
    return us ? MissionDecisions::explanationForGoal(goal, *us, mapscreen::chapterCode()) : QString();
}

QWidget* MapScreenController::firstAccessibleElement() const
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    return shell ? static_cast<QWidget*>(shell->guidance()->exploreButton()) : nullptr;
}

QWidget* MapScreenController::defaultFocusWidget() const
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (isForayShowing() || !shell) return ManagementDialogController::defaultFocusWidget();
    for (QWidget* own : {static_cast<QWidget*>(shell->guidance()->exploreButton()), static_cast<QWidget*>(shell->guidance()->showClans())})
        if (FocusScope::usable(own)) return own;
    return ManagementDialogController::defaultFocusWidget();
}

void MapScreenController::leaderPicked()
{
    ManagementDialogController::leaderPicked();
    validateSendButton();
}

bool MapScreenController::isForayShowing() const { return m_forayMode; }

QString MapScreenController::exploredText()
{
    const qint32 total = MapHex::totalHexes();
    const qint32 percent = total > 0 ? MapHex::totalExplored() * 100 / total : 0;
    return QStringLiteral("%1% of the map has been explored").arg(percent);
}

// --- Lifecycle ---------------------------------------------------------------------------------------

void MapScreenController::setupUI()
{
    ManagementDialogController::setupUI();
    m_eliteSlider->setVariable(QStringLiteral("chosenElite"));
    m_regularSlider->setVariable(QStringLiteral("chosenRegular"));
    m_eliteSlider->addTarget(this, [this] { validateSendButton(); });
    m_regularSlider->addTarget(this, [this] { validateSendButton(); });
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) {
        if (Checkbox* box = shell->guidance()->showClans()) connect(box, &Checkbox::valueChanged, this, &MapScreenController::toggleShowClans);
    }
    showGoalsAsBuilt();
}

void MapScreenController::refreshAfterAway()
{
    endForayAtOnce();
    // The default leader is picked for Explore, the goal a new screen starts on.
    m_goal = goal_Explore;
    ManagementDialogController::refreshAfterAway();
    showGoalsAsBuilt();
}

void MapScreenController::endForayAtOnce()
{
    m_forayMode = false;
    // A refusal's balloon still to come is not shown.
    ++m_taps;
    UIViewCorvel::stopAnimation(m_forayGroup, QStringLiteral("slide"), false);
    // The panel's look before a change of goal, while it still fades (a class without a meta
    // object of its own: found by its type, not by findChildren).
    for (QObject* child : m_forayGroup->children())
        if (auto* look = dynamic_cast<mapscreen::PanelSnapshot*>(child)) {
            UIViewCorvel::stopAnimation(look, QStringLiteral("shade"), false);
            look->deleteLater();
            look->hide();
        }
    setPanelProgress(0);
    m_forayGroup->hide();
    auto* cursor = mapscreen::explorationCursorView(m_explorationCursor);
    UIViewCorvel::stopAnimation(cursor, QStringLiteral("glide"), false);
    UIViewCorvel::stopAnimation(cursor, QStringLiteral("shade"), false);
    cursor->hide();
    cursor->setOpacity(1);
    m_cursorPoint = m_cursorShown = QPointF();
    auto* cover = static_cast<mapscreen::FadingView*>(m_rightSafeCover);
    UIViewCorvel::stopAnimation(cover, QStringLiteral("shade"), false);
    cover->setOpacity(1);
    layoutCovers();
    m_lastGoalExplained = 0;
    m_explorationMoved = false;
    m_lastAnnouncement.clear();
    m_announcer->setAccessibleName(QString());
    if (mapAnnotations()) {
        mapAnnotations()->setGoal(0);
        mapAnnotations()->setForayHighlighting(false);
    }
}

void MapScreenController::showGoalsAsBuilt()
{
    if (Game::sharedGameExists()) {
        m_goals = Game::sharedGame().forayGoals();
        m_goalNames.clear();
        for (const QString& name : Game::sharedGame().forayGoalNames()) m_goalNames.append(name);
    }
    if (m_goals.size() != m_goalNames.size()) {
        Log::error(QStringLiteral("The chapter names %1 foray goals for %2 goals").arg(m_goalNames.size()).arg(m_goals.size()));
        while (m_goalNames.size() < m_goals.size()) m_goalNames.append(QStringLiteral("Goal %1").arg(m_goals.at(m_goalNames.size()).toInt()));
        while (m_goalNames.size() > m_goals.size()) m_goalNames.removeLast();
    }
    m_goalDataSource->setNames(m_goalNames);
    const qsizetype exploreRow = m_goals.indexOf(QVariant(int(goal_Explore)));
    if (exploreRow >= 0) chooseByCode([&] { m_goalList->setCurrentIndex(m_goalDataSource->index(int(exploreRow))); });
    setGoal(goal_Explore);
    toggleShowClans();
    m_visualDescription->setAccessibleName(exploredText());
    actionButton()->setEnabled(false);
}

void MapScreenController::updateUI()
{
    ManagementDialogController::updateUI();
    m_visualDescription->setAccessibleName(exploredText());
    if (mapAnnotations()) mapAnnotations()->update();
}

void MapScreenController::toggleShowClans()
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    Checkbox* box = shell ? shell->guidance()->showClans() : nullptr;
    if (mapAnnotations()) mapAnnotations()->setShowClanNames(box && box->isSelected());
}

void MapScreenController::setGoal(int goal)
{
    m_goal = goal;
    if (mapAnnotations()) mapAnnotations()->setGoal(isForayShowing() ? goal : 0);
}

// --- The foray mode ---------------------------------------------------------------------------------

void MapScreenController::showForayDialog()
{
    if (isForayShowing() || actionTaken()) return;
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    NotificationCenter::defaultCenter().post(QStringLiteral("Vh:HideSeason"), this);
    PlaySoundEffect(QStringLiteral("ScreenNav"));
    PlaySoundEffect(QStringLiteral("ExplorationUp"));

    updateLeaderForGoal();
    GameUI::hideAllDescriptions();
    if (Tutorial* t = mapscreen::tutorial()) t->hide();
    m_lastGoalExplained = 0;
    m_explorationMoved = false;

    // The escort: the elite unlinked while the limits change, then linked under the horses.
    const MissionDecisions::ExplorationLimits limits = MissionDecisions::explorationLimits(*us);
    m_eliteSlider->linkTo(nullptr, 0);
    m_eliteSlider->setMaximumValue(std::max(0, limits.eliteMax));
    m_eliteSlider->setValue(std::min(limits.elite, std::max(0, limits.eliteMax)));
    m_regularSlider->setMaximumValue(std::max(0, limits.regularMax));
    m_regularSlider->setValue(std::min(limits.regular, std::max(0, limits.regularMax)));
    m_eliteSlider->linkTo(m_regularSlider, std::max(0, limits.jointMax));

    m_forayMode = true;
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showForayDialog(true, true);

    // The panel waits beyond the screen's right edge, then slides in as the map makes room for
    // it; the send button takes no touches until it is in place.
    const double duration = GameUI::standardDuration();
    QPointer<MapScreenController> self(this);
    setPanelProgress(0);
    actionButton()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_forayGroup->show();
    m_forayGroup->raise();
    if (hasSafeCovers()) mapscreen::fadeView(static_cast<mapscreen::FadingView*>(m_rightSafeCover), false, duration);
    UIViewCorvel::animate(m_forayGroup, QStringLiteral("slide"), duration, duration,
                          [self](double t) {
                              if (self) self->setPanelProgress(t);
                          },
                          [self](bool finished) {
                              if (!self || !finished || !self->m_forayMode) return;
                              self->actionButton()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
                              // Explore, which brought the panel, has gone with the HUD's change:
                              // the keys go to the panel's first choice, where the player sees them.
                              if (!self->keysHeldInside()) self->focusDefaultAction();
                              // The goals flash their bar when there are more than the list shows.
                              ScrollBarStyle::flashIndicators(self->m_goalList);
                              // The map is narrower now: it shows the clan's lands again unless
                              // the cursor has already been placed.
                              if (!self->m_explorationMoved)
                                  if (PlayerClan* clan = PlayerClan::playerClan()) self->scrollToClan(clan, true);
                              if (Game::booleanVariable(QStringLiteral("showRegalia"))) mapscreen::showNote(QStringLiteral("PossibleRegalia"));
                          });

    // The cursor starts on the clan's lands and fades in, and the map shows it.
    const QPointF home = us->center();
    UIViewCorvel::stopAnimation(m_explorationCursor, QStringLiteral("glide"), false);
    m_cursorPoint = QPointF(std::trunc(home.x()), std::trunc(home.y()));
    showCursorAt(m_cursorPoint);
    fadeCursor(true);
    m_explorationCursor->raise();
    scrollToClan(us, true);

    mapAnnotations()->setSelectedClan(us);
    mapAnnotations()->setForayHighlighting(true);
    mapAnnotations()->setGoal(m_goal);
    validateSendButton();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::LocationChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void MapScreenController::cancelDialog()
{
    if (!isForayShowing()) return;
    PlaySoundEffect(QStringLiteral("ScreenNav"));
    GameUI::hideAllDescriptions();
    if (Tutorial* t = mapscreen::tutorial()) t->hide();
    NotificationCenter::defaultCenter().post(QStringLiteral("Vh:HideSeason"), this);
    m_forayMode = false;
    ++m_taps;
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showForayDialog(false, true);
    UIViewCorvel::stopAnimation(m_explorationCursor, QStringLiteral("glide"), false);
    fadeCursor(false);
    mapAnnotations()->setGoal(0);
    mapAnnotations()->setForayHighlighting(false);
    mapAnnotations()->setSelectedClan(nullptr);

    // The panel slides off to the right as the map takes its room back; then it is hidden and
    // the right cover comes back.
    actionButton()->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPointer<MapScreenController> self(this);
    const double from = m_panelProgress;
    // Keys held on the panel or the map go back to Explore (the page's default) once the panel
    // has gone, unless the party was sent (the turn goes on elsewhere).
    const bool hadKeys = keysHeldInside() && !actionTaken();
    UIViewCorvel::animate(m_forayGroup, QStringLiteral("slide"), GameUI::standardDuration(), 0,
                          [self, from](double t) {
                              if (self) self->setPanelProgress(from * (1 - t));
                          },
                          [self, hadKeys](bool finished) {
                              if (!self || !finished || self->m_forayMode) return;
                              self->m_forayGroup->hide();
                              if (hadKeys && self->isVisible() && !self->actionTaken()) self->focusDefaultAction();
                              self->actionButton()->setAttribute(Qt::WA_TransparentForMouseEvents, false);
                              if (self->hasSafeCovers())
                                  mapscreen::fadeView(static_cast<mapscreen::FadingView*>(self->m_rightSafeCover), true, GameUI::standardDuration());
                          });
}

void MapScreenController::setPanelProgress(double progress)
{
    m_panelProgress = std::clamp(progress, 0.0, 1.0);
    const int gap = GameUI::bigLayout() ? 12 : 6;
    m_mapRight = int(std::lround(m_panelProgress * (m_forayGroup->width() + gap)));
    m_mapRightSpacer->setFixedWidth(m_mapRight);
    m_mapRightSpacer->setVisible(m_mapRight > 0);
    layoutForayPanel();
}

void MapScreenController::layoutForayPanel()
{
    if (!m_forayGroup || !layout()) return;
    const QRect contents = rect().marginsRemoved(layout()->contentsMargins());
    const int inPlace = contents.right() + 1 - m_forayGroup->width();
    const int x = inPlace + int(std::lround((1 - m_panelProgress) * (width() - inPlace)));
    m_forayGroup->setGeometry(x, contents.top(), m_forayGroup->width(), contents.height());
}

bool MapScreenController::hasSafeCovers() const { return GameUI::smallLayout() && GameUI::safeAreaInsets().left() > 0; }

void MapScreenController::layoutCovers()
{
    if (!m_leftCover) return;
    const int thickness = 8;
    m_leftCover->setGeometry(0, 0, thickness, height());
    m_rightSafeCover->setGeometry(width() - thickness, 0, thickness, height());
    if (!hasSafeCovers()) {
        m_leftCover->hide();
        m_rightSafeCover->hide();
        return;
    }
    m_leftCover->show();
    // The right cover makes way for the panel.
    if (!m_forayMode && m_forayGroup->isHidden()) m_rightSafeCover->show();
    m_leftCover->raise();
    m_rightSafeCover->raise();
}

void MapScreenController::resizeEvent(QResizeEvent* event)
{
    ManagementDialogController::resizeEvent(event);
    layoutCovers();
    layoutForayPanel();
}

void MapScreenController::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves the foray mode; without it, the Map screen backs out to where the player came
    // from, as every management screen does (the game screen takes the key).
    if (event->key() == Qt::Key_Escape) {
        if (isForayShowing()) cancelDialog();
        else event->ignore();
        return;
    }
    MapController::keyPressEvent(event);
}

void MapScreenController::chooseGoalAtRow(int row)
{
    if (row < 0 || row >= m_goals.size()) return;
    const int chosen = m_goals.at(row).toInt();
    const bool changed = chosen != m_goal;
    setGoal(chosen);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kHideDescriptionNotification));
    center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));

    // A goal's explanation shows on the first tap, not on the second, and again on the third;
    // a goal chosen by the code shows none.
    if (choosingByCode()) {
    } else if (chosen != m_lastGoalExplained) {
        if (Tutorial* t = mapscreen::tutorial()) t->hide();
        showInfo(explanationForGoal(chosen), m_goalList, m_goalDataSource->index(row));
        m_lastGoalExplained = chosen;
    } else {
        m_lastGoalExplained = 0;
    }
    if (!changed) {
        validateSendButton();
        return;
    }
    // On the next pass of the main loop the panel cross-dissolves to the goal's leader.
    QPointer<MapScreenController> self(this);
    QTimer::singleShot(0, this, [self, chosen] {
        if (self) self->dissolveToGoal(chosen);
    });
}

void MapScreenController::dissolveToGoal(int chosen)
{
    // A goal chosen since takes over.
    if (!m_forayMode || chosen != m_goal || actionTaken()) return;
    const QPixmap panel = [this] {
        const ViewLayer::PlainRendering plain(m_forayGroup);
        return m_forayGroup->grab();
    }();
    auto* snapshot = new mapscreen::PanelSnapshot(panel, m_forayGroup);
    snapshot->show();
    snapshot->raise();
    updateLeaderForGoal();
    validateSendButton();
    QPointer<MapScreenController> self(this);
    QPointer<mapscreen::PanelSnapshot> look(snapshot);
    UIViewCorvel::animate(snapshot, QStringLiteral("shade"), GameUI::standardDuration(), 0,
                          [look](double t) {
                              if (look) look->setOpacity(1 - t);
                          },
                          [self, look, chosen](bool) {
                              if (look) look->deleteLater();
                              if (!self || !self->m_forayMode || self->m_goal != chosen || self->actionButton()->isEnabled()) return;
                              if (chosen == goal_Forage) mapscreen::showNote(QStringLiteral("ForageKnown"));
                              else if (chosen == goal_CaptureHorses) mapscreen::showNote(QStringLiteral("HorsesKnown"));
                              else if (chosen == goal_SearchForSpirits) mapscreen::showNote(QStringLiteral("SpiritsKnown"));
                          });
}

void MapScreenController::updateLeaderForGoal()
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return;
    us->bestSkill(MissionDecisions::preselectionSkillForGoal(m_goal), leaderType());
    setLeaderIndex(us->bestPerson());
    leaderPicked();
}

bool MapScreenController::canForayTo(const QPointF& point) const { return MissionDecisions::canForayTo(m_goal, point); }

void MapScreenController::validateSendButton()
{
    if (actionTaken() || !m_eliteSlider) return;
    actionButton()->setEnabled(isForayShowing() &&
                               MissionDecisions::canSendExploringParty(m_goal, leaderIndex(), m_cursorPoint, m_eliteSlider->value(),
                                                                       m_regularSlider->value()));
}

// --- The destination ---------------------------------------------------------------------------------

double MapScreenController::cursorOpacity() const { return mapscreen::explorationCursorView(m_explorationCursor)->opacity(); }

void MapScreenController::fadeCursor(bool show)
{
    mapscreen::fadeView(mapscreen::explorationCursorView(m_explorationCursor), show, GameUI::standardDuration());
}

void MapScreenController::showCursorAt(const QPointF& point)
{
    m_cursorShown = point;
    mapScroller()->placeAt(m_explorationCursor, point);
}

void MapScreenController::moveCursorTo(const QPointF& point, double duration)
{
    m_cursorPoint = point;
    const QPointF from = m_cursorShown;
    QPointer<MapScreenController> self(this);
    UIViewCorvel::animate(m_explorationCursor, QStringLiteral("glide"), duration, 0, [self, from, point](double t) {
        if (self) self->showCursorAt(from + (point - from) * t);
    });
}

void MapScreenController::mapTapped(const QVariantMap& info)
{
    if (!isForayShowing() || actionTaken()) return;
    const QPointF tapped = info.value(QStringLiteral("where")).toPointF();
    const QPointF where(std::trunc(tapped.x()), std::trunc(tapped.y()));
    const QPointF previous = m_cursorPoint;
    ++m_taps;
    if (canForayTo(where)) {
        // The cursor glides to its new place.
        moveCursorTo(where, 0.5 * GameUI::standardDuration());
        PlaySoundEffect(QStringLiteral("Click"));
        m_explorationMoved = true;
        const MapZone* zone = WorldMap::sharedMap()->zoneAtPoint(where);
        if (zone && (zone->flags() & mapscreen::kRiverFlags)) {
            bool wild = true;
            if (mapscreen::chapterCode() == 2) {
                wild = ((zone->flags() & 4) && Game::booleanVariable(QStringLiteral("wildBlackEel"))) ||
                       ((zone->flags() & 64) && Game::booleanVariable(QStringLiteral("wildBelloric"))) ||
                       ((zone->flags() & 8) && Game::booleanVariable(QStringLiteral("wildDunmar")));
            }
            if (wild) mapscreen::showNote(QStringLiteral("RiverCrossing"));
        }
        selectClanAt(where);
        announce(QStringLiteral("Destination selected"));
    } else {
        // The cursor shows where the tap was before it goes back.
        moveCursorTo(where);
        refuse(where, previous);
    }
    validateSendButton();
}

void MapScreenController::selectClanAt(const QPointF& point)
{
    const MapZone* zone = WorldMap::sharedMap()->zoneAtPoint(point);
    Clan* clan = zone && zone->isClanZone() && zone->clan() > 0 ? Clan::clanWithIndexIfAny(zone->clan()) : nullptr;
    if (!clan) {
        mapAnnotations()->setSelectedClan(nullptr);
        return;
    }
    const bool shown = clan->isActive() && (clan->knowledge() >= 1 || clan == PlayerClan::playerClan());
    mapAnnotations()->setSelectedClan(shown || clan->wasActive() ? clan : nullptr);
}

void MapScreenController::refuse(const QPointF& point, const QPointF& previous)
{
    PlaySoundEffect(QStringLiteral("Alert2"));
    const MissionDecisions::Refusal refusal = MissionDecisions::refusalForForay(m_goal, point);
    // The cursor pulses where the tap was, then glides back to its last good place, and the
    // refusal is said. A later tap takes over: the glide stops and no balloon comes.
    QPointer<MapScreenController> self(this);
    const double duration = GameUI::standardDuration();
    UIViewCorvel::animate(m_explorationCursor, QStringLiteral("shade"), duration, 0, [self](double t) {
        if (self) mapscreen::explorationCursorView(self->m_explorationCursor)->setOpacity(1 - 0.75 * std::sin(std::numbers::pi * t));
    });
    UIViewCorvel::animate(m_explorationCursor, QStringLiteral("glide"), 0.5 * duration, duration,
                          [self, point, previous](double t) {
                              if (self) self->showCursorAt(point + (previous - point) * t);
                          },
                          [self, previous](bool finished) {
                              if (!self || !finished || !self->isForayShowing()) return;
                              // Back at its last good place, the party can go there again.
                              self->m_cursorPoint = previous;
                              self->validateSendButton();
                          });
    if (explanation()) DescriptionBox::removeFromSuperview(explanation());
    const int tap = m_taps;
    UIClock::current().runAfter(0.667 * duration, [self, refusal, point, tap] {
        if (!self || !self->isForayShowing() || self->m_taps != tap) return;
        mapscreen::showNote(refusal.note);
        const QPointF at = self->mapScroller()->mapTo(self, self->mapScroller()->viewPointFor(point).toPoint()) - QPointF(12, 12);
        if (self->explanation()) DescriptionBox::removeFromSuperview(self->explanation());
        auto* box = new DescriptionBox(refusal.text, 'G', at, at.x() < self->width() / 2 ? DescriptionBox::RightOfPoint : DescriptionBox::LeftOfPoint,
                                       self);
        box->show();
        box->raise();
        // Kept as the screen's explanation, it goes with the next tap on the map.
        self->setExplanation(box);
        self->announce(refusal.text);
    });
    // Until the balloon comes, the refusal is already known to the one who asks.
    m_lastAnnouncement = refusal.text;
}

void MapScreenController::announce(const QString& text)
{
    m_lastAnnouncement = text;
    m_announcer->setAccessibleName(text);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(m_announcer, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
}

// --- Sending -------------------------------------------------------------------------------------------

void MapScreenController::foray()
{
    const int elite = m_eliteSlider->value();
    const int regular = m_regularSlider->value();
    // The button cannot be pressed while the party cannot go; a call that comes anyway sends
    // nothing.
    if (!isForayShowing() || !MissionDecisions::canSendExploringParty(m_goal, leaderIndex(), m_cursorPoint, elite, regular) ||
        !beginAction())
        return;
    PlaySoundEffect(QStringLiteral("Exploration"));
    const QPointF destination = m_cursorPoint;
    const int missionGoal = MissionDecisions::missionGoalFor(m_goal, m_explorationMoved, mapAnnotations()->selectedClan(), destination);
    MissionDecisions::answerForayConcerns(m_goal, missionGoal);
    MissionDecisions::sendExploringParty(missionGoal, leaderIndex(), elite, regular, QPoint(int(destination.x()), int(destination.y())));
    m_explorationCursor->hide();
    cancelDialog();
    stopUpdatingUI();
    GameController::sharedController().advanceTurn();
}

void MapScreenController::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintPage(p, pageRect());
}
