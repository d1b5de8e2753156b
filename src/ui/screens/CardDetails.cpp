// A leader card's details, drawn from their one layout, whole lines only.
#include "ui/screens/CardDetails.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
// What a line's edges are compared within: the layout's positions are sums of fractions.
constexpr double kEdgeSlack = 0.01;
// A wheel's notch.
constexpr int kNotch = 120;
}  // namespace

CardDetails::CardDetails(QWidget* parent) : QWidget(parent), m_document(std::make_unique<QTextDocument>())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

CardDetails::~CardDetails() = default;

void CardDetails::keepValuesWhole(QTextDocument* document)
{
    // A detail's value is the run after its label ("Food: " then "Very Good"; "Aldric" then
    // ", age 59"): from its first word on, its spaces join words that stay on one line, so that
    // the value wraps whole under its label and never parts "Very" from "Good". The space that
    // ends the label (or a comma before the value) still breaks.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QList<int> joins;
        bool first = true;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            if (first) {
                first = false;
                continue;
            }
            const QString text = fragment.text();
            bool inWords = false;
            for (int i = 0; i < text.size(); ++i) {
                if (text[i].isLetterOrNumber()) inWords = true;
                else if (text[i] == QLatin1Char(' ') && inWords && i + 1 < text.size() && !text[i + 1].isSpace())
                    joins.append(fragment.position() + i);
            }
        }
        for (int at : joins) {
            QTextCursor cursor(document);
            cursor.setPosition(at);
            cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
            const QTextCharFormat format = cursor.charFormat();
            cursor.insertText(QString(QChar::Nbsp), format);
        }
    }
}

void CardDetails::setContent(const QTextDocument& source)
{
    // Wrapped as a read-only text view wraps its text: at a word's end, or anywhere in a word too
    // long for the narrow column; unstyled parts in the view's own font.
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setDefaultFont(font());
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    // Laid out when its width is known (fitHeight), not before.
    QTextCursor(document.get()).insertFragment(QTextDocumentFragment(&source));
    keepValuesWhole(document.get());
    m_document = std::move(document);
    m_offset = 0;
    m_wheelAngle = 0;
    update();
    Q_EMIT scrolled();
}

int CardDetails::contentHeight() const { return int(std::ceil(m_document->size().height())); }

void CardDetails::setOffset(int offset)
{
    if (offset == m_offset) return;
    m_offset = offset;
    update();
    Q_EMIT scrolled();
}

QString CardDetails::toPlainText() const { return m_document->toPlainText(); }

QList<CardDetails::Line> CardDetails::lines() const
{
    QList<Line> found;
    QAbstractTextDocumentLayout* layout = m_document->documentLayout();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = block.layout();
        if (!text) continue;
        const double blockTop = layout->blockBoundingRect(block).top();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            found.append({blockTop + line.y(), blockTop + line.y() + line.height()});
        }
    }
    return found;
}

QList<QRect> CardDetails::drawnLineRects() const
{
    QList<QRect> found;
    const double top = m_offset, bottom = m_offset + height();
    QAbstractTextDocumentLayout* layout = m_document->documentLayout();
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = block.layout();
        if (!text) continue;
        const QPointF blockAt = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const double lineTop = blockAt.y() + line.y();
            // As paintEvent draws them: whole lines only.
            if (lineTop < top - kEdgeSlack || lineTop + line.height() > bottom + kEdgeSlack) continue;
            const QRectF letters = line.naturalTextRect().translated(blockAt.x(), blockAt.y() - m_offset);
            if (letters.width() >= 1) found.append(letters.toAlignedRect());
        }
    }
    return found;
}

int CardDetails::fitHeight(int width, int available)
{
    if (available <= 0 || width <= 0) return std::max(0, available);
    // A new width lays the text out again; a new height finds its whole lines in the same layout
    // (the document lays itself out again whenever it is given a width, even its own).
    if (m_document->textWidth() != width) {
        m_document->setTextWidth(width);
        ++m_layouts;
    }
    if (m_document->size().height() <= available) return available;
    QAbstractTextDocumentLayout* layout = m_document->documentLayout();
    int wholeBlocks = 0;
    int wholeLines = 0;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const QRectF box = layout->blockBoundingRect(block);
        const QTextLayout* text = block.layout();
        if (!text) continue;
        for (int i = 0; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            const double bottom = box.top() + line.y() + line.height();
            if (bottom > available) {
                if (wholeBlocks > 0) return wholeBlocks;
                return wholeLines > 0 ? wholeLines : available;
            }
            wholeLines = int(std::ceil(bottom));
        }
        wholeBlocks = wholeLines;
    }
    return wholeBlocks > 0 ? std::min(wholeBlocks, available) : available;
}

int CardDetails::maximumScrollOffset() const
{
    const QList<Line> all = lines();
    if (all.isEmpty()) return 0;
    const double end = all.last().bottom;
    // The first line from which all the rest shows whole.
    for (const Line& line : all)
        if (end - line.top <= height() + kEdgeSlack) return int(std::floor(line.top));
    return int(std::floor(all.last().top));
}

void CardDetails::scrollToTop()
{
    m_wheelAngle = 0;
    setOffset(0);
}

void CardDetails::scrollByPage(int direction)
{
    if (direction == 0) return;
    int whole = 0;
    for (const Line& line : lines())
        if (line.top >= m_offset - kEdgeSlack && line.bottom <= m_offset + height() + kEdgeSlack) ++whole;
    scrollByLines((direction > 0 ? 1 : -1) * std::max(1, whole - 1));
}

void CardDetails::scrollByLines(int count)
{
    const QList<Line> all = lines();
    if (all.isEmpty() || count == 0) return;
    qsizetype at = 0;
    while (at + 1 < all.size() && all[at].top < m_offset - kEdgeSlack) ++at;
    at = std::clamp<qsizetype>(at + count, 0, all.size() - 1);
    const int offset = std::min(int(std::floor(all[at].top)), maximumScrollOffset());
    setOffset(std::max(0, offset));
}

void CardDetails::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_offset = std::min(m_offset, maximumScrollOffset());
    // Another height may hold more of the text, or less.
    Q_EMIT scrolled();
}

void CardDetails::wheelEvent(QWheelEvent* event)
{
    const int before = m_offset;
    m_wheelAngle += event->angleDelta().y();
    const int notches = m_wheelAngle / kNotch;
    m_wheelAngle -= notches * kNotch;
    // The wheel down (a negative angle) moves further into the text.
    if (notches != 0) scrollByLines(-notches * QApplication::wheelScrollLines());
    if (m_offset != before || notches == 0) event->accept();
    else event->ignore();
}

void CardDetails::paintEvent(QPaintEvent* event)
{
    // The lines that show whole at this offset; a line cut by the view's foot is not drawn at all
    // (clipped, the tops of its letters would show as faint marks along the foot).
    const QList<Line> all = lines();
    const double top = m_offset, bottom = m_offset + height();
    double drawnTop = -1, drawnBottom = -1;
    for (const Line& line : all) {
        if (line.top < top - kEdgeSlack || line.bottom > bottom + kEdgeSlack) {
            if (drawnTop >= 0) break;
            continue;
        }
        if (drawnTop < 0) drawnTop = line.top;
        drawnBottom = line.bottom;
    }
    if (drawnTop < 0) return;
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.translate(0, -m_offset);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The layout draws every line that reaches into its clip: the clip ends just inside the
    // first and last lines drawn.
    context.clip = QRectF(0, drawnTop + kEdgeSlack, width(), std::max(kEdgeSlack, drawnBottom - drawnTop - 2 * kEdgeSlack));
    m_document->documentLayout()->draw(&painter, context);
}

// --- CardDetailsMore -------------------------------------------------------------------------------

CardDetailsMore::CardDetailsMore(CardDetails* details, QWidget* parent) : QWidget(parent), m_details(details)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("More details"));
    connect(details, &CardDetails::scrolled, this, qOverload<>(&QWidget::update));
}

QRect CardDetailsMore::upArea() const
{
    if (!m_details || !m_details->moreAbove()) return QRect();
    // Beside a chevron pointing down, the left half; alone, the whole mark.
    return m_details->moreBelow() ? QRect(0, 0, width() / 2, height()) : rect();
}

QRect CardDetailsMore::downArea() const
{
    if (!m_details || !m_details->moreBelow()) return QRect();
    return m_details->moreAbove() ? QRect(width() / 2, 0, width() - width() / 2, height()) : rect();
}

void CardDetailsMore::paintEvent(QPaintEvent*)
{
    if (!m_details) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_details->palette().color(QPalette::Text), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A chevron a little wider than high, in the middle of its area.
    const auto chevron = [&painter, this](const QRect& area, bool down) {
        if (area.isEmpty()) return;
        const double half = std::min(5.0, area.width() / 2.0 - 1);
        const double rise = std::min(3.0, height() / 2.0 - 1);
        const QPointF middle = QRectF(area).center();
        const double tip = down ? rise : -rise;
        QPainterPath path;
        path.moveTo(middle.x() - half, middle.y() - tip);
        path.lineTo(middle.x(), middle.y() + tip);
        path.lineTo(middle.x() + half, middle.y() - tip);
        painter.drawPath(path);
    };
    chevron(upArea(), false);
    chevron(downArea(), true);
}

void CardDetailsMore::mousePressEvent(QMouseEvent* event)
{
    // The mark takes the press (not the card under it, which would choose its person), so that
    // the release comes back to it.
    if (event->button() == Qt::LeftButton) event->accept();
    else QWidget::mousePressEvent(event);
}

void CardDetailsMore::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_details) return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    if (downArea().contains(at)) m_details->scrollByPage(1);
    else if (upArea().contains(at)) m_details->scrollByPage(-1);
    event->accept();
}
