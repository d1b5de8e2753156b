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

class SceneController : public InteractiveController {
    Q_OBJECT
public:
    explicit SceneController(const QString& sceneName, QWidget* parent = nullptr);

    void initializeFromScript() override;
    // The parchment panel that holds the text column.
    QWidget* panel() const { return m_panel; }

    // --- The text ------------------------------------------------------------------------------
    bool shouldToggleText() const override { return true; }
    void toggleTextAll(bool all, std::function<void(bool)> completion) override;
    // Puts the text off screen at once (before the screen comes in).
    void hideText();
    bool toggling() const { return m_toggling; }
    // Where the panel stands when it shows, and how far it is slid away now (0 in place, 1 off
    // screen).
    QRect panelFrame() const;
    double slide() const { return m_slide; }

    // --- Advice --------------------------------------------------------------------------------
    bool canShowAdvice() const override;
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

    // --- The saga panel (SceneControllerPanels.cpp) --------------------------------------------------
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
    // The tab key moves the advice on to the next seat while the scene has advice.
    bool focusNextPrevChild(bool next) override;

private:
    // The text's side from the script: 1 left, 3 right; other values keep the side it had.
    void placeTextOnSide();
    void finishLayout();
    void postUpdateWithPosition();

    QWidget* m_panel = nullptr;
    double m_slide = 0;
    bool m_toggling = false;
    bool m_showingAdvice = false;
    qint64 m_currentAdvisor = 0;
    // The height the text needs (the panel is no taller, and no shorter than a few lines).
    int m_contentHeight = 0;
    QPointer<SagaView> m_saga;
    QPointer<QWidget> m_sagaBlackdrop;
    bool m_showingSaga = false;
    int m_raidLevel = 0;
};
