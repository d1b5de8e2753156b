// What the toolkit asks of the game screen that holds every installed screen: its root view
// (where balloons go), whether advice balloons are pinned to the view they help, and where an
// advice balloon is added. The game screen installs itself as the host; until one does, the
// root view is the window of the asking widget, advice is not pinned, advice balloons are
// added to that window like any balloon, and no backdrop shows.
#pragma once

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

    // The host in force; `setCurrent(nullptr)` puts the default back.
    static const ScreenHost& current();
    static void setCurrent(const ScreenHost* host);
};
