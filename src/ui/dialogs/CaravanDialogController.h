// The caravan dialog (screen 33): the Wealth screen's decision to send a trade caravan to
// another clan. The player picks the clan on a list or the map, a leader, an escort and the
// caravan's size, and either what the caravan should sell and buy (food, goods, herds, horses, a
// treasure) or that it should establish a trade route. Sending turns the choices into the goal
// bits of the caravan, sends it through the one rule call that sends caravans and ends the turn.
#pragma once

#include "game/Treasure.h"
#include "playerclan/CaravanDecisions.h"
#include "ui/dialogs/ManagementDialogController.h"

class Checkbox;
class ClanDataSource;
class QListView;
class QScrollArea;
class RadioButton;
class RingSlider;
class SegmentHolder;
class StandardLabel;
class TreasureDataSource;

class CaravanDialogController : public ManagementDialogController {
    Q_OBJECT
public:
    explicit CaravanDialogController(QWidget* parent = nullptr);
    ~CaravanDialogController() override;

    int defaultAdvisor() const override { return 4; }
    // Bargaining.
    int defaultSkill() const override { return 1; }
    QString leaderCaption() const override { return QStringLiteral("Who leads the trading caravan?"); }
    QHash<QString, QWidget*> elementsSubjectToAvailability() const override;
    QRectF rectForElement(const QString& name) const override;

    void setupUI() override;
    void updateUI() override;
    // Come in: the clan list and the choices flash their scroll bars when they hold more.
    void didAnimateIn() override;
    void leaderPicked() override;
    // The clan chosen on the list or the map: the route option and the boxes as it allows.
    void clanChosen(Clan* clan) override;

    void checkboxTapped(Checkbox* box);
    void radioButtonTapped(RadioButton* button);
    // The treasure list's selection changed to `row` (-1 for none): the treasure to sell.
    void treasureChosen(int row);
    void sliderChanged() { validateSendButton(); }
    // The eight commodity boxes enabled as the clan and the target allow; animated, the dialog
    // dissolves into its new state.
    void updateCheckboxesExceptTreasure();
    void updateCheckboxesExceptTreasureAnimated(bool animated);
    // The route option as the chosen clan allows; animated, with a dissolve.
    void updateGoals();
    void updateGoalsAnimated(bool animated);
    void validateSendButton();
    // The send button.
    void sendCaravan();

    // The treasure of the treasure list's selected row, or none.
    TreasurePtr chosenTreasure() const;
    // What the boxes and radio buttons ask of the caravan now.
    CaravanDecisions::Trade trade() const;

    int goal() const { return m_goal; }
    RadioButton* sellBuy() const { return m_sellBuy; }
    RadioButton* establishRoute() const { return m_establishRoute; }
    Checkbox* sellFood() const { return m_sellFood; }
    Checkbox* buyFood() const { return m_buyFood; }
    Checkbox* sellGoods() const { return m_sellGoods; }
    Checkbox* buyGoods() const { return m_buyGoods; }
    Checkbox* sellHerds() const { return m_sellHerds; }
    Checkbox* buyHerds() const { return m_buyHerds; }
    Checkbox* sellHorses() const { return m_sellHorses; }
    Checkbox* buyHorses() const { return m_buyHorses; }
    Checkbox* sellTreasure() const { return m_sellTreasure; }
    Checkbox* buyTreasure() const { return m_buyTreasure; }
    QListView* treasures() const { return m_treasures; }
    QWidget* treasureCaption() const { return m_treasureCaption; }
    // The "None" under the caption while the clan has no treasure.
    StandardLabel* noTreasures() const { return m_noTreasures; }
    TreasureDataSource* treasureDataSource() const { return m_treasureDataSource; }
    const TreasurePtr& selectedTreasure() const { return m_selectedTreasure; }
    SegmentHolder* caravanSize() const { return m_caravanSize; }
    QListView* clanList() const { return m_clanList; }
    ClanDataSource* clanDataSource() const { return m_clanDataSource; }
    RingSlider* eliteSlider() const { return m_eliteSlider; }
    RingSlider* regularSlider() const { return m_regularSlider; }
    QScrollArea* tradeItemsScroller() const { return m_tradeItemsScroller; }

private:
    void buildControls();
    // The clan column's least width on the layout in force.
    static int clanColumnWidth();
    // The clan list as wide as its names, the treasure list as high as its treasures, the
    // choices as wide as they need.
    void fitListsToContents();
    QWidget* buildTradeItems();
    // The treasure boxes and list as the kind of caravan allows.
    void applyKindOfCaravan();

    int m_goal = 0;
    RadioButton* m_sellBuy = nullptr;
    RadioButton* m_establishRoute = nullptr;
    Checkbox* m_sellFood = nullptr;
    Checkbox* m_buyFood = nullptr;
    Checkbox* m_sellGoods = nullptr;
    Checkbox* m_buyGoods = nullptr;
    Checkbox* m_sellHerds = nullptr;
    Checkbox* m_buyHerds = nullptr;
    Checkbox* m_sellHorses = nullptr;
    Checkbox* m_buyHorses = nullptr;
    Checkbox* m_sellTreasure = nullptr;
    Checkbox* m_buyTreasure = nullptr;
    QListView* m_treasures = nullptr;
    QWidget* m_treasureCaption = nullptr;
    StandardLabel* m_noTreasures = nullptr;
    TreasureDataSource* m_treasureDataSource = nullptr;
    TreasurePtr m_selectedTreasure;
    SegmentHolder* m_caravanSize = nullptr;
    QListView* m_clanList = nullptr;
    ClanDataSource* m_clanDataSource = nullptr;
    RingSlider* m_eliteSlider = nullptr;
    RingSlider* m_regularSlider = nullptr;
    QScrollArea* m_tradeItemsScroller = nullptr;
    StandardLabel* m_title = nullptr;
};
