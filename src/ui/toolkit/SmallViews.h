// Small views that give screens what plain widgets lack: a list that says "None" when empty,
// scroll areas where a drag always wins over a press on a control inside, an indented text
// field, spacers, containers that let clicks through to what lies beneath, the menu that
// hides from screen readers under a dialog, the dimming backdrop and a gradient sheen.
#pragma once

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class StandardLabel;

class NonBlankTableView : public QListView {
    Q_OBJECT
public:
    explicit NonBlankTableView(QWidget* parent = nullptr);
    // The "None" label, once the list was laid out empty (it stays afterwards).
    StandardLabel* none() const { return m_none; }
    void doItemsLayout() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showNoneWhenEmpty();
    QPointer<StandardLabel> m_none;
};

// Dragging the content of a scroll area scrolls it, even when the press landed on a control
// inside: once the drag passes the platform's drag distance the press is cancelled (it ends
// away from the control, so nothing is clicked) and the content follows the pointer.
class DragScrolling : public QObject {
    Q_OBJECT
public:
    explicit DragScrolling(QAbstractScrollArea* area);
    ~DragScrolling() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* m_area;
    QPointer<QWidget> m_pressed;
    QPointF m_pressAt;
    QPoint m_startValues;
    bool m_dragging = false;
    bool m_cancelling = false;
};

class LenientScroller : public QScrollArea {
    Q_OBJECT
public:
    explicit LenientScroller(QWidget* parent = nullptr);
};

// A scroll area through which what lies beneath it shows: no frame, no ground of its own or its
// viewport's, content as wide as the area (no horizontal bar), and no stop of Tab (the keys go to
// the controls inside, which the area scrolls into sight). `clearParts` are the style-sheet
// selectors of the parts whose ground it clears (the area itself, its viewport, the content
// widget), which differ with what the caller puts inside.
QScrollArea* makeTransparentScroller(QWidget* parent, const QString& clearParts);
// The same made of a scroll area of the caller's own kind; answers it.
QScrollArea* makeTransparent(QScrollArea* area, const QString& clearParts);

class LenientTable : public QListView {
    Q_OBJECT
public:
    explicit LenientTable(QWidget* parent = nullptr);
};

// Text and editing 7 points in from the left; the theme's focus ring round it while it has the
// keys, as every control that takes them draws (the caret alone is too thin to find).
class IndentedTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit IndentedTextField(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Holds space in a layout and shows nothing: hidden once its layout is built.
class SpacerForIB : public QWidget {
    Q_OBJECT
public:
    explicit SpacerForIB(QWidget* parent = nullptr);
    // Called by a layout builder when the layout holding the view is complete.
    virtual void awakeFromNib();
};

// A gap in a vertical stack: 8 points wide, `verticalGap` high (8 unless changed).
class SpacerForStackView : public SpacerForIB {
    Q_OBJECT
public:
    explicit SpacerForStackView(QWidget* parent = nullptr);
    void awakeFromNib() override;
    double verticalGap() const { return m_verticalGap; }
    // Callers then ask the stack to lay out again.
    void setVerticalGap(double gap);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    double m_verticalGap = 8;
};

// Groups views; screen readers take its children together.
class ContainerForIB : public QWidget {
    Q_OBJECT
public:
    explicit ContainerForIB(QWidget* parent = nullptr);
};

class TextHolderView : public ContainerForIB {
    Q_OBJECT
public:
    using ContainerForIB::ContainerForIB;
};

// Clicks on the view itself reach whatever lies beneath it; clicks on its children reach
// them. Done with a mask of the visible children, kept up to date as they come, go and move.
class HitTransparency : public QObject {
    Q_OBJECT
public:
    explicit HitTransparency(QWidget* view);
    void updateMask();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_view;
};

class HitTransparentView : public QWidget {
    Q_OBJECT
public:
    explicit HitTransparentView(QWidget* parent = nullptr);
};

class HitTransparentContainerForIB : public ContainerForIB {
    Q_OBJECT
public:
    explicit HitTransparentContainerForIB(QWidget* parent = nullptr);
};

class GuidanceView : public HitTransparentView {
    Q_OBJECT
public:
    using HitTransparentView::HitTransparentView;
};

class ScreenContainer : public HitTransparentView {
    Q_OBJECT
public:
    using HitTransparentView::HitTransparentView;
};

// The game menu: screen readers skip it while a dialog's backdrop shows.
class MenuView : public QWidget {
    Q_OBJECT
public:
    explicit MenuView(QWidget* parent = nullptr);
    // The children a screen reader is offered now.
    int accessibilityElementCount() const;
};

// The dimming backdrop behind dialogs, in the theme's colour.
class Blackdrop : public QWidget {
    Q_OBJECT
public:
    explicit Blackdrop(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A sheen from opaque white at the top left to faint white at the bottom right.
class GradientView : public QWidget {
    Q_OBJECT
public:
    explicit GradientView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
