// What the toolkit asks of the game screen that holds every installed screen: its root view
// (where balloons go), whether advice balloons are pinned to the view they help, and where an
// advice balloon is added. The game screen installs itself as the host; until one does, the
// root view is the window of the asking widget, advice is not pinned, advice balloons are
// added to that window like any balloon, tutorial cards go to the key window, and no backdrop
// shows.
#pragma once

class QRect;
class QWidget;

class ScreenHost {
public:
    virtual ~ScreenHost() = default;
    virtual QWidget* rootView(QWidget* asking) const;
    virtual bool shouldPinAdvice() const { return false; }
    // Whether a dialog's backdrop dims the screen.
    virtual bool isShowingBlackdrop() const { return false; }
    // Adds an advice balloon to the root view (beneath overlays that must stay above balloons).
    virtual void addAdviceView(QWidget* balloon, QWidget* asking) const;
    // Takes a tutorial card above the screens (beneath an announcement placard) and answers the
    // view it went into, or null when there is none; without a game screen the key window
    // takes it. Called with null when no card view is current any more.
    virtual QWidget* addTutorialView(QWidget* card) const;
    // A card or panel that took the keys goes and the control that had them is gone: the keys
    // go to the default action of what the host shows. Without a game screen, nothing happens.
    virtual void giveKeysToScreen() const {}
    // Whether the council's row stands over the screen (the phone's, brought up by the advice
    // button): a card that comes meanwhile stands as it stands when the row comes up under it.
    virtual bool isCouncilUp() const { return false; }
    // Whether a balloon placed on the screen still stands over one of its page's controls (a
    // scene's responses), wherever it found room.
    virtual bool standsOverPageControls(const QWidget*) const { return false; }
    // The part of `parent` a tip card placed across it stands in (its whole width less the
    // parent's contents margins; on the game screen beside the tablet's side panel, the screens'
    // part after it).
    virtual QRect tipCardArea(const QWidget* parent) const;

    // The window that has the keyboard focus, else a visible top-level window; of a window that
    // shows the game through a scaling view, the game's root view in it.
    static QWidget* keyWindow();

    // The host in force; `setCurrent(nullptr)` puts the default back.
    static const ScreenHost& current();
    static void setCurrent(const ScreenHost* host);
};
