// The reorganize dialog (screen 20), opened from the Clan screen: the player rebuilds the
// council ring of seven (the chief's seat and six others) by ticking the chief and council marks
// on the leaders' cards, sees the working ring's portraits and how many of the clan's families
// it represents, hears a leader's statement on the reorganization when selecting the leader,
// and confirms: the ring is installed with its scenes through the one rule call that
// reorganizes, and the turn ends at once.
#pragma once

#include "playerclan/RingDecisions.h"
#include "ui/dialogs/ManagementDialogController.h"
#include "ui/screens/PersonList.h"

#include <QHash>

class AdvisorHelper;
class ControlButton;
class ListFilter;
class QLabel;

class ReorganizeDialogController : public ManagementDialogController, public PersonListRingEditor {
    Q_OBJECT
public:
    explicit ReorganizeDialogController(QWidget* parent = nullptr);
    ~ReorganizeDialogController() override;

    void setupUI() override;
    void updateUI() override;
    // Kept built while closed: its leader cards are the costly part of an opening. It opens again
    // as a new dialog would, from the clan as it is then (refreshAfterAway).
    bool keptWhenAway() const override { return true; }
    void refreshAfterAway() override;
    void didAnimateIn() override;
    void leavingScreen() override;
    // QA mode: the selected person's information balloon with its debugging detail, at the list.
    void debugClanInfo(const Notification& note) override;
    // The dialog shows no leader of its own: the list's selection is all.
    void leaderPicked() override {}
    QRectF rectForElement(const QString& name) const override;

    // --- The cards' questions and ticks ---------------------------------------------------------
    int workingRingIndex(int personIndex) const override;
    void chiefCheckedFor(int personIndex, bool selected) override;
    void ringCheckedFor(int personIndex, bool selected) override;
    // Says, in the families line's place, why the mark clicked does not take: every council seat
    // is taken, or the chief's is. The families line comes back with the next change.
    void markRefused(int personIndex, bool chief) override;

    void filterChanged();
    // The people listed, in the order a new dialog lists them first (by leadership).
    QList<Person*> peopleToList() const;
    // The list's choice: the person's statement on the reorganization, pointing at the card.
    void listChose(int personIndex);
    void tappedRing(int position);
    void updateRing();
    void validateReorganizeButton();
    void showMissingFamilies();
    QString missingFamilyText() const;
    // The caption: the reorganization's title, with the promise the clan made about it.
    QString captionText() const;
    QString determineAdviceFor(const Person& person);
    // The statement just shown for `speaker`'s card moved clear of the other cards' words.
    void keepStatementOffOtherCards(const PersonCell* speaker);
    void reorganize();

    const RingDecisions::WorkingRing& workingRing() const { return m_workingRing; }
    // The person in a seat (1-7) of the working ring, or none.
    const Person* ringMemberForPosition(int position) const;
    ControlButton* ringButtonForPosition(int position) const;
    PersonList* list() const { return m_list; }
    ListFilter* filter() const { return m_filter; }
    QLabel* caption() const { return m_caption; }
    QLabel* ringInfo() const { return m_ringInfo; }
    bool ringInfoTakesTouches() const { return m_ringInfoTappable; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    RingDecisions::WorkingRing m_workingRing{};
    QHash<QString, QString> m_advice;
    // Shows the leaders' statements.
    AdvisorHelper* m_statements = nullptr;
    QLabel* m_caption = nullptr;
    ListFilter* m_filter = nullptr;
    PersonList* m_list = nullptr;
    QList<ControlButton*> m_ring;
    QLabel* m_ringInfo = nullptr;
    QSize m_seatSize;
    bool m_ringInfoTappable = false;
    bool m_fullyShown = false;
    bool m_ignoreLeaderChosen = false;
    bool m_suppressNote = false;
};
