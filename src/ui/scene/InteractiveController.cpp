// The scene player: starting a scene, the scene channel's messages, pages, responses,
// triggered scenes, faces, music and picture, advice colours and the keys.
#include "ui/scene/InteractiveController.h"

#include "combat/Combat.h"
#include "game/DecodedPictures.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Saga.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/QueueItem.h"
#include "script/SceneQueue.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptTypes.h"
#include "ui/shell/GameController.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/GuidanceController.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LabelAccessibility.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/ScreenReader.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/TrainerTopic.h"
#include "ui/tutorial/Tutorial.h"
#include "ui/tutorial/TutorialView.h"
#include "utilities/Log.h"
#include "utilities/VarnholSound.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace interactivecontroller {

bool trainerRunning()
{
    const Tutorial* tutorial = Tutorial::sharedTutorial();
    return tutorial && tutorial->isTrainer();
}

void hideTutorialCard()
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
}

// A tip card that came up with the page holds the keys the page's default action took.
void keysToOpenCard()
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial())
        if (TutorialView* card = tutorial->currentView()) card->reclaimFocus();
}

// A face of the faces row: a click on it (released over it) asks for the person's balloon.
class SmallFace : public QLabel {
public:
    SmallFace(QWidget* parent, std::function<void(QWidget*)> tapped) : QLabel(parent), m_tapped(std::move(tapped))
    {
        if (m_tapped) setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (m_tapped && event->button() == Qt::LeftButton) event->accept();
        else QLabel::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_tapped && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            event->accept();
            m_tapped(this);
            return;
        }
        QLabel::mouseReleaseEvent(event);
    }

private:
    std::function<void(QWidget*)> m_tapped;
};

}  // namespace interactivecontroller

InteractiveController::InteractiveController(const QString& layoutName, const QString& sceneName, QWidget* parent)
    : BaseScriptController(layoutName, parent)
{
    setFocusPolicy(Qt::ClickFocus);  // holds the keys, no stop of Tab
    m_columnBottomMargin = m_column->contentsMargins().bottom();
    m_scroller->installEventFilter(this);
    m_scrollViewport = m_scroller->viewport();
    m_scrollViewport->installEventFilter(this);

    // 1-2: the values the change display compares with; the scene's name.
    saveOriginalValues();
    m_previousDeltas.clear();
    m_scriptName = sceneName;
    setWindowTitle(sceneName);
    setProperty("sceneName", sceneName);
    // 3-5: the scene, a fresh interpreter on the game's variables, the two observations.
    Game& game = Game::sharedGame();
    m_script = Script::scriptWithName(game.scripts(), sceneName);
    m_osl = std::make_unique<OSL>(&game.osl());
    m_deltaToken = NotificationCenter::defaultCenter().addObserver(QStringLiteral("∆text"),
                                                                   [this](const Notification& note) { deltaText(note); });
    observeScript();
    // 6-9: a new saga paragraph, the scene's name, the reset and the first run.
    game.addSagaBreak();
    m_osl->setSceneName(sceneName);
    if (!game.scriptHasTag(sceneName, QStringLiteral("@battleResults")) && !game.scriptHasTag(sceneName, QStringLiteral("@mission")))
        game.osl().resetVariablesBeforeInteractivity();
    m_script->runWithOSL(*m_osl);
    m_doneWithInit = true;
    // The picture the run named starts decoding now, elsewhere, unless it did when the scene
    // was coming: the scene asks for it when it first shows.
    if (const QString picture = pictureName(); !picture.isEmpty()) DecodeChapterImageElsewhere(game, picture);
}

InteractiveController::~InteractiveController()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.removeObserver(m_sceneToken);
    center.removeObserver(m_deltaToken);
}

void InteractiveController::observeScript()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    if (m_sceneToken) center.removeObserver(m_sceneToken);
    m_sceneToken = center.addObserver(QString::fromLatin1(kSendToCurrentScene),
                                      [this](const Notification& note) { sendToCurrentScene(note); }, m_script.get());
}

void InteractiveController::runOnNextPass(std::function<void()> block)
{
    QPointer<InteractiveController> self(this);
    UIClock::current().runAfter(0, [self, block = std::move(block)] {
        if (self) block();
    });
}

int InteractiveController::textPosition() const
{
    const int position = m_script ? m_script->position() : 0;
    return position == 0 ? 3 : position;
}

// --- The view ------------------------------------------------------------------------------------

void InteractiveController::ensureViewLoaded()
{
    if (m_viewLoaded) return;
    m_viewLoaded = true;
    viewDidLoad();
}

void InteractiveController::showEvent(QShowEvent* event)
{
    BaseController::showEvent(event);
    ensureViewLoaded();
    layoutViews();
}

void InteractiveController::resizeEvent(QResizeEvent* event)
{
    BaseController::resizeEvent(event);
    layoutViews();
}

void InteractiveController::layoutViews()
{
    m_background->setGeometry(rect());
    m_textColumn->setGeometry(rect().adjusted(20, 20, -20, -20));
}

void InteractiveController::viewDidLoad()
{
    // The screen's text shadow (the hook answers for the most derived screen only now).
    introText()->setShadowColor(textShadowColor());
    addDeferredFaces();
    initializeFromScript();
    if (m_autoresponse) {
        m_autoresponse = false;
        m_script->doResponse(1);
    }
    applyDeferredDisabledResponses();
}

void InteractiveController::applyDeferredDisabledResponses()
{
    for (int n : std::as_const(m_deferredDisabledResponses))
        if (StandardButton* button = buttonNumber(n)) button->setEnabled(false);
    m_deferredDisabledResponses.clear();
}

void InteractiveController::didAnimateIn()
{
    BaseScriptController::didAnimateIn();
    showDeltas();
    const GameScreenController* shell = GameScreenController::sharedScreenController();
    if (shell && shell->overlayHoldsTheKeys()) return;
    focusDefaultActionUnlessHeld();
    interactivecontroller::keysToOpenCard();
}

QWidget* InteractiveController::defaultFocusWidget() const
{
    const auto usable = [](const QWidget* w) { return w && w->isVisible() && w->isEnabled() && !w->testAttribute(Qt::WA_TransparentForMouseEvents); };
    // The choices in order: the page's Proceed, its responses, else its first control down the
    // column (a yes or no, a list, a slider): the text may stand outside the screen's own
    // widgets. A field to type in is left to the player's click, as it was.
    QList<QWidget*> choices;
    if (usable(m_proceedButton)) choices << m_proceedButton;
    const QList<QWidget*> views = columnViews();
    for (QWidget* view : views)
        if (auto* button = qobject_cast<StandardButton*>(view); usable(button) && button->property("response").toBool()) choices << button;
    const auto takes = [&](QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && usable(w) && !qobject_cast<QLineEdit*>(w); };
    QWidget* first = nullptr;
    for (QWidget* view : views) {
        if (takes(view)) first = view;
        for (QWidget* inner : view->findChildren<QWidget*>())
            if (!first && takes(inner)) first = inner;
        if (first) break;
    }
    if (first) choices << first;
    if (choices.isEmpty()) return BaseScriptController::defaultFocusWidget();
    // A page taller than its view opens at its start: the keys go to the first choice that shows
    // whole there, rather than to one further down whose taking the keys would scroll the page's
    // first lines out of sight, or leave its ring out of sight. Only a page with none in sight
    // there gives its first choice the keys wherever it lies.
    const int shown = m_scroller->viewport()->height();
    if (m_scrollContents->height() > shown) {
        for (QWidget* choice : std::as_const(choices))
            if (!m_scrollContents->isAncestorOf(choice) || QRect(choice->mapTo(m_scrollContents, QPoint()), choice->size()).bottom() < shown)
                return choice;
    }
    return choices.first();
}

void InteractiveController::initializeFromScript()
{
    VH_ASSERT(false, QStringLiteral("initializeFromScript for base class"));
}

void InteractiveController::setupMiniRaidDialog(int message)
{
    Q_UNUSED(message);
    VH_ASSERT(false, QStringLiteral("setupMiniRaidDialog for base class"));
}

QColor InteractiveController::responseTextColor() const { return GameUI::selectableColor(); }
QColor InteractiveController::textShadowColor() const { return QColor::fromRgbF(0.924f, 0.845f, 0.608f, 1); }

void InteractiveController::postScreenChanged(QWidget* element)
{
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(element ? static_cast<QObject*>(element) : static_cast<QObject*>(this), QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

// --- The scene channel -----------------------------------------------------------------------------

void InteractiveController::sendToCurrentScene(const Notification& note)
{
    const int message = note.userInfo.value(QStringLiteral("message")).toInt();
    switch (message) {
    case kSceneDone:
        sceneDone();
        saveGameStateAfterInteraction();
        break;
    case kSceneFinal:
        sceneFinal(finalButton(), [this] { tappedDone(); });
        saveGameStateAfterInteraction();
        break;
    case kTriggerScript:
        saveGameStateAfterInteraction();
        triggerScene();
        break;
    case kSceneContinues: sceneContinues(); break;
    case kNewChoice:
        if (m_doneWithInit) {
            newChoice();
        } else {
            VH_ASSERT(!m_deferredNewChoice, QStringLiteral("only one deferred kNewChoice"));
            m_deferredNewChoice = true;
        }
        break;
    case kDoOffensiveBattle:
    case kDoOffensiveHonorRaid:
    case kDoCattleRaid: setupMiniRaidDialog(message); break;
    case kDoSpiritquest: chooseLeaderWithCaptionDefaultSkill(QStringLiteral("Who performs the spiritquest?"), 2); break;
    case kShowTextOnly:
        sceneFinal(QStringLiteral("Proceed"), [this] { continueScene(); });
        break;
    case kChangeClanName: break;
    case kNewMusic: newMusic(); break;
    case kNewPicture: newPicture(); break;
    case kResetDeltas: saveOriginalValues(); break;
    case kShowDeltas: {
        GameScreenController* shell = GameScreenController::sharedScreenController();
        const bool ignoring = shell && shell->ignoreUpdates();
        if (shell) shell->setIgnoreUpdates(false);
        showDeltas();
        if (shell) shell->setIgnoreUpdates(ignoring);
        break;
    }
    case kShowSmallFaces: showSmallFaces(); break;
    case kDisableResponse: {
        const int n = note.userInfo.value(QStringLiteral("parameter")).toInt();
        if (StandardButton* button = buttonNumber(n)) button->setEnabled(false);
        else m_deferredDisabledResponses.append(n);
        break;
    }
    default: Log::message(QStringLiteral("unknown message %1").arg(message)); break;
    }
    if (message != kSceneFinal && message != kTriggerScript && message != kSceneContinues) postScreenChanged(nullptr);
}

double InteractiveController::gapBelowChosenResponse() const { return GameUI::lastResponseGap(); }

double InteractiveController::gapBeforeResultText() const
{
    // Right under an echoed answer (the column holds nothing else yet) the screen's own gap.
    const bool underEcho = !m_introText->text().isEmpty() && columnViews().isEmpty();
    return underEcho ? gapBelowChosenResponse() : GameUI::lastResponseGap();
}

void InteractiveController::sceneContinues()
{
    ensureViewLoaded();
    if (StandardLabel* label = labelWithText(m_script->resultText())) {
        addFullWidthView(label, gapBeforeResultText());
        postScreenChanged(label);
    }
    addResponses();
    finishLayoutFixResponsesAndShowScroll();
    showDeltas();
}

void InteractiveController::sceneFinal(const QString& title, std::function<void()> action)
{
    ensureViewLoaded();
    if (StandardLabel* label = labelWithText(m_script->resultText())) {
        addFullWidthView(label, gapBeforeResultText());
        postScreenChanged(label);
    }
    addProceedButtonWithTitle(title, std::move(action));
    finishLayoutAndShowScroll();
    showDeltas();
}

void InteractiveController::continueScene()
{
    GameUI::hideAllDescriptions();
    emptyScroller();
    m_script->restart();
}

void InteractiveController::continueSceneFromBattle()
{
    m_script->setChoiceValue(-1);
    // The scene reads how well the battle went as "q": the combat's degree of success, or, once
    // the combat is gone (a herd raid told as news), the value it left in "battleQ". A one-letter
    // name is a local of the scene's own interpreter, so it is set there, not in the game's.
    const Combat* battle = Game::sharedGame().battle();
    m_script->setVariable(QStringLiteral("q"), battle ? battle->degreeOfSuccess() : Game::integerVariable(QStringLiteral("battleQ")));
    continueScene();
}

void InteractiveController::sceneDone()
{
    showDeltas();
    m_script->completed();
    if (m_ended) return;
    m_ended = true;
    runOnNextPass([] { GameController::sharedController().endScriptWithWinLose(Game::sharedGame().winLose()); });
}

void InteractiveController::tappedDone()
{
    if (m_ended) return;
    m_ended = true;
    m_script->completed();
    runOnNextPass([] { GameController::sharedController().endScriptWithWinLose(Game::sharedGame().winLose()); });
}

void InteractiveController::saveGameStateAfterInteraction()
{
    Game& game = Game::sharedGame();
    game.saga().finishEntry();
    game.setCurrentlyInteracting(nullptr);
    GameController::saveGame(false);
}

// --- Triggered scenes ---------------------------------------------------------------------------------

void InteractiveController::triggerScene()
{
    if (!m_script->resultText().isEmpty()) sceneFinal(QStringLiteral("Proceed"), [this] { triggerSceneImmediate(); });
    else triggerSceneImmediate();
}

void InteractiveController::triggerSceneImmediate()
{
    if (interactivecontroller::trainerRunning()) GameController::sharedController().advanceTrainer();
    emptyScroller();
    m_introText->setText(QString());
    m_introText->setTextColor(textColor());
    Game& game = Game::sharedGame();
    const QueueItemPtr item = game.queue().runnableItemAfterRunningAnyCodeWithOSL(game.osl());
    // Nothing runnable, or a kind or scene this screen cannot play, ends the scene here: the
    // turn loop shows the item on its own screen.
    const auto has = [&](const char* tag) { return item && game.scriptHasTag(item->name(), QString::fromLatin1(tag)); };
    if (!item || item->type() != m_script->type() || has("@prolog") || has("@noGuidance") || has("@notImmediate")) {
        m_prologTransition = true;
        sceneDone();
        return;
    }
    m_prologTransition = false;
    triggerSceneOfType(item->name(), item->type());
    showDeltas();
}

void InteractiveController::triggerSceneOfType(const QString& name, int kind)
{
    Game& game = Game::sharedGame();
    game.setCurrentScene(name, kind);
    interactivecontroller::hideTutorialCard();
    changeScriptTo(name);
    if (game.scriptHasTag(name, QStringLiteral("@dontbreaksaga"))) Game::setVariableToInteger(QStringLiteral("dontBreakSaga"), 1);
    game.addSagaBreak();
    game.osl().setSceneName(name);
    if (!game.scriptHasTag(name, QStringLiteral("@battleResults")) && !game.scriptHasTag(name, QStringLiteral("@mission")))
        game.osl().resetVariablesBeforeInteractivity();
    if (const QueueItemPtr first = game.queue().firstItem()) game.setVariablesForQueueItem(*first);
    m_doneWithInit = false;
    m_script->runWithOSL(game.osl());
    m_doneWithInit = true;
    m_script->clearText();
    game.queue().dequeueScript(name);
    Log::script(name, game.time());
    initializeFromScript();
    if (m_autoresponse) {
        m_autoresponse = false;
        m_script->doResponse(1);
    }
    applyDeferredDisabledResponses();
    layoutViews();
    // The new scene's tutorial card, as when the screen came in.
    triggerTutorial();
}

void InteractiveController::changeScriptTo(const QString& name)
{
    NotificationCenter::defaultCenter().removeObserver(m_sceneToken);
    m_sceneToken = 0;
    m_script = Script::scriptWithName(Game::sharedGame().scripts(), name);
    m_scriptName = name;
    setProperty("sceneName", name);
    setWindowTitle(name);
    observeScript();
}

// --- Layout helpers ----------------------------------------------------------------------------------

StandardLabel* InteractiveController::labelWithText(const QString& text)
{
    if (text.isEmpty()) return nullptr;
    auto* label = new StandardLabel(m_scrollContents);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(GameUI::textFont());
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextColor(textColor());
    label->setShadowColor(textShadowColor());
    label->setText(text);
    ClanAccessibility::fixVoiceOverPronunciation(label);
    return label;
}

StandardLabel* InteractiveController::boldLabelWithText(const QString& text)
{
    StandardLabel* label = labelWithText(text);
    if (label) label->setFont(GameUI::boldTextFont());
    return label;
}

StandardLabel* InteractiveController::addCaption(const QString& caption)
{
    StandardLabel* label = labelWithText(caption);
    if (label) addFullWidthView(label, GameUI::lastResponseGap());
    return label;
}

void InteractiveController::addFullWidthView(QWidget* view, double gap)
{
    ensureViewLoaded();
    BaseScriptController::addFullWidthView(view, gap);
}

StandardButton* InteractiveController::responseWithText(const QString& text)
{
    StandardButton* button = buttonWithText(text);
    connect(button, &QAbstractButton::clicked, this, [this, button] { doResponse(button); });
    return button;
}

StandardButton* InteractiveController::buttonNumber(int n) const
{
    for (QWidget* view : columnViews())
        if (auto* button = qobject_cast<StandardButton*>(view); button && button != m_proceedButton && button->property("tag").toInt() == n
                                                                && button->property("response").toBool())
            return button;
    return nullptr;
}

void InteractiveController::addResponses()
{
    if (m_script->responseCount() == 0 && m_deferredNewChoice) {
        m_deferredNewChoice = false;
        newChoice();
        return;
    }
    m_deferredNewChoice = false;
    m_responseCount = 0;
    for (int i = 1; i <= m_script->responseCount(); ++i) {
        const QString text = m_script->responseText(i);
        if (text == QLatin1String("@autoresponse")) {
            m_autoresponse = true;
            break;
        }
        StandardButton* button = responseWithText(text);
        button->setProperty("tag", i);
        button->setProperty("response", true);
        // The gaps are between the words: the room each answer keeps for its focus ring is
        // taken from them.
        const double ring = ResponseButton::ringRoom();
        addFullWidthView(button, std::max(0.0, i == 1 ? GameUI::firstResponseGap() - ring : GameUI::choiceGap() - 2 * ring));
        updateAvailabilityFor(i);
        ++m_responseCount;
    }
}

void InteractiveController::emptyScroller()
{
    // The page's controls go: the screen holds the keys until the next page's default action
    // takes them.
    // (The game's own window says where the keys are: inside the scaling view the application's
    // focus is the view.)
    if (QWidget* focused = window()->focusWidget(); focused && isAncestorOf(focused)) setFocus(Qt::OtherFocusReason);
    for (QWidget* view : columnViews()) {
        view->hide();
        view->deleteLater();
    }
    emptyActionsRow();
    // Every item but the intro text and the closing stretch goes (the spacers too).
    for (int i = m_column->count() - 2; i >= 1; --i) {
        QLayoutItem* item = m_column->takeAt(i);
        delete item;
    }
    m_finalGaps.clear();
    restoreColumnBottomMargin();
    m_responseCount = 0;
    m_sliders.clear();
    m_yesNoCount = 0;
    m_proceedButton = nullptr;
    if (m_chooseList) m_chooseList = nullptr;
    m_scroller->verticalScrollBar()->setValue(0);
}

void InteractiveController::addChosenResponse(StandardButton* button)
{
    if (!button) return;
    m_introText->setText(button->title(0));
    m_introText->setTextColor(previousResponseColor());
    ClanAccessibility::fixVoiceOverPronunciation(m_introText);
}

void InteractiveController::hideAndShowTextBelowChosenResponse()
{
    const double duration = GameUI::standardDuration();
    for (QWidget* view : columnViews()) {
        UIViewCorvel::setAlpha(view, 0);
        QPointer<QWidget> weak(view);
        UIViewCorvel::animate(view, QStringLiteral("alpha"), duration, duration / 2, [weak](double t) {
            if (weak) UIViewCorvel::setAlpha(weak, t);
        }, [weak](bool) {
            if (weak) UIViewCorvel::setAlpha(weak, 1);
        });
    }
}

void InteractiveController::finishLayoutAndShowScroll()
{
    // The room kept under the page's words. A page finished again adds its room again; where
    // views came after the room already there, that stands between them as any gap does, at its
    // whole size.
    if (!m_finalGaps.isEmpty() && !finalGapsEndThePage()) {
        for (QSpacerItem* gap : std::as_const(m_finalGaps)) gap->changeSize(0, finalGapHeight(), QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_finalGaps.clear();
        restoreColumnBottomMargin();
    }
    addGap(finalGapHeight());
    // The gap just added stands before the closing stretch.
    m_finalGaps.append(m_column->itemAt(m_column->count() - 2)->spacerItem());
    fitFinalGap();
    m_scrollContents->adjustSize();
    layoutViews();
    linkPageInTabOrder();
    refocusPage();
}

int InteractiveController::finalGapHeight() { return int(GameUI::constant(QStringLiteral("finalGap"))); }

bool InteractiveController::finalGapsEndThePage() const
{
    // They stand together just before the closing stretch.
    const int first = m_column->count() - 1 - int(m_finalGaps.size());
    for (int i = 0; i < m_finalGaps.size(); ++i)
        if (first + i < 0 || m_column->itemAt(first + i) != m_finalGaps.at(i)) return false;
    return true;
}

int InteractiveController::finalRoomShown() const
{
    int room = m_column->contentsMargins().bottom();
    for (const QSpacerItem* gap : m_finalGaps) room += gap->sizeHint().height();
    return room;
}

void InteractiveController::fitFinalGap()
{
    if (m_finalGaps.isEmpty() || !finalGapsEndThePage()) return;
    const int whole = finalGapHeight() * int(m_finalGaps.size()) + m_columnBottomMargin;
    // The words' end as the column stands at the view's whole width, with no bar beside it.
    const QSize view = m_scroller->maximumViewportSize();
    const int height = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(view.width()) : m_column->totalSizeHint().height();
    const int wordsEnd = height - finalRoomShown();
    // Whole where the words run past the view; where they fit, no more than the view has left.
    int room = wordsEnd > view.height() ? whole : std::clamp(view.height() - wordsEnd, 0, whole);
    if (room == finalRoomShown()) return;
    // The gaps give way from the last, the column's own margin first of all.
    const int bottom = std::max(0, room - finalGapHeight() * int(m_finalGaps.size()));
    room -= bottom;
    for (QSpacerItem* gap : std::as_const(m_finalGaps)) {
        const int height = std::min(finalGapHeight(), room);
        gap->changeSize(0, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
        room -= height;
    }
    const QMargins margins = m_column->contentsMargins();
    m_column->setContentsMargins(margins.left(), margins.top(), margins.right(), bottom);
    m_column->invalidate();
}

void InteractiveController::restoreColumnBottomMargin()
{
    const QMargins margins = m_column->contentsMargins();
    m_column->setContentsMargins(margins.left(), margins.top(), margins.right(), m_columnBottomMargin);
}

int InteractiveController::columnHeightForWidth(int width) const
{
    const int height = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(width) : m_column->totalSizeHint().height();
    // The room under the words counts whole, however much of it gives way in the view.
    if (m_finalGaps.isEmpty() || !finalGapsEndThePage()) return height;
    return height - finalRoomShown() + finalGapHeight() * int(m_finalGaps.size()) + m_columnBottomMargin;
}

int InteractiveController::holderHeightForWidth(int width) const
{
    const int column = columnHeightForWidth(width);
    if (!m_actions || m_actions->isHidden()) return column;
    const int row = m_actions->hasHeightForWidth() ? m_actions->heightForWidth(width) : m_actions->sizeHint().height();
    return column + std::max(0, row);
}

int InteractiveController::panelHeightForWords(int contentHeight, int insets)
{
    return contentHeight + insets + int(std::max(0.0, GameUI::constant(QStringLiteral("textBottomGap"))));
}

int InteractiveController::panelHeightWithin(int needed, int room)
{
    room = std::max(0, room);
    const int least = std::min(room, 150);
    return std::clamp(needed, least, std::max(least, room));
}

bool InteractiveController::eventFilter(QObject* watched, QEvent* event)
{
    // The view's size and the column's contents both decide whether the words fit: the room is
    // fitted before the view works out its bar.
    // The viewport is compared as it was kept: the scroll view may be going while its viewport's
    // last events come, and nothing is asked of it then.
    if (watched == m_scroller || watched == m_scrollViewport) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) fitFinalGap();
        return false;
    }
    return BaseScriptController::eventFilter(watched, event);
}

QList<QWidget*> InteractiveController::pageTabStops() const
{
    QList<QWidget*> stops;
    QList<QWidget*> views = columnViews();
    // A Proceed standing apart comes last, below the text.
    views += m_actions->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* view : std::as_const(views)) {
        if (view->focusPolicy() & Qt::TabFocus) stops.append(view);
        for (QWidget* inner : view->findChildren<QWidget*>())
            if (inner->focusPolicy() & Qt::TabFocus) stops.append(inner);
    }
    return stops;
}

void InteractiveController::linkPageInTabOrder()
{
    // Tab goes down the page as it reads, whatever order its controls were made in.
    QWidget* previous = nullptr;
    for (QWidget* stop : pageTabStops()) {
        if (previous) QWidget::setTabOrder(previous, stop);
        previous = stop;
        takeSpaceForTextToggle(stop);
    }
}

bool InteractiveController::keysHeldInside() const
{
    if (BaseScriptController::keysHeldInside()) return true;
    const QWidget* focused = window()->focusWidget();
    return focused && m_textColumn && m_textColumn->isAncestorOf(focused) && focused->isVisible() && focused->isEnabled();
}

void InteractiveController::refocusPage()
{
    // The page's controls are in and shown (a fade only paints them fainter): its default action
    // takes the keys from the screen itself, from nothing, from a control that went, or from the
    // HUD; a tip card or a dialog keeps them. A screen still on its way in takes them when it
    // has arrived.
    if (!isVisible()) return;
    QWidget* focused = window()->focusWidget();
    const GameScreenController* shell = GameScreenController::sharedScreenController();
    const QWidget* hud = shell ? shell->guidance() : nullptr;
    // The screen itself or what holds it (the game screen, as it opens) counts as nothing.
    if (!focused || focused == this || focused->isAncestorOf(this) || !focused->isVisible() || (hud && hud->isAncestorOf(focused)))
        focusDefaultAction();
}

void InteractiveController::finishLayoutFixResponsesAndShowScroll() { finishLayoutAndShowScroll(); }

QLabel* InteractiveController::addVoiceOverLabelLeft(double x)
{
    auto* label = new QLabel(QStringLiteral(" "), this);
    label->setGeometry(int(x), height(), 20, 20);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->lower();
    label->show();
    return label;
}

// --- Responses ---------------------------------------------------------------------------------------

void InteractiveController::doResponse(StandardButton* button)
{
    if (button) doResponseNumber(button->property("tag").toInt());
}

void InteractiveController::doResponseNumber(int n)
{
    // The column takes no clicks while the answer moves into place.
    m_scroller->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    QPointer<QScrollArea> scroller(m_scroller);
    UIClock::current().runAfter(0.33, [scroller] {
        if (scroller) scroller->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    });
    GameUI::hideAllDescriptions();
    interactivecontroller::hideTutorialCard();
    StandardButton* button = buttonNumber(n);
    // The echo: the chosen response's words stay at the top of the column.
    addChosenResponse(button);
    emptyScroller();
    m_script->doResponse(n);
    hideAndShowTextBelowChosenResponse();
}

void InteractiveController::updateAvailabilityFor(int response)
{
    const Tutorial* tutorial = Tutorial::sharedTutorial();
    if (!tutorial || !tutorial->isTrainer()) return;
    const TrainerTopic* topic = tutorial->trainerTopic();
    if (!topic || !topic->constrainResponses()) return;
    const int v = Game::integerVariable(QStringLiteral("tutorial"));
    const bool available = v < 11 ? response == v : (response == v / 10 || response == v % 10 || response == v);
    if (StandardButton* button = buttonNumber(response)) button->setAvailable(available);
}

void InteractiveController::showRecommendationsFor(int seat)
{
    int suggestions = 0;
    if (seat > 0) {
        if (Game::booleanVariable(QStringLiteral("expeditionAdvice"))) {
            suggestions = m_script->suggestionsForAdvisor(1);
        } else {
            const PlayerClan* player = PlayerClan::playerClan();
            const int member = player ? player->ring(seat) : 0;
            const auto absent = [member](const char* variable) {
                const OSLValuePtr value = Game::sharedGame().osl().objectForKeyedSubscript(QString::fromLatin1(variable));
                if (member <= 0 || !value || !value->isPerson()) return false;
                const QList<int32_t> people = value->isList() ? value->list() : QList<int32_t>{value->personIndex()};
                return people.contains(member);
            };
            suggestions = absent("absentAdvisor") || absent("wontAdvise") ? 0 : m_script->suggestionsForAdvisor(seat);
        }
    }
    for (int i = 1; i <= m_responseCount; ++i) {
        StandardButton* button = buttonNumber(i);
        if (!button) continue;
        const bool recommended = (suggestions >> (i - 1)) & 1;
        button->setTitleColor(recommended ? GameUI::suggestionColor() : responseTextColor(), 0);
        button->setAccessibleDescription(recommended ? QStringLiteral("(Recommended)") : QString());
    }
}

// --- Faces, music and picture ------------------------------------------------------------------------

void InteractiveController::showSmallFaces()
{
    const PlayerClan* player = PlayerClan::playerClan();
    if (!player) return;
    auto* faces = new QWidget(m_scrollContents);
    faces->setObjectName(QStringLiteral("smallFaces"));
    auto* row = new QHBoxLayout(faces);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const OSLValue list = m_script->list();
    const QList<int32_t> people = list.isList() ? list.list() : QList<int32_t>{list.integer()};
    // The faces share the column's width: a large council gets smaller faces.
    // Before the screen is laid out, its column's width is estimated from the screen's.
    const double estimate = GameUI::bigLayout() ? GameUI::screenWidth() * 0.42 - 40 : GameUI::screenWidth() - 116;
    const int column = std::max(120, m_viewLoaded && m_textColumn->isVisible() ? m_textColumn->width() - 12 : int(estimate));
    const int spacing = 6;
    const int fit = int(people.size()) > 0 ? column / int(people.size()) - spacing - 2 : column;
    int count = 0;
    for (int32_t index : people) {
        const Person* person = player->personWithIndex(index);
        if (!person) continue;
        // With a screen reader the faces are read, not tapped.
        auto* face = new interactivecontroller::SmallFace(faces, ScreenReaderRunning() ? std::function<void(QWidget*)>()
                                                                                       : [this](QWidget* tapped) { handleLeaderTap(tapped); });
        QImage portrait = GameUI::bigLayout() ? UIImageVarnhol::mediumImageForPerson(index, true)
                                              : UIImageVarnhol::smallImageForPerson(index, true);
        if (portrait.width() > fit && fit > 8) portrait = portrait.scaledToWidth(fit, Qt::SmoothTransformation);
        face->setPixmap(QPixmap::fromImage(portrait));
        face->setFixedSize(portrait.size().grownBy(QMargins(1, 1, 1, 1)));
        face->setStyleSheet(QStringLiteral("border: 1px solid %1;").arg(GameUI::lightUIColor().name()));
        face->setProperty("tag", index);
        face->setAccessibleName(person->name());
        row->addWidget(face);
        ++count;
    }
    if (count == 1) row->addSpacing(10);
    row->addStretch(1);
    if (m_doneWithInit && m_viewLoaded) {
        addFullWidthView(faces, GameUI::lastResponseGap());
    } else {
        VH_ASSERT(!m_deferredFaces, QStringLiteral("Only one ShowSmallFaces"));
        faces->hide();
        m_deferredFaces = faces;
    }
}

int InteractiveController::sideForLeaderTap() const { return GameUI::bigLayout() ? 1 : 0; }

void InteractiveController::handleLeaderTap(QWidget* face)
{
    const PlayerClan* player = PlayerClan::playerClan();
    const Person* person = player && face ? player->personWithIndex(face->property("tag").toInt()) : nullptr;
    if (!person) return;
    if (!m_facesHelper) m_facesHelper = new AdvisorHelper(this, this);
    m_facesHelper->toggleInfoFor(person, sideForLeaderTap(), face, 2);
}

void InteractiveController::addDeferredFaces()
{
    if (!m_deferredFaces) return;
    m_column->insertWidget(1, m_deferredFaces);
    m_column->insertSpacing(2, int(GameUI::firstResponseGap()));
    m_deferredFaces->show();
    m_deferredFaces = nullptr;
}

void InteractiveController::newMusic() { PlayAdventureMusic(m_script->music()); }

QString InteractiveController::pictureName() const
{
    const QString name = m_script->picture();
    if (name.compare(QLatin1String("endGamePicture"), Qt::CaseInsensitive) == 0) return Game::stringVariable(QStringLiteral("endGamePicture"));
    return name;
}

void InteractiveController::newPicture()
{
    Game& game = Game::sharedGame();
    const QString name = pictureName();
    if (!m_visualDescription) m_visualDescription = addVoiceOverLabelLeft(10);
    // A newer picture replaces the one still on its way.
    delete m_pictureWatcher;
    m_pictureWatcher = nullptr;
    if (m_pictureMayWait && !name.isEmpty() && !ChapterImageReady(game, name)) {
        m_pictureComing = name;
        m_pictureWatcher = new QFutureWatcher<QImage>(this);
        connect(m_pictureWatcher, &QFutureWatcherBase::finished, this, [this] { takePictureNow(); });
        m_pictureWatcher->setFuture(DecodeChapterImageElsewhere(game, name));
        // What is saved and told meanwhile names the picture coming.
        game.setValueForKey(name, QStringLiteral("lastPicture"));
        game.setValueForKey(m_script->position(), QStringLiteral("lastPosition"));
        m_visualDescription->setAccessibleName(game.descriptionOfImageNamed(name));
        return;
    }
    showPicture(name, name.isEmpty() ? QImage() : game.chapterImageNamed(name));
}

void InteractiveController::takePictureNow()
{
    if (!m_pictureWatcher) return;
    QFutureWatcher<QImage>* watcher = std::exchange(m_pictureWatcher, nullptr);
    QFuture<QImage> future = watcher->future();
    watcher->disconnect(this);
    watcher->deleteLater();
    future.waitForFinished();
    // Asked by name, the picture is the one kept: the same image each time it is asked for.
    showPicture(m_pictureComing, Game::sharedGame().chapterImageNamed(m_pictureComing));
    Q_EMIT pictureArrived();
}

void InteractiveController::showPicture(QString name, QImage image)
{
    Game& game = Game::sharedGame();
    if (image.isNull()) {
        if (!name.isEmpty()) Log::missingResource(QStringLiteral("picture"), name);
        name = QStringLiteral("scenePixellated");
        image = BundleImages::imageNamed(name);
    }
    m_background->setPixmap(QPixmap::fromImage(image));
    game.setValueForKey(name, QStringLiteral("lastPicture"));
    game.setValueForKey(m_script->position(), QStringLiteral("lastPosition"));
    m_visualDescription->setAccessibleName(game.descriptionOfImageNamed(name));
}

// --- Keys ---------------------------------------------------------------------------------------------

void InteractiveController::keyPressEvent(QKeyEvent* event)
{
    if (m_nameField && m_nameField->hasFocus()) {
        BaseController::keyPressEvent(event);
        return;
    }
    // The bare picture (or the text on its way): Return, Enter and Space do what a click on the
    // picture does, and neither they nor an answer's number or letter answer unseen.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && takeKeyWhileTextAway(*event)) return;
    const QString text = event->text().toLower();
    if (!textInSight() && text.size() == 1 && (text == QLatin1String("y") || text == QLatin1String("n") || text.at(0).isDigit()))
        return;
    if (m_yesNoCount > 0 && (text == QLatin1String("y") || text == QLatin1String("n"))) {
        doYesNoValue(text == QLatin1String("y") ? 1 : 0);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_proceedButton && m_proceedButton->isEnabled()) m_proceedButton->click();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        GameUI::hideAllDescriptions();
        return;
    }
    // Space hides the text to show the picture whole, and brings it back (on a control of the
    // page the base's filter toggles first; a list, a box or a text field keeps its own Space).
    if (event->key() == Qt::Key_Space && spaceTogglesText()) {
        if (backgroundTapsEnabled()) toggleText();
        return;
    }
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n >= 1 && n <= m_responseCount) {
        if (StandardButton* button = buttonNumber(n); button && button->isEnabled()) doResponseNumber(n);
        return;
    }
    BaseController::keyPressEvent(event);
}
