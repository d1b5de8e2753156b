// The screen of an ordinary scene (queue kind 1): the scene's picture fills the screen and its
// text stands on a parchment panel at the left or right edge, with the responses and the
// controls of a pending choice below it. The text slides in when the screen has come in and
// slides away when a click on the picture asks for it; the council's advice opens in the HUD's
// advisors row, the first remark chosen for the scene as the screen arrives. "Proceed" plays the
// next triggered scene here; "Done" slides the text away and hands the game back to the turn
// loop. Its topic file SceneControllerPanels.cpp holds the saga panel and the mini raid dialog
// (a scene's own raid: two warrior sliders and "Raid").
#pragma once

#include "ui/scene/InteractiveController.h"

#include "ui/screens/SagaView.h"

class ClanDataSource;
class DescriptionBox;
class ListFilter;
class QAbstractItemView;
class QLabel;
class QModelIndex;
class StandardLabel;
class TreasureDataSource;

// The tutorial note of the scene pages that offer responses to pick.
inline constexpr char kSceneResponsesNote[] = "SceneResponses";

class SceneController : public InteractiveController {
    Q_OBJECT
public:
    explicit SceneController(const QString& sceneName, QWidget* parent = nullptr);
    // The text panel stands in the game screen on the big layout: it goes with the screen.
    ~SceneController() override;

    void initializeFromScript() override;
    // The parchment panel that holds the text column (the text holder). On the big layout it
    // stands in the game screen just above the HUD, at the text's side; elsewhere in this screen.
    QWidget* panel() const { return m_panel; }
    bool textAboveHud() const { return m_panel && m_panel->parentWidget() != this; }

    // --- The picture's frame ------------------------------------------------------------------
    // The strips that hide the seams where the picture meets the screen's edges: the bottom one
    // on the tablets, the top one on the large tablet when the picture does not start at the top,
    // the side ones on the small layout where the screen keeps a safe area at that side.
    QWidget* seamCover(Qt::Edge edge) const;

    // --- The text ------------------------------------------------------------------------------
    bool shouldToggleText() const override { return true; }
    void toggleTextAll(bool all, std::function<void(bool)> completion) override;
    // Puts the text off screen at once (before the screen comes in).
    void hideText();
    bool toggling() const { return m_toggling; }
    bool textMoving() const override { return m_toggling || InteractiveController::textMoving(); }
    // Where the panel stands when it shows (of a parchment lowered below its anchor, the part
    // that shows above it), and how far it is slid away now (0 in place, 1 off screen).
    QRect panelFrame() const;
    // The panel's frame: the HUD's council row keeps beside it.
    QRect textRestingArea() const override { return m_panel ? panelFrame() : QRect(); }
    // The panel where it stands and, while its size moves to a new page's, where it comes to rest.
    QList<QRect> textPlaces() const override;
    double slide() const { return m_slide; }
    // How the text holder is sized for its words: its width and height, the line its bottom
    // stands on (in this screen) and how far it is lowered below that line (0 or negative; a
    // short text keeps the whole parchment and shows only its upper part).
    struct HolderSize {
        int width = 0;
        int height = 0;
        int anchor = 0;
        int bottomConstant = 0;
    };
    HolderSize holderSizeFor(int contentHeight) const;
    // Where the panel's left edge stands for a panel `width` points wide.
    int panelLeft(int width) const;
    const HolderSize& holderSize() const { return m_holder; }
    // The height the column's words take at the panel's width.
    int contentHeight() const { return m_contentHeight; }
    // How far the column's bottom is raised inside the panel (while the council's advice shows).
    double scrollBottom() const { return m_scrollBottom; }

    // --- Advice --------------------------------------------------------------------------------
    bool canShowAdvice() const override;
    // A face's balloon opens away from the text: right of the face when the text stands on the
    // left, else left of it.
    int sideForLeaderTap() const override { return position() == 1 ? 0 : 1; }
    QString adviceForAdvisor(qint64 seat) const override;
    // The first remark of a scene: the seat chosen as the screen arrives (0 for none).
    int firstAdviceSeat() const;
    void showAdviceForNewScene();
    void showAdvice();
    void hideAdviceAnimated(bool animated) override;
    void showNextAdvice() override;
    void tappedAdvice(QObject* sender) override;
    void switchAdvisor(qint64 seat) override;
    bool showingAdvice() const { return m_showingAdvice; }
    // The seat whose remark shows (0 for none).
    qint64 currentAdvisor() const { return m_currentAdvisor; }

    // --- Leaving ------------------------------------------------------------------------------------
    void doResponseNumber(int n) override;
    void sceneDone() override;
    void tappedDone() override;
    void triggerSceneImmediate() override;
    void didAnimateIn() override;
    void willAnimateIn() override;
    // Quiet while a raid or battle runs inside the scene: its own screen shows the notes.
    void tutorialNote(const Notification& note) override;
    // The scene's card for this screen; then, on a page that offers responses (or a question's
    // Yes and No) and where no card shows, the note "SceneResponses" (how a scene is answered), so
    // that a page with nothing to answer never spends it.
    void triggerTutorial() override;

    // --- The more-info panel (SceneControllerInfo.cpp) ------------------------------------------------
    // A side panel with the clans the player knows (filterable), the clan's treasures, its horses,
    // how long its food lasts and the date. The HUD's more-info button opens it, or closes it when
    // it shows; a click while the text toggles is ignored. On the big layout it opens away from the
    // text; on the small layout always at the right, where it covers the text, which slides away.
    void toggleMoreInfo(QObject* sender) override;
    bool takesMoreInfoTap() const override { return !m_toggling; }
    bool showingInfo() const;
    // Closes the panel if it shows, then enables `sender` again and runs `completion`; when it
    // does not show, only runs `completion`.
    void hideInfo(QObject* sender, std::function<void()> completion);
    QWidget* infoView() const { return m_infoView; }
    // The side the panel opens at: 1 the right edge, else the left.
    int infoSide() const;
    double infoSlide() const { return m_infoSlide; }
    QAbstractItemView* infoClans() const { return m_infoClans; }
    QAbstractItemView* infoTreasures() const { return m_infoTreasures; }
    // The "None" under the treasures' caption while the clan has none.
    StandardLabel* infoNoTreasures() const { return m_infoNoTreasures; }
    ListFilter* infoFilter() const { return m_infoFilter; }
    ClanDataSource* infoClanSource() const { return m_infoClanSource; }
    TreasureDataSource* infoTreasureSource() const { return m_infoTreasureSource; }
    QLabel* infoHorses() const { return m_infoHorses; }
    QLabel* infoFood() const { return m_infoFood; }
    QLabel* infoDate() const { return m_infoDate; }
    // The panel's way to the clan's saga and to the manual.
    StandardButton* infoSagaButton() const { return m_infoSagaButton; }
    StandardButton* infoManualButton() const { return m_infoManualButton; }
    void filterChanged();
    void clanRowSelected(const QModelIndex& index);
    void treasureRowSelected(const QModelIndex& index);
    // The date's tap: the season's balloon, or its removal when one shows.
    void tappedSeason();
    DescriptionBox* seasonBalloon() const { return m_seasonBalloon; }
    // The treasure whose balloon shows (-1 for none).
    int selectedTreasureRow() const { return m_selectedTreasureRow; }
    void continueSceneWithListValue() override;
    void continueSceneWithReturnValue() override;
    QRectF rectForElement(const QString& name) const override;

    // --- The saga panel and the manual (SceneControllerPanels.cpp) ------------------------------------
    // The manual at its start, over the scene: the balloons, the chosen row and the tutorial's
    // card go first.
    void showManual();
    void showSaga();
    void hideSaga();
    bool showingSaga() const { return m_showingSaga; }
    SagaView* saga() const { return m_saga; }

    // --- The mini raid dialog (SceneControllerPanels.cpp) ---------------------------------------------
    void setupMiniRaidDialog(int message) override;
    void tappedProceedToBattle();
    int raidLevel() const { return m_raidLevel; }

protected:
    void layoutViews() override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The tab key moves the advice on to the next seat while the scene has advice (on the big
    // layout while the advice shows; on the small layout it opens it first).
    bool focusNextPrevChild(bool next) override;
    bool tabShowsNextAdvice() const;
    // While the advice shows, Tab walks the page's controls and the council's seats as one ring:
    // from the page's last control to the first seat, seat by seat (each seat that takes the
    // keys speaks, its ring on its face), and from the last seat on to the page's first control;
    // Backtab the other way. True when it moved the keys.
    bool walkCouncilAndPage(bool next);

private:
    // The text's side from the script: 1 left, 3 right; other values keep the side it had.
    void placeTextOnSide();
    void finishLayout();
    // Moves the column's bottom to `to` points above the panel's over the standard duration,
    // then runs `done`.
    void moveScrollBottomTo(double to, std::function<void()> done = {});
    void postUpdateWithPosition();
    // On the big layout, the text holder moves into the game screen just above the HUD.
    void liftTextAboveHud();
    void layoutSeamCovers();

    void buildInfoView();
    void layoutInfoView();
    // `foot` (in this screen's coordinates), raised for a page spanning `span` to end `gap`
    // points above each of the HUD's `parts` (elements: its strip, its scene buttons, the advice
    // button, the council's row) that its set shows over the page: they stay in play beside it.
    int footClearOfHud(const QRect& span, int foot, int gap, int parts) const;
    // Where the saga page rests: the screen above the strip, ending above the HUD's parts that
    // stand over it.
    QRect sagaPlace() const;
    void refreshInfoTreasures();

    QPointer<QWidget> m_panel;
    QPointer<QWidget> m_infoView;
    QAbstractItemView* m_infoClans = nullptr;
    QAbstractItemView* m_infoTreasures = nullptr;
    StandardLabel* m_infoNoTreasures = nullptr;
    ListFilter* m_infoFilter = nullptr;
    ClanDataSource* m_infoClanSource = nullptr;
    TreasureDataSource* m_infoTreasureSource = nullptr;
    StandardButton* m_infoSagaButton = nullptr;
    StandardButton* m_infoManualButton = nullptr;
    QLabel* m_infoHorses = nullptr;
    QLabel* m_infoFood = nullptr;
    QLabel* m_infoDate = nullptr;
    QPointer<DescriptionBox> m_seasonBalloon;
    int m_selectedTreasureRow = -1;
    // How far the panel is in (0 out, 1 in); the picture moves aside by as much.
    double m_infoSlide = 0;
    bool m_infoOpen = false;
    QWidget* m_seamCovers[4] = {};
    double m_slide = 0;
    bool m_toggling = false;
    bool m_showingAdvice = false;
    qint64 m_currentAdvisor = 0;
    // The height the text needs (the panel is no taller, and no shorter than a few lines).
    int m_contentHeight = 0;
    HolderSize m_holder;
    // The panel's frame as the HUD last heard of it.
    QRect m_toldFrame;
    bool m_holderSized = false;
    bool m_holderAnimating = false;
    double m_scrollBottom = 0;
    QPointer<SagaView> m_saga;
    QPointer<QWidget> m_sagaBlackdrop;
    // The control that held the keys when the saga page took them, to have them back.
    QPointer<QWidget> m_keysBeforeSaga;
    bool m_showingSaga = false;
    int m_raidLevel = 0;
};
