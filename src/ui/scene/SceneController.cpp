// The scene screen: the first page, the panel's side and size, the text toggle, the advice and
// leaving the scene.
#include "ui/scene/SceneController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Person.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueItem.h"
#include "script/SceneQueue.h"
#include "script/QueueKinds.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ParchmentPanel.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/Log.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace scenecontroller {

GuidanceController* sceneHud()
{
    GameScreenController* shell = GameScreenController::sharedScreenController();
    return shell ? shell->guidance() : nullptr;
}

AdvisorsView* sceneAdvisorsRow()
{
    GuidanceController* hud = sceneHud();
    return hud ? hud->advisorsRow() : nullptr;
}

bool seatAvailable(int seat)
{
    const PlayerClan* us = PlayerClan::playerClan();
    const Person* member = us ? us->ringMember(seat) : nullptr;
    return member && member->isAvailable();
}

}  // namespace scenecontroller

SceneController::SceneController(const QString& sceneName, QWidget* parent)
    : InteractiveController(QStringLiteral("Scene"), sceneName, parent)
{
    setScreenIndex(screen_Scene);
    setPosition(3);
    m_panel = new ParchmentPanel(QStringLiteral("scenePanel"), this);
    m_panel->lower();
    background()->lower();
}

// --- The first page ------------------------------------------------------------------------------------

void SceneController::initializeFromScript()
{
    newPicture();
    placeTextOnSide();
    if (StandardLabel* label = labelWithText(script()->text())) addFullWidthView(label, 0);
    const int result = script()->result();
    if (script()->responseCount() > 0 || result == kNewChoice) {
        addResponses();
        finishLayoutFixResponsesAndShowScroll();
    } else {
        if (script()->isDone() || result == kSceneDone) {
            addProceedButtonWithTitle(finalButton(), [this] { tappedDone(); });
        } else if (script()->whatChoice() != kChooseYesNo) {
            addProceedButtonWithTitle(QStringLiteral("Proceed"), [this] { triggerSceneImmediate(); });
        }
        // The snapshot is saved while the page is built, whichever way it closes.
        saveGameStateAfterInteraction();
        finishLayoutAndShowScroll();
    }
    if (Game::sharedGame().scriptHasTag(scriptName(), QStringLiteral("@noGuidance"))) {
        if (GuidanceController* hud = scenecontroller::sceneHud()) hud->hideStripForRaid();
    }
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification), this);
}

void SceneController::placeTextOnSide()
{
    const int side = script() ? script()->position() : 0;
    if (side != 1 && side != 3) return;
    if (side == position()) return;
    setPosition(side);
    layoutViews();
}

// --- Layout ---------------------------------------------------------------------------------------------

QRect SceneController::panelFrame() const
{
    const QRect area = rect();
    const bool big = GameUI::bigLayout();
    const int margin = big ? 24 : 10;
    // The HUD's strip and buttons keep the bottom of the screen.
    int bottom = big ? 110 : 70;
    // While the council speaks on a small screen, the panel stands above the advisors' faces.
    if (m_showingAdvice && !big) bottom += int(GameUI::constant(QStringLiteral("advisorsHeight")));
    // On small screens the panel keeps clear of the advice button at the bottom left.
    const int adviceRoom = big ? 0 : 56;
    const double wanted = GameUI::constant(QStringLiteral("textHolderWidth"));
    const int width = big ? int(std::min(wanted > 0 ? wanted : area.width() * 0.45, area.width() * 0.48))
                          : area.width() - 2 * margin - adviceRoom;
    const int available = area.height() - margin - bottom;
    // As tall as the text needs, never shorter than a few lines nor taller than the screen.
    const int padding = 28 + int(std::max(0.0, GameUI::constant(QStringLiteral("textBottomGap"))));
    const int minimum = std::min(available, big ? 220 : 150);
    const int height = std::clamp(m_contentHeight + padding, minimum, std::max(minimum, available));
    const bool left = position() == 1;
    const int x = left ? (big ? margin : margin + adviceRoom) : area.width() - width - margin;
    return QRect(x, area.height() - bottom - height, width, height);
}

void SceneController::layoutViews()
{
    const QRect area = rect();
    background()->setGeometry(area);
    // The text's height for the column's width.
    const QRect frame0 = panelFrame();
    const int columnWidth = std::max(100, frame0.width() - 32);
    if (QLayout* layout = scrollContents()->layout()) {
        const int h = layout->hasHeightForWidth() ? layout->totalHeightForWidth(columnWidth) : layout->sizeHint().height();
        m_contentHeight = h;
    }
    QRect frame = panelFrame();
    // Slid away: off the screen on the text's side, 8 points clear of the edge.
    if (m_slide > 0) {
        const int away = position() == 1 ? -(frame.right() + 8) : area.width() - frame.left() + 8;
        frame.translate(int(away * m_slide), 0);
    }
    m_panel->setGeometry(frame);
    textColumn()->setGeometry(frame.adjusted(16, 14, -16, -14));
    textColumn()->raise();
}

void SceneController::finishLayout() { layoutViews(); }

// --- The text toggle ----------------------------------------------------------------------------------------

void SceneController::hideText()
{
    setBackgroundRevealed(true);
    m_slide = 1;
    layoutViews();
}

void SceneController::toggleTextAll(bool all, std::function<void(bool)> completion)
{
    m_toggling = true;
    setBackgroundTapsEnabled(false);
    const bool wasRevealed = backgroundRevealed();
    setBackgroundRevealed(!wasRevealed);
    if (!wasRevealed) hideAdviceAnimated(true);
    if (GuidanceController* hud = scenecontroller::sceneHud(); hud && hud->baseController() == this) hud->showSceneText(wasRevealed, all);
    const double from = m_slide;
    const double to = wasRevealed ? 0 : 1;
    QPointer<SceneController> self(this);
    UIViewCorvel::animate(m_panel, QStringLiteral("slide"), GameUI::toggleTextDuration(), 0, [self, from, to](double t) {
        if (!self) return;
        self->m_slide = from + (to - from) * t;
        self->layoutViews();
    }, [self, wasRevealed, to, completion](bool finished) {
        if (!self) return;
        self->m_slide = to;
        self->layoutViews();
        self->m_toggling = false;
        self->setBackgroundTapsEnabled(true);
        if (!wasRevealed) {
            NotificationCenter::defaultCenter().post(QStringLiteral("AdviceView:Reset"), self.data());
            self->showRecommendationsFor(0);
        }
        if (completion) completion(finished);
    });
}

// --- Advice -------------------------------------------------------------------------------------------------

bool SceneController::canShowAdvice() const { return script() && !script()->advice().isEmpty(); }

QString SceneController::adviceForAdvisor(qint64 seat) const
{
    if (seat < 1 || seat > 7 || !script()) return QString();
    return script()->adviceForAdvisor(int(seat));
}

int SceneController::firstAdviceSeat() const
{
    using scenecontroller::seatAvailable;
    const bool expedition = Game::booleanVariable(QStringLiteral("expeditionAdvice"));
    int first = 1, second = 2;
    if (expedition) {
        first = 4;
    } else if (textPosition() == 1) {
        first = 7;
        second = 6;
    }
    int seat = first;
    if (!seatAvailable(seat)) seat = second;
    if (!seatAvailable(seat)) {
        seat = 0;
        for (int s = 1; s <= 7 && seat == 0; ++s)
            if (seatAvailable(s)) seat = s;
    }
    // During an expedition its leader speaks even when no council member is at hand.
    if (expedition && seat == 0) seat = first;
    return seat;
}

void SceneController::showAdviceForNewScene()
{
    if (!GameUI::bigLayout() || ScreenReaderRunning() || !canShowAdvice()) return;
    const Tutorial* tutorial = Tutorial::sharedTutorial();
    if (tutorial && tutorial->isTrainer() && tutorial->trainerTopic() && !tutorial->trainerTopic()->showAdvice()) return;
    const int seat = firstAdviceSeat();
    if (seat <= 0) return;
    QPointer<SceneController> self(this);
    UIClock::current().runAfter(GameUI::toggleTextDuration(), [self, seat] {
        if (!self || self->choosingLeader()) return;
        self->switchAdvisor(seat);
    });
}

void SceneController::switchAdvisor(qint64 seat)
{
    if (seat < 1 || seat > 7) return;
    m_currentAdvisor = seat;
    if (AdvisorsView* row = scenecontroller::sceneAdvisorsRow()) {
        // The row shows the remark once it is up; until then it only keeps the seat.
        row->setAdvisor(seat, row->isVisible() ? adviceForAdvisor(seat) : QString());
    }
    showRecommendationsFor(int(seat));
}

void SceneController::tappedAdvice(QObject*)
{
    showAdvice();
}

void SceneController::showAdvice()
{
    m_showingAdvice = true;
    setBackgroundTapsEnabled(false);
    Game& game = Game::sharedGame();
    const bool info = !game.scriptHasTag(scriptName(), QStringLiteral("@noGuidance")) && !game.scriptHasTag(scriptName(), QStringLiteral("@noInfo"));
    if (GuidanceController* hud = scenecontroller::sceneHud()) hud->showSceneAdvice(true, true, info);
    layoutViews();
    QPointer<SceneController> self(this);
    UIClock::current().runAfter(GameUI::standardDuration(), [self] {
        if (!self) return;
        self->setBackgroundTapsEnabled(true);
        if (!self->m_showingAdvice) return;
        const qint64 seat = self->m_currentAdvisor > 0 ? self->m_currentAdvisor : self->firstAdviceSeat();
        if (seat > 0) self->switchAdvisor(seat);
    });
}

void SceneController::hideAdviceAnimated(bool animated)
{
    GameUI::hideAllDescriptions();
    NotificationCenter::defaultCenter().post(QStringLiteral("AdviceView:Reset"), this);
    const bool was = m_showingAdvice;
    m_showingAdvice = false;
    if (GuidanceController* hud = scenecontroller::sceneHud(); hud && was) hud->showSceneAdvice(false, animated, false);
    if (was) layoutViews();
}

void SceneController::showNextAdvice()
{
    if (GameUI::smallLayout() && !m_showingAdvice) {
        tappedAdvice(nullptr);
        return;
    }
    const qint64 next = m_currentAdvisor >= 1 && m_currentAdvisor <= 6 ? m_currentAdvisor + 1 : 1;
    switchAdvisor(next);
}

bool SceneController::focusNextPrevChild(bool next)
{
    if (next && canShowAdvice()) {
        showNextAdvice();
        return true;
    }
    return InteractiveController::focusNextPrevChild(next);
}

void SceneController::keyPressEvent(QKeyEvent* event)
{
    if (canShowAdvice() && event->key() == Qt::Key_Tab) {
        showNextAdvice();
        return;
    }
    if (canShowAdvice() && event->key() == Qt::Key_Backspace && m_showingAdvice) {
        hideAdviceAnimated(true);
        return;
    }
    InteractiveController::keyPressEvent(event);
}

// --- Arriving and leaving ------------------------------------------------------------------------------------

void SceneController::willAnimateIn()
{
    InteractiveController::willAnimateIn();
    // The screen before may have left a balloon open.
    GameUI::hideAllDescriptions();
    hideText();
}

void SceneController::didAnimateIn()
{
    InteractiveController::didAnimateIn();
    showAdviceForNewScene();
    if (backgroundRevealed()) toggleText();
}

void SceneController::doResponseNumber(int n)
{
    hideAdviceAnimated(true);
    InteractiveController::doResponseNumber(n);
}

void SceneController::sceneDone()
{
    showDeltas();
    tappedDone();
}

void SceneController::tappedDone()
{
    hideAdviceAnimated(true);
    if (m_showingSaga) hideSaga();
    const bool all = Game::sharedGame().scriptHasTag(scriptName(), QStringLiteral("@noGuidance"));
    QPointer<SceneController> self(this);
    const auto leave = [self](bool) {
        if (self) self->InteractiveController::tappedDone();
    };
    if (backgroundRevealed()) leave(true);
    else toggleTextAll(all, leave);
}

void SceneController::postUpdateWithPosition()
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification), this,
                                             {{QStringLiteral("textPosition"), position()}});
}

void SceneController::triggerSceneImmediate()
{
    hideAdviceAnimated(true);
    if (m_showingSaga) hideSaga();
    Game& game = Game::sharedGame();
    const QueueItemPtr first = game.queue().firstItem();
    InteractiveController::triggerSceneImmediate();
    if (prologTransition()) return;
    postUpdateWithPosition();
    if (first && first->type() == kQueueScene) showAdviceForNewScene();
}
