// The details of a leader card (a person's age, family and skills, in styled text): laid out once
// for the card's column and drawn from that layout, whole lines only. The view is as tall as the
// lines that show whole (down to the last detail that shows whole, see fitHeight); the rest scrolls
// into view by the wheel a line at a time, and a line is drawn only where all of it shows.
#pragma once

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

    // How far the text is scrolled (points, the top of a line), and how far it can be.
    int scrollOffset() const { return m_offset; }
    int maximumScrollOffset() const;
    // Scrolls by whole lines (positive: further down the text).
    void scrollByLines(int lines);
    // Back to the text's first line.
    void scrollToTop();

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
    // Joins the words of each detail's value (see setContent).
    static void keepValuesWhole(QTextDocument* document);

    std::unique_ptr<QTextDocument> m_document;
    int m_offset = 0;
    int m_layouts = 0;
    int m_wheelAngle = 0;
};
