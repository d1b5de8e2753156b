// The raid dialog (screen 31): the War screen's decision to send the clan's warriors against
// another clan. The player picks the target on the list or the map, sets how many elite and
// regular warriors go, may ask an allied clan (or one that owes us favours) to join, and raids:
// the raid goes through the one rule call that sends raids, and either arrives as a battle on the
// battle screen or leaves the scene that replaced it for the turn loop to show. The herd raid
// (HerdRaidDialogController) is the same dialog with another kind of raid.
#pragma once

#include "ui/dialogs/ManagementDialogController.h"

class ClanDataSource;
class DescriptionBox;
class ListFilter;
class QListView;
class RingSlider;
class StandardLabel;

class RaidDialogController : public ManagementDialogController {
    Q_OBJECT
public:
    explicit RaidDialogController(QWidget* parent = nullptr);
    ~RaidDialogController() override;

    int defaultAdvisor() const override { return 5; }
    // The war leader leads a raid: the dialog asks for no leader of its own.
    void leaderPicked() override;
    QHash<QString, QWidget*> elementsSubjectToAvailability() const override;

    void setupUI() override;
    void didAnimateIn() override;
    void mapTapped(const QVariantMap& info) override;
    using MapController::selectedClan;
    void selectedClan(const QModelIndex& index, QAbstractItemView* list, ClanDataSource* dataSource) override;

    // The helper list shows the allied clans (segment 0) or those owing us favours (segment 1).
    void filterChanged();
    void sliderChanged() { validateRaidButton(); }
    // The target chosen on the list or the map (none when cleared).
    void clanChosen(Clan* clan) override;
    // The helper list's selection changed: the clan asked to join (none when cleared).
    void helperChosen(Clan* clan);
    // The chosen helper clicked again: the request is withdrawn.
    void withdrawHelper();
    // The season's explanation balloon, on the small layout.
    void tappedSeason();
    void validateRaidButton();
    // The action button.
    void raid();

    // The kind of raid: `type_Raid` here, `type_CattleRaid` for the herd raid.
    int type() const { return m_type; }
    StandardLabel* caption() const { return m_caption; }
    StandardLabel* season() const { return m_season; }
    RingSlider* eliteSlider() const { return m_eliteSlider; }
    RingSlider* regularSlider() const { return m_regularSlider; }
    QWidget* helperGroup() const { return m_helperGroup; }
    QListView* raidableClans() const { return m_raidableClans; }
    ClanDataSource* dataSource() const { return m_dataSource; }
    QListView* helperClans() const { return m_helperClans; }
    ClanDataSource* helperDataSource() const { return m_helperDataSource; }
    ListFilter* filter() const { return m_filter; }
    // Says why no clan can be asked for help, in place of an empty helper list.
    StandardLabel* noHelpers() const { return m_noHelpers; }
    // The season's explanation balloon while it is up.
    DescriptionBox* seasonBalloon() const { return m_seasonBalloon; }

protected:
    // The herd raid's dialog: the same controls for another kind of raid and screen.
    RaidDialogController(int kind, int screen, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The keys start on the targets, where the dialog is read, also with a target chosen.
    QWidget* defaultFocusWidget() const override;

    // Both lists as wide as the names they show need, within the room the layout has.
    void fitListsToNames();
    // The target the dialog opens on: the first on its list that is not our ally. With only
    // allies to raid, none is chosen, nor ringed for the keys to choose.
    void chooseFirstTarget();

private:
    void buildControls();
    // The clan of a list's selected row, or none.
    static Clan* selectedRowClan(QListView* list, ClanDataSource* dataSource);

    int m_type;
    StandardLabel* m_caption = nullptr;
    StandardLabel* m_season = nullptr;
    RingSlider* m_eliteSlider = nullptr;
    RingSlider* m_regularSlider = nullptr;
    QWidget* m_helperGroup = nullptr;
    QListView* m_raidableClans = nullptr;
    ClanDataSource* m_dataSource = nullptr;
    QListView* m_helperClans = nullptr;
    ClanDataSource* m_helperDataSource = nullptr;
    ListFilter* m_filter = nullptr;
    StandardLabel* m_noHelpers = nullptr;
    QPointer<DescriptionBox> m_seasonBalloon;
};
