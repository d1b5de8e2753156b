// The War screen (screen 5): the clan's fighting strength (the healthy elite and regular
// warriors with those away, sick and wounded), the clans it raided (its herd raids that ended
// before a fight among them) and those that raided it with each raid's outcome, and the
// fortifications it has built. Its buttons open the warriors,
// fortify, raid and herd-raid dialogs. The figures are read once, when the screen is made. It
// holds no rules.
#pragma once

#include "ui/screens/ManagementController.h"

#include <QStringList>

class FortificationDataSource;
class QLabel;
class QListView;
class RaidDataSource;
class StandardButton;

namespace WarScreenAccessibility {
// The spoken form of a row of warriors: "<healthy> <word>", then ", <n> away", ", <n> sick" and
// ", <n> wounded" when there are any; the word is `singular` for one, else `plural`.
QString healthyText(int healthy, int away, int sick, int wounded, const QString& plural, const QString& singular);
// Shows the healthy count and gives the label that spoken form.
void setHealthy(QLabel* label, int healthy, int away, int sick, int wounded, const QString& plural, const QString& singular);
}  // namespace WarScreenAccessibility

class WarScreenController : public ManagementController {
    Q_OBJECT
public:
    explicit WarScreenController(QWidget* parent = nullptr);
    ~WarScreenController() override;

    void setupUI() override;
    // The warriors, and the lists where their rows changed, from the game.
    void updateUI() override;
    bool keptWhenAway() const override { return true; }
    // What setupUI fills: the raids and the warriors.
    void refreshAfterAway() override;
    void observeAgain() override;
    int defaultAdvisor() const override { return 2; }
    QWidget* firstAccessibleElement() const override;
    QRectF rectForElement(const QString& name) const override;

    // The column captions (away, sick, wounded) a screen of that width in points has room for.
    static QStringList columnCaptionsForWidth(double width);
    // Shows the captions for that width (the screen's own width when it is made).
    void applyColumnCaptions(double width);

    // The buttons' actions: each opens its dialog through the game screen.
    void showWarriorsDialog();
    void showRaidDialog();
    void showHerdRaidDialog();
    void showHonorRaidDialog();
    void showFortifyDialog();
    // A tap on a row of one of the raid lists: the other clan's balloon, closed again by a second
    // tap on the same row; the other list's selection is cleared.
    void raidRowSelected(QListView* list, const QModelIndex& index);
    // "Vh:HideDescription": the raid lists lose their selection, unless a tap on them caused it.
    void descriptionHidden();

    // The outlets.
    QLabel* eliteWarriors() const { return m_eliteWarriors; }
    QLabel* regularWarriors() const { return m_regularWarriors; }
    QLabel* eliteWarriorsAbsent() const { return m_eliteWarriorsAbsent; }
    QLabel* eliteWarriorsSick() const { return m_eliteWarriorsSick; }
    QLabel* eliteWarriorsWounded() const { return m_eliteWarriorsWounded; }
    QLabel* regularWarriorsAbsent() const { return m_regularWarriorsAbsent; }
    QLabel* regularWarriorsSick() const { return m_regularWarriorsSick; }
    QLabel* regularWarriorsWounded() const { return m_regularWarriorsWounded; }
    QLabel* absentCaption() const { return m_absentCaption; }
    QLabel* sickCaption() const { return m_sickCaption; }
    QLabel* woundedCaption() const { return m_woundedCaption; }
    QLabel* raidedCaption() const { return m_raidedCaption; }
    QLabel* raidedByCaption() const { return m_raidedByCaption; }
    QLabel* fortificationsCaption() const { return m_fortificationsCaption; }
    QListView* raidedClans() const { return m_raidedClans; }
    QListView* raidedByClans() const { return m_raidedByClans; }
    QListView* fortifications() const { return m_fortifications; }
    RaidDataSource* raidedDataSource() const { return m_raidedDataSource; }
    RaidDataSource* raidedByDataSource() const { return m_raidedByDataSource; }
    FortificationDataSource* fortDataSource() const { return m_fortDataSource; }
    StandardButton* adjustWarriorsButton() const { return m_adjustWarriorsButton; }
    StandardButton* fortificationsButton() const { return m_fortificationsButton; }
    StandardButton* raidButton() const { return m_raidButton; }
    StandardButton* herdRaidButton() const { return m_herdRaidButton; }
    StandardButton* honorRaidButton() const { return m_honorRaidButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildControls();
    // The raids' lists and the warriors from the game (with `onlyChanged`, a list is filled
    // again only where its rows differ from the game's).
    void fillFromGame(bool onlyChanged = false);
    void fillWarriors();
    QListView* makeList(const QString& name);

    QLabel* m_eliteWarriors = nullptr;
    qint64 m_fortsShown = -1;
    QLabel* m_regularWarriors = nullptr;
    QLabel* m_eliteWarriorsAbsent = nullptr;
    QLabel* m_eliteWarriorsSick = nullptr;
    QLabel* m_eliteWarriorsWounded = nullptr;
    QLabel* m_regularWarriorsAbsent = nullptr;
    QLabel* m_regularWarriorsSick = nullptr;
    QLabel* m_regularWarriorsWounded = nullptr;
    QLabel* m_absentCaption = nullptr;
    QLabel* m_sickCaption = nullptr;
    QLabel* m_woundedCaption = nullptr;
    QLabel* m_raidedCaption = nullptr;
    QLabel* m_raidedByCaption = nullptr;
    QLabel* m_fortificationsCaption = nullptr;
    QListView* m_raidedClans = nullptr;
    QListView* m_raidedByClans = nullptr;
    QListView* m_fortifications = nullptr;
    RaidDataSource* m_raidedDataSource = nullptr;
    RaidDataSource* m_raidedByDataSource = nullptr;
    FortificationDataSource* m_fortDataSource = nullptr;
    StandardButton* m_adjustWarriorsButton = nullptr;
    StandardButton* m_fortificationsButton = nullptr;
    StandardButton* m_raidButton = nullptr;
    StandardButton* m_herdRaidButton = nullptr;
    StandardButton* m_honorRaidButton = nullptr;
};
