// The scene screen's saga panel and its mini raid dialog (a scene's own raid).
#include "ui/scene/SceneController.h"

#include "combat/Combat.h"
#include "combat/Combatant.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "model/Clan.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/QueueKinds.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "ui/screens/SagaView.h"
#include "ui/shell/GameScreenController.h"
#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/FocusScope.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/SmallViews.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/VarnholSound.h"

#include <QAbstractItemView>

// --- The saga panel ---------------------------------------------------------------------------------------

void SceneController::showManual()
{
    GameUI::hideAllDescriptions();
    // The marked list is asked for before the next call passes a null table, so its highlighted
    // row is cleared along with the remembered selection.
    if (QAbstractItemView* table = selectedTable()) table->clearSelection();
    setSelectedRow(0, nullptr);
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    if (GameScreenController* shell = GameScreenController::sharedScreenController()) shell->showManual(true, QString());
}

// Slides the saga page in from the right over a darkening backdrop; on the big layout the scene's
// text slides aside at the same time. hideSaga undoes each part.
void SceneController::showSaga()
{
    // A second page would overwrite m_saga and m_sagaBlackdrop, leaving hideSaga no way to remove
    // the first pair.
    if (m_showingSaga) return;
    PlaySoundEffect(QStringLiteral("MenuNav"));
    GameUI::hideAllDescriptions();
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
    if (GameUI::bigLayout() && !backgroundRevealed()) {
        setBackgroundRevealed(true);
        QPointer<SceneController> self(this);
        UIViewCorvel::animate(panel(), QStringLiteral("slide"), GameUI::standardDuration(), 0, [self](double t) {
            if (!self) return;
            self->m_slide = t;
            self->layoutViews();
        });
    }
    auto* blackdrop = new Blackdrop(this);
    blackdrop->setObjectName(QStringLiteral("sagaBlackdrop"));
    blackdrop->setGeometry(rect());
    // Transparent before it is shown, so that the backdrop darkens with the slide and does not
    // flash up at full strength.
    UIViewCorvel::setAlpha(blackdrop, 0);
    blackdrop->show();
    blackdrop->raise();
    m_sagaBlackdrop = blackdrop;
    auto* saga = new SagaView(this);
    saga->setShowCloseButton(true);
    saga->setShowRestoreButton(false);
    const QRect place = sagaPlace();
    saga->setGeometry(place.translated(width(), 0));
    saga->show();
    saga->raise();
    m_saga = saga;
    m_showingSaga = true;
    // The page takes the keys on its close button, as the game screen's saga does (Escape closes
    // it too, and Tab goes round its own controls); they come back when it goes.
    m_keysBeforeSaga = FocusScope::keyHolder(this);
    saga->closeButton()->setFocus(Qt::TabFocusReason);
    // The animation's steps can outlive the screen, the page or the backdrop; these pointers turn
    // null when their object is deleted, and each step checks them.
    QPointer<SceneController> self(this);
    QPointer<SagaView> view(saga);
    QPointer<QWidget> drop(blackdrop);
    // On the small layout the text stays where it is, under the saga: once covered it is put
    // away, so that its responses neither show through the page nor take keys or clicks. So is
    // the more-information panel that opened the saga, on every layout.
    const bool putTextAway = !GameUI::bigLayout();
    UIViewCorvel::animate(saga, QStringLiteral("sagaIn"), GameUI::standardDuration(), 0, [view, drop, place](double t) {
        if (drop) UIViewCorvel::setAlpha(drop, t);
        // The page starts one page width to the right and ends in place: 1000 points wide, it
        // stands at x = 1000 at t = 0, at 250 at t = 0.75 and at 0 at the end.
        if (view) view->setGeometry(place.translated(int(place.width() * (1 - t)), 0));
    }, [self, putTextAway](bool) {
        // If hideSaga ran before the slide ended, the text and the panel are already back and must
        // not be hidden again.
        if (!self || !self->m_showingSaga) return;
        if (putTextAway) self->m_panel->hide();
        // layoutInfoView decides the panel's visibility anew at each layout, and agrees with this
        // while m_showingSaga is set and the page's left edge is at 0 or less.
        if (self->m_infoView) self->m_infoView->hide();
    });
    // Registered in the page's name, so that hideSaga can drop it with removeObserversOf before
    // the page slides out.
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("Saga:Hide"), [this](const Notification&) { hideSaga(); }, nullptr, saga);
}

QRect SceneController::sagaPlace() const
{
    const int gap = int(GameUI::constant(QStringLiteral("sagaGap")));
    // The HUD's parts (More, the advice button, the council, the strip) stay in play with the
    // page up, as they do beside the more-information panel: the page ends above them.
    const QRect whole(0, 0, width(), height() - gap);
    const int parts = element_Strip | element_SceneButtonA | element_SceneButtonB | element_Advice | element_Advisors;
    // QRect::bottom() is one less than top plus height, hence the + 1. With a height of 700 and a
    // gap of 10 the foot starts at 690; a HUD part whose top is at 600 lifts it to 590.
    const int foot = footClearOfHud(whole, whole.bottom() + 1, gap, parts);
    // A HUD part nearer the top than the gap would give a negative height, so the page shrinks to
    // nothing instead.
    return QRect(0, 0, width(), std::max(0, foot));
}

void SceneController::hideSaga()
{
    if (!m_showingSaga) return;
    PlaySoundEffect(QStringLiteral("MenuNav"));
    // Cleared before any layout below, since layoutInfoView keeps the more-info panel hidden while
    // this is set and the page covers the screen.
    m_showingSaga = false;
    if (m_saga) NotificationCenter::defaultCenter().removeObserversOf(m_saga);
    // The keys go back only if the page still holds them; a control elsewhere that has taken them
    // since keeps them.
    const bool hadKeys = m_saga && m_saga->isAncestorOf(FocusScope::keyHolder(this));
    if (GameUI::bigLayout() && backgroundRevealed()) {
        setBackgroundRevealed(false);
        QPointer<SceneController> self(this);
        // Starts from the offset reached, so closing during the opening slide does not jump: from
        // 0.6, the text is at 0.3 halfway through.
        const double from = m_slide;
        UIViewCorvel::animate(panel(), QStringLiteral("slide"), GameUI::standardDuration(), 0, [self, from](double t) {
            if (!self) return;
            self->m_slide = from * (1 - t);
            self->layoutViews();
        });
    }
    if (!GameUI::bigLayout()) m_panel->show();
    // hideInfo calls this method before it clears m_infoOpen, so the panel is visible again for
    // its own slide out.
    if (m_infoView && m_infoOpen) m_infoView->show();
    // Done after the text and the panel are shown, as the control that had the keys may stand in
    // one of them.
    if (hadKeys) FocusScope::giveBack(m_keysBeforeSaga, this);
    m_keysBeforeSaga = nullptr;
    QPointer<SagaView> view(m_saga);
    QPointer<QWidget> drop(m_sagaBlackdrop);
    // The members are let go now and the local pointers carry the old page through its slide, so
    // showSaga can build a new one meanwhile.
    m_saga = nullptr;
    m_sagaBlackdrop = nullptr;
    if (!view) return;
    const QRect start = view->geometry();
    UIViewCorvel::animate(view, QStringLiteral("sagaOut"), GameUI::standardDuration(), 0, [view, drop, start](double t) {
        if (drop) UIViewCorvel::setAlpha(drop, 1 - t);
        if (view) view->setGeometry(start.translated(int(start.width() * t), 0));
    }, [view, drop](bool) {
        if (view) view->deleteLater();
        if (drop) drop->deleteLater();
    });
}

// --- The mini raid dialog -------------------------------------------------------------------------------------

void SceneController::setupMiniRaidDialog(int level)
{
    VH_PARAMETER_ASSERT(level == kDoOffensiveBattle || level == kDoOffensiveHonorRaid || level == kDoCattleRaid);
    ensureViewLoaded();
    emptyScroller();
    if (StandardLabel* label = labelWithText(script()->resultText())) addFullWidthView(label, GameUI::lastResponseGap());
    const auto* target = dynamic_cast<const Clan*>(Game::clanVariable(QStringLiteral("otherClan")));
    addCaption(QStringLiteral("Raid the %1 with:").arg(target ? target->plural() : QString()));
    Game& game = Game::sharedGame();
    const PlayerClan* us = PlayerClan::playerClan();
    // The slider's name is the script variable that tappedProceedToBattle reads, so the two must
    // stay the same; likewise for chosenRegular.
    RingSlider* elite = addSliderWithCaption(game.eliteWarriorsCaption(), QStringLiteral("chosenElite"));
    elite->setMinimumValue(0);
    elite->setMaximumValue(us ? us->warriors() : 0);
    RingSlider* regular = addSliderWithCaption(game.regularWarriorsCaption(), QStringLiteral("chosenRegular"));
    regular->setMinimumValue(0);
    regular->setMaximumValue(us ? us->musterFor(level) : 0);
    // Kept for tappedProceedToBattle, which gets no level of its own.
    m_raidLevel = level;
    addProceedButtonWithTitle(QStringLiteral("Raid"), [this] { tappedProceedToBattle(); });
    PlayAdventureMusic(QStringLiteral("WeGoRaiding"));
    script()->setMin(2, 999);
    validateProceedButton();
    finishLayoutAndShowScroll();
}

// Turns the sliders' numbers into a force and a raid, lets it arrive, then shows either the battle
// or the news of how it ended without one.
void SceneController::tappedProceedToBattle()
{
    Game& game = Game::sharedGame();
    PlayerClan* us = PlayerClan::playerClan();
    auto* target = dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("otherClan")));
    if (!us || !target) return;
    const int kind = m_raidLevel == kDoOffensiveHonorRaid ? type_HonorRaid : m_raidLevel == kDoCattleRaid ? type_CattleRaid : type_Raid;
    const int elite = Game::integerVariable(QStringLiteral("chosenElite"));
    const int regular = Game::integerVariable(QStringLiteral("chosenRegular"));
    // The regular warriors come before the elite here; both are plain integers, so a swap would
    // compile unnoticed.
    std::unique_ptr<Combatant> ours = Combatant::initWithClan(us->index(), false, regular, elite);
    if (auto* helper = dynamic_cast<Clan*>(Game::clanVariable(QStringLiteral("helperClan")));
        helper && game.determineRaidHelpersFromAlwaysAgree(*helper, true)) {
        ours->setHelperEliteWarriors(Game::integerVariable(QStringLiteral("helperElite")));
        ours->setHelperRegularWarriors(Game::integerVariable(QStringLiteral("helperRegular")));
    }
    // The helpers must be added before this, because the raid takes ownership and leaves ours
    // null.
    std::unique_ptr<Combat> raid = Combat::raidAgainstBy(kind, *target, std::move(ours));
    us->addConcernsForRaid(kind, regular, target);
    raid->arriveAtDestination();
    GameScreenController* shell = GameScreenController::sharedScreenController();
    if (raid->shouldProceedToBattle()) {
        // The game owns the raid from here on, so raid is null in the rest of this branch; only
        // the other branch may still use it.
        game.prepareForOffensiveRaid(std::move(raid));
        Game::setVariableToInteger(QStringLiteral("dontBreakSaga"), 1);
        // A cattle raid that comes to blows is shown as an ordinary battle. The raid itself keeps
        // type_CattleRaid, since kind was worked out earlier.
        if (m_raidLevel == kDoCattleRaid) m_raidLevel = kDoOffensiveBattle;
        if (shell) shell->showRaid(m_raidLevel);
        Game::setVariableToInteger(QStringLiteral("dontBreakSaga"), 1);
    } else {
        Game::setVariableToInteger(QStringLiteral("dontBreakSaga"), 1);
        if (shell) shell->showNews(raid->resultScript(), -9);
    }
}
