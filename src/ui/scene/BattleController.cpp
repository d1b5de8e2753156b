// The battle screen: preparation, the rounds, the interim scenes of options, parleys and heroic
// combats, and the hand-over to the results.
#include "ui/scene/BattleController.h"

#include "combat/Combat.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "game/Treasure.h"
#include "game/TreasureList.h"
#include "model/Clan.h"
#include "model/Person.h"
#include "platform/Assert.h"
#include "playerclan/PlayerClan.h"
#include "script/OSL.h"
#include "script/QueueKinds.h"
#include "script/SceneQueue.h"
#include "script/Script.h"
#include "script/ScriptTypes.h"
#include "ui/scene/CombatStatusView.h"
#include "ui/shell/GameScreenController.h"
#include "ui/toolkit/AdvisorHelper.h"
#include "ui/toolkit/BundleImages.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/GameUI.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/RingSlider.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"
#include "ui/toolkit/TreasureDataSource.h"
#include "ui/toolkit/ParchmentPanel.h"
#include "ui/toolkit/UIImage+Varnhol.h"
#include "ui/toolkit/UIView+Corvel.h"
#include "ui/tutorial/Tutorial.h"
#include "utilities/ErrorContext.h"
#include "utilities/Log.h"
#include "utilities/RuntimeHelpers.h"
#include "utilities/VarnholSound.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace battlecontroller {

// Pairs a radio button's caption with the key that later goes to playerChoseObjective(). The key
// also serves as the button's tag, so the two must stay in step.
struct Objective {
    const char* caption;
    int key;
};

// The objectives offered by raid level; the first is selected.
QList<Objective> objectivesFor(int type)
{
    if (type == kDoDefensiveBattle || type == kDoDefensiveCattleRaid)
        return {{"Drive them off", objective_DriveOff}, {"Kill as many as possible", objective_Kill}, {"Survival", objective_Survival}};
    if (type == kDoOffensiveHonorRaid) return {{"Honor", objective_Honor}, {"Survival", objective_Survival}};
    return {{"Plunder", objective_Plunder}, {"Kill as many as possible", objective_Kill}, {"Survival", objective_Survival}};
}

// Does nothing when there is no shared tutorial, so callers need no check of their own.
void hideTutorial()
{
    if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->hide();
}

// The scene verdicts that leave the battle through the scene's own button.
bool leavesBattle(int code) { return code == kScriptWon || code == kScriptLost || (code >= 1 && code <= 100); }

}  // namespace battlecontroller

// Runs while the constructor is still working out the arguments for its base class, before any
// member exists, so it must not touch the object. It hands the type back unchanged so that the
// call can sit inside setupSceneFor(), which puts the force bonus ahead of the setup scene.
int BattleController::prepareForType(int type)
{
    if (Combat* combat = Game::sharedGame().battle()) combat->setForceBonus();
    return type;
}

// Picks the preparation scene by who attacks: the three offensive types share one scene and the
// three defensive types the other. Any other type gives an empty name.
QString BattleController::setupSceneFor(int type)
{
    switch (type) {
    case kDoOffensiveBattle:
    case kDoOffensiveHonorRaid:
    case kDoCattleRaid: return QStringLiteral("battle_SetupOffense");
    case kDoDefensiveBattle:
    case kDoDefensiveHonorRaid:
    case kDoDefensiveCattleRaid: return QStringLiteral("battle_SetupDefense");
    default: return QString();
    }
}

BattleController::BattleController(int type, QWidget* parent)
    : InteractiveController(QStringLiteral("Battle"), setupSceneFor(prepareForType(type)), parent), m_type(type)
{
    setScreenIndex(screen_Raid);
    // Chosen once from the type; later it only decides between the "Defense" and "Offense"
    // versions of the parley scenes.
    m_weAreDefending = type == kDoDefensiveBattle || type == kDoDefensiveHonorRaid || type == kDoDefensiveCattleRaid;
    // The vellum lies under the text column and the status panel, which stand over it.
    m_vellum = new ParchmentPanel(QStringLiteral("battleVellum"), this);  // behind the text and the status panel
    m_status = new CombatStatusView(this);
    m_status->hide();
    m_heroGroup = new QWidget(this);
    m_heroGroup->setObjectName(QStringLiteral("heroGroup"));
    m_heroButton = new LeaderButton(m_heroGroup);
    m_heroButton->setObjectName(QStringLiteral("heroButton"));
    connect(m_heroButton, &QAbstractButton::clicked, this, [this] { showLeaderInfo(); });
    m_heroName = new QLabel(m_heroGroup);
    m_heroName->setObjectName(QStringLiteral("heroName"));
    m_heroName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_heroName->setStyleSheet(QStringLiteral("QLabel { background: rgba(244, 234, 210, 220); border-radius: 4px; }"));
    // Hidden explicitly, because updateHero() asks isHidden() to tell whether the hero must slide
    // in or merely change.
    m_heroGroup->hide();
    m_debugInfo = new QLabel(this);
    m_debugInfo->setObjectName(QStringLiteral("debugInfo"));
    m_debugInfo->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0, 0, 0, 140); }"));
    m_debugInfo->hide();
    // The debug console's changes to the combat show at once.
    m_debugToken = NotificationCenter::defaultCenter().addObserver(QStringLiteral("kUpdateDebugNotification"), [this](const Notification&) {
        updateDebugInfo();
        // The status panel is left alone until it shows, which happens when the preparation ends;
        // proceedToCombat() fills it then.
        if (const Combat* combat = battle(); combat && m_status->isVisible()) m_status->updateToCombat(*combat, true);
    });
}

// The observer's lambda holds `this`, so it has to be removed before the object goes; a later
// notification would otherwise call into a dead screen.
BattleController::~BattleController() { NotificationCenter::defaultCenter().removeObserver(m_debugToken); }

// Asks the game afresh on every call instead of keeping a pointer. The result can be null, so code
// that may run without a combat tests it first.
Combat* BattleController::battle() const { return Game::sharedGame().battle(); }

// Finds the tactic buttons by the "combatOption" property that combatOptionWithText() sets, so
// parley answers, scene responses and Proceed buttons in the same column are not counted.
// keyPressEvent() uses the count as the upper limit for number keys.
QList<StandardButton*> BattleController::optionButtons() const
{
    QList<StandardButton*> buttons;
    for (QWidget* view : columnViews())
        if (auto* button = qobject_cast<StandardButton*>(view); button && button->property("combatOption").toBool()) buttons.append(button);
    return buttons;
}

// --- Preparation ------------------------------------------------------------------------------------

void BattleController::initializeFromScript()
{
    PlayAdventureMusic(script()->music());
    // Comes before the controls are built because it also gives the script the combat's position,
    // from which layoutViews() takes the side the text stands on.
    newPicture();
    introText()->setText(script()->text());
    addInitialPreparation();
    hideHero();
    m_status->hide();
    updateDebugInfo();
    layoutViews();
}

// Fills the column from top to bottom: magic, treasure if there is one to pick, objective,
// Proceed. Nothing is spent here; the slider and the list are only read in proceedToCombat(),
// while the objective reaches the combat as soon as it is selected.
void BattleController::addInitialPreparation()
{
    if (StandardLabel* label = boldLabelWithText(QStringLiteral("Preparation"))) addFullWidthView(label, GameUI::firstResponseGap());
    const PlayerClan* player = PlayerClan::playerClan();
    m_magicSlider = addSliderWithCaption(QStringLiteral("Magic"), QString());
    m_magicSlider->setMinimumValue(0);
    // The slider stops at 5 or at what the clan has, whichever is less: a clan with 8 magic may
    // commit 5, one with 3 may commit 3, and without a player clan the range is 0 to 0.
    m_magicSlider->setMaximumValue(std::min(player ? player->magic() : 0, 5));
    m_magicSlider->setValue(0);
    if (player && battle()) {
        QList<TreasurePtr> pickable;
        for (const TreasurePtr& treasure : player->treasures().battleTreasures())
            if (treasure->isPickableFor(*battle())) pickable.append(treasure);
        // With no treasure fit for this battle the whole section is left out, so chooseList() may
        // have no list to return later and proceedToCombat() checks for that.
        if (!pickable.isEmpty()) {
            auto* source = new TreasureDataSource();
            source->setTreasures(pickable);
            addListWithDataSource(source, QStringLiteral("Use Treasure"), false);
            if (QListView* list = chooseList()) {
                connect(list, &QAbstractItemView::clicked, this, [this, list](const QModelIndex& index) {
                    // m_lastSelectedRow remembers the previous click, since the clicked row is
                    // already selected when this runs. Clicking row 2 stores 2 and shows its
                    // summary; clicking row 2 again clears the selection and stores -1.
                    // proceedToCombat() reads the selection, so a cleared one means no treasure is
                    // used.
                    if (index.row() == m_lastSelectedRow) {
                        // A second tap on the chosen treasure leaves it unused.
                        list->selectionModel()->clearSelection();
                        GameUI::hideAllDescriptions();
                        m_lastSelectedRow = -1;
                    } else {
                        m_lastSelectedRow = index.row();
                        auto* source = qobject_cast<TreasureDataSource*>(list->model());
                        if (const TreasurePtr treasure = source ? source->treasureAtRow(index.row()) : nullptr)
                            showInfo(treasure->summaryWithUses(), list, index);
                    }
                });
            }
        }
    }
    if (StandardLabel* label = boldLabelWithText(QStringLiteral("Objective"))) addFullWidthView(label, GameUI::firstResponseGap());
    const QList<battlecontroller::Objective> objectives = battlecontroller::objectivesFor(m_type);
    for (const battlecontroller::Objective& objective : objectives)
        addRadioButtonWithCaptionKey(QLatin1String(objective.caption), objective.key);
    // Selecting the default also reports it to the combat, so an objective is set even if the
    // player never touches the radio buttons. Every list from objectivesFor() has at least one
    // entry, which first() requires.
    selectRadioButtonWithKey(objectives.first().key);
    addProceedButtonWithTitle(QStringLiteral("Proceed"), [this] { proceedToCombat(); });
    finishLayoutAndShowScroll();
}

void BattleController::addRadioButtonWithCaptionKey(const QString& caption, int key)
{
    auto* button = RadioButton::radioButtonWithTitle(caption, key, scrollContents());
    button->setObjectName(QStringLiteral("objective%1").arg(key));
    button->setAccessibleName(caption);
    // Any change on a button goes through selectRadioButtonWithKey(), which sets the state of the
    // whole group from the key; this is what keeps exactly one objective chosen.
    connect(button, &Checkbox::valueChanged, this, [this, key] { selectRadioButtonWithKey(key); });
    addFullWidthView(button, GameUI::checkboxGap());
    m_radioButtons.append(button);
}

void BattleController::selectRadioButtonWithKey(int key)
{
    // The chosen objective is the one drawn as chosen: the selected state, which the drawing
    // reads, and the checked state with it.
    for (const QPointer<RadioButton>& button : std::as_const(m_radioButtons)) {
        // The list holds guarded pointers, so a button deleted along with its page reads as null
        // here and is skipped.
        if (!button) continue;
        button->setSelected(button->tag() == key);
        button->setChecked(button->tag() == key);
    }
    // The combat learns of each choice at once, so proceedToCombat() has no objective left to
    // collect.
    if (Combat* combat = battle()) combat->us().playerChoseObjective(key);
}

void BattleController::proceedToCombat()
{
    Combat* combat = battle();
    // m_started lets the preparation be closed only once; a second call would take the magic from
    // the clan again.
    if (!combat || m_started) return;
    m_started = true;
    Combatant& us = combat->us();
    // The list and the slider must be read before emptyScroller() below clears the preparation
    // page.
    if (QListView* list = chooseList()) {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        auto* source = qobject_cast<TreasureDataSource*>(list->model());
        if (!rows.isEmpty() && source)
            if (const TreasurePtr treasure = source->treasureAtRow(rows.first().row())) us.setBattleTreasure(treasure->key());
    }
    PlayerClan* player = PlayerClan::playerClan();
    const int spent = m_magicSlider ? m_magicSlider->value() : 0;
    // The battle gets the slider's magic plus the clan's war magic, but only the slider's share is
    // taken from the clan's stock. With 3 on the slider and 2 war magic, 5 is used and the stock
    // drops by 3.
    us.setBattleMagicUsed(spent + (player ? player->warMagic() : 0));
    if (player) player->setMagic(player->magic() - spent);
    // Called after the magic has left the stock and before the combat itself moves on, so it runs
    // on the state in which the fight starts.
    saveOriginalValues();
    // The fight begins where it begins for the headless player: the chapter's adjustments, the
    // scenes' "objective" and "otherClan", the other side's battle magic and the bonus of magic.
    combat->proceedToCombat();
    combat->setForceBonus();

    GameUI::hideAllDescriptions();
    battlecontroller::hideTutorial();
    emptyScroller();
    introText()->setText(QString());
    // Shown before layoutViews(), which reserves room under the text for the status panel only if
    // the panel is not hidden.
    m_status->show();
    layoutViews();
    m_status->updateToCombat(*combat, false);
    updateDebugInfo();
    addResponsesFromCombatOptions();
}

// --- Rounds -------------------------------------------------------------------------------------------

StandardButton* BattleController::combatOptionWithText(const QString& text, int tag)
{
    StandardButton* button = buttonWithText(text);
    // The tag is the option's place in m_responseOptions counted from 1, and doCombatOption()
    // subtracts 1 to look it up. Buttons and list must therefore be rebuilt together, as
    // addResponsesFromCombatOptions() does.
    button->setProperty("tag", tag);
    button->setProperty("combatOption", true);
    button->setObjectName(QStringLiteral("combatOption%1").arg(tag));
    connect(button, &QAbstractButton::clicked, this, [this, tag] { doCombatOption(tag); });
    return button;
}

void BattleController::addResponsesFromCombatOptions()
{
    Combat* combat = battle();
    if (!combat) return;
    // Our side's options may stand several times in its weighted list: the player sees each once.
    m_responseOptions.clear();
    // Repeats are recognised by pointer and the first place is kept: a weighted list A, B, A gives
    // two buttons, A as 1 and B as 2. The pointers are borrowed from the combat, not owned here.
    for (const CombatOption* option : combat->us().availableOptionsForCombat(*combat))
        if (!m_responseOptions.contains(option)) m_responseOptions.append(option);
    // Cleared first so that it stays null when no option is available; callers test it before
    // giving it the focus.
    m_firstResponse = nullptr;
    bool hero = false;
    for (int i = 0; i < m_responseOptions.size(); ++i) {
        const CombatOption* option = m_responseOptions.at(i);
        // A single option with a chance attached is enough to mark the chance as offered; options
        // without one never take the mark back.
        if (option->chanceFor()) combat->setChanceOffered(true);
        if (option->key() == QLatin1String("hero")) {
            hero = true;
            updateHero();
        }
        StandardButton* button = combatOptionWithText(Game::replacePlaceholdersIn(option->name()), i + 1);
        addFullWidthView(button, i == 0 ? GameUI::firstResponseGap() : GameUI::choiceGap());
        if (i == 0) m_firstResponse = button;
    }
    // The hero's face stays beside the tactics only while the "hero" option is among them.
    if (!hero) hideHero();
    Tutorial* tutorial = Tutorial::sharedTutorial();
    // The close combat note gives way to a tutorial card that is already showing, and it appears
    // only when the two sides are in contact.
    if (tutorial && !tutorial->isShowing() && combat->state() == state_InContact)
        tutorial->showNote(combat->type() == type_CattleRaid ? QStringLiteral("CloseCombatHerd") : QStringLiteral("CloseCombat"),
                           combat->position());
    finishLayoutFixResponsesAndShowScroll();
}

// Entry point for both a click on a tactic and its number key. An option with a script runs its
// scene first and the round is played when the scene is over; an option without one plays its
// round right away.
void BattleController::doCombatOption(int tag)
{
    // The number must match a listed option; with three options only 1 to 3 pass. Returning here
    // comes before PushErrorContext(), so push and pop stay paired.
    if (tag < 1 || tag > m_responseOptions.size()) return;
    const CombatOption& option = *m_responseOptions.at(tag - 1);
    PushErrorContext(QStringLiteral("doCombatOption: %1").arg(option.name()));
    GameUI::hideAllDescriptions();
    battlecontroller::hideTutorial();
    StandardButton* chosen = nullptr;
    for (StandardButton* button : optionButtons())
        if (button->property("tag").toInt() == tag) chosen = button;
    // Must come before emptyScroller(), while the chosen button is still in the column.
    addChosenResponse(chosen);
    emptyScroller();
    if (!option.script().isEmpty()) {
        battle()->us().playerChose(option);
        if (option.chanceFor()) m_takingChance = true;
        // Set before the scene runs, because the scene may end during the call below.
        // runInterimScriptTextIsCaption(), sceneFinal() and sceneDone() all look at the pending
        // option to know that a round is still owed.
        m_pendingOption = &option;
        runInterimScriptTextIsCaption(option.script(), true);
        if (Game::sharedGame().scriptHasTag(option.script(), QStringLiteral("showHero"))) updateHero();
    } else {
        executeCombatOption(option);
    }
    PopErrorContext();
}

// Plays one round for the chosen option and builds the page that follows it: changes, result text,
// then whatever showRoundOutcome() adds for the new state. Needs a combat; no null check is made
// here.
void BattleController::executeCombatOption(const CombatOption& option)
{
    Combat* combat = battle();
    combat->doPlayerOption(option);
    // Has to follow doPlayerOption(), which can bring the combat to its end, and precede the call
    // that shows the changes.
    if (combat->state() == state_Final) Game::setVariableToInteger(QStringLiteral("noDelta"), 1);
    showDeltasWithFlags(2);
    // A heroic combat adds no result text here; showRoundOutcome() runs its result script as a
    // scene instead.
    if (!combat->isHeroicCombat()) {
        if (StandardLabel* label = labelWithText(combat->resultText())) addFullWidthView(label, GameUI::lastResponseGap());
    }
    showRoundOutcome();
    m_status->updateToCombat(*combat, true);
    updateDebugInfo();
    hideAndShowTextBelowChosenResponse();
}

void BattleController::finishCombatIfFinal()
{
    // The finishing step the combat takes at its end for every player (losses handed back to
    // the clans, loot, captives, the raid history), once.
    Combat* combat = battle();
    // The combatFinished() test matters because several paths reach the end of a battle and each
    // tries to finish it; a combat already finished is left as it is.
    if (combat && combat->state() == state_Final && !combat->combatFinished()) combat->finishCombatDueToTribute(false);
}

// Chooses the next page from the combat's state. The final state is tested first, so a combat that
// has ended goes to the results even if it is also a heroic one; if no special case applies, the
// player gets the next round's tactics.
void BattleController::showRoundOutcome()
{
    Combat* combat = battle();
    const int state = combat->state();
    if (state == state_Final) {
        finishCombatIfFinal();
        StopAdventureMusic();
        PlayAdventureSound(QStringLiteral("BattleContinues"));
        Game::setVariableToString(QStringLiteral("result"), combat->resultText());
        addProceedButtonWithTitle(QStringLiteral("Proceed"), [this] { proceedToResults(); });
        finishLayoutAndShowScroll();
        saveGameStateAfterInteraction();
    } else if (state == state_ParleyProposed) {
        // The question is stored as the script's caption because doYesNo() reads it back to write
        // the question and its answer in one line.
        script()->setCaption(QStringLiteral("Do you agree to parley?"));
        addCaption(script()->caption());
        m_parleyButtons.clear();
        // The value does three jobs: 1 or 0 is the button's tag, the answer passed to doYesNo(),
        // and the choice of gap, so "Yes" comes first with the wider lead-in gap's constant.
        for (int value : {1, 0}) {
            StandardButton* button = buttonWithText(value ? QStringLiteral("Yes") : QStringLiteral("No"));
            button->setObjectName(value ? QStringLiteral("parleyYes") : QStringLiteral("parleyNo"));
            button->setProperty("tag", value);
            connect(button, &QAbstractButton::clicked, this, [this, value] { doYesNo(value); });
            addFullWidthView(button, value ? GameUI::firstResponseGap() : GameUI::choiceGap());
            m_parleyButtons.append(button);
        }
        finishLayoutAndShowScroll();
    } else if (state == state_Parleying) {
        // Set before the scene starts; if the scene does not end the battle,
        // proceedFromOptionScript() sees the flag and has the combat drop the parley.
        m_parleying = true;
        runInterimScriptTextIsCaption(m_weAreDefending ? QStringLiteral("battle_WeParleyDefense") : QStringLiteral("battle_WeParleyOffense"),
                                      false);
    } else if (combat->isHeroicCombat()) {
        Log::script(combat->resultScript(), QString::number(Game::sharedGame().time()));
        m_takingChance = true;
        // The heroic scene gives its verdict afresh.
        Game::setVariableToInteger(QStringLiteral("battleResults"), 0);
        runInterimScriptTextIsCaption(combat->resultScript(), true);
        if (Game::integerVariable(QStringLiteral("ourHero")) != 0) updateHero();
        // The keys that chose the round's tactic go on to the champions' page (the tactic's
        // button is gone; Qt handed them to the hero's face, where Return opens the hero's card).
        if (keysHeldInside()) focusDefaultAction();
        if (Tutorial* tutorial = Tutorial::sharedTutorial()) tutorial->triggerScreen(screen_HeroicCombat, combat->position());
        showDeltas();
    } else {
        // The sound of continuing battle is left out when the two sides have disengaged; the
        // tactics are offered either way.
        if (state != state_Disengaged) PlayAdventureSound(QStringLiteral("BattleContinues"));
        addResponsesFromCombatOptions();
    }
}

void BattleController::doYesNo(int value)
{
    Combat* combat = battle();
    // The answer counts only while the proposal stands, so a second click or key after the first
    // answer does nothing.
    if (!combat || combat->state() != state_ParleyProposed) return;
    GameUI::hideAllDescriptions();
    emptyScroller();
    // Emptying this list also switches off the Y and N keys, since keyPressEvent() accepts them
    // only while it has entries.
    m_parleyButtons.clear();
    // Joins question and answer, for example "Do you agree to parley? Yes.", and colours it like a
    // past response.
    introText()->setText(QStringLiteral("%1 %2.").arg(script()->caption(), value ? QStringLiteral("Yes") : QStringLiteral("No")));
    introText()->setTextColor(previousResponseColor());
    if (value) {
        m_parleying = true;
        combat->acceptParley();
        runInterimScriptTextIsCaption(m_weAreDefending ? QStringLiteral("battle_TheyParleyDefense") : QStringLiteral("battle_TheyParleyOffense"),
                                      false);
        return;
    }
    combat->rejectParley();
    addResponsesFromCombatOptions();
    hideAndShowTextBelowChosenResponse();
    m_status->updateToCombat(*combat, true);
    // The clicked answer button has been cleared away, so the focus is moved to the first tactic;
    // there may be none.
    if (m_firstResponse) m_firstResponse->setFocus();
}

// Switches the screen to a battle scene, runs it and lays out its text, either as a caption or as
// ordinary labels followed by the scene's result text. If the scene leaves the player nothing to
// answer, the method carries on with the round itself before returning.
void BattleController::runInterimScriptTextIsCaption(const QString& name, bool textIsCaption)
{
    Game& game = Game::sharedGame();
    const bool exists = game.scriptExists(name);
    if (exists) {
        changeScriptTo(name);
        game.osl().setSceneName(name);
        script()->runWithOSL(game.osl());
        if (textIsCaption) {
            if (!script()->text().isEmpty()) addCaption(script()->text());
        } else {
            if (StandardLabel* label = labelWithText(script()->text())) addFullWidthView(label, GameUI::lastResponseGap());
            if (StandardLabel* label = labelWithText(script()->resultText())) addFullWidthView(label, GameUI::lastResponseGap());
        }
        addResponses();
        finishLayoutFixResponsesAndShowScroll();
        hideAndShowTextBelowChosenResponse();
    } else {
        // A battle scene the chapter lacks: the round goes on as if it had said nothing.
        Log::error(QStringLiteral("BattleController: no battle scene %1").arg(name));
    }
    // A scene that tells its part and stops, without a response or a final button of its own,
    // is over at once: its verdict is taken as its final button's would be.
    const int result = exists ? script()->result() : kSceneDone;
    // A scene with responses is not over: the method returns and the player's click continues
    // through doResponseNumber(). With no responses and a result of done or final it is over, and
    // a scene that does not exist counts as over too.
    const bool over = !exists || (script()->responseCount() == 0 && (result == kSceneDone || result == kSceneFinal));
    if (!over) return;
    if (isRunningOptionScript()) {
        // No response was clicked, so doResponseNumber() has not set this flag. Without it
        // finishRoundAfterScene(), reached through sceneFinal(), would refresh the display but
        // skip finishRound().
        m_needToFinishRound = true;
        sceneFinal(QStringLiteral("Proceed"), {});
    } else if (const CombatOption* option = m_pendingOption) {
        // Cleared before the round is played, because executeCombatOption() can start another
        // scene, and that scene's ending must not find the same option still pending and play it
        // twice.
        m_pendingOption = nullptr;
        executeCombatOption(*option);
    }
}

void BattleController::finishRoundAfterScene()
{
    Combat* combat = battle();
    // The flag limits finishRound() to one call for each response; the changes, the status panel
    // and the debug line are refreshed whether or not it was set.
    if (m_needToFinishRound) {
        combat->finishRound();
        m_needToFinishRound = false;
        if (combat->state() == state_Final) Game::setVariableToInteger(QStringLiteral("noDelta"), 1);
    }
    showDeltasWithFlags(2);
    m_status->updateToCombat(*combat, true);
    updateDebugInfo();
}

void BattleController::doResponseNumber(int n)
{
    PushErrorContext(QStringLiteral("BattleController doResponseNumber:"));
    VH_ASSERT(m_pendingOption || isRunningOptionScript(), QStringLiteral("Have a combat option or during parley"));
    GameUI::hideAllDescriptions();
    battlecontroller::hideTutorial();
    // Brings the force bonus up to date before the response's code runs.
    battle()->setForceBonus();
    // Set before the base class handles the response, because that may reach sceneFinal() and
    // finish the round there, clearing the flag. If it is still set afterwards, the scene went on
    // without ending and the round is finished below.
    m_needToFinishRound = true;
    InteractiveController::doResponseNumber(n);
    if (isRunningOptionScript()) {
        if (m_needToFinishRound) finishRoundAfterScene();
    } else if (const CombatOption* option = m_pendingOption) {
        // The response has settled the option's scene, so its round is played now; the pointer is
        // cleared first for the same reason as in runInterimScriptTextIsCaption().
        m_pendingOption = nullptr;
        executeCombatOption(*option);
    }
    PopErrorContext();
}

void BattleController::sceneContinues()
{
    // A scene whose result text is "RITUAL" gets none of the base class's handling for a
    // continuing scene.
    if (script()->resultText() == QLatin1String("RITUAL")) return;
    InteractiveController::sceneContinues();
}

void BattleController::sceneDone()
{
    if (isRunningOptionScript()) {
        // An option scene ends through its final button; one that simply stops is over too.
        Log::error(QStringLiteral("no text from response"));
        sceneFinal(QStringLiteral("Proceed"), {});
        // sceneFinal() has already built the closing page, so the base class must not handle the
        // ending a second time.
        return;
    }
    // The scene of a pending option has said its part: its round is played next.
    if (m_pendingOption) return;
    InteractiveController::sceneDone();
}

// Turns the scene's verdict, left in the "battleResults" variable, into a change to the combat and
// passes the code back to sceneFinal(). A code that leaves the battle skips the round's end; any
// other code, such as 0, finishes the round as usual.
void BattleController::optionSceneFinal(int* exitCode)
{
    Combat* combat = battle();
    const int code = Game::integerVariable(QStringLiteral("battleResults"));
    Log::message(QStringLiteral("battleResults=%1").arg(code));
    combat->applyBattleResults(code);
    *exitCode = code;
    if (battlecontroller::leavesBattle(code)) {
        Log::message(QStringLiteral("going to exit battle"));
        // Tells doResponseNumber(), which may be waiting further up the call chain, that there is
        // no round left to finish.
        m_needToFinishRound = false;
        Game::setVariableToInteger(QStringLiteral("dontBreakSaga"), 0);
        m_status->hide();
        layoutViews();
        updateDebugInfo();
        if (code == kScriptWon || code == kScriptLost) {
            if (combat->state() == state_Final && !combat->combatFinished()) combat->finishCombatDueToTribute(true);
        }
        return;
    }
    finishRoundAfterScene();
}

void BattleController::sceneFinal(const QString& title, std::function<void()> action)
{
    if (!isRunningOptionScript()) {
        if (m_pendingOption) {
            // The scene of a pending option has said its part: its round is played next.
            if (StandardLabel* label = labelWithText(script()->resultText())) addFullWidthView(label, GameUI::lastResponseGap());
            // No button is added here: the caller that ran the scene still holds the pending
            // option and plays its round next, and that builds the page's controls.
            return;
        }
        InteractiveController::sceneFinal(title, std::move(action));
        return;
    }
    int code = 0;
    optionSceneFinal(&code);
    QString caption = title;
    // The scene keeps its own title and action only if its code leaves the battle and it brought
    // an action. Otherwise the button becomes "Proceed": with code 0 and a title "Done", it leads
    // to the results if the combat is final, else to the next round.
    if (!battlecontroller::leavesBattle(code) || !action) {
        caption = QStringLiteral("Proceed");
        if (battle()->state() == state_Final) {
            finishCombatIfFinal();
            StopAdventureMusic();
            action = [this] { proceedToResults(); };
        } else {
            action = [this] { proceedFromOptionScript(); };
        }
    } else {
        // The scene leaves the battle through its own button: the raid is over for the loop.
        Combat* combat = battle();
        // Needed for the codes 1 to 100, which optionSceneFinal() lets out of the battle without
        // finishing the combat; it does so itself only for a win or a loss.
        if (combat && combat->state() == state_Final && !combat->combatFinished()) combat->finishCombatDueToTribute(true);
    }
    Log::message(QStringLiteral("super sceneFinal: %1").arg(caption));
    InteractiveController::sceneFinal(caption, std::move(action));
    saveGameStateAfterInteraction();
}

void BattleController::proceedFromOptionScript()
{
    Combat* combat = battle();
    // The flag is still set when a parley scene ended without ending the battle, so the combat is
    // told to drop the parley before it is asked for the next tactics.
    if (m_parleying) {
        combat->rejectParley();
        m_parleying = false;
    }
    m_takingChance = false;
    emptyScroller();
    introText()->setText(QString());
    addResponsesFromCombatOptions();
    hideAndShowTextBelowChosenResponse();
    if (m_firstResponse) m_firstResponse->setFocus();
    hideHero();
    m_status->updateToCombat(*combat, true);
}

void BattleController::proceedToResults()
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kUpdateUINotification));
    if (GameScreenController* shell = GameScreenController::sharedScreenController())
        shell->showBattleResults(QStringLiteral("battle_Results"), type_Raid);
    // The queue is reordered even when there is no shell to show the results.
    SceneQueue& queue = Game::sharedGame().queue();
    queue.reprioritizeScriptsWithTag(QStringLiteral("aftercombat"), -321);
    queue.reprioritizeScriptsWithTag(QStringLiteral("duringbattle"), -300);
}

void BattleController::saveGameStateAfterInteraction()
{
    const Combat* combat = battle();
    // Narrows the base class's saving to a combat in its final state, so calls made between rounds
    // save nothing.
    if (combat && combat->state() == state_Final) InteractiveController::saveGameStateAfterInteraction();
}

void BattleController::validateProceedButton()
{
    const int choice = script() ? script()->whatChoice() : 0;
    // Only the tribute and the wealth and horses choices use the base class's check; on other
    // pages of the battle the Proceed button is left as it is.
    if (choice == kChooseTribute || choice == kChooseWealthAndHorses) InteractiveController::validateProceedButton();
}

// --- Picture, hero, QA ------------------------------------------------------------------------------------

void BattleController::newPicture()
{
    Game& game = Game::sharedGame();
    const Combat* combat = battle();
    const QString name = combat ? combat->picture() : QString();
    QImage image = game.chapterImageNamed(name);
    // The picture is recorded as the last one shown only if it was found. A missing one is logged
    // and replaced by a stock image, leaving the earlier record untouched.
    if (!image.isNull()) {
        game.setValueForKey(name, QStringLiteral("lastPicture"));
        game.setValueForKey(2, QStringLiteral("lastPosition"));
    } else {
        Log::missingResource(QStringLiteral("picture"), name);
        image = BundleImages::imageNamed(QStringLiteral("combatPixellated"));
    }
    background()->setPixmap(QPixmap::fromImage(image));
    // layoutViews() below reads the side from the script, so the combat's position must be copied
    // over first.
    if (combat) script()->setPosition(combat->position());
    layoutViews();
}

void BattleController::updateHero()
{
    const int index = Game::integerVariable(QStringLiteral("ourHero"));
    PlayerClan* player = PlayerClan::playerClan();
    // An index of 0 means no hero has been named; the face shown before, if any, is left
    // unchanged.
    if (index == 0 || !player) return;
    m_hero = player->personWithIndex(index);
    if (!m_hero) return;
    const QImage portrait = GameUI::bigLayout() ? UIImageVarnhol::imageForPerson(index, false) : UIImageVarnhol::mediumImageForPerson(index, false);
    m_heroButton->setImage(portrait, ControlButton::Normal);
    m_heroButton->showDeityRuneForPerson(m_hero);
    m_heroButton->setAccessibleName(m_hero->name());
    QFont font = GameUI::adviceNameFont();
    // The name is set at 70 percent of the advice font, so 20 points become 14, to fit under the
    // portrait.
    font.setPointSizeF(font.pointSizeF() * 0.7);
    font.setCapitalization(QFont::SmallCaps);
    m_heroName->setFont(font);
    m_heroName->setText(m_hero->name());
    // The slide from the bottom plays only when the hero first appears; if the group already
    // shows, just the portrait and name change. The layout is done before the animation so that
    // the group has its resting place.
    if (m_heroGroup->isHidden()) {
        m_heroGroup->show();
        layoutViews();
        UIViewCorvel::showFromBottomWithDuration(m_heroGroup, GameUI::standardDuration(), 0);
    }
}

void BattleController::hideHero()
{
    if (!m_heroGroup->isHidden()) m_heroGroup->hide();
    GameUI::hideAllDescriptions();
}

void BattleController::showLeaderInfo()
{
    if (!m_hero) return;
    if (!m_heroHelper) m_heroHelper = new AdvisorHelper(m_heroButton, this);
    // A click while the hero's card is open closes it, so the same button opens and shuts the
    // card.
    if (m_heroHelper->showing() == AdvisorHelper::ShowingInfo) {
        NotificationCenter::defaultCenter().post(QStringLiteral("AdviceView:HideDescription"));
        return;
    }
    const Combat* combat = battle();
    m_heroHelper->showInfoFor(m_hero, combat && combat->position() == 3 ? 0 : 1, m_heroButton, 0);
}

void BattleController::updateDebugInfo()
{
    const Combat* combat = battle();
    m_debugInfo->setVisible(QAEnabled() && combat);
    if (combat) m_debugInfo->setText(combat->description());
}

void BattleController::toggleText()
{
    m_backgroundRevealed = !m_backgroundRevealed;
    const bool hide = m_backgroundRevealed;
    const Combat* combat = battle();
    // The hero fades with the text only during a heroic combat; otherwise the group keeps whatever
    // visibility it had.
    if (combat && combat->isHeroicCombat() && m_hero) m_heroGroup->setVisible(!hide);
    const double duration = GameUI::toggleTextDuration();
    for (QWidget* view : {static_cast<QWidget*>(m_vellum), textColumn(), static_cast<QWidget*>(m_status)}) {
        // Before the fight starts the status panel is hidden on purpose; without this test,
        // bringing the text back would reveal it during the preparation.
        if (view == m_status && !m_started) continue;
        UIViewCorvel::setHiddenWithFade(view, hide, duration);
    }
    if (QAEnabled()) m_debugInfo->show();
}

void BattleController::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the picture, away from the text, shows the picture alone or brings the text back.
    const QPoint at = event->position().toPoint();
    // Once the picture is bare, a click anywhere counts, even where the vellum stood; while the
    // text shows, only clicks outside the vellum do. In both cases a click on the visible hero
    // goes to the base class instead.
    if (!m_vellum->geometry().contains(at) || m_backgroundRevealed) {
        if (!m_heroGroup->isVisible() || !m_heroGroup->geometry().contains(at)) {
            toggleText();
            return;
        }
    }
    InteractiveController::mouseReleaseEvent(event);
}

bool BattleController::proceedStandsApart() const { return GameUI::smallLayout(); }

void BattleController::didAnimateIn()
{
    GameUI::hideAllDescriptions();
    // The keys go to the battle's default action with its ring (its Proceed, or its first
    // tactic); a tactic's number and a parley's answer reach the battle from there.
    focusDefaultActionUnlessHeld();
}

void BattleController::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text().toLower();
    if (!m_parleyButtons.isEmpty() && (text == QLatin1String("y") || text == QLatin1String("n"))) {
        doYesNo(text == QLatin1String("y") ? 1 : 0);
        return;
    }
    bool ok = false;
    const int n = text.toInt(&ok);
    // Numbers choose a tactic only when no scene is being played or owed a round. With three
    // tactics "3" is taken and "4" goes on to the base class, as does a key without text, for
    // which toInt() fails.
    if (ok && !isRunningOptionScript() && !m_pendingOption && n >= 1 && n <= optionButtons().size()) {
        doCombatOption(n);
        return;
    }
    InteractiveController::keyPressEvent(event);
}

void BattleController::layoutViews()
{
    const QRect area = rect();
    background()->setGeometry(area);
    const bool big = GameUI::bigLayout();
    const int margin = big ? 20 : 8;
    const double holderWidth = GameUI::constant(QStringLiteral("battleHolderWidth"));
    // The width is a share of the screen, 40 percent on the big layout and 56 on the others, but
    // never below the holder constant. On a big layout 1500 wide the share is 600.
    const int width = big ? std::max(int(holderWidth), int(area.width() * 0.4)) : std::max(int(holderWidth), int(area.width() * 0.56));
    // Position 3, position 0 (not placed) and a missing script all put the text at the right; any
    // other position puts it at the left.
    const bool textAtRight = script() == nullptr || script()->position() == 3 || script()->position() == 0;
    // As a scene's panel does, the vellum stands on the page's foot, as tall as the words, the
    // controls and the combat's status below them need, up to the page's height less its
    // margins; a longer page scrolls above the status.
    constexpr int kSideInset = 14, kTopInset = 12;
    // isVisibleTo() rather than isVisible(), so the panel's room is counted even when the screen
    // itself has not been shown yet.
    const int statusHeight = m_status->isVisibleTo(this) ? m_status->minimumHeight() : 0;
    const int statusRoom = statusHeight ? statusHeight + 8 : 0;
    const int needed = panelHeightForWords(holderHeightForWidth(width - 2 * kSideInset), 2 * kTopInset) + statusRoom;
    const int height = panelHeightWithin(needed, area.height() - 2 * margin);
    const QRect vellum(textAtRight ? area.width() - width - margin : margin, area.height() - margin - height, width, height);
    m_vellum->setGeometry(vellum);
    const QRect inner = vellum.adjusted(kSideInset, kTopInset, -kSideInset, -kTopInset);
    textColumn()->setGeometry(inner.adjusted(0, 0, 0, -statusRoom));
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: with bottom 699 and a
    // height of 60 the panel starts at 640 and ends on 699.
    if (statusHeight) m_status->setGeometry(inner.left(), inner.bottom() - statusHeight + 1, inner.width(), statusHeight);
    const int face = big ? 120 : 72;
    // The hero stands on the side opposite the text, so the two do not compete for the same edge.
    const int heroX = textAtRight ? margin + 10 : area.width() - margin - face - 10;
    m_heroGroup->setGeometry(heroX, area.height() - face - 40 - margin, face, face + 34);
    m_heroButton->setGeometry(0, 0, face, face);
    m_heroName->setGeometry(0, face + 2, face, 30);
    m_debugInfo->setGeometry(margin, margin, std::max(10, area.width() - width - 3 * margin), 20);
    // The order sets the stacking: the vellum is lowered first and the picture after it, so the
    // picture ends up at the very bottom with the vellum just above. The text, the status and the
    // hero are then raised over both.
    m_vellum->lower();
    background()->lower();
    textColumn()->raise();
    m_status->raise();
    m_heroGroup->raise();
}
