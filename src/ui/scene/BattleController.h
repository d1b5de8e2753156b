// The battle screen: the player fights a raid or battle round by round. The screen holds no
// combat rules: it reads the game's combat, lets the player prepare (battle magic, a battle
// treasure, an objective), lists our side's tactic options each round and hands the chosen one
// to the combat (whose other side then chooses as it does for the headless player), answers a
// parley the other side proposes, runs the short scenes that options, parleys and heroic combats
// bring, shows each round's result beside the combat status panel, and at the end of the combat
// hands over to the battle results screen.
#pragma once

#include "combat/CombatOption.h"
#include "ui/scene/InteractiveController.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/RingSlider.h"

#include <QList>
#include <QPointer>

class Combat;
class CombatStatusView;
class LeaderButton;
class Person;
class QLabel;

class BattleController : public InteractiveController {
    Q_OBJECT
public:
    // The screen for a raid level (5, 8, 22 we attack; 6, 9, 23 we defend): the combat's force
    // bonus is set and the level's set-up scene runs.
    explicit BattleController(int type, QWidget* parent = nullptr);
    ~BattleController() override;

    // "battle_SetupOffense" for 5, 8 and 22, "battle_SetupDefense" for 6, 9 and 23, else none.
    static QString setupSceneFor(int type);

    int type() const { return m_type; }
    Combat* battle() const;
    bool weAreDefending() const { return m_weAreDefending; }
    bool isRunningOptionScript() const { return m_parleying || m_takingChance; }
    bool parleying() const { return m_parleying; }
    bool takingChance() const { return m_takingChance; }
    bool needToFinishRound() const { return m_needToFinishRound; }
    const CombatOption* pendingOption() const { return m_pendingOption; }
    const CombatOptionList& responseOptions() const { return m_responseOptions; }
    CombatStatusView* status() const { return m_status; }
    RingSlider* magicSlider() const { return m_magicSlider; }
    const QList<QPointer<RadioButton>>& radioButtons() const { return m_radioButtons; }
    QWidget* heroGroup() const { return m_heroGroup; }
    Person* hero() const { return m_hero; }
    QLabel* debugInfo() const { return m_debugInfo; }
    // The option buttons of the round, in order (tags 1 up).
    QList<StandardButton*> optionButtons() const;

    // --- Preparation ----------------------------------------------------------------------------
    void initializeFromScript() override;
    void addInitialPreparation();
    void addRadioButtonWithCaptionKey(const QString& caption, int key);
    void selectRadioButtonWithKey(int key);
    // The player ends the preparation: treasure, magic, objective, then the first round's options.
    void proceedToCombat();

    // --- Rounds ---------------------------------------------------------------------------------
    void addResponsesFromCombatOptions();
    void doCombatOption(int tag);
    void executeCombatOption(const CombatOption& option);
    // What the screen offers after a round, by the combat's state: the results' "Proceed", the
    // parley prompt, the parley scene, the heroic scene, or the next round's options.
    void showRoundOutcome();
    // The answer to the parley they proposed (1 yes, 0 no).
    void doYesNo(int value);
    void runInterimScriptTextIsCaption(const QString& name, bool textIsCaption);
    void proceedFromOptionScript();
    void proceedToResults();

    // --- The hero -------------------------------------------------------------------------------
    void updateHero();
    void hideHero();
    // The hero's information balloon, or its closing when it shows.
    void showLeaderInfo();
    void updateDebugInfo();
    // A click on the picture hides the text (and shows the QA label); another brings it back.
    void toggleText();
    bool backgroundRevealed() const { return m_backgroundRevealed; }

    // --- The scene player's messages ----------------------------------------------------------------
    void doResponseNumber(int n) override;
    void sceneDone() override;
    void sceneFinal(const QString& title, std::function<void()> action) override;
    void saveGameStateAfterInteraction() override;
    void validateProceedButton() override;
    void newPicture() override;
    void didAnimateIn() override;
    // On the phone the battle's text, on a page of fixed height above the combat's status, runs
    // longer than the page: its Proceed stands below it, in sight while the text shows its start.
    bool proceedStandsApart() const override;

protected:
    void sceneContinues() override;
    void layoutViews() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static int prepareForType(int type);
    // The end of an option scene (its final button, or a scene that stops without one).
    void optionSceneFinal(int* exitCode);
    void finishRoundAfterScene();
    void finishCombatIfFinal();
    StandardButton* combatOptionWithText(const QString& text, int tag);

    int m_type = 0;
    bool m_weAreDefending = false;
    int m_lastSelectedRow = -1;
    bool m_parleying = false;
    bool m_takingChance = false;
    bool m_needToFinishRound = false;
    bool m_started = false;
    CombatOptionList m_responseOptions;
    const CombatOption* m_pendingOption = nullptr;
    QPointer<StandardButton> m_firstResponse;
    QPointer<RingSlider> m_magicSlider;
    QList<QPointer<RadioButton>> m_radioButtons;
    QWidget* m_vellum = nullptr;
    CombatStatusView* m_status = nullptr;
    QWidget* m_heroGroup = nullptr;
    LeaderButton* m_heroButton = nullptr;
    QLabel* m_heroName = nullptr;
    QLabel* m_debugInfo = nullptr;
    Person* m_hero = nullptr;  // the player clan owns it
    QList<QPointer<StandardButton>> m_parleyButtons;
    class AdvisorHelper* m_heroHelper = nullptr;
    bool m_backgroundRevealed = false;
    NotificationCenter::Token m_debugToken = 0;
};
