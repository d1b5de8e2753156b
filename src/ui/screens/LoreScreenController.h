// The Lore screen (screen 7): what the clan can read about its world. The myths it knows (with a
// name and a page) beside the chapter's history topics; choosing an entry opens the myth dialog on
// that entry's page, and a button opens the game manual. The screen changes nothing in the game.
#pragma once

#include "ui/screens/ManagementController.h"

#include <memory>

class LoreDataSource;
class MythDataSource;
class QListView;
class StandardButton;

class LoreScreenController : public ManagementController {
    Q_OBJECT
public:
    explicit LoreScreenController(QWidget* parent = nullptr);
    ~LoreScreenController() override;

    void setupUI() override;
    void updateUI() override;
    bool keptWhenAway() const override { return true; }
    void didAnimateIn() override;
    QRectF rectForElement(const QString& name) const override;

    // The manual button: the manual (screen 222).
    void showManual();
    // A row of either list chosen: the other list's choice is cleared and the myth dialog opens
    // on the row's topic.
    void tableViewDidSelectRow(QListView* list, int row);

    QListView* mythList() const { return m_mythList; }
    QListView* historyList() const { return m_historyList; }
    StandardButton* manualButton() const { return m_manualButton; }
    MythDataSource* mythDataSource() const { return m_mythDataSource.get(); }
    LoreDataSource* historyDataSource() const { return m_historyDataSource.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();

    QListView* m_mythList = nullptr;
    QListView* m_historyList = nullptr;
    StandardButton* m_manualButton = nullptr;
    std::unique_ptr<MythDataSource> m_mythDataSource;
    std::unique_ptr<LoreDataSource> m_historyDataSource;
};
