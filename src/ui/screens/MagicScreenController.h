// The Magic screen (screen 2): the clan's religion. Its list switches between the gods the clan
// knows, the spirits, the Sacred Time magic areas and the clan's other rewards; for the selected
// god it shows the name, description and holy place, and four checkboxes with which the player
// chooses the god's active blessings (as many as its holy place holds). Its buttons open the
// religious decisions: build, ritual, and sacrifice to the god or bargain with the spirit.
// Switching a blessing is not a turn's decision: it changes the clan at once (through
// PlayerClan::chooseBlessing) and saves the snapshot. A god left with fewer active blessings
// than its holy place holds gets the next ones when the player moves on.
#pragma once

#include "ui/screens/ManagementController.h"

#include <QVariantMap>
#include <array>

class Checkbox;
class DeityDataSource;
class ListFilter;
class PageButton;
class QListView;
class StandardLabel;
namespace magicscreen {
class WholeRowsView;
}

class MagicScreenController : public ManagementController {
    Q_OBJECT
public:
    // What the list shows (the game keeps it as its current magic filter).
    enum Filter : int { Gods = 0, Spirits = 1, SacredTime = 2, Other = 3 };
    // The god number that stands for a spirit's blessings.
    static constexpr int kSpiritDeity = 501;
    static constexpr int kBlessingBoxes = 4;

    explicit MagicScreenController(QWidget* parent = nullptr);
    ~MagicScreenController() override;

    int defaultAdvisor() const override { return 2; }
    bool descriptionIsUpOrDown() const override { return true; }
    QHash<QString, QWidget*> elementsSubjectToAvailability() const override;
    QRectF rectForElement(const QString& name) const override;

    void setupUI() override;
    void updateUI() override;
    void leavingScreen() override;
    bool keptWhenAway() const override { return true; }
    // The god chosen now and the game's filter, as setupUI takes them.
    void refreshAfterAway() override;

    void filterChanged();
    void tableViewDidSelectRow(const QModelIndex& index);
    void updateForSelectedRow();
    void updateList();
    // A blessing checkbox changed (it has flipped its own state).
    void checkboxChanged(Checkbox* box);
    // Switches on the blessings a god with a holy place lacks, once one was switched off.
    void checkForInsufficientEffects();
    int totalSelectedBlessings() const;
    void selectDeityInList(int deity);
    void selectSpiritInList(const QString& spirit);
    void showBuildDialog();
    void showRitualDialog();
    void showSacrificeDialog();

    // The refusal's text for switching on one blessing too many on the current filter.
    QString refusalText() const;

    ListFilter* filter() const { return m_filter; }
    QListView* deityList() const { return m_deityList; }
    DeityDataSource* deityDataSource() const { return m_deityDataSource; }
    StandardLabel* deityName() const { return m_deityName; }
    StandardLabel* deityDescription() const { return m_deityDescription; }
    StandardLabel* templeSizeInfo() const { return m_templeSizeInfo; }
    // The "None" shown in place of an empty list.
    StandardLabel* emptyState() const { return m_emptyState; }
    Checkbox* effect(int i) const { return m_effects[i]; }
    StandardLabel* effectDescription(int i) const { return m_effectDescriptions[i]; }
    PageButton* buildButton() const { return m_buildButton; }
    PageButton* ritualButton() const { return m_ritualButton; }
    PageButton* bargainSacrificeButton() const { return m_bargainSacrificeButton; }
    const QList<QVariantMap>& blessings() const { return m_blessings; }
    bool blessingChanged() const { return m_blessingChanged; }
    bool currentDeityDead() const { return m_currentDeityDead; }
    int previousDeity() const { return m_previousDeity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateCheckbox(Checkbox* box, StandardLabel* description, int index);
    void refuseCheckbox(Checkbox* box);
    int currentFilter() const;

    ListFilter* m_filter = nullptr;
    QListView* m_deityList = nullptr;
    DeityDataSource* m_deityDataSource = nullptr;
    StandardLabel* m_deityName = nullptr;
    StandardLabel* m_deityDescription = nullptr;
    StandardLabel* m_templeSizeInfo = nullptr;
    StandardLabel* m_emptyState = nullptr;
    std::array<Checkbox*, kBlessingBoxes> m_effects{};
    std::array<StandardLabel*, kBlessingBoxes> m_effectDescriptions{};
    // The phone's view of the selection, which ends on a whole row; null on the big layouts.
    magicscreen::WholeRowsView* m_wholeRows = nullptr;
    PageButton* m_buildButton = nullptr;
    PageButton* m_ritualButton = nullptr;
    PageButton* m_bargainSacrificeButton = nullptr;
    QList<QVariantMap> m_blessings;
    bool m_blessingChanged = false;
    bool m_currentDeityDead = false;
    bool m_hasDoneLayout = false;
    int m_previousDeity = 0;
    // The list's current row is being set by the screen, not chosen by the player.
    bool m_selectingByCode = false;
};
