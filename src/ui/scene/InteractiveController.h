// The scene player: the common base of every scene screen. It takes a compiled scene by name,
// runs it, and from then on answers the messages the running scene posts on the scene channel
// ("kSendToCurrentScene"): it lays out the scene's text and responses with the council's
// recommendations, builds the controls of a pending choice, hands the player's answer back and
// lets the suspended scene resume, shows what the scene changed, and when the interaction is
// over closes the saga entry, saves the game and hands control back to the turn loop, or plays
// the next triggered scene on the same screen.
//
// Its topic files: InteractiveController.cpp (the scene, its messages, pages and responses),
// InteractiveChoices.cpp (the controls of a pending choice and their answers) and
// InteractiveDeltas.cpp (the change labels). Main thread only.
#pragma once

#include "platform/NotificationCenter.h"
#include "ui/scene/BaseScriptController.h"
#include "ui/toolkit/StandardButton.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class AdvisorHelper;
class BaseDataSource;
class OSL;
class QLabel;
#include <QLineEdit>
#include <QListView>
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class RingSlider;
class Script;
class StandardLabel;

class InteractiveController : public BaseScriptController {
    Q_OBJECT
public:
    // Creates the screen and runs the scene up to its first stop: the messages it posts on the
    // way arrive now, before the first page is built.
    InteractiveController(const QString& layoutName, const QString& sceneName, QWidget* parent = nullptr);
    ~InteractiveController() override;

    // --- The scene ------------------------------------------------------------------------------
    Script* script() const { return m_script.get(); }
    const QString& scriptName() const { return m_scriptName; }
    // Builds the first page once (the subclass's initializeFromScript); later calls do nothing.
    void ensureViewLoaded();
    bool viewLoaded() const { return m_viewLoaded; }
    void sendToCurrentScene(const Notification& note);
    void continueScene();
    // A battle or raid played inside the scene is over: the scene goes on with its outcome.
    void continueSceneFromBattle();
    virtual void sceneFinal(const QString& title, std::function<void()> action);
    virtual void saveGameStateAfterInteraction();
    void triggerScene();
    virtual void triggerSceneImmediate();
    void triggerSceneOfType(const QString& name, int kind);
    void changeScriptTo(const QString& name);
    bool prologTransition() const { return m_prologTransition; }
    // The script's text side (1 left, else right); 3 when the script gives 0.
    int textPosition() const;

    // --- Pages -----------------------------------------------------------------------------------
    StandardLabel* labelWithText(const QString& text);
    StandardLabel* boldLabelWithText(const QString& text);
    StandardLabel* addCaption(const QString& caption);
    StandardButton* responseWithText(const QString& text);
    StandardButton* buttonNumber(int n) const;
    void addResponses();
    void emptyScroller();
    void addChosenResponse(StandardButton* button);
    void hideAndShowTextBelowChosenResponse();
    void finishLayoutAndShowScroll();
    void finishLayoutFixResponsesAndShowScroll();
    // The column's height at `width` with the whole room under its words: what a panel sized to
    // its words takes, whether or not that room gives way in the view.
    int columnHeightForWidth(int width) const;
    // The text holder's height at `width` for its words and controls: the column's, as above, and
    // below it the row of a Proceed standing apart, where one shows.
    int holderHeightForWidth(int width) const;
    // How tall a panel round the text holder stands for a holder `contentHeight` tall: the
    // holder, the panel's `insets` above and below it together, and the gap the page keeps under
    // its words. The panels of the scene, the intro and the battle take their height from it.
    static int panelHeightForWords(int contentHeight, int insets);
    // A panel's height for `needed` points within `room`: at least a few lines (all of the room
    // where it has less), at most the room, past which the words scroll.
    static int panelHeightWithin(int needed, int room);
    QLabel* addVoiceOverLabelLeft(double x);
    // The first page is built before anything is appended after it.
    void addFullWidthView(QWidget* view, double gap) override;

    // --- Responses -------------------------------------------------------------------------------
    void doResponse(StandardButton* button);
    virtual void doResponseNumber(int n);
    void updateAvailabilityFor(int response);
    void showRecommendationsFor(int seat);
    void switchAdvisor(qint64 seat) override { showRecommendationsFor(int(seat)); }

    // --- Faces, music and picture ----------------------------------------------------------------
    void showSmallFaces();
    void addDeferredFaces();
    // A click on a face of the faces row: that person's information balloon beside the face, on
    // the side sideForLeaderTap gives; a second click on the same face closes it.
    void handleLeaderTap(QWidget* face);
    // The side a face's balloon opens at: 1 left of the face, 0 right of it.
    virtual int sideForLeaderTap() const;
    AdvisorHelper* facesHelper() const { return m_facesHelper; }
    virtual void newMusic();
    virtual void newPicture();

    // --- The picture decoded elsewhere ------------------------------------------------------------
    // The scene's picture may be decoding on a worker when the scene first asks for it. Allowed
    // to wait (the shell allows it while its transition hides the scene and can hold on black),
    // the scene takes the picture when it arrives; otherwise it waits for it there and then. It
    // never shows without its picture and then has it pop in.
    void setPictureMayWait(bool mayWait) { m_pictureMayWait = mayWait; }
    // Whether the picture asked for has not arrived yet.
    bool pictureWaiting() const { return m_pictureWatcher != nullptr; }
    // Waits for the picture on its way, if any, and shows it now.
    void takePictureNow();

    // --- Choices (InteractiveChoices.cpp) --------------------------------------------------------
    void newChoice();
    void addListWithDataSource(BaseDataSource* dataSource, const QString& caption, bool multipleSelection);
    RingSlider* addSliderWithCaption(const QString& caption, const QString& variable);
    virtual void addYesNo();
    void doYesNoValue(int value);
    void chooseLeaderWithCaptionDefaultSkill(const QString& caption, int skill);
    virtual void leaderChosen(int personIndex);
    virtual void continueSceneWithListValue();
    virtual void continueSceneWithReturnValue();
    virtual void validateProceedButton();
    void listSelectionChanged();

    // --- Changes (InteractiveDeltas.cpp) ----------------------------------------------------------
    struct DeltaInfo {
        const char* key;
        QString user;
        bool vague;
        bool negative;
        int (*value)();
    };
    // The table of the player clan's values that the change labels follow.
    static const QList<DeltaInfo>& deltaInfo();
    void saveOriginalValues();
    QString addDelta(const DeltaInfo& info);
    QWidget* deltaLabelFor(const QString& name, int value, bool vague, bool magic, bool negateColor);
    static QString deltaTextFor(const QString& name, int value, bool vague);
    QPointF deltaPositionAndAlignment(Qt::Alignment* alignment) const;
    // Where the text stands now and where it comes to rest when it is moving to another page's
    // size (in this screen's coordinates): the change labels keep clear of both. By default the
    // resting area alone.
    virtual QList<QRect> textPlaces() const { return {textRestingArea()}; }
    void deltaText(const Notification& note);
    virtual void showDeltas() { showDeltasWithFlags(3); }
    void showDeltasWithFlags(int flags);
    const QList<QPointer<QWidget>>& deltas() const { return m_deltas; }
    const QList<QPointer<QWidget>>& previousDeltas() const { return m_previousDeltas; }
    const QStringList& otherDeltas() const { return m_otherDeltas; }
    int animatingDeltas() const { return m_animatingDeltas; }
    // The text the last showing gave the screen reader (none when nothing changed).
    QString spokenDeltas() const;

    // --- State the tests and the shell read --------------------------------------------------------
    QListView* chooseList() const { return m_chooseList; }
    const QList<QPointer<RingSlider>>& sliders() const { return m_sliders; }
    int responseCount() const { return m_responseCount; }
    int sliderCount() const { return int(m_sliders.size()); }
    int yesNoCount() const { return m_yesNoCount; }
    bool choosingLeader() const { return m_choosingLeader; }
    bool autoresponse() const { return m_autoresponse; }
    QLabel* visualDescription() const { return m_visualDescription; }
    QLineEdit* nameField() const { return m_nameField; }
    void setNameField(QLineEdit* field) { m_nameField = field; }

    // --- What subclasses override -------------------------------------------------------------------
    virtual void initializeFromScript();
    virtual void setupMiniRaidDialog(int message);
    virtual void sceneDone();
    virtual QString finalButton() const { return QStringLiteral("Done"); }
    virtual void tappedDone();
    virtual bool canShowAdvice() const { return false; }
    virtual void showNextAdvice() {}
    QColor responseTextColor() const override;
    QColor textShadowColor() const override;
    void didAnimateIn() override;
    // The proceed button when it can be pressed, else the first response, else the first control.
    QWidget* defaultFocusWidget() const override;
    // The page's default action takes the keys once its controls are in, unless the player's
    // focus is on something else that shows.
    void refocusPage();
    // The page's controls count as inside the screen wherever its text stands (a scene lifts it
    // above the HUD, out of the screen's own widgets).
    bool keysHeldInside() const override;
    // The page's controls in Tab order as they stand down the column.
    void linkPageInTabOrder();
    // The controls of the page that Tab stops at, down the column as the page reads.
    QList<QWidget*> pageTabStops() const;

protected:
    // The subclass puts the text column where its layout wants it.
    QWidget* textColumn() const { return m_textColumn; }
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void layoutViews();
    // The scene goes on: its result text, its responses and the changes.
    virtual void sceneContinues();
    // The room between the echoed answer at the column's top and the words that follow it.
    virtual double gapBelowChosenResponse() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // The picture waited for has arrived and shows.
    void pictureArrived();

private:
    void viewDidLoad();
    // The gap above a result text: gapBelowChosenResponse right under an echoed answer.
    double gapBeforeResultText() const;
    // The picture's name as the scene gives it, "endGamePicture" read from its variable.
    QString pictureName() const;
    // Shows that picture (decoded from the bundle's file of `name`; null when it is missing).
    void showPicture(QString name, QImage image);
    void observeScript();
    void applyDeferredDisabledResponses();
    void postScreenChanged(QWidget* element);
    void runOnNextPass(std::function<void()> block);
    // The room under the page's words is there to scroll into when they do not fit the view: where
    // they fit, it gives way (to none) so that it never makes the text scroll.
    void fitFinalGap();
    static int finalGapHeight();
    // Whether the room's gaps still end the column (no view came after them).
    bool finalGapsEndThePage() const;
    // The room under the words as the column now has it: its gaps and its bottom margin.
    int finalRoomShown() const;
    void restoreColumnBottomMargin();

    std::unique_ptr<Script> m_script;
    std::unique_ptr<OSL> m_osl;
    QString m_scriptName;
    NotificationCenter::Token m_sceneToken{};
    NotificationCenter::Token m_deltaToken{};
    bool m_doneWithInit = false;
    bool m_viewLoaded = false;
    bool m_deferredNewChoice = false;
    QPointer<QWidget> m_deferredFaces;
    // The room under the page's last control, once the page is complete (the column owns its
    // gaps: one for each time the page was finished with nothing after the last).
    QList<QSpacerItem*> m_finalGaps;
    // The column's own margin under the room above (the room gives way before the margin does).
    int m_columnBottomMargin = 0;
    // The scroll view's viewport, whose resizes the event filter watches.
    QObject* m_scrollViewport = nullptr;
    AdvisorHelper* m_facesHelper = nullptr;
    QList<int> m_deferredDisabledResponses;
    bool m_autoresponse = false;
    bool m_prologTransition = false;
    bool m_choosingLeader = false;
    bool m_ended = false;
    int m_responseCount = 0;
    int m_yesNoCount = 0;

    QPointer<QListView> m_chooseList;
    std::unique_ptr<BaseDataSource> m_chooseDataSource;
    QList<QPointer<RingSlider>> m_sliders;
    QPointer<QLineEdit> m_nameField;
    QPointer<QLabel> m_visualDescription;
    bool m_pictureMayWait = false;
    QFutureWatcher<QImage>* m_pictureWatcher = nullptr;
    QString m_pictureComing;

    QMap<QString, int> m_originalValues;
    QList<QPointer<QWidget>> m_deltas;
    QList<QPointer<QWidget>> m_previousDeltas;
    QStringList m_otherDeltas;
    int m_animatingDeltas = 0;
    QPointer<QLabel> m_spokenDeltas;
};
