// The ritual dialog (screen 24): the Magic screen's decision to enact a sacred story. It lists
// the myths the clan knows well enough to enact, says for the selected one whether its ritual
// may begin now (or why not, or warns against repeating it too soon), lets the player look at
// the leaders who qualify, and starts the ritual: the clan goes to the other world through the
// rule call the headless player uses, and the ritual's scene plays at once and chooses who
// performs it.
#pragma once

#include "ui/dialogs/ManagementDialogController.h"

class MythDataSource;
class QListView;
class StandardLabel;

class RitualDialogController : public ManagementDialogController {
    Q_OBJECT
public:
    explicit RitualDialogController(QWidget* parent = nullptr);
    ~RitualDialogController() override;

    int defaultAdvisor() const override { return 1; }
    // The selected myth's quest skill, Leadership while none is selected.
    int defaultSkill() const override;
    int extraLeaderDetail() const override { return 8; }
    QString leaderCaption() const override;
    OSLValue leaderList() const override;
    // The preview chooses nobody.
    void leaderPicked() override {}

    void setupUI() override;
    void didAnimateIn() override;
    // The leader chooser, in view-only mode.
    void previewLeaders();
    // A row was selected: the myth's summary and checks are shown.
    void tableViewDidSelectRow(const QModelIndex& index);
    void startRitual();

    int selectedMyth() const { return m_selectedMyth; }
    QListView* ritualList() const { return m_ritualList; }
    MythDataSource* mythDataSource() const { return m_mythDataSource; }
    StandardLabel* ritualDescription() const { return m_ritualDescription; }
    StandardLabel* intervalText() const { return m_intervalText; }
    StandardButton* startButton() const { return actionButton(); }
    // Shown in place of the list when the clan knows no story it can enact.
    StandardLabel* emptyState() const { return m_emptyState; }

private:
    QListView* m_ritualList = nullptr;
    MythDataSource* m_mythDataSource = nullptr;
    StandardLabel* m_title = nullptr;
    StandardLabel* m_ritualDescription = nullptr;
    StandardLabel* m_intervalText = nullptr;
    StandardLabel* m_emptyState = nullptr;
    int m_selectedMyth = 0;
};
