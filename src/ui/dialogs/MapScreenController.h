// The Map screen (screen 3): the world map of the land, with beads for the exploring parties
// under way and the clans' names when the HUD's show-clans box is ticked. It doubles as the
// exploration dialog: the HUD's explore button slides in the foray panel, where the player picks
// the goal of an expedition, its leader and escort, and places a cursor on the map; the send
// button sends the party through the one rule call that sends exploring parties and ends the
// turn. While the panel is up the HUD shows the foray's elements (screen 23). The panel slides
// in from the right as the map makes room for it, and out again, and cross-dissolves to a newly
// chosen goal's leader; the cursor glides to each new
// place and pulses where a party cannot go. On a phone with side safe-area insets, wooden covers
// frame the map's sides; the right one makes way for the panel.
#pragma once

#include "ui/dialogs/ManagementDialogController.h"

#include <QPointF>
#include <QVariantList>

class DescriptionBox;
class QLabel;
namespace mapscreen {
class GoalDataSource;
}
class QListView;
class RingSlider;
class StandardLabel;

class MapScreenController : public ManagementDialogController {
    Q_OBJECT
public:
    explicit MapScreenController(QWidget* parent = nullptr);
    ~MapScreenController() override;

    // --- Hooks of the dialog base -------------------------------------------------------------------
    // The available leaders less those named by "missionExclusion" and "explorationExclusion".
    OSLValue leaderList() const override;
    QString leaderCaption() const override;
    // The skill the leader chooser sorts by for the current goal.
    int defaultSkill() const override;
    int leaderType() const override { return 12; }
    bool pageBesideHudCorners() const override { return false; }
    bool sidesBesideHudCorners() const override { return true; }
    QRectF drawnBorderRect() const override { return pageRect(); }
    int extraLeaderDetail() const override { return 2048; }
    QWidget* firstAccessibleElement() const override;
    // Out of the foray the screen's own controls stand on the HUD: the keys start on Explore,
    // else on Show clans (never on the HUD's Help, the next control after a screen with none).
    QWidget* defaultFocusWidget() const override;
    void leaderPicked() override;

    void setupUI() override;
    void updateUI() override;
    void mapTapped(const QVariantMap& info) override;
    // Kept across switches: it comes back as a new screen shows, out of the foray mode with the
    // panel gone, no cursor or balloon up, and its goals, leader and map taken from the game now.
    bool keptWhenAway() const override { return true; }
    void refreshAfterAway() override;

    // --- The foray ------------------------------------------------------------------------------------
    // Opens the foray panel (the HUD's explore button).
    Q_INVOKABLE void showForayDialog();
    // Leaves the foray mode without sending.
    void cancelDialog();
    // The goal of a row of the goal list.
    void chooseGoalAtRow(int row);
    // The best leader in the goal's skill becomes the leader.
    void updateLeaderForGoal();
    // Whether the current goal may go to the point.
    bool canForayTo(const QPointF& point) const;
    void validateSendButton();
    // Sends the party to the cursor and ends the turn.
    void foray();
    // Clan names follow the HUD's show-clans box.
    void toggleShowClans();
    // The explanation of a goal (empty for a goal the chapters do not offer).
    QString explanationForGoal(int goal) const;

    // --- State ---------------------------------------------------------------------------------------
    int goal() const { return m_goal; }
    const QVariantList& goals() const { return m_goals; }
    const QVariantList& goalNames() const { return m_goalNames; }
    int lastGoalExplained() const { return m_lastGoalExplained; }
    bool explorationMoved() const { return m_explorationMoved; }
    // Whether the foray mode is on (from the explore button until the panel is closed or the
    // party is sent); the panel may still be sliding.
    bool isForayShowing() const;
    // How far the panel has come in: 0 off the screen at the right, 1 in place.
    double panelProgress() const { return m_panelProgress; }
    // The room the map leaves at its right for the panel (the panel's width and a gap when in).
    int mapRight() const { return m_mapRight; }
    // The part of the page that holds the map.
    QWidget* mapHolder() const { return m_mapHolder; }
    // The covers of the map's sides on a phone with side safe-area insets.
    QWidget* leftCover() const { return m_leftCover; }
    QWidget* rightSafeCover() const { return m_rightSafeCover; }
    QListView* goalList() const { return m_goalList; }
    RingSlider* eliteSlider() const { return m_eliteSlider; }
    RingSlider* regularSlider() const { return m_regularSlider; }
    QWidget* forayGroup() const { return m_forayGroup; }
    StandardLabel* forayTitle() const { return m_forayTitle; }
    QWidget* explorationCursor() const { return m_explorationCursor; }
    // The cursor's place in map points.
    QPointF cursorPoint() const { return m_cursorPoint; }
    // Where the cursor shows in map points: its place, or on its way there.
    QPointF cursorShownPoint() const { return m_cursorShown; }
    // The cursor's opacity as it fades in and out and pulses.
    double cursorOpacity() const;
    // The hidden label that tells a screen reader how much of the map is explored.
    QLabel* visualDescription() const { return m_visualDescription; }
    // The last thing said to a screen reader (the refusal balloon while it shows is the
    // screen's explanation).
    const QString& lastAnnouncement() const { return m_lastAnnouncement; }

    // "%d%% of the map has been explored".
    static QString exploredText();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The cursor's place becomes `point`; the cursor glides there over `duration` seconds.
    void moveCursorTo(const QPointF& point, double duration = 0);
    // Shows the cursor at `point` in map points (where it is drawn, not where the party goes).
    void showCursorAt(const QPointF& point);
    // Fades the cursor in, or out and then hides it.
    void fadeCursor(bool show);
    // The panel `progress` of the way in, the map making room for as much of it.
    void setPanelProgress(double progress);
    void layoutForayPanel();
    // The panel's change to the goal's leader and button, as a cross-dissolve.
    void dissolveToGoal(int goal);
    void layoutCovers();
    bool hasSafeCovers() const;
    void refuse(const QPointF& point, const QPointF& previous);
    void selectClanAt(const QPointF& point);
    void announce(const QString& text);
    void setGoal(int goal);
    // The foray mode ends at once and silently, whatever of it was under way: the panel, the
    // cursor and the covers as a new screen has them.
    void endForayAtOnce();
    // The goals the chapter offers now, Explore chosen, and the rest of the page as built.
    void showGoalsAsBuilt();

    int m_goal = -10;  // Explore
    bool m_forayMode = false;
    double m_panelProgress = 0;
    int m_mapRight = 0;
    // Counts the taps on the map, so that a refusal's late balloon knows when a later tap came.
    int m_taps = 0;
    QPointF m_cursorShown;
    QVariantList m_goals;
    QVariantList m_goalNames;
    int m_lastGoalExplained = 0;
    bool m_explorationMoved = false;
    QPointF m_cursorPoint;
    QString m_lastAnnouncement;

    QWidget* m_mapHolder = nullptr;
    QWidget* m_mapRightSpacer = nullptr;
    QWidget* m_leftCover = nullptr;
    QWidget* m_rightSafeCover = nullptr;
    QWidget* m_forayGroup = nullptr;
    StandardLabel* m_forayTitle = nullptr;
    QListView* m_goalList = nullptr;
    RingSlider* m_eliteSlider = nullptr;
    RingSlider* m_regularSlider = nullptr;
    QWidget* m_explorationCursor = nullptr;
    QLabel* m_visualDescription = nullptr;
    QLabel* m_announcer = nullptr;
    mapscreen::GoalDataSource* m_goalDataSource = nullptr;
};
