// The quest screen: its pages, the questers' row, the letterbox pictures, the tutorial notes
// and the text's fade.
#include "ui/scene/QuestController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "script/QueueItem.h"
#include "script/SceneQueue.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "ui/screens/AdvisorsView.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/ParchmentPanel.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/Log.h"

#include <QPainter>
#include <QPainterPath>

namespace questcontroller {

Tutorial* questTutorial() { return Tutorial::sharedTutorial(); }

}  // namespace questcontroller

QuestController::QuestController(const QString& sceneName, QWidget* parent)
    : InteractiveController(QStringLiteral("Quest"), sceneName, parent)
{
    // The base constructor has already run, so its text column and picture exist by the time the
    // hide and the questers' row are added here.
    setScreenIndex(screen_Spiritquest);
    // The weathered hide behind a quest's text, which lets clicks through to the picture.
    m_textBackground = new ParchmentPanel(QStringLiteral("vellum"), this, QColor(0xEE, 0xE2, 0xC4, 240), QColor(0x5A, 0x42, 0x28));
    m_textBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Each call to lower() sends its widget beneath all its siblings, so the order matters: the
    // hide goes down first and the picture then goes under it. Swapped, the picture would cover
    // the hide.
    m_textBackground->lower();
    background()->lower();
    // The row's callback holds only a weak pointer, so a seat pressed after this screen is gone
    // does nothing.
    QPointer<QuestController> self(this);
    m_advisors = AdvisorsView::questersWithDelegate([self](qint64 seat) {
        if (self) self->switchAdvisor(seat);
    }, this);
}

void QuestController::initializeFromScript()
{
    Game& game = Game::sharedGame();
    const auto has = [&](const char* tag) { return game.scriptHasTag(scriptName(), QString::fromLatin1(tag)); };
    // The end of a quest is tested first, so a scene that also carries one of the gods' tags still
    // gets the end-of-quest pair. Only that pair depends on isMorvain(); the gods' raids use the
    // Rune pictures either way.
    if (has("@endQuest")) {
        m_letterboxTop = Game::isMorvain() ? QStringLiteral("RaidLetterboxTop_") : QStringLiteral("RuneLetterboxTop_");
        m_letterboxBottom = Game::isMorvain() ? QStringLiteral("RaidLetterboxBottom_") : QStringLiteral("RuneLetterboxBottom_");
    } else if (has("@godsRaid") || has("@godsWarTrek")) {
        m_letterboxTop = QStringLiteral("RuneLetterboxTop_");
        m_letterboxBottom = QStringLiteral("RuneLetterboxBottom_");
    }
    // Other scenes keep the pictures they have.
    setLetterboxPictures(m_letterboxTop, m_letterboxBottom);
    newPicture();
    placeTextOnSide();
    if (StandardLabel* label = labelWithText(script()->text())) addFullWidthView(label, 0);
    addResponses();
    // A page that still waits for an answer gets no button and no save here. With no responses, an
    // unfinished scene gets "Proceed" and a finished one "Done", while kNewChoice gets neither
    // button but is still saved. A finished scene gets "Done" even if it has responses.
    const bool done = script()->isDone();
    if (done || script()->responseCount() == 0) {
        if (!done && script()->result() != kSceneDone && script()->result() != kNewChoice)
            addProceedButtonWithTitle(QStringLiteral("Proceed"), [this] { triggerSceneImmediate(); });
        else if (script()->result() != kNewChoice)
            addProceedButtonWithTitle(QStringLiteral("Done"), [this] { tappedDone(); });
        saveGameStateAfterInteraction();
    }
    // An earlier layout, made when the side changed, came before the label, responses and buttons
    // were added, and when the side stays the same there was none. This one takes in the whole
    // page.
    layoutViews();
    // No final gap on a quest's first page, but its controls go down the page in Tab order and
    // leave Space to the text as every page's do.
    linkPageInTabOrder();
}

void QuestController::placeTextOnSide()
{
    const int side = script() ? script()->position() : 0;
    // A script that names no side (0), or no script at all, means the right, 3. Any other value
    // but 1 is logged and the text stays where it was.
    const int wanted = side == 0 ? 3 : side;
    if (wanted != 1 && wanted != 3) {
        Log::error(QStringLiteral("Vh only supports left or right (%1").arg(scriptName()));
        return;
    }
    if (wanted == position()) return;
    setPosition(wanted);
    if (m_advisors) m_advisors->setTextPosition(wanted);
    layoutViews();
}

void QuestController::layoutViews()
{
    const QRect area = rect();
    background()->setGeometry(area);
    const bool big = GameUI::bigLayout();
    const int margin = big ? 24 : 10;
    const double rowHeight = GameUI::constant(QStringLiteral("advisorsHeight")) > 0 ? GameUI::constant(QStringLiteral("advisorsHeight")) : 100;
    // On big layouts the text takes 45% of the width. On small ones it leaves room for three
    // faces, each 0.7 of the row's height wide: 800 points across with a row of 100 gives 800 - 20
    // - 210 = 570.
    const int width = big ? int(area.width() * 0.45) : area.width() - 2 * margin - int(rowHeight * 0.7 * 3);
    const bool left = position() == 1;
    // The letterbox bars frame the picture; the text stands between them.
    layoutLetterbox(area);
    const int top = letterboxHeight(Qt::TopEdge), bottom = letterboxHeight(Qt::BottomEdge);
    // Both margins and both bars come off the height. With a margin of 24 and bars of 50 on a
    // screen 700 high, the holder starts at 74 and is 552 tall, so it ends 24 above the lower bar.
    const QRect holder(left ? margin : area.width() - width - margin, top + margin, width, area.height() - 2 * margin - top - bottom);
    m_textBackground->setGeometry(holder);
    textColumn()->setGeometry(holder.adjusted(16, 14, -16, -14));
    textColumn()->raise();
    if (m_advisors) {
        // The questers stand along the bottom on the side away from the text.
        const QRect band = left ? QRect(holder.right() + margin, area.height() - bottom - int(rowHeight) - margin, area.width() - holder.right() - 2 * margin, int(rowHeight))
                                : QRect(margin, area.height() - bottom - int(rowHeight) - margin, area.width() - width - 3 * margin, int(rowHeight));
        m_advisors->placeInBand(band);
        m_advisors->raise();
        m_advisors->show();
    }
}

// --- Advice ----------------------------------------------------------------------------------------------------

void QuestController::switchAdvisor(qint64 seat)
{
    // Without a script the remark is set empty, and the recommendations are still refreshed for
    // the seat.
    if (m_advisors) m_advisors->setAdvisor(seat, script() ? script()->adviceForAdvisor(int(seat)) : QString());
    showRecommendationsFor(int(seat));
}

// Selects the first quester, with a remark during an expedition and with an empty one otherwise,
// so that the last scene's words don't linger. With a screen reader running it changes nothing.
void QuestController::showAdviceForNewScene()
{
    if (ScreenReaderRunning() || !m_advisors) return;
    const bool expedition = Game::integerVariable(QStringLiteral("expeditionAdvice")) != 0;
    if (script() && !script()->advice().isEmpty() && expedition) {
        QPointer<QuestController> self(this);
        // The remark waits as long as a text toggle takes. Screen and row are tested again
        // afterwards, since either may be gone by then, and the advice is read from the script at
        // that moment, not when the wait began.
        UIClock::current().runAfter(GameUI::toggleTextDuration(), [self] {
            if (!self || !self->m_advisors) return;
            self->m_advisors->setAdvisor(1, self->script()->adviceForAdvisor(1));
            self->showRecommendationsFor(1);
        });
        return;
    }
    m_advisors->setAdvisor(1, QString());
}

void QuestController::addYesNo()
{
    InteractiveController::addYesNo();
    // The match is case-sensitive and looks at the caption of the question just added.
    if (script()->caption().contains(QLatin1String("treasure"))) {
        if (Tutorial* tutorial = questcontroller::questTutorial()) tutorial->showNote(QStringLiteral("QuestTreasure"), position());
    }
}

void QuestController::leaderChosen(int personIndex)
{
    InteractiveController::leaderChosen(personIndex);
    if (m_advisors) m_advisors->updateFaces();
}

void QuestController::showDeltas()
{
    if (m_advisors) m_advisors->updateFaces();
    InteractiveController::showDeltas();
}

void QuestController::didAnimateIn()
{
    InteractiveController::didAnimateIn();
    // Outside an expedition the row is left alone on arrival, whereas triggerSceneImmediate()
    // calls the same method for each new scene and so clears the old remark.
    if (Game::booleanVariable(QStringLiteral("expeditionAdvice"))) showAdviceForNewScene();
}

void QuestController::triggerTutorial()
{
    Tutorial* tutorial = questcontroller::questTutorial();
    if (!tutorial) return;
    Game& game = Game::sharedGame();
    const auto has = [&](const char* tag) { return game.scriptHasTag(scriptName(), QString::fromLatin1(tag)); };
    if (has("@endQuest") || has("@godsRaid") || has("@godsWarTrek") || has("continuity")) {
        // This one scene leaves a note that is already up in place, but like the others here it
        // opens no new one.
        if (scriptName() != QLatin1String("quest_R21InitalFork")) tutorial->hide();
        return;
    }
    if (script()->picture() == QLatin1String("R01a") || has("@departure")) {
        tutorial->showNote(QStringLiteral("QuestBegin"), position());
        return;
    }
    tutorial->triggerScreen(screen_Spiritquest, position());
}

// --- The text ----------------------------------------------------------------------------------------------------

void QuestController::toggleTextAll(bool, std::function<void(bool)> completion)
{
    // Balloons go with the text; the questers' row fades with it.
    if (!backgroundRevealed()) {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        center.post(QString::fromLatin1(kAdviceHideDescriptionNotification));
        center.post(QString::fromLatin1(kHideDescriptionNotification));
    }
    fadeText(m_textBackground, m_advisors.data(), std::move(completion));
}

// --- Leaving ------------------------------------------------------------------------------------------------------

void QuestController::tappedDone()
{
    GameUI::hideAllDescriptions();
    QPointer<QuestController> self(this);
    // The base class leaves the scene only from the fade's completion, so the text is gone before
    // the screen starts to close.
    toggleTextAll(false, [self](bool) {
        if (self) self->InteractiveController::tappedDone();
    });
}

// Runs in strict order: the text fades out, the base class moves the script on and rebuilds the
// page unseen, and the text is toggled back in. The advice is scheduled just before that last
// toggle, so its delay runs alongside the fade.
void QuestController::triggerSceneImmediate()
{
    QPointer<QuestController> self(this);
    toggleTextAll(false, [self](bool) {
        if (!self) return;
        self->InteractiveController::triggerSceneImmediate();
        // The pointer is tested again because the base call may have ended this screen. During a
        // prolog transition the text is not brought back and no advice is given.
        if (!self || self->prologTransition()) return;
        if (self->m_advisors) self->m_advisors->setTextPosition(self->position());
        self->showAdviceForNewScene();
        self->toggleText();
    });
}

void QuestController::willAnimateIn()
{
    InteractiveController::willAnimateIn();
    // The screen before may have left a balloon open.
    GameUI::hideAllDescriptions();
}
