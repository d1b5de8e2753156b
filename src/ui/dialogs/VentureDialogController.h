// The venture dialog (screen 21), opened from the Clan screen: the clan's ventures in a list,
// the selected one's explanation (or why it cannot start), the leader proposed for it with the
// leader chooser, and the start button. Starting goes through the one rule call that starts a
// venture; its leader reports the outcome in the results overlay when there is a report, and
// the turn ends. With no venture to offer, the list shows why and nothing can be started.
#pragma once

#include "ui/dialogs/ManagementDialogController.h"

#include <memory>
#include <vector>

class QListView;
class StandardLabel;
class Venture;
class VentureListSource;

class VentureDialogController : public ManagementDialogController {
    Q_OBJECT
public:
    explicit VentureDialogController(QWidget* parent = nullptr);
    ~VentureDialogController() override;

    int defaultAdvisor() const override { return 7; }
    QString leaderCaption() const override { return QStringLiteral("Who is in charge of the venture?"); }
    int leaderType() const override;
    OSLValue leaderList() const override;
    int defaultSkill() const override;
    QHash<QString, QWidget*> elementsSubjectToAvailability() const override;
    QRectF rectForElement(const QString& name) const override;

    void setupUI() override;
    void leaderPicked() override;
    void didSelectRow(int row);
    void startVenture();

    // The venture of the selected row, or none.
    std::shared_ptr<const Venture> selectedVenture() const;
    const std::vector<std::shared_ptr<const Venture>>& availableVentures() const { return m_ventures; }
    int bestSkillForVenture() const { return m_bestSkill; }
    QListView* ventureList() const { return m_list; }
    VentureListSource* dataSource() const { return m_source; }
    StandardLabel* ventureDescription() const { return m_description; }
    StandardButton* startButton() const { return actionButton(); }

private:
    void validateStartButton();

    std::vector<std::shared_ptr<const Venture>> m_ventures;
    QListView* m_list = nullptr;
    VentureListSource* m_source = nullptr;
    StandardLabel* m_description = nullptr;
    int m_bestSkill = 0;
    bool m_canStart = false;
};
