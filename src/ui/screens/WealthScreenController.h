// The Wealth screen (screen 6): the clan's material wealth. Its herds of cattle and of goats
// (sheep in other chapters), its horses and goods, its exotic goods, how long the food stockpile
// lasts, how often it holds a market, the clans it trades with and its treasures. Its one action
// opens the caravan dialog. It changes nothing itself.
#pragma once

#include "ui/screens/ManagementController.h"

class ClanDataSource;
class QListView;
class StandardButton;
class StandardLabel;
class TreasureDataSource;

class WealthScreenController : public ManagementController {
    Q_OBJECT
public:
    explicit WealthScreenController(QWidget* parent = nullptr);
    ~WealthScreenController() override;

    int defaultAdvisor() const override { return 3; }
    void setupUI() override;
    void updateUI() override;
    bool keptWhenAway() const override { return true; }
    // The clans that trade with us asked again, then the values.
    void refreshAfterAway() override;
    void observeAgain() override;
    void didAnimateIn() override;
    QHash<QString, QWidget*> elementsSubjectToAvailability() const override;

    // A description balloon went away: the lists' rows are deselected unless a choice is under way.
    void descriptionHidden();
    // The action button: the caravan dialog.
    void showCaravanDialog();
    // A row chosen in the trading partners' list or the treasure list.
    void tableViewDidSelectRow(QAbstractItemView* list, const QModelIndex& index);

    StandardLabel* cattle() const { return m_cattle; }
    StandardLabel* goats() const { return m_goats; }
    StandardLabel* ovicapridLabel() const { return m_ovicapridLabel; }
    StandardLabel* horses() const { return m_horses; }
    StandardLabel* goods() const { return m_goods; }
    StandardLabel* exoticGoods() const { return m_exoticGoods; }
    StandardLabel* foodSupply() const { return m_foodSupply; }
    StandardLabel* marketFrequency() const { return m_marketFrequency; }
    QListView* tradeClans() const { return m_tradeClans; }
    QListView* treasures() const { return m_treasures; }
    // "None" under a list's caption while the list is empty.
    StandardLabel* noTradeClans() const { return m_noTradeClans; }
    StandardLabel* noTreasures() const { return m_noTreasures; }
    ClanDataSource* clanDataSource() const { return m_clanDataSource; }
    TreasureDataSource* treasureDataSource() const { return m_treasureDataSource; }
    StandardButton* caravanButton() const { return m_caravanButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StandardLabel* m_cattle = nullptr;
    StandardLabel* m_goats = nullptr;
    StandardLabel* m_ovicapridLabel = nullptr;
    StandardLabel* m_horses = nullptr;
    StandardLabel* m_goods = nullptr;
    StandardLabel* m_exoticGoods = nullptr;
    StandardLabel* m_foodSupply = nullptr;
    StandardLabel* m_marketFrequency = nullptr;
    QListView* m_tradeClans = nullptr;
    QListView* m_treasures = nullptr;
    StandardLabel* m_noTradeClans = nullptr;
    StandardLabel* m_noTreasures = nullptr;
    ClanDataSource* m_clanDataSource = nullptr;
    TreasureDataSource* m_treasureDataSource = nullptr;
    StandardButton* m_caravanButton = nullptr;
};
