// A sheet of actions over a screen: an optional message, one button per action and Cancel, on
// a dimmed backdrop. A tap on an action or on Cancel (or Escape) closes the sheet and then runs
// that action's block.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class StandardButton;

class ActionSheet : public QWidget {
    Q_OBJECT
public:
    struct Action {
        QString title;
        std::function<void()> run;
    };
    // Shows the sheet over all of `host`; `cancel` runs when it is cancelled.
    static ActionSheet* showIn(QWidget* host, const QString& message, const QList<Action>& actions, std::function<void()> cancel = {});

    // The button of the action with that title (Cancel included), or null.
    StandardButton* buttonTitled(const QString& title) const;
    void cancel();

protected:
    ActionSheet(QWidget* host, const QString& message, const QList<Action>& actions, std::function<void()> cancel);
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish(const std::function<void()>& run);

    QList<StandardButton*> m_buttons;
    std::function<void()> m_cancel;
    bool m_done = false;
};
