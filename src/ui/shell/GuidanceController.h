// The HUD that lies over every screen of a game in progress: the leather strip with the season,
// the year and eight statistics of the player's clan; the season buttons that end the turn or
// the whole season; the advice button with the speaker's face; and the help, menu, close,
// proceed, explore and scene buttons. Which of them show is the installed screen's element set
// (its row of the screen table, by layout); going from one set to the next, each element leaves
// towards its own edge or fades, and the new ones come in after the old ones on their side have
// left. Its buttons act on the installed screen (`baseController`) or the game screen.
#pragma once

#include "ui/shell/ScreenTable.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/CalloutProvider.h"
#include "ui/toolkit/Checkbox.h"
#include "ui/toolkit/ControlButton.h"
#include "ui/toolkit/DescriptionBox.h"
#include "ui/toolkit/SeasonPictures.h"
#include "ui/toolkit/SmallViews.h"

#include <QLabel>
#include <QPointer>

class AdvisorsView;
class QuantityLabel;
struct Notification;

// The advice button: the face of the council member whose advice it opens.
class AdviceButton : public ControlButton {
    Q_OBJECT
public:
    explicit AdviceButton(QWidget* parent = nullptr);
    // Redraws the face when the speaker's face has changed: the expedition's leader while
    // "expeditionAdvice" is set, else the first occupied council seat.
    void updateButtonFace();
    // The image path last drawn ("Faces/<face>.png"), empty before the first.
    const QString& currentFace() const { return m_currentFace; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_currentFace;
};

class GuidanceController : public HitTransparentView, public CalloutProvider {
    Q_OBJECT
public:
    explicit GuidanceController(QWidget* parent = nullptr);
    ~GuidanceController() override;

    // The side, in points, of the season buttons' icons (SeasonPictures).
    static constexpr double kSeasonIconSide = SeasonPictures::kIconSide;

    // --- Element sets ------------------------------------------------------------------------
    void adaptToElements(int elements, int textPosition, bool animated);
    int elements() const { return m_elements; }
    int textPosition() const { return m_textPosition; }
    int sceneElements() const { return m_sceneElements; }
    void setSceneElements(int elements) { m_sceneElements = elements; }
    // The widget that stands for one element (null for the side menu and the layout bits).
    QWidget* viewForElement(int element) const;
    // Scene button A or B for a text position.
    QWidget* sceneButton(int element, int textPosition) const;
    // Where the advice button stands on the big layout: beside the More button when a scene's text
    // puts that button at the left.
    double bigAdviceButtonX() const;

    // --- Scenes ---------------------------------------------------------------------------------
    void showSceneAdvice(bool show, bool animated, bool info);
    void showSceneText(bool show, bool hideAll);
    void hideStripForRaid();
    // A scene's more-information view: opens or closes it, with the HUD's set to match.
    void tappedMoreInfo(QObject* sender);
    bool showingMoreInfo() const { return m_showingMoreInfo; }
    // The screen opened or closed its more-info panel by itself (a response, "Done"): the
    // elements follow as if the button had been clicked; nothing when they already match.
    void setShowingMoreInfo(bool showing);
    // The roles of the scene buttons on the small layout.
    void convertToHideAdvice(ControlButton* button);
    void convertToMoreInfo(ControlButton* button);
    void showManagementAdviceButton();
    void showManagementHideAdviceButton();
    // On the small layout the council row that the advice button brings up stands on the strip,
    // over the season's name and the counters: they step aside while it is up and come back
    // once it is down (at once when not `animated`, as when the screen that had it up goes).
    void setCouncilUp(bool up, bool animated = true);
    bool councilUp() const { return m_councilUp; }
    // A page stands beside the HUD's buttons at its sides, never under them, where `elements`
    // shows them: on the small layout the help button and the council's face at the left, the
    // menu button at the right (the face in its place outside scenes, which move it beside their
    // text); on the big layout the help button at the right. The room they take from `area` of
    // `page` (in the page's coordinates): how far its left and right edges move in for none of
    // them to lie on it.
    QMarginsF roomBeside(const QWidget* page, const QRectF& area, int elements) const;
    // Where the help button stands for a screen showing `elements`.
    QRect helpButtonHome(int elements) const;
    // Where the advice button stands outside scenes.
    QRect adviceButtonHome() const;
    // Where the close button stands when the installed screen does not move it.
    QRect closeButtonHome() const;
    // The close button's size on the layout in force, for a dialog that keeps room beside it.
    static QSize closeButtonSize();
    // Places the help and close buttons where the installed screen has them stand
    // (BaseController::placeForHudButton): the screen calls it when its frame has moved.
    void placeCornerButtons();

    // --- Counters and season ----------------------------------------------------------------------
    void updateUIAnimated(bool animated);
    void updatedUI(const Notification& note);
    int lastSeason() const { return m_lastSeason; }
    void setLastSeason(int season) { m_lastSeason = season; }
    bool ignoreUpdates() const { return m_ignoreUpdates; }
    void setIgnoreUpdates(bool on) { m_ignoreUpdates = on; }

    // --- Buttons ---------------------------------------------------------------------------------
    void tappedAdvice();
    void tappedHideAdvice();
    void tappedProceed();
    void tappedExplore();
    // The advance-season button: opens the confirm button, or closes it again.
    void toggleSeasonButton();
    bool seasonGroupActive() const { return m_seasonGroupActive; }
    // A click on the season or the year: the season's balloon, or away with it.
    void tappedSeason();
    void switchAdvisor(qint64 seat);

    BaseController* baseController() const { return m_baseController; }
    void setBaseController(BaseController* controller);
    // The installed screen's text moved or took another size (BaseController::textRestingArea):
    // a scene's council row keeps beside it.
    void textAreaChanged();
    // Where the top of a scene's council row stands (in `screen`'s coordinates) when `text` of
    // `screen` would leave it too little room beside it at its full size: a text that stands
    // above that line leaves the row whole. The largest int when the row keeps its size beside
    // the text.
    int sceneCouncilTop(const QWidget* screen, const QRect& text) const;
    // The side menu's season buttons and map information take the place of the HUD's own (big
    // layout).
    void adoptSideMenu(ControlButton* advance, ControlButton* confirm, QWidget* mapInfo, QLabel* scaleInKM, QLabel* scaleInMiles,
                       Checkbox* showClans);

    QRectF rectForElement(const QString& name) const override;

    // The outlets.
    QWidget* strip() const { return m_strip; }
    QLabel* seasonLabel() const { return m_season; }
    QLabel* yearLabel() const { return m_year; }
    QWidget* statistics() const { return m_statistics; }
    QuantityLabel* counter(int index) const { return m_counters[index]; }
    QWidget* seasonButtons() const { return m_seasonButtons; }
    ControlButton* advanceSeasonButton() const { return m_advanceSeasonButton; }
    ControlButton* advanceConfirmButton() const { return m_advanceConfirmButton; }
    AdviceButton* adviceButton() const { return m_adviceButton; }
    ControlButton* hideAdviceButton() const { return m_hideAdviceButton; }
    ControlButton* helpButton() const { return m_helpButton; }
    ControlButton* menuButton() const { return m_menuButton; }
    ControlButton* closeButton() const { return m_closeButton; }
    ControlButton* proceedButton() const { return m_proceedButton; }
    ControlButton* leftSceneButton() const { return m_leftSceneButton; }
    ControlButton* rightSceneButton() const { return m_rightSceneButton; }
    QWidget* explore() const { return m_explore; }
    ControlButton* exploreButton() const { return m_exploreButton; }
    QWidget* mapInfo() const { return m_mapInfo; }
    Checkbox* showClans() const { return m_showClans; }
    QWidget* advisors() const;
    // The council's faces above the strip (the advisors element).
    AdvisorsView* advisorsRow() const { return m_advisors; }
    DescriptionBox* explanation() const { return m_explanation; }

    // The eight statistics, in the order of the counters.
    static const QStringList& counterNames();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildViews();
    void layoutViews();
    // Explore and the scale, on the Map screen's map beside the HUD's corner buttons.
    void placeMapParts();
    // The season's name set in a type that fits its room.
    void fitSeasonWords();
    // The council row's place: on the big layout's strip for management screens and dialogs,
    // else in the band above the strip.
    void placeAdvisors();
    // The band a scene's council row stands in, beside `text` (this view's coordinates) where it
    // reaches down into it.
    QRect sceneBand(const QRect& text) const;
    void observe();
    ControlButton* makeButton(const QString& title, const QString& accessibleName, QWidget* parent);
    // One element leaving or coming in, as its row of the element table says.
    void elementOut(int element, int oldElements, int newElements, double c, double& leftDelay, double& rightDelay,
                    double& fadeDelay, int oldPosition);
    void elementIn(int element, int oldElements, int newElements, double c, double& leftDelay, double& rightDelay,
                   double& fadeDelay, int newPosition);
    void showSeasonBalloon(QWidget* from, QPointF point, qint64 side);
    void removeExplanation();
    int referencePosition() const;

    int m_elements = 0;
    int m_textPosition = 3;
    int m_sceneElements = 0;
    QPointer<BaseController> m_baseController;
    int m_lastSeason = 0;
    bool m_ignoreUpdates = false;
    bool m_seasonGroupActive = false;
    bool m_councilUp = false;
    bool m_showingMoreInfo = false;
    QPointer<DescriptionBox> m_explanation;

    QWidget* m_strip = nullptr;
    QLabel* m_season = nullptr;
    QLabel* m_year = nullptr;
    QWidget* m_statistics = nullptr;
    QuantityLabel* m_counters[8] = {};
    QLabel* m_captions[8] = {};
    QWidget* m_seasonButtons = nullptr;
    QPointer<ControlButton> m_advanceSeasonButton;
    QPointer<ControlButton> m_advanceConfirmButton;
    AdviceButton* m_adviceButton = nullptr;
    ControlButton* m_hideAdviceButton = nullptr;
    ControlButton* m_helpButton = nullptr;
    ControlButton* m_menuButton = nullptr;
    ControlButton* m_closeButton = nullptr;
    ControlButton* m_proceedButton = nullptr;
    ControlButton* m_leftSceneButton = nullptr;
    ControlButton* m_rightSceneButton = nullptr;
    QWidget* m_explore = nullptr;
    ControlButton* m_exploreButton = nullptr;
    QPointer<QWidget> m_mapInfo;
    QPointer<QLabel> m_scaleInKM;
    QPointer<QLabel> m_scaleInMiles;
    QPointer<Checkbox> m_showClans;
    AdvisorsView* m_advisors = nullptr;
};
