// The game's own modal message box: a framed panel with a title, a message and one or two
// buttons that drops in from above over a half-dark backdrop, plays an alert, and answers
// through a callback with the tapped button's tag (the first button 1, the second 2). One
// dialog on screen is tracked. The exception variant answers at the moment of the tap; the
// ordinary one once the panel has left, while the dialog still counts as showing.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;
class StandardButton;

class VarnholDialog : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(int tag)>;

    // Shows the dialog over `host`'s window, or over the key window when there is no host.
    // An empty second title gives a one-button dialog.
    static VarnholDialog* showIn(QWidget* host, const QString& title, const QString& message, const QString& button1,
                                 const QString& button2, Callback callback);
    // The same for the uncaught-exception path: the callback hears the tag as the tap happens.
    static VarnholDialog* showInTitleMessageButtonButtonExceptionCallback(QWidget* host, const QString& title,
                                                                          const QString& message,
                                                                          const QString& button1,
                                                                          const QString& button2, Callback callback);
    static bool dialogIsShowing();
    static VarnholDialog* current();

    QWidget* blackdrop() const { return m_blackdrop; }
    QWidget* container() const { return m_container; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* bodyLabel() const { return m_bodyLabel; }
    StandardButton* button1() const { return m_button1; }
    StandardButton* button2() const { return m_button2; }  // null in a one-button dialog
    bool isException() const { return m_isException; }
    QWidget* host() const { return m_host; }

    void buttonTapped(StandardButton* button);
    void transitionIn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VarnholDialog(QWidget* parent, QWidget* host);
    void viewDidLoad();
    static VarnholDialog* present(QWidget* host, const QString& title, const QString& message, const QString& button1,
                               const QString& button2, Callback callback, bool exception);

    QWidget* m_blackdrop = nullptr;
    QWidget* m_container = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_bodyLabel = nullptr;
    StandardButton* m_button1 = nullptr;
    StandardButton* m_button2 = nullptr;
    QPointer<QWidget> m_host;
    // The control that had the keys before the dialog took them: it has them back.
    QPointer<QWidget> m_focusBefore;
    Callback m_callback;
    bool m_isException = false;
    bool m_leaving = false;
};

// The frame both panels draw: a background, a border and rounded corners.
class FramedPanel : public QWidget {
    Q_OBJECT
public:
    explicit FramedPanel(QWidget* parent = nullptr);
    void setBorder(const QColor& color, double width, double radius);
    void setFill(const QColor& color) { m_fill = color; update(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_border;
    QColor m_fill;
    double m_width = 0;
    double m_radius = 0;
};

// The black backdrop both panels fade in to half over the screen (named "blackdrop").
QWidget* makeDialogBlackdrop(QWidget* parent);
// The panels' two buttons side by side, 24 points apart, centred.
QHBoxLayout* centredButtonRow(QWidget* first, QWidget* second);
