// The news screen: a short report spoken by a member of the player clan, on a narrow vellum
// panel that slides up from the bottom over the dimmed game screen and unfurls sideways. The
// turn loop shows queued news (kinds -2 and -12) on it, and a scene the outcome of a herd raid
// that ended without a fight (-9). A news scene may announce a raid of the clan's own; the
// panel then ends with "Proceed", which opens the battle screen. The base of the battle
// results screen.
#pragma once

#include "ui/scene/InteractiveController.h"

#include <QPointer>

class LeaderButton;
class Person;
class QLabel;

class NewsController : public InteractiveController {
    Q_OBJECT
public:
    NewsController(const QString& sceneName, int type, QWidget* parent = nullptr);
    ~NewsController() override;

    int type() const { return m_type; }
    Person* speaker() const { return m_speaker; }
    LeaderButton* speakerButton() const { return m_speakerButton; }
    QLabel* speakerName() const { return m_speakerName; }
    StandardButton* cancelButton() const { return m_cancelButton; }
    QWidget* clipper() const { return m_clipper; }
    // The raid level of a raid the scene announced (0 for none).
    int raidLevel() const { return m_raidLevel; }

    // --- The scene --------------------------------------------------------------------------
    void initializeFromScript() override;
    void setupSpeaker();
    // The speaker's information balloon, or its closing when it shows.
    void showSpeakerInfo();
    void setupMiniRaidDialog(int message) override;
    void sceneDone() override;
    void tappedDone() override;
    void newMusic() override;
    QColor textShadowColor() const override { return QColor(); }
    // A page that offers nothing else to press takes the keys on its Close (not on the text's
    // scrolling, which shows no ring).
    QWidget* defaultFocusWidget() const override;
    // Raiders arrive and the battle opens, or a herd raid that ends without a fight is told.
    void tappedProceedToBattle();

    // --- Opening and closing ------------------------------------------------------------------
    // Opening (`comingIn`): the furled panel slides up from below and unfurls; answers the
    // whole transition's length (3 standard durations). Closing: the panel slides down while it
    // furls to 108 points, then leaves its parent and hands control back; answers 2 standard
    // durations.
    double transitionIn(bool comingIn, bool animated, std::function<void()> completion) override;
    // The close button, Escape and the scene's end: the scene is completed, the game saved
    // (not for a herd raid's outcome inside a scene) and the panel closed.
    void close();
    // Escape closes the panel while it has its close button; answers whether it did.
    bool accessibilityPerformEscape();
    double minimumWidthWhenFurled() const;
    // The panel's width when unfurled: on the big layouts, widthOnBigLayout() where the screen
    // has room for it; on the phone, the screen's width less a margin.
    double unfurledWidth() const;
    // Where the panel may stand: on the big layouts, the part of the screen beside the side menu
    // and above the council's row and the HUD's strip (whichever of them shows); on the phone,
    // the whole screen.
    QRect room() const;
    bool isClosing() const { return m_closing; }

protected:
    // After the panel has gone: a herd raid's outcome continues its scene, anything else ends
    // the scene for the turn loop.
    virtual void continueFromClose();
    void layoutViews() override;
    void keyPressEvent(QKeyEvent* event) override;
    // The text's column asking for a new layout (a response added) sizes the panel again.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The room a subclass keeps at the bottom of the panel for its own views, and their layout
    // in that area of the panel.
    virtual int reservedBottom() const { return 0; }
    // The unfurled panel's width on the big layouts: narrow, for a few lines of news.
    virtual double widthOnBigLayout() const { return 560.0; }
    virtual void layoutContents(const QRect& area) { Q_UNUSED(area); }
    // The panel's vellum (the subclass adds its views to it).
    QWidget* panel() const { return m_clipper; }

private:
    void setClipperWidth(double width);
    void setSlide(double offset);

    int m_type = 0;
    int m_raidLevel = 0;
    Person* m_speaker = nullptr;  // the player clan owns it
    QWidget* m_clipper = nullptr;
    LeaderButton* m_speakerButton = nullptr;
    QLabel* m_speakerName = nullptr;
    QPointer<StandardButton> m_cancelButton;
    double m_clipperWidth = -1;
    double m_slide = 0;
    class AdvisorHelper* m_speakerHelper = nullptr;
    bool m_closing = false;
    bool m_closed = false;
};
