// The base of the management dialogs (and of the Map screen): each turns one decision of the
// player into one rule call, after which the turn ends. It supplies what they share: the leader
// who carries out the action (by default the best candidate in the dialog's skill, changeable
// through the leader chooser), the leader's portrait with the rune of the leader's deity and an
// information balloon, the action and close buttons, and cancelling by the screen shell, which
// calls no rule and ends no turn. With no leader to be had the portrait stays empty and the
// action cannot be taken.
#pragma once

#include "ui/screens/MapController.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/ChooseLeaderDialog.h"
#include "ui/toolkit/ImageView.h"
#include "ui/toolkit/LeaderButton.h"
#include "ui/toolkit/StandardButton.h"
#include "ui/toolkit/StandardLabel.h"

#include <QPointer>
#include <functional>

class AdvisorHelper;
class Clan;
class ControlButton;
class OSLValue;
class Person;
class QVBoxLayout;

inline constexpr char kCancelDialogNotification[] = "kCancelDialogNotification";

class ManagementDialogController : public MapController {
    Q_OBJECT
public:
    explicit ManagementDialogController(const QString& layoutName, QWidget* parent = nullptr);
    ~ManagementDialogController() override;

    // --- Hooks of the dialogs ----------------------------------------------------------------------
    // The people the leader chooser offers: every available leader not listed in the script
    // variable "missionExclusion".
    virtual OSLValue leaderList() const;
    // The chooser's caption; every dialog that offers the chooser says its own.
    virtual QString leaderCaption() const;
    // The skill the default leader is picked by and the chooser sorts by (2, Combat).
    virtual int defaultSkill() const { return 2; }
    // The group of candidates for the default leader.
    virtual int leaderType() const { return 5; }
    virtual int extraLeaderDetail() const { return 0; }
    // Shows the chosen leader (or the empty portrait when there is none).
    virtual void leaderPicked();
    bool isDialog() const override;
    // The action button when it can be pressed, else the first control.
    QWidget* defaultFocusWidget() const override;
    // A tap on the map of a dialog with a clan list: a clan the player clan has met is chosen on
    // the list; a tap on the player clan, on a clan not yet met or on no clan clears the choice.
    void mapTapped(const QVariantMap& info) override;

    void setupUI() override;
    // A kept screen's return (the Map screen, which doubles as a dialog): no action taken, the
    // action button standing and taking clicks as built, and the default leader picked again.
    void refreshAfterAway() override;
    // Cancelling by the shell, which leaving the screen stopped observing.
    void observeAgain() override;

    // --- Actions --------------------------------------------------------------------------------------
    void chooseLeader(QWidget* sender);
    void leaderChosen(int personIndex);
    void showLeaderInfo();
    // Asks the shell to cancel the dialog (the close button and the escape key).
    void cancel();
    // The action button slides back in (taking clicks again once it is in), or out past the
    // nearer side of the screen (taking none), over the standard duration when animated.
    void showActionButtonAnimated(bool animated);
    void hideActionButtonAnimated(bool animated);
    // The dialog's action begins: answers false when it already has (a second tap), else stops
    // the action button taking touches and answers true.
    bool beginAction();
    bool actionTaken() const { return m_actionTaken; }
    QRectF rectForElement(const QString& name) const override;

    // --- State ------------------------------------------------------------------------------------------
    int leaderIndex() const { return m_leaderIndex; }
    void setLeaderIndex(int index) { m_leaderIndex = index; }
    // The chosen leader, or none.
    const Person* leader() const;
    StandardButton* actionButton() const { return m_actionButton; }
    CloseBeadButton* closeButton() const { return m_closeButton; }
    const QWidget* wayOut() const override;
    ChooseLeaderBeadButton* chooseLeaderButton() const { return m_chooseLeaderButton; }
    LeaderButton* leaderButton() const { return m_leaderButton; }
    StandardLabel* leaderName() const { return m_leaderName; }
    ChooseLeaderDialog* chooseLeaderDialog() const { return m_chooseLeaderDialog; }
    AdvisorHelper* advisorHelper() const { return m_advisorHelper; }

protected:
    // The page of a dialog laid out in a column: the margins of the layout in force and, at its
    // top, the title in the dialog's ink beside the close button. The title label is returned
    // through `title`.
    QVBoxLayout* makeTitledPage(const QString& text, StandardLabel** title);
    // The leader's portrait, name and chooser in one column, for the dialog's layout.
    QWidget* leaderControls() const { return m_leaderControls; }
    // The leader bead without the cord and tassel under it, for a button with nothing below it
    // to hang them over (the phone's always).
    void hangLeaderBeadWithoutPendant();
    void keyPressEvent(QKeyEvent* event) override;

private:
    void slideActionButton(bool in, bool animated);
    // The shell's cancelling marks the dialog as cancelling: it redraws no more.
    void observeCancelling();
    // The best candidate in the dialog's skill becomes the leader.
    void pickDefaultLeader();

    QPointer<StandardButton> m_actionButton;
    QPointer<CloseBeadButton> m_closeButton;
    QPointer<ChooseLeaderBeadButton> m_chooseLeaderButton;
    QPointer<LeaderButton> m_leaderButton;
    QPointer<StandardLabel> m_leaderName;
    QPointer<QWidget> m_leaderControls;
    QPointer<ChooseLeaderDialog> m_chooseLeaderDialog;
    AdvisorHelper* m_advisorHelper = nullptr;
    int m_leaderIndex = -1;
    bool m_actionTaken = false;
};
