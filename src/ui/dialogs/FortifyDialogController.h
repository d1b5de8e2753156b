// The fortify dialog (screen 30): the War screen's decision to build one fortification for
// goods. It lists the works the clan can still build beside those it has; the player picks one,
// sees what it costs, and builds it, which ends the turn. Opening it answers the warning that
// raiders destroyed one of the clan's works.
#pragma once

#include "ui/dialogs/ManagementDialogController.h"

class FortificationDataSource;
class QListView;
class StandardLabel;

class FortifyDialogController : public ManagementDialogController {
    Q_OBJECT
public:
    explicit FortifyDialogController(QWidget* parent = nullptr);
    ~FortifyDialogController() override;

    int defaultAdvisor() const override { return 1; }
    QString leaderCaption() const override { return QString(); }

    void setupUI() override;
    // Come in: the lists flash their scroll bars when they hold more than they show.
    void didAnimateIn() override;
    // The buildable list's selection changed: the balloons close and the cost shows.
    void workChosen();
    // The cost line and the action button for the selected work.
    void validateFortifyButton();
    // The action button: builds the selected work and ends the turn.
    void fortify();

    // The selected work's bit, 0 when none is selected.
    int selectedFort() const;

    QListView* buildable() const { return m_buildable; }
    FortificationDataSource* buildDataSource() const { return m_buildDataSource; }
    QListView* fortifications() const { return m_fortifications; }
    FortificationDataSource* fortDataSource() const { return m_fortDataSource; }
    StandardLabel* cost() const { return m_cost; }

private:
    QListView* m_buildable = nullptr;
    FortificationDataSource* m_buildDataSource = nullptr;
    QListView* m_fortifications = nullptr;
    FortificationDataSource* m_fortDataSource = nullptr;
    StandardLabel* m_cost = nullptr;
    StandardLabel* m_title = nullptr;
};
