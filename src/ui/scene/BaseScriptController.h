// The common base of every screen that shows a running scene's text: the scene picture, the text
// holder with its column (the scene text first, then responses, captions, lists, sliders and the
// proceed button, separated by gaps), the layout primitives that append to that column, the
// response and bead button factories, the colour hooks a screen overrides to restyle its text,
// the text toggle (a click on the picture hides the text and brings it back) and the tutorial
// hooks (a card per scene when the screen has come in, notes asked for by "tutorialNote").
// InteractiveController, which runs the scene, is its one direct subclass. Main thread only.
#pragma once

#include "platform/NotificationCenter.h"
#include "ui/toolkit/BaseController.h"
#include "ui/toolkit/BeadButton.h"
#include "ui/toolkit/StandardButton.h"

#include <QPointer>
#include <functional>

class QKeyEvent;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StandardLabel;

// Every tappable line of text on the scene screens: a response, "Yes" and "No", and every
// proceed button. It clicks when pressed and fires once: a release inside it turns its mouse
// input off (the next page brings new buttons).
class ResponseButton : public StandardButton {
    Q_OBJECT
public:
    explicit ResponseButton(const QString& title, QWidget* parent = nullptr);
    // Whether it has fired and takes no more clicks.
    bool hasFired() const;
    // The room kept on every side of the words for the focus ring: the ring frames the words and
    // never crosses them.
    static double ringRoom();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class BaseScriptController : public BaseController {
    Q_OBJECT
public:
    explicit BaseScriptController(const QString& layoutName, QWidget* parent = nullptr);
    ~BaseScriptController() override;

    // --- The column ------------------------------------------------------------------------------
    void addGap(double gap);
    virtual void addFullWidthView(QWidget* view, double gap);
    // The same as addFullWidthView: a proceed button centres itself in its row.
    void addCenteredView(QWidget* view, double gap) { addFullWidthView(view, gap); }
    StandardButton* addProceedButtonWithAction(std::function<void()> action);
    StandardButton* addProceedButtonWithTitle(const QString& title, std::function<void()> action);

    // --- Buttons -----------------------------------------------------------------------------------
    // A response button in the screen's colours, not yet in the column and without an action.
    StandardButton* buttonWithText(const QString& text);
    // A bead button titled `text` on the centre bead images.
    BeadButton* beadButtonWithText(const QString& text);
    // What a screen reader says for a title: the compound "weaponthane" spoken in two words.
    static QString spokenTitle(const QString& text);

    // --- Colours -----------------------------------------------------------------------------------
    virtual QColor textColor() const;
    // None (invalid) unless a screen gives its text a shadow.
    virtual QColor textShadowColor() const { return QColor(); }
    virtual QColor responseTextColor() const { return textColor(); }
    virtual QColor responseDisabledColor() const;
    virtual QColor responseHilightColor() const;
    virtual QColor previousResponseColor() const;
    // The words of a page's closing button ("Proceed", "Done"): a colour that reads on the
    // screen's ground beside its answers.
    virtual QColor proceedTitleColor() const;

    // --- The text toggle ------------------------------------------------------------------------------
    virtual bool shouldToggleText() const { return false; }
    // Hides the text to show the picture whole, or brings it back; a screen that toggles must
    // say how (the base fails its assertion). `completion` gets whether the animation finished.
    virtual void toggleTextAll(bool all, std::function<void(bool)> completion);
    void toggleText() { toggleTextAll(true, {}); }
    // A click on the picture: the toggle, then the tutorial's "TextHidden" note.
    void handleBackgroundTap();
    // Space toggles the text while the picture shows, wherever the screen's keys are: on the
    // screen itself and on every control handed to takeSpaceForTextToggle (a button of the page
    // answers Return, not Space). Whether this Space is the toggle's.
    bool spaceTogglesText() const;
    bool backgroundRevealed() const { return m_backgroundRevealed; }
    void setBackgroundRevealed(bool revealed) { m_backgroundRevealed = revealed; }
    // Whether the text is on its way out or back in now.
    virtual bool textMoving() const { return m_textMoving; }
    // Whether the page's text and its answers stand in sight, still: only then does a key answer
    // the page. While the picture shows bare (or the text moves) Return, Enter and Space do what
    // a click on the picture does, and no key chooses an answer the player has not seen.
    bool textInSight() const { return !m_backgroundRevealed && !textMoving(); }
    // Return, Enter or Space while the text is out of sight: a click on the picture's toggle
    // when the picture takes clicks now (the text comes back), else nothing. Whether the key
    // was taken so.
    bool takeKeyWhileTextAway(const QKeyEvent& key);
    // How much of the text shows while it fades (1 shown, 0 away).
    double textAlpha() const { return m_textAlpha; }
    // Whether the picture takes clicks now (off while the text moves).
    bool backgroundTapsEnabled() const { return m_backgroundTaps; }
    void setBackgroundTapsEnabled(bool on) { m_backgroundTaps = on; }

    // The testers' gesture on the picture (QA mode only; nothing otherwise): the debug console over
    // the game screen. On the desktop it is the right mouse button held on the picture for half a
    // second (the two-finger long press), or Ctrl+Alt+D, which the game screen answers.
    void debugGesture();

    // --- The tutorial ----------------------------------------------------------------------------------
    // The scene's tutorial card for this screen and side.
    virtual void triggerTutorial();
    // "tutorialNote": the note named under "name", on the text's side.
    virtual void tutorialNote(const Notification& note);

    // --- State ------------------------------------------------------------------------------------------
    // The side the text holder stands on: 1 left, 3 right, 0 not placed yet.
    int position() const { return m_position; }
    void setPosition(int position) { m_position = position; }
    QLabel* background() const { return m_background; }
    QWidget* textHolder() const { return m_textColumn; }
    StandardLabel* introText() const { return m_introText; }
    QWidget* scrollContents() const { return m_scrollContents; }
    QScrollArea* scroller() const { return m_scroller; }
    // The bars above and below the picture (the quest's letterbox pictures): none on the small
    // layout, where the screen has no room for them; hidden while they have no picture.
    QLabel* letterboxTopView() const { return m_letterboxTop; }
    QLabel* letterboxBottomView() const { return m_letterboxBottom; }
    // Shows the named pictures in the bars (an empty name hides its bar).
    void setLetterboxPictures(const QString& top, const QString& bottom);
    // The height the bar at that edge (top or bottom) takes now: 0 when it does not show.
    int letterboxHeight(Qt::Edge edge) const;
    StandardButton* proceedButton() const { return m_proceedButton; }
    // The column's views below the intro text, in order.
    QList<QWidget*> columnViews() const;
    // Below the scrolling text, the row of a screen whose Proceed stands apart (hidden while it
    // holds none).
    QWidget* actionsRow() const { return m_actions; }
    // Whether the page's Proceed stands below its scrolling text, always in sight, rather than
    // at the text's end: a screen whose text may run longer than its fixed page says so.
    virtual bool proceedStandsApart() const { return false; }
    // Takes the Proceed standing apart away with the page's other controls.
    void emptyActionsRow();

    void didAnimateIn() override;

protected:
    // The text toggle of the screens whose text fades: the text column, `background` and
    // `alongside` (when given) fade back in when the text was away, out when it showed;
    // clicks on the picture wait until the fade is done.
    void fadeText(QWidget* background, QWidget* alongside, std::function<void(bool)> completion);
    // The keys while the text is away: as it goes, the page's control that holds them gives them
    // to the screen itself (the bare picture, which shows no ring) and is remembered; as it
    // comes back they return to that control, else to the page's default action.
    void keepKeysAsTextGoes();
    void giveKeysBackAsTextComes();
    void setTextMoving(bool moving) { m_textMoving = moving; }
    // Space pressed on `control` toggles the text instead of reaching the control. Not for a
    // control that types or picks with Space (a text field, a list, a box or a radio button).
    void takeSpaceForTextToggle(QWidget* control);
    // Puts the letterbox bars at the top and the bottom of `area`, as tall as their pictures at its
    // width, over the picture.
    void layoutLetterbox(const QRect& area);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QLabel* m_background = nullptr;
    QWidget* m_textColumn = nullptr;
    QScrollArea* m_scroller = nullptr;
    QWidget* m_scrollContents = nullptr;
    QVBoxLayout* m_column = nullptr;
    StandardLabel* m_introText = nullptr;
    QPointer<QLabel> m_letterboxTop;
    QPointer<QLabel> m_letterboxBottom;
    QPointer<StandardButton> m_proceedButton;
    QWidget* m_actions = nullptr;

private:
    NotificationCenter::Token m_tutorialToken{};
    int m_position = 0;
    bool m_backgroundRevealed = false;
    bool m_textMoving = false;
    double m_textAlpha = 1;
    bool m_backgroundTaps = true;
    // The page's control that held the keys when the text faded away (the screen holds them meanwhile).
    QPointer<QWidget> m_keysBeforeTextWent;
    // The page's control that took the keys last.
    QPointer<QWidget> m_lastPageKeys;
    // The right button's press on the picture (event time in ms), while it is held.
    quint64 m_debugPressTime = 0;
    bool m_debugPressed = false;
};
