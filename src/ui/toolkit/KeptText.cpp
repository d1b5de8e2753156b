// Kept layouts of plain and attributed text, and their drawing.
#include "ui/toolkit/KeptText.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QHash>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <list>

namespace {

std::uint64_t g_layoutsMade = 0;

// The flags that change how a plain text breaks into lines (the others only place the lines).
constexpr int kLineFlags = Qt::TextSingleLine | Qt::TextWordWrap | Qt::TextWrapAnywhere | Qt::AlignJustify;
// A line as wide as QPainter lays out text that does not wrap.
constexpr double kUnwrappedLineWidth = 0x01000000;

// Whether the painter would draw the text in a way the kept layout does not repeat.
bool needsThePaintersOwnDrawing(const QPainter& painter, int flags, const QString& text)
{
    if (flags & (Qt::TextJustificationForced | Qt::TextForceRightToLeft)) return true;
    if (!(flags & Qt::TextForceLeftToRight)) {
        // The painter's direction, or the text's own when it has none.
        if (painter.layoutDirection() == Qt::RightToLeft) return true;
        if (painter.layoutDirection() == Qt::LayoutDirectionAuto && text.isRightToLeft()) return true;
    }
    if ((flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)) && text.contains(QLatin1Char('&'))) return true;
    if ((flags & Qt::TextExpandTabs) && text.contains(QLatin1Char('\t'))) return true;
    if (text.contains(QChar(0x9c))) return true;  // a text of several length variants
    const QFont& font = painter.font();
    return font.underline() || font.overline() || font.strikeOut();
}

// The text as QPainter lays it out: carriage returns and tabs as spaces, newlines as line
// separators (as spaces on a single line).
QString preparedText(const QString& text, bool singleLine)
{
    QString prepared = text;
    for (QChar& c : prepared) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\t') || (singleLine && c == QLatin1Char('\n')))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
    }
    return prepared;
}

// The key of a kept plain layout: all that changes its lines.
struct PlainKey {
    QString text;
    QFont font;
    int dpi;
    int flags;
    double lineWidth;
    bool operator==(const PlainKey& o) const
    {
        return flags == o.flags && lineWidth == o.lineWidth && dpi == o.dpi && text == o.text && font == o.font;
    }
};
size_t qHash(const PlainKey& key, size_t seed)
{
    return qHashMulti(seed, key.text, key.font, key.dpi, key.flags, key.lineWidth);
}

// The key of a kept document.
struct DocumentKey {
    AttributedString text;
    QFont font;
    quint64 color;
    double width;
    bool operator==(const DocumentKey& o) const
    {
        return width == o.width && color == o.color && font == o.font && text == o.text;
    }
};
size_t qHash(const DocumentKey& key, size_t seed) { return qHashMulti(seed, key.text, key.font, key.color, key.width); }

// A bounded store of kept values, the least recently used let go first.
template <class Key, class Value>
class Store {
public:
    explicit Store(qsizetype capacity) : m_capacity(capacity) {}
    const Value* find(const Key& key)
    {
        const auto at = m_index.constFind(key);
        if (at == m_index.constEnd()) return nullptr;
        m_order.splice(m_order.end(), m_order, *at);  // now the most recently used
        return &(*at)->second;
    }
    const Value& keep(const Key& key, Value value)
    {
        if (m_index.size() >= m_capacity) {
            m_index.remove(m_order.front().first);
            m_order.pop_front();
        }
        m_order.emplace_back(key, std::move(value));
        m_index.insert(key, std::prev(m_order.end()));
        ++g_layoutsMade;
        return m_order.back().second;
    }
    void clear()
    {
        m_index.clear();
        m_order.clear();
    }

private:
    using Order = std::list<std::pair<Key, Value>>;
    qsizetype m_capacity;
    Order m_order;  // least recently used first
    QHash<Key, typename Order::iterator> m_index;
};

// The kept layouts: enough for the words of a few screens and their lists.
struct Stores {
    Store<PlainKey, std::shared_ptr<QTextLayout>> plain{1500};
    Store<DocumentKey, std::shared_ptr<const QTextDocument>> documents{400};
};
Stores* g_stores = nullptr;

// The layouts hold fonts: they go with the application object, before the font system.
Stores& stores()
{
    if (!g_stores) {
        g_stores = new Stores;
        qAddPostRoutine([] {
            delete g_stores;
            g_stores = nullptr;
        });
    }
    return *g_stores;
}

std::shared_ptr<QTextLayout> plainLayout(QPainter& painter, int flags, double lineWidth, const QString& text)
{
    const PlainKey key{text,
                       painter.font(),
                       painter.device() ? painter.device()->logicalDpiY() : 0,
                       flags & kLineFlags,
                       lineWidth};
    if (const auto* kept = stores().plain.find(key)) return *kept;
    // Laid out as QPainter lays out a text in a rectangle: lines at whole points, one font
    // leading apart; every line, however many the rectangle shows.
    auto layout = std::make_shared<QTextLayout>(preparedText(text, flags & Qt::TextSingleLine), key.font);
    QTextOption option;
    // Left to right: the painter's direction or the text's own (one that does not start right
    // to left reads left to right).
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment((flags & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
    if (flags & Qt::TextWrapAnywhere) option.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    const double leading = QFontMetricsF(key.font).leading();
    double height = -leading;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(lineWidth);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
    }
    layout->endLayout();
    return stores().plain.keep(key, std::move(layout));
}

}  // namespace

std::uint64_t KeptText::layoutsMade() { return g_layoutsMade; }

void KeptText::forgetAll()
{
    if (!g_stores) return;
    g_stores->plain.clear();
    g_stores->documents.clear();
}

void KeptText::drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text)
{
    if (!painter.isActive() || text.isEmpty() || painter.pen().style() == Qt::NoPen) return;
    if (needsThePaintersOwnDrawing(painter, flags, text)) {
        painter.drawText(rect, flags, text);
        return;
    }
    const bool dontClip = flags & Qt::TextDontClip;
    if (rect.isEmpty() && !dontClip) return;
    if (!(flags & Qt::AlignHorizontal_Mask)) flags |= Qt::AlignLeft;
    const bool wraps = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    // Held while drawn: the store may let it go meanwhile.
    const std::shared_ptr<QTextLayout> layout =
        plainLayout(painter, flags, wraps ? std::max(0.0, rect.width()) : kUnwrappedLineWidth, text);

    // The lines the rectangle takes: up to the first that reaches its bottom, unless unclipped.
    int lines = 0;
    double height = 0, width = 0;
    while (lines < layout->lineCount()) {
        const QTextLine line = layout->lineAt(lines++);
        height = line.y() + line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        if (!dontClip && height >= rect.height()) break;
    }
    double yOffset = 0, xOffset = 0;
    if (flags & Qt::AlignBottom) yOffset = rect.height() - height;
    else if (flags & Qt::AlignVCenter) yOffset = (rect.height() - height) / 2;
    if (flags & Qt::AlignRight) xOffset = rect.width() - width;
    else if (flags & Qt::AlignHCenter) xOffset = (rect.width() - width) / 2;
    const QRectF bounds(rect.x() + xOffset, rect.y() + yOffset, width, height);

    const bool clips = !dontClip && !rect.contains(bounds);
    if (clips) {
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
    }
    for (int i = 0; i < lines; ++i) {
        const QTextLine line = layout->lineAt(i);
        double x = 0;
        if (flags & Qt::AlignRight) x = rect.width() - line.horizontalAdvance();
        else if (flags & Qt::AlignHCenter) x = (rect.width() - line.horizontalAdvance()) / 2;
        line.draw(&painter, QPointF(rect.x() + x, rect.y() + yOffset));
    }
    if (clips) painter.restore();
}

std::shared_ptr<const QTextDocument> KeptText::document(const AttributedString& text, const QFont& font,
                                                        const QColor& color, double width)
{
    const DocumentKey key{text, font, quint64(color.rgba64()), width};
    if (const auto* kept = stores().documents.find(key)) return *kept;
    std::shared_ptr<QTextDocument> document(text.makeDocument(font, color, width));
    (void)document->size();  // laid out here, once
    return stores().documents.keep(key, std::move(document));
}

QSizeF KeptText::documentSize(const QTextDocument& document, double width)
{
    if (width < 0) return QSizeF(document.idealWidth(), document.size().height());
    return document.size();
}

void KeptText::drawDocument(const QTextDocument& document, QPainter& painter, const QPointF& topLeft, const QColor& color)
{
    painter.save();
    painter.translate(topLeft);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, color);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

QSizeF KeptText::size(const AttributedString& text, const QFont& font, const QColor& color, double width)
{
    return documentSize(*document(text, font, color, width), width);
}

void KeptText::draw(const AttributedString& text, QPainter& painter, const QPointF& topLeft, const QFont& font,
                    const QColor& color, double width)
{
    drawDocument(*document(text, font, color, width), painter, topLeft, color);
}
