// The management screens' lifecycle, arrival, advice and results.
#include "ui/screens/ManagementController.h"

#include "game/Concern.h"
#include "game/ConcernTypes.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Person.h"
#include "platform/NotificationCenter.h"
#include "playerclan/PlayerClan.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/BlockScheduling.h"
#include "utilities/ErrorContext.h"
#include "utilities/VarnholSound.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAccessible>
#include <functional>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QMetaMethod>
#include <algorithm>
#include <cmath>
#include <utility>

namespace managementcontroller {

// The concerns whose stress the arrival notes leave to the "InitialStress" note.
constexpr int kInitialConcerns[] = {concern_SmallFields, concern_SmallPastures, concern_UnfinishedHouses};

QString screenName(int screen) { return ScreenDescription(screen); }

Tutorial* tutorial() { return Tutorial::sharedTutorial(); }

// The tip card up keeps clear of the council's row that came up beside it, or takes back its
// room when the row goes.
void cardStandsClear()
{
    if (Tutorial* tips = tutorial())
        if (TutorialView* card = tips->currentView()) card->standClear();
}

bool tutorialShowing() { return tutorial() && tutorial()->isShowing(); }
bool inTrainer() { return tutorial() && tutorial()->isTrainer(); }

// Makes a control usable or not as the trainer's topic says. One the player cannot use is no
// stop of Tab either, nor is anything inside it (a list filter's strip, a list).
void setControlAvailable(QWidget* control, bool available)
{
    if (!control) return;
    // The beads without a title to fade are dimmed whole.
    static const char* const kDimmed = "dimmedForTrainer";
    if (qobject_cast<CloseBeadButton*>(control) || qobject_cast<ChooseLeaderBeadButton*>(control)) {
        if (!available) {
            UIViewCorvel::setAlpha(control, 0.5);
            control->setProperty(kDimmed, true);
            control->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            FocusScope::setTabStop(control, false);
            return;
        }
        if (control->property(kDimmed).toBool()) {
            UIViewCorvel::setAlpha(control, 1);
            control->setProperty(kDimmed, QVariant());
        }
    }
    if (auto* button = qobject_cast<ControlButton*>(control)) {
        button->setAvailable(available);
        if (available) control->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        return;
    }
    control->setAttribute(Qt::WA_TransparentForMouseEvents, !available);
    FocusScope::setTabStop(control, available);
    for (QWidget* inside : control->findChildren<QWidget*>()) FocusScope::setTabStop(inside, available);
}

}  // namespace managementcontroller

ManagementController::ManagementController(const QString& layoutName, QWidget* parent) : BaseController(layoutName, parent) {}

ManagementController::~ManagementController()
{
    NotificationCenter::defaultCenter().removeObserversOf(this);
    // The small layout's row stands in the HUD, not in this screen: it goes with the screen, and
    // the HUD's strip takes back its room.
    if (m_adviceRow)
        if (auto* hud = qobject_cast<GuidanceController*>(m_adviceRow->parentWidget())) hud->setCouncilUp(false, false);
    delete m_adviceRow.data();
}

void ManagementController::showEvent(QShowEvent* event)
{
    loadViewIfNeeded();
    BaseController::showEvent(event);
    if (m_hasPageMargins) setPageMargins(m_pageMargins);
}

void ManagementController::resizeEvent(QResizeEvent* event)
{
    BaseController::resizeEvent(event);
    if (m_hasPageMargins) setPageMargins(m_pageMargins);
}

double ManagementController::hudOverlap() const
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell || !shell->isAncestorOf(this)) return 0;
    const QWidget* strip = shell->guidance()->strip();
    if (!strip || !strip->isVisible()) return 0;
    int top = strip->mapTo(shell, QPoint(0, 0)).y();
    // The big layout's council row stands on the strip and a little above it.
    const QWidget* row = shell->guidance()->advisors();
    if (GameUI::bigLayout() && row && row->isVisible()) {
        const QRect rowArea(row->mapTo(shell, QPoint(0, 0)), row->size());
        const QRect mine(mapTo(shell, QPoint(0, 0)), size());
        if (rowArea.left() < mine.right() && rowArea.right() > mine.left()) top = std::min(top, rowArea.top());
    }
    // The small layout's council row, while the advice button has it up, stands on the strip and
    // above it: the page ends above its seats.
    if (GameUI::smallLayout() && m_adviceRow && m_showingAdvice) {
        const QRect rowArea(m_adviceRow->mapTo(shell, QPoint(0, 0)), m_adviceRow->size());
        const QRect mine(mapTo(shell, QPoint(0, 0)), size());
        if (rowArea.left() < mine.right() && rowArea.right() > mine.left()) top = std::min(top, rowArea.top() - 4);
    }
    const int bottom = mapTo(shell, QPoint(0, height())).y();
    return std::max(0, bottom - top);
}

QMarginsF ManagementController::hudCorners() const
{
    if (!sidesBesideHudCorners()) return {};
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell || !shell->isAncestorOf(this)) return {};
    // The buttons of this screen's own element set, not those of the screen it follows while it
    // is laid out, nor of the council brought up (which stands below the page).
    const ScreenInfo* row = ScreenTable::infoForScreen(screenIndex());
    // On the big layouts only the management screens' pages reach the help button's side.
    if (GameUI::bigLayout() && (!row || !row->isManagementScreen)) return {};
    const int elements = row ? row->elements() : shell->guidance()->elements();
    return shell->guidance()->roomBeside(this, QRectF(rect()).adjusted(16, 10, -16, 0), elements);
}

QRectF ManagementController::pageRect() const
{
    const QMarginsF corners = hudCorners();
    // Its foot comes down below a layout that reaches lower than the rim would stand (the phone's
    // pages keep their room): the rim's line stays a gap below the layout's foot.
    double foot = kPageInsetY;
    if (m_hasPageMargins && pageBesideHudCorners())
        foot = std::clamp(double(std::max(m_pageMargins.bottom(), leastPageMargins().bottom())) - kRimWidth / 2 - kFootGap, kLowestFoot, kPageInsetY);
    return QRectF(rect()).adjusted(kPageInsetX + corners.left(), kPageInsetY, -kPageInsetX - corners.right(), -foot - hudOverlap());
}

QMargins ManagementController::leastPageMargins()
{
    // Below the rim's top, above its lowest foot, each with a gap so that nothing touches the
    // line. (At the sides each page keeps its controls in from the rim by its own margins.)
    const int top = int(std::ceil(kPageInsetY + kRimWidth / 2 + kFootGap));
    const int bottom = int(std::ceil(kLowestFoot + kRimWidth / 2 + kFootGap));
    return QMargins(0, top, 0, bottom);
}

namespace managementcontroller {

// Whether the game screen shows another screen in `screen`'s stead: a dialog over it, or the
// screen that replaces it while it leaves.
bool beneathAnotherScreen(const QWidget* screen)
{
    const GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell || !shell->isAncestorOf(screen)) return false;
    const QWidget* installed = shell->installedScreen();
    return installed && installed != screen && !installed->isAncestorOf(screen);
}

// Calls back when a watched widget shows, hides, moves or is resized.
class GeometryWatch : public QObject {
public:
    GeometryWatch(QWidget* watched, QObject* owner, std::function<void()> changed) : QObject(owner), m_changed(std::move(changed))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize: m_changed(); break;
        default: break;
        }
        return false;
    }

private:
    std::function<void()> m_changed;
};

}  // namespace managementcontroller

void ManagementController::setPageMargins(const QMargins& margins)
{
    m_pageMargins = margins;
    m_hasPageMargins = true;
    // The layout keeps clear of the HUD's strip while it stands over the page, and takes its room
    // back when it goes (the phone's foray hides it): its margins follow it.
    if (!m_stripWatch)
        if (GameScreenController* shell = GameScreenController::sharedScreenController(); shell && shell->isAncestorOf(this))
            if (QWidget* strip = shell->guidance()->strip())
                m_stripWatch = new managementcontroller::GeometryWatch(strip, this, [this] {
                    if (m_hasPageMargins && isVisible()) setPageMargins(m_pageMargins);
                });
    // A page beneath another screen (a dialog risen over it, a page on its way out) stands as it
    // stood: the HUD now serves the screen over it. Following it there laid the covered page out
    // again under the dialog, and a map on it took a new zoom with its frame and had every name
    // filled anew at that scale. It takes the HUD's room again as it comes back.
    if (managementcontroller::beneathAnotherScreen(this)) return;
    const QMarginsF corners = hudCorners();
    // A page whose rim runs where the layout's margins end would have its buttons stand across
    // the line (the phone's Build, Ritual and Sacrifice over the foot).
    // (Not the map's page, which runs under the HUD's buttons as the ground of its map.)
    QMargins inside = margins;
    if (pageBesideHudCorners() && !drawnBorderRect().isEmpty()) {
        const QMargins least = leastPageMargins();
        inside = QMargins(margins.left(), std::max(margins.top(), least.top()), margins.right(), std::max(margins.bottom(), least.bottom()));
    }
    if (layout())
        layout()->setContentsMargins(inside.left() + int(std::ceil(corners.left())), inside.top(), inside.right() + int(std::ceil(corners.right())),
                                     inside.bottom() + int(hudOverlap()));
    update();
}

void ManagementController::willAnimateIn()
{
    loadViewIfNeeded();
    BaseController::willAnimateIn();
}

void ManagementController::loadViewIfNeeded()
{
    if (m_loaded) return;
    m_loaded = true;
    PushErrorContext(QStringLiteral("%1 DidLoad").arg(managementcontroller::screenName(screenIndex())));
    setupUI();
    startRefreshing();
    PopErrorContext();
}

void ManagementController::startRefreshing()
{
    QPointer<ManagementController> self(this);
    RunBlockAfterDelay([self] {
        if (self) self->firstRefresh();
    }, 0);
    m_observing = true;
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kUpdateUINotification), [this](const Notification&) { updatedUI(); },
                                                    nullptr, this);
}

void ManagementController::comeBack()
{
    if (!m_loaded) {
        loadViewIfNeeded();
        return;
    }
    PushErrorContext(QStringLiteral("%1 comeBack").arg(managementcontroller::screenName(screenIndex())));
    m_away = false;
    // Whatever it still observes goes first: it observes each thing once.
    NotificationCenter::defaultCenter().removeObserversOf(this);
    // What a new screen starts with: no balloon, row or clan chosen, no advice up, no results
    // pending, drawn plain where it stands.
    hideDescription();
    setSelectedRow(0, nullptr);
    setSelectedClan(nullptr);
    m_adviceSeat = 0;
    m_adviceText.clear();
    m_showingAdvice = false;
    m_stillAnimatingAdvice = false;
    m_isCancelling = false;
    m_deselectImmunity = false;
    UIViewCorvel::setAlpha(this, 1);
    UIViewCorvel::setTransform(this, QTransform());
    // Its lists and scrolled parts as new ones: at their start, no row chosen (a screen that
    // chooses a row itself does so again in its refresh).
    for (QAbstractItemView* list : findChildren<QAbstractItemView*>()) {
        if (QItemSelectionModel* selection = list->selectionModel()) selection->clear();
        list->scrollToTop();
    }
    for (QAbstractScrollArea* area : findChildren<QAbstractScrollArea*>()) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
    }
    observe();
    observeAgain();
    refreshAfterAway();
    startRefreshing();
    PopErrorContext();
}

void ManagementController::leavingScreen()
{
    BaseController::leavingScreen();
    m_away = true;
}

void ManagementController::firstRefresh()
{
    // A kept screen that has left again meanwhile speaks for no screen: the one up now does.
    if (!Game::sharedGameExists() || (m_away && keptWhenAway())) return;
    PushErrorContext(QStringLiteral("%1 updateUI").arg(managementcontroller::screenName(screenIndex())));
    ++m_redraws;
    updateUI();
    if (Game::booleanVariable(QStringLiteral("expeditionAdvice"))) {
        Game::setVariableToInteger(QStringLiteral("expeditionAdvice"), 0);
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    }
    if (PlayerClan* us = PlayerClan::playerClan()) us->determineAdviceForScreen(screenIndex(), m_selectedDeity);
    PopErrorContext();
}

void ManagementController::updatedUI()
{
    if (m_isCancelling || !m_observing || !Game::sharedGameExists()) return;
    PushErrorContext(QStringLiteral("%1 updatedUI").arg(managementcontroller::screenName(screenIndex())));
    ++m_redraws;
    updateUI();
    PopErrorContext();
}

void ManagementController::updateUI()
{
    // The HUD is in place by now: keep the page clear of its strip.
    if (m_hasPageMargins) setPageMargins(m_pageMargins);
    updateAvailabilityForTutorial();
}

void ManagementController::stopUpdatingUI()
{
    m_observing = false;
    NotificationCenter::defaultCenter().removeObserversOf(this);
}

// --- Arrival ----------------------------------------------------------------------------------------

void ManagementController::didAnimateIn()
{
    loadViewIfNeeded();
    if (m_hasPageMargins) setPageMargins(m_pageMargins);
    if (GameUI::bigLayout()) {
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) m_advisors = shell->guidance()->advisors();
    }
    if (QAccessible::isActive()) {
        if (QWidget* first = firstAccessibleElement()) first->setFocus();
    }
    showArrivalNotes();

    const int seat = arrivalAdvisor();
    if (defaultAdvisor() > 0 && !ScreenReaderRunning() && !managementcontroller::inTrainer()) {
        if (seat > 0) {
            QPointer<ManagementController> self(this);
            const quint64 read = m_remarksRead;
            // A frame after the arrival at the soonest, however short the animations are set:
            // the window shows the screen come in before the balloon is placed (placing it
            // walks the page's words and controls, and with the arrival's repaint held the
            // window still for longer than a frame).
            UIClock::current().runAfter(std::max(GameUI::standardDuration(), 1.0 / 60), [self, seat, read] {
                // A screen that has left by then (a scene came first), or that a dialog has
                // opened over, opens no advice: its balloon would stand over the dialog. A face
                // clicked meanwhile keeps its own remark.
                if (self && self->isVisible() && !self->dialogOver() && self->m_remarksRead == read) self->switchAdvisor(seat);
            });
        }
        return;
    }
    GameUI::hideAllDescriptions();
}

bool ManagementController::dialogOver() const
{
    const int now = GameController::sharedController().currentScreen();
    return now != screenIndex() && now >= screen_Reorganize && now < screen_MainMenu;
}

int ManagementController::arrivalAdvisor() const
{
    int seat = defaultAdvisor();
    if (seat <= 0) return 0;
    PlayerClan* us = PlayerClan::playerClan();
    if (!us) return 0;
    const auto available = [us](int s) {
        const Person* member = us->ringMember(s);
        return member && member->isAvailable();
    };
    if (available(seat)) return seat;
    seat = seat == 1 ? 2 : 1;
    return available(seat) ? seat : 0;
}

void ManagementController::showArrivalNotes()
{
    using managementcontroller::tutorialShowing;
    PlayerClan* us = PlayerClan::playerClan();
    Tutorial* tutorial = managementcontroller::tutorial();
    if (!us || !tutorial) return;
    const int screen = screenIndex();

    bool calm = true;
    for (int id : managementcontroller::kInitialConcerns) calm = calm && us->levelOfConcern(id) == 0;
    if (calm) {
        tutorial->suppressCardWithID(QStringLiteral("intro1"));
        tutorial->suppressCardWithID(QStringLiteral("intro4"));
    }
    tutorial->triggerScreen(screen, 0);

    if (!tutorialShowing() && screen <= screen_Controls) {
        if (us->levelOfConcern(concern_SmallFields) > 0 || us->levelOfConcern(concern_SmallPastures) >= 1)
            tutorial->showNote(QStringLiteral("InitialStress"), 0);
    }
    if (!tutorialShowing() && screen <= screen_Controls) {
        const auto concerns = us->concernsPertainingTo(screen_All, true);
        for (const auto& concern : concerns) {
            const int id = concern->concernID();
            if (id == concern_SmallFields || id == concern_SmallPastures || id == concern_UnfinishedHouses || id == concern_ClimateChange)
                continue;
            if (concern->type() == kWarningConcern) {
                if (id != concern_SicknessWarning) continue;
                const bool curing = us->blessingKnown(QStringLiteral("Curing"));
                if (tutorial->showNote(curing ? QStringLiteral("UseCuring") : QStringLiteral("LearnCuring"), 0)) break;
                continue;
            }
            if (concern->isNegative()) {
                tutorial->showNote(QStringLiteral("StressConcern"), 0);
                break;
            }
        }
        if (!tutorialShowing()) {
            for (const auto& concern : concerns) {
                if (!concern->isPositive()) continue;
                tutorial->showNote(QStringLiteral("BountyConcern"), 0);
                break;
            }
        }
    }
    if (us->magic() < 0 && !tutorialShowing()) tutorial->showNote(QStringLiteral("NegativeMagic"), 0);
    if (Game::sharedGameExists()) tutorial->showByTheWayOnScreen(screen, Game::sharedGame().time());
}

// --- Advice -------------------------------------------------------------------------------------------

void ManagementController::switchAdvisor(qint64 seat)
{
    PlayerClan* us = PlayerClan::playerClan();
    if (!us || seat < 1 || seat > 7) return;
    // The remark is read beside its speaker's face in a row of the council: the HUD's on the big
    // layout, the one the advice button brings up on the small layout. Without a row up nobody
    // speaks (the small layout's arrival waits for the advice button).
    auto* row = qobject_cast<AdvisorsView*>(m_advisors.data());
    if (!row || !row->isVisible()) return;
    const QString text = adviceForAdvisor(seat);
    ++m_remarksRead;
    m_adviceSeat = seat;
    m_adviceText = text;
    GameScreenController* shell = GameScreenController::sharedScreenController();
    const qint64 placementsBefore = shell ? shell->advicePlacements() : 0;
    row->setAdvisor(seat, text);
    // The remark's balloon stands above its speaker's face, over the page: where it would cover
    // one of the page's controls (and take its clicks until dismissed) it moves to the nearest
    // place clear of them and, away from the face, draws no pointer. A remark that came up in
    // that call was placed as the screen took it in (the one balloon it places): not again.
    const bool placedJustNow = shell && shell->advicePlacements() != placementsBefore;
    DescriptionBox* box = row->advisorHelper() ? row->advisorHelper()->adviceBox() : nullptr;
    if (box && shell && !placedJustNow) shell->placeAdvice(box);
}

void ManagementController::tappedAdvice(QObject* sender)
{
    if (m_stillAnimatingAdvice) return;
    m_stillAnimatingAdvice = true;
    if (m_showingAdvice) {
        hideAdviceAnimated(true);
        return;
    }
    m_adviceButton = qobject_cast<QWidget*>(sender);
    showAdvice();
}

AdvisorsView* ManagementController::makeAdviceRow()
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    QWidget* button = m_adviceButton ? m_adviceButton.data() : (shell ? shell->guidance()->adviceButton() : nullptr);
    QWidget* host = button ? button->parentWidget() : nullptr;
    if (!host) return nullptr;
    QPointer<ManagementController> self(this);
    AdvisorsView* row = AdvisorsView::advisorsWithDelegate([self](qint64 seat) {
        if (self) self->switchAdvisor(seat);
    }, host);
    row->setObjectName(QStringLiteral("adviceRow"));
    // Beside the advice button and the hide button that takes its place, standing on the bottom
    // edge, a seat as high as the layout's.
    int left = button->geometry().right() + 1;
    if (shell && shell->guidance()->hideAdviceButton() && shell->guidance()->hideAdviceButton()->parentWidget() == host)
        left = std::max(left, shell->guidance()->hideAdviceButton()->geometry().right() + 4);
    const int height = int(AdvisorsView::fullSeatSize().height());
    row->placeInBand(QRect(left, host->height() - height, std::max(1, host->width() - left), height));
    return row;
}

void ManagementController::showAdvice()
{
    m_showingAdvice = true;
    m_stillAnimatingAdvice = true;
    if (m_adviceButton) m_adviceButton->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (shell) shell->guidance()->showManagementHideAdviceButton();
    QPointer<ManagementController> self(this);
    const quint64 read = m_remarksRead;
    const auto arrived = [self, read] {
        // On the next turn of the main queue the chief speaks, unless a face clicked as the row
        // rose has spoken already.
        UIClock::current().runAfter(0, [self, read] {
            if (!self) return;
            const qint64 seat = self->m_seatOnArrival > 0 ? std::exchange(self->m_seatOnArrival, 0) : 1;
            if (self->m_remarksRead == read) self->switchAdvisor(seat);
            if (self->m_adviceButton) self->m_adviceButton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            self->m_stillAnimatingAdvice = false;
        });
    };
    const double d = GameUI::standardDuration();
    if (GameUI::smallLayout()) {
        if (m_adviceRow) m_adviceRow->deleteLater();
        m_adviceRow = makeAdviceRow();
        if (m_adviceRow) {
            m_advisors = m_adviceRow.data();
            // The page and the HUD's strip make the row its room before it comes up.
            if (m_hasPageMargins) setPageMargins(m_pageMargins);
            if (shell) shell->guidance()->setCouncilUp(true);
            QPointer<AdvisorsView> row(m_adviceRow);
            const double drop = m_adviceRow->parentWidget()->height() - m_adviceRow->y();
            UIViewCorvel::setTransform(row, QTransform::fromTranslate(0, drop));
            row->show();
            row->raise();
            managementcontroller::cardStandsClear();
            UIViewCorvel::animate(row, QStringLiteral("transform"), d, 0, [row, drop](double t) {
                if (row) UIViewCorvel::setTransform(row, QTransform::fromTranslate(0, drop * (1 - t)));
            }, [arrived](bool) { arrived(); });
            return;
        }
    }
    UIClock::current().runAfter(d, arrived);
}

bool ManagementController::adviceShows() const
{
    const auto* row = qobject_cast<const AdvisorsView*>(m_advisors.data());
    if (!row || !row->isVisible() || m_adviceSeat < 1 || !row->advisorHelper()) return false;
    const DescriptionBox* box = row->advisorHelper()->adviceBox();
    return box && box->isVisible();
}

void ManagementController::bringBackAdvice(qint64 seat)
{
    if (seat < 1) return;
    if (GameUI::smallLayout() && !m_showingAdvice) {
        m_seatOnArrival = seat;
        showAdvice();
        return;
    }
    switchAdvisor(seat);
}

void ManagementController::hideAdviceAnimated(bool)
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    const bool wasShowing = m_showingAdvice;
    m_showingAdvice = false;
    if (!GameUI::smallLayout() || !wasShowing) {
        m_stillAnimatingAdvice = false;
        return;
    }
    if (m_adviceButton) m_adviceButton->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->guidance()->showManagementAdviceButton();
    QPointer<ManagementController> self(this);
    const auto gone = [self] {
        if (!self) return;
        // Out of its own animation's completion first.
        if (self->m_adviceRow) {
            self->m_adviceRow->hide();
            self->m_adviceRow->deleteLater();
        }
        self->m_adviceRow = nullptr;
        // The page and the strip take back the row's room.
        if (self->m_hasPageMargins) self->setPageMargins(self->m_pageMargins);
        if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->guidance()->setCouncilUp(false);
        managementcontroller::cardStandsClear();
        if (self->m_adviceButton) self->m_adviceButton->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        self->m_stillAnimatingAdvice = false;
    };
    QPointer<AdvisorsView> row(m_adviceRow);
    if (!row) {
        UIClock::current().runAfter(GameUI::standardDuration(), gone);
        return;
    }
    const double drop = row->parentWidget()->height() - row->y();
    UIViewCorvel::animate(row, QStringLiteral("transform"), GameUI::standardDuration(), 0, [row, drop](double t) {
        if (row) UIViewCorvel::setTransform(row, QTransform::fromTranslate(0, drop * t));
    }, [gone](bool) { gone(); });
}

// --- The trainer and the results ---------------------------------------------------------------------

void ManagementController::updateAvailabilityForTutorial()
{
    if (!managementcontroller::inTrainer()) return;
    const TrainerTopic* topic = Tutorial::sharedTutorial()->trainerTopic();
    const QHash<QString, QWidget*> elements = elementsSubjectToAvailability();
    for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
        const bool available = !topic || topic->availableUI().isEmpty() || topic->availableUI() == it.key();
        managementcontroller::setControlAvailable(it.value(), available);
    }
}

void ManagementController::checkForAdvanceFromElement(const QString& element, const QString& value)
{
    if (!managementcontroller::inTrainer()) return;
    const TrainerTopic* topic = Tutorial::sharedTutorial()->trainerTopic();
    if (!topic || topic->availableUI() != element) return;
    if (!topic->required().isEmpty() && topic->required() != value) return;
    GameController::sharedController().advanceTrainer();
    updateAvailabilityForTutorial();
}

void ManagementController::closeResults(QObject* sender)
{
    // The results end one turn: results the shell no longer shows end none.
    GameScreenController* shown = GameScreenController::sharedScreenController();
    if (shown && sender && shown->modalView() != sender) return;
    PlayClickSound();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
    center.post(QString::fromLatin1(kHideDescriptionNotification));
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->removeModalView();
    GameController::sharedController().advanceTurn();
}

// --- The page --------------------------------------------------------------------------------------------

void ManagementController::paintPage(QPainter& p, const QRectF& area)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(area, 10, 10);
    QLinearGradient sheet(area.topLeft(), area.bottomLeft());
    sheet.setColorAt(0, QColor(0xF1, 0xE6, 0xC9));
    sheet.setColorAt(1, QColor(0xE2, 0xCF, 0xA6));
    p.fillPath(path, sheet);
    p.setPen(QPen(QColor(0x7A, 0x55, 0x30), 2.5));
    p.drawPath(path);
    p.restore();
}

QColor ManagementController::inkColor() { return QColor(0x33, 0x21, 0x12); }

QColor ManagementController::fadedInkColor() { return QColor(0x6E, 0x52, 0x36); }
