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
#include "ui/screens/SagaView.h"
#include "ui/toolkit/FocusScope.h"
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
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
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

// A frame strip over the picture's edge: dark wood with a lighter rim on the picture's side.
class SceneSeamCover : public QWidget {
public:
    SceneSeamCover(Qt::Edge edge, QWidget* parent) : QWidget(parent), m_edge(edge)
    {
        static const char* const names[] = {"seamCoverTop", "seamCoverLeft", "seamCoverRight", "seamCoverBottom"};
        setObjectName(QString::fromLatin1(names[edge == Qt::TopEdge ? 0 : edge == Qt::LeftEdge ? 1 : edge == Qt::RightEdge ? 2 : 3]));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    Qt::Edge edge() const { return m_edge; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool horizontal = m_edge == Qt::TopEdge || m_edge == Qt::BottomEdge;
        // From the screen's edge (darkest) towards the picture.
        QPointF from, to;
        switch (m_edge) {
        case Qt::TopEdge: from = {0, 0}, to = {0, double(height())}; break;
        case Qt::BottomEdge: from = {0, double(height())}, to = {0, 0}; break;
        case Qt::LeftEdge: from = {0, 0}, to = {double(width()), 0}; break;
        case Qt::RightEdge: from = {double(width()), 0}, to = {0, 0}; break;
        }
        QLinearGradient wood(from, to);
        wood.setColorAt(0, QColor(0x2A, 0x1A, 0x0E));
        wood.setColorAt(0.7, QColor(0x4A, 0x30, 0x1A));
        wood.setColorAt(1, QColor(0x5E, 0x3E, 0x22));
        p.fillRect(rect(), wood);
        // The rim where the frame meets the picture.
        p.setPen(QPen(QColor(0xC8, 0xA8, 0x70), 1));
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (horizontal) {
            const double y = m_edge == Qt::TopEdge ? r.bottom() : r.top();
            p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        } else {
            const double x = m_edge == Qt::LeftEdge ? r.right() : r.left();
            p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
        }
    }

private:
    Qt::Edge m_edge;
};

int seamIndex(Qt::Edge edge) { return edge == Qt::TopEdge ? 0 : edge == Qt::LeftEdge ? 1 : edge == Qt::RightEdge ? 2 : 3; }

// The parchment that holds the page's text and answers. Lifted above the HUD on the big layout
// it is no child of its scene any more: Tab from an answer still asks the scene where it goes
// (down the page and on round the council), not the game screen's chain, which leads to the HUD.
class ScenePanel : public ParchmentPanel {
public:
    ScenePanel(std::function<bool(bool)> tab, QWidget* parent) : ParchmentPanel(QStringLiteral("scenePanel"), parent), m_tab(std::move(tab)) {}

protected:
    bool focusNextPrevChild(bool next) override { return m_tab(next); }

private:
    std::function<bool(bool)> m_tab;
};

}  // namespace scenecontroller

SceneController::SceneController(const QString& sceneName, QWidget* parent)
    : InteractiveController(QStringLiteral("Scene"), sceneName, parent)
{
    setScreenIndex(screen_Scene);
    setPosition(3);
    m_panel = new scenecontroller::ScenePanel([this](bool next) { return focusNextPrevChild(next); }, this);
    // The text column stands on the parchment: the two move together as the text holder.
    textColumn()->setParent(m_panel);
    textColumn()->show();
    // The scroll area fills its contents with the window's colour: here the parchment shows.
    scrollContents()->setAutoFillBackground(false);
    for (Qt::Edge edge : {Qt::TopEdge, Qt::LeftEdge, Qt::RightEdge, Qt::BottomEdge})
        m_seamCovers[scenecontroller::seamIndex(edge)] = new scenecontroller::SceneSeamCover(edge, this);
    m_panel->raise();
    background()->lower();
}

SceneController::~SceneController()
{
    // Lifted into the game screen, the holder is not this screen's child: it goes now.
    if (m_panel && m_panel->parentWidget() != this) delete m_panel.data();
}

QWidget* SceneController::seamCover(Qt::Edge edge) const { return m_seamCovers[scenecontroller::seamIndex(edge)]; }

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
    if (textAboveHud()) liftTextAboveHud();
    layoutViews();
}

void SceneController::liftTextAboveHud()
{
    if (!GameUI::bigLayout() || !m_panel) return;
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (!shell || !shell->isAncestorOf(this)) return;
    shell->moveViewToBeUpperOnSide(m_panel, position());
    m_panel->setVisible(isVisible());
    layoutViews();
}

void SceneController::hideEvent(QHideEvent* event)
{
    InteractiveController::hideEvent(event);
    if (textAboveHud()) m_panel->hide();
}

void SceneController::showEvent(QShowEvent* event)
{
    InteractiveController::showEvent(event);
    if (textAboveHud()) m_panel->show();
}

void SceneController::layoutSeamCovers()
{
    using scenecontroller::seamIndex;
    if (!m_seamCovers[0]) return;
    const QRect picture = background()->geometry();
    const bool small = GameUI::smallLayout();
    const QMarginsF safe = GameUI::safeAreaInsets();
    const int thickness = small ? 6 : 8;
    // Where the picture is slid sideways (the more-info panel on the small layout) the side
    // strips go with it.
    const int shift = picture.left();
    // The screen stands inside the safe area: the side strips frame the picture's edges there.
    const int left = thickness;
    const int right = thickness;
    QWidget* top = m_seamCovers[seamIndex(Qt::TopEdge)];
    top->setGeometry(0, picture.top(), width(), thickness);
    top->setVisible(GameUI::largeTabletLayout() && picture.top() != 0);
    QWidget* bottom = m_seamCovers[seamIndex(Qt::BottomEdge)];
    bottom->setGeometry(0, height() - thickness, width(), thickness);
    bottom->setVisible(!small);
    QWidget* leftCover = m_seamCovers[seamIndex(Qt::LeftEdge)];
    leftCover->setGeometry(shift, 0, left, height());
    leftCover->setVisible(small && safe.left() > 0);
    QWidget* rightCover = m_seamCovers[seamIndex(Qt::RightEdge)];
    rightCover->setGeometry(shift + width() - right, 0, right, height());
    rightCover->setVisible(small && safe.right() > 0);
    for (QWidget* cover : m_seamCovers) cover->raise();
    if (m_panel && m_panel->parentWidget() == this) m_panel->raise();
}

// --- Layout ---------------------------------------------------------------------------------------------

SceneController::HolderSize SceneController::holderSizeFor(int contentHeight) const
{
    HolderSize size;
    const bool big = GameUI::bigLayout();
    const QRect area = rect();
    const int margin = big ? 24 : 10;
    // The HUD's strip and buttons keep the bottom of the screen.
    int bottom = big ? 110 : 70;
    // While the council speaks on a small screen, the panel stands above the advisors' faces.
    if (m_showingAdvice && !big) bottom += int(GameUI::constant(QStringLiteral("advisorsHeight")));
    const int available = std::max(0, area.height() - margin - bottom);
    size.anchor = area.height() - bottom;
    // The words, their insets and the gap kept under them.
    const int h = panelHeightForWords(contentHeight, 28);
    if (!big) {
        // On the small screens the panel stands as tall as its words, a few lines at least.
        size.height = panelHeightWithin(h, available);
        size.width = area.width() - 2 * margin - 56;
        return size;
    }
    // The width: the theme's, widened on a screen wider than 1024 points by the extra width and
    // the left gap, up to the theme's most.
    double width = GameUI::constant(QStringLiteral("textHolderWidth"));
    const double screenWidth = GameUI::screenWidth();
    if (screenWidth > 1024) {
        const double extra = screenWidth - 1024;
        const double widened = extra + GameUI::constant(QStringLiteral("leftGap"));
        width = std::min(width + (widened > 0 ? widened : extra), GameUI::constant(QStringLiteral("textHolderMax")));
    }
    size.width = int(std::min(width, area.width() - 2.0 * margin));
    // The parchment's own height, less its frame: a short text keeps the whole parchment, lowered
    // below the anchor until only its words (or the guidance's height) show above it.
    const int vellum = int(GameUI::constant(QStringLiteral("vellumHeight"))) - 16;
    if (h >= available) {
        size.height = available;
    } else if (h > vellum) {
        size.height = h;
    } else {
        size.height = vellum;
        size.bottomConstant = std::min(std::max(h, int(GameUI::constant(QStringLiteral("guidanceHeight")))) - vellum, 0);
    }
    // The council's row stands in a band just above the strip. Where the panel, reaching down
    // into it, would leave the row too little room at its side for its full size, the panel
    // stands above the band, as far as its words leave room for that: the council sits whole
    // below it. A text that needs the height keeps it, and the row makes do beside it.
    if (GuidanceController* hud = scenecontroller::sceneHud()) {
        const int shown = size.height + std::min(0, size.bottomConstant);
        const QRect frame(panelLeft(size.width), size.anchor - shown, size.width, shown);
        const int line = hud->sceneCouncilTop(this, frame) - int(GameUI::constant(QStringLiteral("adviceGap")));
        if (line < size.anchor && line - shown >= margin) size.anchor = line;
    }
    return size;
}

int SceneController::panelLeft(int width) const
{
    const bool big = GameUI::bigLayout();
    const int margin = big ? 24 : 10;
    // On small screens the panel keeps clear of the advice button at the bottom left.
    const int adviceRoom = big ? 0 : 56;
    return position() == 1 ? (big ? margin : margin + adviceRoom) : rect().width() - width - margin;
}

QRect SceneController::panelFrame() const
{
    const bool big = GameUI::bigLayout();
    const HolderSize size = big && m_holderSized ? m_holder : holderSizeFor(m_contentHeight);
    // Lowered below its anchor, the parchment shows only its part above it: the panel is that part.
    const int shown = size.height + std::min(0, size.bottomConstant);
    return QRect(panelLeft(size.width), size.anchor - shown, size.width, shown);
}

QList<QRect> SceneController::textPlaces() const
{
    if (!m_panel) return {};
    const QRect now = panelFrame();
    const HolderSize size = holderSizeFor(m_contentHeight);
    const int shown = size.height + std::min(0, size.bottomConstant);
    const QRect atRest(panelLeft(size.width), size.anchor - shown, size.width, shown);
    return atRest == now ? QList<QRect>{now} : QList<QRect>{now, atRest};
}

void SceneController::layoutViews()
{
    const QRect area = rect();
    // The more-info panel pushes the picture aside by as much as it has come in.
    int pictureShift = 0;
    if (m_infoView && m_infoSlide > 0) {
        const int w = std::min(width() - 40, GameUI::smallLayout() ? 300 : 340);
        pictureShift = int(std::round(w * m_infoSlide)) * (infoSide() == 1 ? -1 : 1);
    }
    background()->setGeometry(area.translated(pictureShift, 0));
    layoutInfoView();
    // The text's height for the column's width.
    const QRect frame0 = panelFrame();
    const int columnWidth = std::max(100, frame0.width() - 32);
    m_contentHeight = holderHeightForWidth(columnWidth);
    // Unless the panel's size is moving to a new page's, it follows its words at once.
    if (!m_holderAnimating) {
        m_holder = holderSizeFor(m_contentHeight);
        m_holderSized = true;
    }
    QRect frame = panelFrame();
    // The council's row keeps beside the panel where it rests.
    if (GuidanceController* hud = scenecontroller::sceneHud(); hud && hud->baseController() == this && frame != m_toldFrame) {
        m_toldFrame = frame;
        hud->textAreaChanged();
    }
    // Slid away: off the screen on the text's side, 8 points clear of the edge.
    if (m_slide > 0) {
        const int away = position() == 1 ? -(frame.right() + 8) : area.width() - frame.left() + 8;
        frame.translate(int(away * m_slide), 0);
    }
    // Lifted into the game screen, the holder keeps the place it would have in this screen.
    if (m_panel->parentWidget() != this) frame.translate(mapTo(m_panel->parentWidget(), QPoint(0, 0)));
    m_panel->setGeometry(frame);
    // The column's bottom stands above the council's advice while it shows.
    textColumn()->setGeometry(m_panel->rect().adjusted(16, 14, -16, -14 - int(std::round(m_scrollBottom))));
    layoutSeamCovers();
}

void SceneController::finishLayout()
{
    if (!GameUI::bigLayout() || !m_panel) {
        layoutViews();
        return;
    }
    // The panel's height and lowering move to the new page's over the standard duration.
    UIViewCorvel::stopAnimation(m_panel, QStringLiteral("holderSize"), false);
    const HolderSize from = m_holder;
    const bool fromKnown = m_holderSized;
    m_holderAnimating = false;
    layoutViews();
    const HolderSize to = m_holder;
    if (!fromKnown || (from.height == to.height && from.bottomConstant == to.bottomConstant)) return;
    m_holderAnimating = true;
    m_holder = from;
    QPointer<SceneController> self(this);
    UIViewCorvel::animate(m_panel, QStringLiteral("holderSize"), GameUI::standardDuration(), 0, [self, from, to](double t) {
        if (!self) return;
        self->m_holderAnimating = true;
        self->m_holder = to;
        self->m_holder.height = int(std::round(from.height + (to.height - from.height) * t));
        self->m_holder.bottomConstant = int(std::round(from.bottomConstant + (to.bottomConstant - from.bottomConstant) * t));
        self->layoutViews();
    }, [self](bool) {
        if (!self) return;
        self->m_holderAnimating = false;
        self->layoutViews();
    });
}

// --- The text toggle ----------------------------------------------------------------------------------------

void SceneController::hideText()
{
    setBackgroundRevealed(true);
    m_slide = 1;
    layoutViews();
}

void SceneController::toggleTextAll(bool all, std::function<void(bool)> completion)
{
    // The more-info panel holds the text where it is.
    if (showingInfo()) {
        if (completion) completion(true);
        return;
    }
    m_toggling = true;
    setBackgroundTapsEnabled(false);
    const bool wasRevealed = backgroundRevealed();
    setBackgroundRevealed(!wasRevealed);
    if (!wasRevealed) hideAdviceAnimated(true);
    // The keys come back with the text to the control that held them.
    if (wasRevealed) giveKeysBackAsTextComes();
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
            // The text slid out of sight: its controls keep no keys (the bare picture does).
            self->keepKeysAsTextGoes();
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
    // During an expedition its leader speaks with the scene's first voice, whatever the seat.
    return script()->adviceForAdvisor(Game::booleanVariable(QStringLiteral("expeditionAdvice")) ? 1 : int(seat));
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

void SceneController::tappedAdvice(QObject* sender)
{
    hideInfo(sender, {});
    showAdvice();
}

void SceneController::showAdvice()
{
    m_showingAdvice = true;
    // Opened from the HUD's advice button (which goes as the council comes up) or from the more
    // information (which slides away), the keys would be left on whatever comes next in the
    // window: they go to the page's default answer, as when Tab opens the advice from the page.
    AdvisorsView* seats = scenecontroller::sceneAdvisorsRow();
    const QWidget* holder = window() ? window()->focusWidget() : nullptr;
    if (!holder || !((seats && seats->isAncestorOf(holder)) || pageTabStops().contains(holder))) focusDefaultAction();
    if (AdvisorsView* row = seats) {
        QPointer<SceneController> self(this);
        row->setTabHandler([self](bool next) { return self && self->walkCouncilAndPage(next); });
    }
    setBackgroundTapsEnabled(false);
    Game& game = Game::sharedGame();
    const bool info = !game.scriptHasTag(scriptName(), QStringLiteral("@noGuidance")) && !game.scriptHasTag(scriptName(), QStringLiteral("@noInfo"));
    if (GuidanceController* hud = scenecontroller::sceneHud()) hud->showSceneAdvice(true, true, info);
    layoutViews();
    // The column's bottom rises above the advice, and its words scroll so that their end stays
    // in sight.
    const double raise = GameUI::bottomMargin() + GameUI::constant(QStringLiteral("bottomAdviceOverlap"));
    QPointer<SceneController> self(this);
    moveScrollBottomTo(raise, [self, raise] {
        if (!self || !self->m_showingAdvice) return;
        QScrollBar* bar = self->scroller()->verticalScrollBar();
        const double hidden = self->scrollContents()->height() - self->scroller()->viewport()->height();
        const int by = int(std::round(std::min(raise, hidden)));
        if (bar && by > 0) bar->setValue(std::min(bar->maximum(), bar->value() + by));
    });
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
    // A seat that held the keys goes with the council: the page takes them back.
    AdvisorsView* row = scenecontroller::sceneAdvisorsRow();
    const QWidget* holder = window() ? window()->focusWidget() : nullptr;
    GuidanceController* hud = scenecontroller::sceneHud();
    // So does the HUD's Hide, which a click gives the keys as it takes the council down: left
    // there, they would pass to whatever follows it in the window as it slides away.
    const bool hideHadKeys = was && hud && holder && holder == hud->viewForElement(element_SceneButtonA);
    const bool seatHadKeys = was && row && holder && row->isAncestorOf(holder);
    if (row && was) row->setTabHandler({});
    if (hud && was) hud->showSceneAdvice(false, animated, false);
    if (seatHadKeys || hideHadKeys) focusDefaultAction();
    if (was) layoutViews();
    if (m_scrollBottom != 0) moveScrollBottomTo(0);
}

void SceneController::moveScrollBottomTo(double to, std::function<void()> done)
{
    UIViewCorvel::stopAnimation(m_panel, QStringLiteral("scrollBottom"), false);
    const double from = m_scrollBottom;
    QPointer<SceneController> self(this);
    UIViewCorvel::animate(m_panel, QStringLiteral("scrollBottom"), GameUI::standardDuration(), 0, [self, from, to](double t) {
        if (!self) return;
        self->m_scrollBottom = from + (to - from) * t;
        self->layoutViews();
    }, [self, to, done](bool) {
        if (!self) return;
        self->m_scrollBottom = to;
        self->layoutViews();
        if (done) done();
    });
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

bool SceneController::tabShowsNextAdvice() const
{
    // On the big layout the council's row shows only with the advice open: until then Tab moves
    // on to the next control (the HUD's More, and the advice button that comes with it), where
    // switching an unseen seat would keep the keys where they are.
    return canShowAdvice() && (!GameUI::bigLayout() || m_showingAdvice);
}

bool SceneController::walkCouncilAndPage(bool next)
{
    AdvisorsView* row = scenecontroller::sceneAdvisorsRow();
    if (!m_showingAdvice || !row || !row->isVisible()) return false;
    QList<int> seats;
    for (int seat = 1; seat <= 7; ++seat)
        if (const QWidget* face = row->buttonAtPosition(seat); face && face->isVisible() && face->isEnabled() && (face->focusPolicy() & Qt::TabFocus))
            seats.append(seat);
    // The page's stops down the column, as Tab goes down the page.
    QList<QWidget*> stops = pageTabStops();
    stops.removeIf([](const QWidget* w) { return !w->isVisible() || !w->isEnabled() || w->testAttribute(Qt::WA_TransparentForMouseEvents); });
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    const auto toSeat = [&](int seat) {
        switchAdvisor(seat);
        row->buttonAtPosition(seat)->setFocus(reason);
        return true;
    };
    const auto toStop = [&](QWidget* stop) {
        stop->setFocus(reason);
        return true;
    };
    QWidget* holder = window()->focusWidget();
    int seatHolding = 0;
    for (int seat : std::as_const(seats))
        if (row->buttonAtPosition(seat) == holder) seatHolding = seat;
    if (seatHolding > 0) {
        const qsizetype i = seats.indexOf(seatHolding) + (next ? 1 : -1);
        if (i >= 0 && i < seats.size()) return toSeat(seats[i]);
        if (!stops.isEmpty()) return toStop(next ? stops.first() : stops.last());
        return toSeat(next ? seats.first() : seats.last());
    }
    const qsizetype at = stops.indexOf(holder);
    if (at >= 0 && at + (next ? 1 : -1) >= 0 && at + (next ? 1 : -1) < stops.size()) return toStop(stops[at + (next ? 1 : -1)]);
    if (seats.isEmpty()) return false;
    // From the page's last control (or from elsewhere) on to the council, and back from its
    // first control to the council's last seat.
    return toSeat(next ? seats.first() : seats.last());
}

bool SceneController::focusNextPrevChild(bool next)
{
    // The saga page lies over the text and the council: Tab goes round its own controls.
    if (m_showingSaga && m_saga && m_saga->isVisible()) return FocusScope::moveWithin(m_saga, next);
    if (walkCouncilAndPage(next)) return true;
    if (next && tabShowsNextAdvice()) {
        showNextAdvice();
        return true;
    }
    return InteractiveController::focusNextPrevChild(next);
}

void SceneController::keyPressEvent(QKeyEvent* event)
{
    // The saga page's keys are its own: Escape closes it, as its close button does, and no key
    // answers the scene beneath it.
    if (m_showingSaga && m_saga) {
        if (event->key() == Qt::Key_Escape) hideSaga();
        event->accept();
        return;
    }
    if (tabShowsNextAdvice() && event->key() == Qt::Key_Tab && !walkCouncilAndPage(true)) {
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
    liftTextAboveHud();
}

void SceneController::didAnimateIn()
{
    InteractiveController::didAnimateIn();
    showAdviceForNewScene();
    if (backgroundRevealed()) toggleText();
}

void SceneController::tutorialNote(const Notification& note)
{
    if (Script::nestedUI()) {
        Log::message(QStringLiteral("-[%1 tutorialNote:] nested").arg(QString::fromLatin1(metaObject()->className())));
        return;
    }
    InteractiveController::tutorialNote(note);
}

void SceneController::triggerTutorial()
{
    InteractiveController::triggerTutorial();
    // Responses, or the Yes and No of a question: answers the player picks.
    if ((responseCount() == 0 && yesNoCount() == 0) || Script::nestedUI()) return;
    Tutorial* tutorial = Tutorial::sharedTutorial();
    if (tutorial && tutorial->enabled() && !tutorial->isShowing()) tutorial->showNote(QString::fromLatin1(kSceneResponsesNote), position());
}

void SceneController::doResponseNumber(int n)
{
    hideAdviceAnimated(true);
    hideInfo(nullptr, {});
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
    // The more-info panel closes first; then the text slides away.
    hideInfo(nullptr, [self, all, leave] {
        if (!self) return;
        if (self->backgroundRevealed()) leave(true);
        else self->toggleTextAll(all, leave);
    });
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
    // The next scene builds a fresh panel: this one goes now.
    if (m_infoView) {
        const bool revealedByInfo = GameUI::smallLayout() && showingInfo();
        hideInfo(nullptr, {});
        UIViewCorvel::stopAnimation(m_infoView, QStringLiteral("infoSlide"), false);
        delete m_infoView.data();
        m_infoClans = m_infoTreasures = nullptr;
        m_infoFilter = nullptr;
        m_infoClanSource = nullptr;
        m_infoTreasureSource = nullptr;
        m_infoNoTreasures = nullptr;
        m_infoHorses = m_infoFood = m_infoDate = nullptr;
        m_infoOpen = false;
        m_infoSlide = 0;
        if (revealedByInfo) {
            m_slide = 0;
            setBackgroundRevealed(false);
        }
        layoutViews();
    }
    Game& game = Game::sharedGame();
    const QueueItemPtr first = game.queue().firstItem();
    InteractiveController::triggerSceneImmediate();
    if (prologTransition()) return;
    postUpdateWithPosition();
    if (first && first->type() == kQueueScene) showAdviceForNewScene();
}
