// The strip of titles above a list with which the player chooses what the list shows. The
// titles, in small capitals, lie side by side on a horizontally scrolling strip; the current one
// is drawn in the value colour with a glow, centred above a fixed arrow; the strip's ends fade.
// A title shows whole or not at all: one that would run past an end of the strip is left out,
// and that end shows a small chevron (the strip scrolls that way).
// A tap on a title, letting the strip come to rest over one, or the arrow keys while the strip
// holds the keys (the ring round the current title), make it current: each moves the current
// row of the titles' selection model, the one state the strip shows and tells. Owners are told
// on every change, and may be told again with an unchanged value.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class LenientScroller;
class ListFilter;
class QItemSelectionModel;
class QLabel;
class QStringListModel;

// Where the titles stand: the first title is centred when the strip is at its start, and the
// content is wide enough for the last one to be centred too.
namespace ListFilterGeometry {
// The left edge of title `index` in a strip `stripWidth` wide.
double segmentX(const QList<double>& widths, double stripWidth, int index);
double contentWidth(const QList<double>& widths, double stripWidth);
}  // namespace ListFilterGeometry

class ListFilterSegments : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxSegments = 10;

    explicit ListFilterSegments(QWidget* parent = nullptr);

    void setOwner(ListFilter* owner) { m_owner = owner; }
    // More than ten titles is a programming error ("Too many").
    void setSegments(const QStringList& names);
    int count() const { return int(m_names.size()); }
    QString segmentName(int index) const { return m_names.value(index); }
    double segmentWidth(int index) const { return m_widths.value(index); }
    QRectF boundsOf(qint64 index) const;
    // Where title `index` draws its words (the middle of its bounds, as wide as its words in
    // the current title's font), in this view's coordinates.
    QRectF titleRect(int index) const;
    // The part of the strip in which titles show, in this view's coordinates: the strip less
    // the room at each end for the owner's chevron that tells of titles beyond it.
    QRectF wholeTitlesArea() const;
    // Whether title `index` shows: only whole, inside wholeTitlesArea, never cut at an end.
    bool titleShows(int index) const;
    // The room at each end: the chevron's width and a gap that keeps it off the titles' words.
    static constexpr double kChevronRoom = 16;
    static constexpr double kChevronWidth = 12;
    void recalculateFrameWithHeight(double height);

    qint64 value() const { return m_current; }
    // A different index becomes the selection model's current row, which hides the balloons,
    // is announced (valueChanged) and drawn; an index with no title changes nothing.
    void setValue(qint64 value);
    // The titles as rows, and the current one.
    QItemSelectionModel* selectionModel() const { return m_selection; }

    // Spoken value and steps.
    QString accessibilityValue() const;
    void accessibilityIncrement();
    void accessibilityDecrement();

Q_SIGNALS:
    void valueChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    double stripWidth() const;
    void currentRowChanged(int row);

    QPointer<ListFilter> m_owner;
    QStringListModel* m_model = nullptr;
    QItemSelectionModel* m_selection = nullptr;
    QStringList m_names;
    QList<double> m_widths;
    double m_fontHeight = 0;
    qint64 m_current = 0;
};

class ListFilter : public QWidget {
    Q_OBJECT
public:
    explicit ListFilter(QWidget* parent = nullptr);
    // Forgets the current titles' glows made so far: each is made again when next drawn.
    static void forgetGlows();

    // The owner's action, run on every filter change while `target` lives.
    void addTarget(QObject* target, std::function<void()> action);
    void setSegments(const QStringList& names);
    ListFilterSegments* segments() const { return m_segments; }
    LenientScroller* scroller() const { return m_scroller; }
    // The fixed mark under the middle of the strip.
    QLabel* arrow() const { return m_arrow; }
    // The chevrons at the strip's ends, each shown while titles lie beyond its end.
    QWidget* leftChevron() const { return m_leftChevron; }
    QWidget* rightChevron() const { return m_rightChevron; }

    qint64 value() const { return m_segments->value(); }
    // A new index tells the owner twice; the current one only when the owner was never told.
    void setValue(qint64 value);
    void filterChanged() { filterChangedAnimated(false); }
    // Centres the current title under the arrow, then runs the owner's action.
    void filterChangedAnimated(bool animated);
    // The title under the centre becomes current, or the current one is centred again.
    void selectFromScroll();
    void scrollViewDidEndDecelerating() { selectFromScroll(); }
    void scrollViewDidEndDragging(bool willDecelerate)
    {
        if (!willDecelerate) selectFromScroll();
    }
    void setAccessibilityLabel(const QString& label);
    // How far in from each end of the strip the titles fade out (4 points unless set): a
    // narrow strip fades a title that runs past its end instead of cutting it.
    double edgeFade() const { return m_edgeFade; }
    void setEdgeFade(double points);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The ring round the current title while the strip holds the keys.
    void paintEvent(QPaintEvent* event) override;
    // Left and Right step to the title before and after the current one, Home and End to the
    // first and the last, as a tap on that title does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutSubviews();
    void updateChevrons();

    LenientScroller* m_scroller = nullptr;
    ListFilterSegments* m_segments = nullptr;
    QLabel* m_arrow = nullptr;
    QWidget* m_leftChevron = nullptr;
    QWidget* m_rightChevron = nullptr;
    QPointer<QObject> m_target;
    std::function<void()> m_action;
    bool m_hasSentFilterChange = false;
    std::optional<int> m_pressOffset;
    double m_edgeFade = 4;
};
