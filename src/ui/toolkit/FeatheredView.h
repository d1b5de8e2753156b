// Views whose edges fade out over 4 points instead of ending hard. FeatheredView fades its top
// and bottom edges through a gradient mask; FeatheredScroll wraps a scroll area (a scroll
// area, a list or a text view), fades only the edges beyond which more content lies, hides
// every balloon when the player starts to drag, reports taps on a wrapped text view (which
// stays read-only), and passes the list's selection on to the screen that owns the list.
#pragma once

#include <QImage>
#include <QModelIndex>
#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractItemView;
#include <QAbstractScrollArea>
class QItemSelection;

// Posted with the wrapper as the object when a read-only text view inside it is tapped.
inline constexpr char kTextViewInFeatheredScrollNotification[] = "kTextViewInFeatheredScrollNotification";

class FeatheredView : public QWidget {
    Q_OBJECT
public:
    // The edges a mask fades, as bits.
    enum MaskStyle : int { NoMask = 0, Bottom = 1, Top = 2, Left = 4, Right = 8 };

    explicit FeatheredView(QWidget* parent = nullptr);

    int maskStyle() const { return m_maskStyle; }
    // The mask in force (its alpha shows the content), or a null image.
    QImage mask() const;

    void discardOldFeatherMask();
    void featherBottom();
    void featherTop();
    void featherBottomAndTop();
    void featherLeft();
    void featherRight();
    void featherLeftAndRight();
    // Makes the mask again for the current size, in place of the old one.
    virtual void updateMask();

    // The mask of a style for a size: opaque where the content shows, clear where it fades. The
    // masks last drawn are kept: a dialog opened again lays its lists out through the same sizes.
    static QImage maskImage(int style, QSize size);
    // How many masks have been drawn (rather than taken from those kept).
    static int masksDrawn();

protected:
    void resizeEvent(QResizeEvent* event) override;
    static QImage drawMask(int style, QSize size);
    // The next feathering makes its mask again, whatever the style; until then the old mask stays.
    void forgetMaskStyle() { m_maskStyle = NoMask; }

private:
    void applyMask(int style);

    int m_maskStyle = NoMask;
};

// What a list's owner may answer about the list; the wrapper gives the default for whatever
// it does not answer.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void didSelectRow(QAbstractItemView* table, const QModelIndex& index) {}
    virtual void didDeselectRow(QAbstractItemView* table, const QModelIndex& index) {}
    virtual std::optional<bool> shouldHighlightRow(QAbstractItemView* table, const QModelIndex& index)
    {
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeaderInSection(QAbstractItemView* table, int section)
    {
        return std::nullopt;
    }
};

class FeatheredScroll : public FeatheredView {
    Q_OBJECT
public:
    // Wraps the scroll area: takes its place and frame, holds it covering the wrapper, and
    // follows its scrolling.
    explicit FeatheredScroll(QAbstractScrollArea* scroller, QWidget* parent = nullptr);
    ~FeatheredScroll() override;

    QAbstractScrollArea* scroller() const { return m_scroller; }
    TableViewDelegate* tableViewDelegate() const { return m_tableViewDelegate; }
    void setTableViewDelegate(TableViewDelegate* delegate) { m_tableViewDelegate = delegate; }

    void updateMask() override;
    // Fades the edges beyond which the scroll area has more content.
    void feather(QAbstractScrollArea* scrollView);

    // The scroll area's callbacks.
    void scrollViewDidScroll(QAbstractScrollArea* scrollView) { feather(scrollView); }
    void scrollViewWillBeginDragging(QAbstractScrollArea* scrollView);

    // The list's questions, answered by the owner or by default.
    bool shouldHighlightRow(const QModelIndex& index);
    double heightForHeaderInSection(int section);

    // The size of the scroll area's content (0 by 0 before anything is laid out).
    static QSize contentSize(const QAbstractScrollArea* scrollView);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void hookUp();
    void unhook();
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

    QPointer<QAbstractScrollArea> m_scroller;
    TableViewDelegate* m_tableViewDelegate = nullptr;
    QList<QMetaObject::Connection> m_connections;
};
