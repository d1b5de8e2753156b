// The intro screen: its pages, the naming page and START, the restore options, skipping to the
// recap, and the text's fade.
#include "ui/scene/IntroController.h"

#include "game/Game.h"
#include "game/GameTypes.h"
#include "playerclan/PlayerClan.h"
#include "script/Chapter.h"
#include "script/QueueItem.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "ui/shell/GameController.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIClock.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace introcontroller {

// The dark cloth behind the intro's light text.
class IntroTextBackground : public QWidget {
public:
    explicit IntroTextBackground(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("textBackground"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    bool mirrored = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        QLinearGradient cloth(mirrored ? rect().topRight() : rect().topLeft(), mirrored ? rect().topLeft() : rect().topRight());
        cloth.setColorAt(0, QColor(0x14, 0x10, 0x0C, 230));
        cloth.setColorAt(1, QColor(0x24, 0x1B, 0x12, 205));
        p.fillPath(path, cloth);
        p.setPen(QPen(QColor(0xC9, 0xA4, 0x5C, 160), 1.5));
        p.drawPath(path);
    }
};

bool introTrainer()
{
    const Tutorial* tutorial = Tutorial::sharedTutorial();
    return tutorial && tutorial->isTrainer();
}

void hideIntroCard()
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
}

}  // namespace introcontroller

IntroController::IntroController(const QString& sceneName, QWidget* parent)
    : InteractiveController(QStringLiteral("Intro"), sceneName, parent)
{
    setScreenIndex(screen_Intro);
    m_textBackground = new introcontroller::IntroTextBackground(this);
    m_textBackground->lower();
    background()->lower();
    auto* skipper = new RightBeadButton(this);
    skipper->setObjectName(QStringLiteral("skipButton"));
    skipper->setTitle(QStringLiteral("Skip"), ControlButton::Normal);
    skipper->setTitleColor(GameUI::introButtonColor(), ControlButton::Normal);
    skipper->setAccessibleName(QStringLiteral("Skip the introduction"));
    connect(skipper, &QAbstractButton::clicked, this, [this] { skip(); });
    m_skipButton = skipper;
    skipper->setVisible(shouldShowSkip());
}

IntroController::~IntroController() { NotificationCenter::defaultCenter().removeObserversOf(this); }

// --- Colours -----------------------------------------------------------------------------------------------

QColor IntroController::textColor() const { return m_altColor ? GameUI::introAltTextColor() : GameUI::introTextColor(); }

QColor IntroController::responseTextColor() const
{
    return m_altColor ? GameUI::introAltResponseColor() : GameUI::introResponseColor();
}

QColor IntroController::previousResponseColor() const
{
    return m_altColor ? GameUI::introAltPreviousColor() : GameUI::lightUIColor();
}

double IntroController::gapBelowChosenResponse() const { return GameUI::paragraphGap(); }

// --- Pages ----------------------------------------------------------------------------------------------------

void IntroController::initializeFromScript()
{
    Game& game = Game::sharedGame();
    const auto has = [&](const char* tag) { return game.scriptHasTag(scriptName(), QString::fromLatin1(tag)); };
    m_altColor = has("@altcolor");
    introText()->setTextColor(textColor());
    const bool naming = has("@nameentry");
    newPicture();
    placeTextOnSide();
    // The page's own words come first; on the naming page the name, the restore options and
    // START follow them, and any questions of the page come last, under their own caption.
    if (StandardLabel* label = labelWithText(script()->text())) addFullWidthView(label, 0);
    if (naming) {
        addClanNameField();
        if (script()->responseCount() > 0) addCaption(QStringLiteral("Your clan history:"));
        m_skipButton->hide();
        m_skippable = true;
        setScreenIndex(screen_IntroRecap);
    } else {
        setNameField(nullptr);
        setScreenIndex(screen_Intro);
        if (has("@noskip")) m_skippable = false;
        m_skipButton->setVisible(shouldShowSkip());
    }
    if (has("@difficulty")) Log::error(QStringLiteral("@difficulty but no DIFFICULTY_RADIO_BUTTONS"));
    addResponses();
    const bool done = script()->isDone();
    if (!done && script()->responseCount() > 0) {
        if (naming) GameController::saveGame(false);
    } else if (!naming) {
        // The naming page's only way on is START: a closing button there would end the intro
        // without the questionnaire's set-up.
        if (!done && script()->result() != kSceneDone) {
            addProceedButtonWithTitle(QStringLiteral("Proceed"), [this] { triggerSceneImmediate(); });
        } else {
            addProceedButtonWithTitle(QStringLiteral("Done"), [this] { tappedDone(); });
            saveGameStateAfterInteraction();
        }
    }
    finishLayoutAndShowScroll();
}

void IntroController::placeTextOnSide()
{
    const int side = script() ? script()->position() : 0;
    if (side == 1) {
        setPosition(1);
        if (m_skipButton) m_skipButton->setNoFlip(true);
    } else if (side == 3 || side == 0) {
        setPosition(3);
        if (m_skipButton) m_skipButton->setNoFlip(false);
    } else {
        Log::error(QStringLiteral("Vh only supports left or right (%1").arg(scriptName()));
        return;
    }
    static_cast<introcontroller::IntroTextBackground*>(m_textBackground)->mirrored = position() == 3;
    layoutViews();
}

void IntroController::layoutViews()
{
    const QRect area = rect();
    background()->setGeometry(area);
    const bool big = GameUI::bigLayout();
    const int margin = big ? 28 : 12;
    const int width = big ? int(area.width() * 0.5) : area.width() - 2 * margin - 90;
    const bool left = position() == 1;
    // As a scene's panel does, the cloth stands on the page's foot, as tall as its words and
    // controls need, up to the page's height less its margins; a longer page scrolls inside it.
    constexpr int kSideInset = 18, kTopInset = 16;
    const int needed = panelHeightForWords(holderHeightForWidth(width - 2 * kSideInset), 2 * kTopInset);
    const int height = panelHeightWithin(needed, area.height() - 2 * margin);
    const QRect holder(left ? margin : area.width() - width - margin, area.height() - margin - height, width, height);
    m_textBackground->setGeometry(holder);
    textColumn()->setGeometry(holder.adjusted(kSideInset, kTopInset, -kSideInset, -kTopInset));
    textColumn()->raise();
    if (m_skipButton) {
        const QSize size = m_skipButton->sizeHint().expandedTo(QSize(110, 44));
        const int bottom = GameUI::smallLayout() ? 32 : 28;
        const int x = left ? area.width() - size.width() - margin : margin;
        m_skipButton->setGeometry(x, area.height() - size.height() - bottom, size.width(), size.height());
        m_skipButton->raise();
    }
}

// --- The naming page -----------------------------------------------------------------------------------------

QWidget* IntroController::defaultFocusWidget() const
{
    // Return there starts the game with the name offered, as a click on START does.
    if (m_playButton && m_playButton->isVisible() && m_playButton->isEnabled() && !m_playButton->testAttribute(Qt::WA_TransparentForMouseEvents))
        return m_playButton;
    return InteractiveController::defaultFocusWidget();
}

void IntroController::addClanNameField()
{
    Game& game = Game::sharedGame();
    addGap(GameUI::choiceGap());
    auto* row = new QWidget(scrollContents());
    row->setObjectName(QStringLiteral("clanNameRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    StandardLabel* caption = labelWithText(QStringLiteral("Clan Name"));
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    caption->setWordWrap(false);
    line->addWidget(caption, 0, Qt::AlignBaseline);
    auto* field = new IndentedTextField(row);
    field->setObjectName(QStringLiteral("nameField"));
    field->setFont(GameUI::nameEntryFont());
    field->setFixedHeight(39);
    field->setFrame(false);
    field->setPlaceholderText(game.defaultClanName());
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: rgba(255,255,255,28); border: 1px solid rgba(201,164,92,150); "
                                        "border-radius: 6px; } QLineEdit[placeholderText] { }")
                             .arg(textFieldColor().name()));
    QPalette palette = field->palette();
    palette.setColor(QPalette::PlaceholderText, QColor(0xC0, 0xC0, 0xC0));
    field->setPalette(palette);
    field->setAccessibleName(QStringLiteral("Clan Name"));
    if (const PlayerClan* us = PlayerClan::playerClan(); us && us->name() != game.defaultClanName()) field->setText(us->name());
    if (Game::integerVariable(QStringLiteral("continuedFrom")) != 0) field->setEnabled(false);
    connect(field, &QLineEdit::textChanged, this, [this] { textChanged(); });
    // Return takes the name and hands the keys on to START; a name START does not take keeps them.
    connect(field, &QLineEdit::returnPressed, this, [this] {
        commitTypedName();
        if (m_playButton && m_playButton->isEnabled() && m_playButton->isVisible()) m_playButton->setFocus(Qt::TabFocusReason);
    });
    line->addWidget(field, 1);
    addFullWidthView(row, 0);
    setNameField(field);

    if (game.scriptHasTag(scriptName(), QStringLiteral("@restore"))) {
        addCaption(QStringLiteral("Restores:"));
        auto* options = new QWidget(scrollContents());
        options->setObjectName(QStringLiteral("restoreOptions"));
        auto* optionRow = new QHBoxLayout(options);
        optionRow->setContentsMargins(0, 0, 0, 0);
        m_radioButtons.clear();
        QList<RadioButton*> group;
        for (int key = 1; key <= 3; ++key) {
            DifficultyButton* button = restoreButtonWithValue(key);
            optionRow->addWidget(button);
            group.append(button);
        }
        // The arrows choose as a click does, not only move the keys.
        RadioKeys::group(options, group);
        optionRow->addStretch(1);
        addFullWidthView(options, GameUI::choiceGap());
    }

    BeadButton* start = beadButtonWithText(QStringLiteral("START"));
    start->setObjectName(QStringLiteral("playButton"));
    start->setTitleColor(GameUI::introButtonColor(), ControlButton::Normal);
    const QImage up = BundleImages::imageNamed(QStringLiteral("BtnSolo_Intro_UP_"));
    if (!up.isNull()) {
        start->setBackgroundImage(up, ControlButton::Normal);
        start->setBackgroundImage(BundleImages::imageNamed(QStringLiteral("BtnSolo_Intro_DOWN_")), ControlButton::Highlighted);
        start->setBackgroundImage(BundleImages::imageNamed(QStringLiteral("BtnSolo_Intro_DIS_")), ControlButton::Disabled);
    }
    connect(start, &QAbstractButton::clicked, this, [this] { play(); });
    m_playButton = start;
    auto* startRow = new QWidget(scrollContents());
    auto* centred = new QHBoxLayout(startRow);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(start);
    centred->addStretch(1);
    addFullWidthView(startRow, GameUI::choiceGap());
    if (!m_radioButtons.isEmpty()) selectRestoreRadioButtonWithKey(1);
    textChanged();
}

void IntroController::textChanged()
{
    QLineEdit* field = nameField();
    if (!field || !m_playButton) return;
    const QString typed = field->text();
    m_playButton->setEnabled(Game::isAcceptableClanName(typed));
    const bool tooLong = typed.trimmed().size() > 16;
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, tooLong ? QColor(Qt::red) : textFieldColor());
    field->setPalette(palette);
    field->setStyleSheet(field->styleSheet().replace(QRegularExpression(QStringLiteral("color: #[0-9a-fA-F]+;")),
                                                     QStringLiteral("color: %1;").arg((tooLong ? QColor(Qt::red) : textFieldColor()).name())));
}

void IntroController::commitTypedName()
{
    QLineEdit* field = nameField();
    PlayerClan* us = PlayerClan::playerClan();
    if (!field || !us || !field->isEnabled()) return;
    if (!Game::isAcceptableClanName(field->text())) return;
    us->setNameAndPlural(Game::sharedGame().clanNameForTyped(field->text()));
    field->clearFocus();
}

void IntroController::play()
{
    if (m_leaving) return;
    QLineEdit* field = nameField();
    if (field && !Game::isAcceptableClanName(field->text())) return;
    PlayClickSound();
    introcontroller::hideIntroCard();
    commitTypedName();
    Game& game = Game::sharedGame();
    game.updateTutorial();
    game.completeQuestionnaire();
    m_leaving = true;
    GameController::saveGame(true);
    saveGameStateAfterInteraction();
    if (m_playButton) m_playButton->setEnabled(false);
    // The naming page leaves with its text, so that what follows (the first news over this
    // screen, or the next screen) shows over the picture alone.
    QPointer<IntroController> self(this);
    toggleTextAll(false, [self](bool) {
        if (self) GameController::sharedController().advanceFromQuestionnaire();
    });
}

DifficultyButton* IntroController::restoreButtonWithValue(int key)
{
    auto* button = RadioButton::radioButtonWithTitle<DifficultyButton>(LocalizedGameText(QStringLiteral("Restore%1Name").arg(key)), key,
                                                                       scrollContents());
    button->setObjectName(QStringLiteral("restore%1").arg(key));
    connect(button, &QAbstractButton::clicked, this, [this, key] { selectRestoreRadioButtonWithKey(key); });
    m_radioButtons.append(button);
    return button;
}

void IntroController::selectRestoreRadioButtonWithKey(int key)
{
    for (const QPointer<DifficultyButton>& button : std::as_const(m_radioButtons))
        if (button) button->setSelected(button->tag() == key);
    static const int kRestoreMax[] = {0, 1, -1};
    if (key >= 1 && key <= 3) Game::setVariableToInteger(QStringLiteral("restoreMax"), kRestoreMax[key - 1]);
}

// --- Skipping ----------------------------------------------------------------------------------------------------

bool IntroController::shouldShowSkip() const
{
    if (introcontroller::introTrainer()) return false;
    if (!m_skippable && !QAEnabled()) return false;
    // Without its recap scene the questionnaire is not skipped: the questions go on. The recap
    // itself is what a skip leads to.
    const QString recap = Game::sharedGame().recapScene();
    return !recap.isEmpty() && scriptName() != recap;
}

void IntroController::skip()
{
    Game& game = Game::sharedGame();
    if (game.recapScene().isEmpty()) return;  // logged; the page stays as it is
    PlayClickSound();
    m_skipButton->hide();
    emptyScroller();
    introText()->setText(QString());
    introText()->setTextColor(GameUI::introTextColor());
    const QString recap = game.skipQuestionnaire();
    game.setCurrentScene(recap, kQueueScene);
    triggerSceneOfType(recap, kQueueScene);
}

// --- The text -----------------------------------------------------------------------------------------------------

void IntroController::toggleTextAll(bool, std::function<void(bool)> completion)
{
    // The skip button slides in with the text, from the side away from it, and out with it;
    // a skippable page tells the player it may be skipped.
    const bool comingBack = backgroundRevealed();
    if (m_skipButton && shouldShowSkip()) {
        const double duration = GameUI::standardDuration();
        const bool textOnLeft = position() == 1;
        if (comingBack && !nameField()) {
            if (textOnLeft) UIViewCorvel::showFromRightWithDuration(m_skipButton, duration, duration);
            else UIViewCorvel::showFromLeftWithDuration(m_skipButton, duration, duration);
            if (m_skippable) {
                UIClock::current().runAfter(duration, [] {
                    Tutorial* tutorial = Tutorial::sharedTutorial();
                    if (tutorial && !tutorial->isShowing()) tutorial->showNote(QStringLiteral("Skippable"), 0);
                });
            }
        } else if (!comingBack) {
            if (textOnLeft) UIViewCorvel::hideToRightWithDuration(m_skipButton, duration, 0);
            else UIViewCorvel::hideToLeftWithDuration(m_skipButton, duration, 0);
        }
    }
    fadeText(m_textBackground, nullptr, std::move(completion));
}

// --- Responses and leaving ------------------------------------------------------------------------------------------

void IntroController::doResponseNumber(int n)
{
    // A response on the naming page keeps the name typed so far.
    if (nameField()) commitTypedName();
    InteractiveController::doResponseNumber(n);
}

void IntroController::sceneDone()
{
    // The naming page waits for START.
    if (Game::sharedGame().scriptHasTag(scriptName(), QStringLiteral("@nameentry"))) return;
    if (m_leaving) return;
    m_leaving = true;
    script()->completed();
    QPointer<IntroController> self(this);
    UIClock::current().runAfter(0, [] { GameController::sharedController().endScriptWithWinLose(0); });
}

void IntroController::tappedDone()
{
    if (m_leaving) return;
    GameUI::hideAllDescriptions();
    // At once, while the text fades: the trainer's step and the snapshot.
    if (introcontroller::introTrainer()) GameController::sharedController().advanceTrainer();
    saveGameStateAfterInteraction();
    QPointer<IntroController> self(this);
    toggleTextAll(false, [self](bool) {
        if (!self || self->m_leaving) return;
        self->m_leaving = true;
        self->script()->completed();
        GameController::sharedController().endScriptWithWinLose(0);
    });
}

void IntroController::triggerSceneImmediate()
{
    introcontroller::hideIntroCard();
    if (QLineEdit* field = nameField()) field->clearFocus();
    QPointer<IntroController> self(this);
    toggleTextAll(false, [self](bool) {
        if (!self) return;
        self->InteractiveController::triggerSceneImmediate();
        if (self && !self->prologTransition()) self->toggleText();
    });
}

void IntroController::willAnimateIn()
{
    InteractiveController::willAnimateIn();
    // The screen before may have left a balloon open.
    GameUI::hideAllDescriptions();
}
