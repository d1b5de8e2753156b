// The details of a leader card (a person's age, family and skills, in styled text): laid out once
// for the card's column and drawn from that layout, whole lines only. The view is as tall as the
// lines that show whole (down to the last detail that shows whole, see fitHeight); the rest scrolls
// into view by the wheel a line at a time, and a line is drawn only where all of it shows. Under a
// view whose details run past it, CardDetailsMore shows which way more of them lie and brings them
// into view by a click.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class QTextDocument;

class CardDetails : public QWidget {
    Q_OBJECT
public:
    explicit CardDetails(QWidget* parent = nullptr);
    ~CardDetails() override;

    // The text, copied from `source` (its formats and fonts kept); the view shows it from its top.
    // A detail's value ("Very Good" after "Food: ") wraps whole under its label, never parted.
    void setContent(const QTextDocument& source);
    QString toPlainText() const;
    // The text as laid out: at the width of the last fitHeight.
    const QTextDocument* document() const { return m_document.get(); }

    // Lays the text out at `width` and finds the height to give the view within `available`:
    // down to the last detail (a paragraph: "Family: Belcastre") that shows whole, so that the
    // card's foot neither cuts a line through nor ends on a label whose value wrapped out of
    // sight; when not even the first detail fits whole, down to its last whole line.
    int fitHeight(int width, int available);
    // How many times the text was laid out: once for each width it was fitted to.
    int layouts() const { return m_layouts; }
    // The whole text's height as last laid out (fitHeight): more than the view's when it scrolls.
    int contentHeight() const;

    // The letters of each line drawn now (whole at the present scroll), each in the view's points:
    // what a balloon over the card's neighbours keeps clear of.
    QList<QRect> drawnLineRects() const;

    // Whether lines lie above the view's top (it is scrolled) or below its foot.
    bool moreAbove() const { return m_offset > 0; }
    bool moreBelow() const { return m_offset < maximumScrollOffset(); }

    // How far the text is scrolled (points, the top of a line), and how far it can be.
    int scrollOffset() const { return m_offset; }
    int maximumScrollOffset() const;
    // Scrolls by whole lines (positive: further down the text).
    void scrollByLines(int lines);
    // Back to the text's first line.
    void scrollToTop();
    // A viewful on (positive) or back: as many lines as show whole, less one that stays in sight.
    void scrollByPage(int direction);

Q_SIGNALS:
    // The text moved in the view, or the view's text or height changed.
    void scrolled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The tops and bottoms of the text's lines, in the document's points, in order.
    struct Line {
        double top, bottom;
    };
    QList<Line> lines() const;
    // Moves the text to `offset` and tells of it.
    void setOffset(int offset);
    // Joins the words of each detail's value (see setContent).
    static void keepValuesWhole(QTextDocument* document);

    std::unique_ptr<QTextDocument> m_document;
    int m_offset = 0;
    int m_layouts = 0;
    int m_wheelAngle = 0;
};

// The mark under a card's details that more of them lie below the view's foot (a chevron pointing
// down) or above its top (pointing up), in the details' colour; a click on a chevron scrolls the
// details that way by a viewful (the wheel and a card's Up and Down keys move them a line). It
// shows only while the details run past their view.
class CardDetailsMore : public QWidget {
    Q_OBJECT
public:
    // The mark's height, in points, and the room it keeps between the last line and itself.
    static constexpr int kHeight = 10;
    static constexpr int kGap = 2;

    CardDetailsMore(CardDetails* details, QWidget* parent);

    CardDetails* details() const { return m_details; }
    // Where each chevron is drawn and takes its clicks (empty while it is not shown).
    QRect upArea() const;
    QRect downArea() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<CardDetails> m_details;
};
