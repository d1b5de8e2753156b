// Attributed text and its drawing through QTextDocument.
#include "ui/toolkit/AttributedString.h"

#include "platform/Assert.h"

#include <QAbstractTextDocumentLayout>
#include <QHashFunctions>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// An unset attribute in `over` leaves the present one alone, so merging can't clear anything;
// setAttributes is the way to drop an attribute. The later call wins where both set the same one.
void TextAttributes::merge(const TextAttributes& over)
{
    if (over.font) font = over.font;
    if (over.color) color = over.color;
    if (over.kern) kern = over.kern;
    if (over.maximumLineHeight) maximumLineHeight = over.maximumLineHeight;
}

bool TextAttributes::operator==(const TextAttributes& other) const
{
    return font == other.font && color == other.color && kern == other.kern &&
           maximumLineHeight == other.maximumLineHeight;
}

// Starts from empty members and goes through append, which keeps the text and the attribute list
// the same length.
AttributedString::AttributedString(const QString& text, const TextAttributes& attributes)
{
    append(text, attributes);
}

void AttributedString::append(const AttributedString& other)
{
    m_text += other.m_text;
    m_attributes += other.m_attributes;
}

// Adds one attribute entry per QString element (a UTF-16 unit), so a character stored as a
// surrogate pair gets two. Every index and range in this class counts these units.
void AttributedString::append(const QString& text, const TextAttributes& attributes)
{
    m_text += text;
    for (int i = 0; i < text.size(); ++i) m_attributes.append(attributes);
}

void AttributedString::addAttributes(const TextAttributes& attributes, int start, int length)
{
    // The range is half open, so an empty one at the very end (start equal to the length) passes
    // and changes nothing.
    VH_ASSERT(start >= 0 && length >= 0 && start + length <= this->length(), QStringLiteral("range within the text"));
    for (int i = start; i < start + length; ++i) m_attributes[i].merge(attributes);
}

void AttributedString::setAttributes(const TextAttributes& attributes, int start, int length)
{
    VH_ASSERT(start >= 0 && length >= 0 && start + length <= this->length(), QStringLiteral("range within the text"));
    for (int i = start; i < start + length; ++i) m_attributes[i] = attributes;
}

const TextAttributes& AttributedString::attributesAt(int index) const
{
    VH_ASSERT(index >= 0 && index < length(), QStringLiteral("index within the text"));
    return m_attributes[index];
}

// Has to agree with operator==: equal texts have equal attributes at each index, so they yield the
// same run starts and values here.
size_t qHash(const AttributedString& text, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, text.m_text);
    for (qsizetype i = 0; i < text.m_attributes.size(); ++i) {
        // Only the first character of a run is hashed, together with its index. Attributes A A B
        // mix in A at 0 and B at 2, so moving a run's boundary changes what is mixed in.
        if (i > 0 && text.m_attributes[i] == text.m_attributes[i - 1]) continue;
        const TextAttributes& a = text.m_attributes[i];
        seed = combine(seed, i);
        if (a.font) seed = combine(seed, qHash(*a.font));
        if (a.color) seed = combine(seed, a.color->rgba64().toArgb32());
        if (a.kern) seed = combine(seed, *a.kern);
        if (a.maximumLineHeight) seed = combine(seed, *a.maximumLineHeight);
    }
    return seed;
}

// Only neighbours are joined: attributes A A B A give three runs, starting at 0, 2 and 3. A
// newline doesn't split a run.
QList<AttributedString::Run> AttributedString::runs() const
{
    QList<Run> result;
    for (int i = 0; i < length(); ++i) {
        if (!result.isEmpty() && result.last().attributes == m_attributes[i]) {
            ++result.last().length;
            result.last().text += m_text[i];
        } else {
            result.append({i, 1, m_attributes[i], QString(m_text[i])});
        }
    }
    return result;
}

std::unique_ptr<QTextDocument> AttributedString::makeDocument(const QFont& defaultFont, const QColor& defaultColor,
                                                              double width) const
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    document->setDefaultFont(defaultFont);
    document->setUndoRedoEnabled(false);
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WordWrap);
    document->setDefaultTextOption(option);
    if (width >= 0) document->setTextWidth(width);

    // Resolves both fallbacks here, so each inserted piece carries an explicit font and colour.
    // Kerning is set on a copy of the font, leaving the default untouched.
    const auto formatOf = [&](const TextAttributes& a) {
        QTextCharFormat format;
        QFont font = a.font.value_or(defaultFont);
        if (a.kern) font.setLetterSpacing(QFont::AbsoluteSpacing, *a.kern);
        format.setFont(font);
        format.setForeground(a.color.value_or(defaultColor));
        return format;
    };

    QTextCursor cursor(document.get());
    int paragraphStart = 0;
    // Runs one step past the last character so that a final paragraph without a newline is written
    // too. Empty text makes just this one pass and inserts nothing.
    for (int i = 0; i <= length(); ++i) {
        const bool end = i == length();
        if (!end && m_text[i] != QLatin1Char('\n')) continue;
        // The paragraph [paragraphStart, i), ended by the newline at i (or by the text's end).
        for (int j = paragraphStart; j < i;) {
            int k = j;
            while (k < i && m_attributes[k] == m_attributes[j]) ++k;
            cursor.insertText(m_text.mid(j, k - j), formatOf(m_attributes[j]));
            j = k;
        }
        // The paragraph's style comes from its newline, as a line's from its ending character.
        const TextAttributes* style = end ? (i > paragraphStart ? &m_attributes[i - 1] : nullptr) : &m_attributes[i];
        // Text after the last newline has no ending character of its own and takes the style of
        // its last character; if nothing follows that newline, there is no style to read.
        if (style && style->maximumLineHeight) {
            const QFont font = style->font.value_or(defaultFont);
            const double natural = QFontMetricsF(font).lineSpacing();
            QTextBlockFormat block = cursor.blockFormat();
            // The limit can only lower the line: with a natural spacing of 24, a limit of 20 gives
            // 20 and a limit of 30 gives 24.
            block.setLineHeight(std::min(natural, *style->maximumLineHeight), QTextBlockFormat::FixedHeight);
            cursor.setBlockFormat(block);
            // An empty paragraph takes its height from its newline's font.
            cursor.setBlockCharFormat(formatOf(*style));
        }
        if (!end) {
            // A fresh block format keeps this paragraph's fixed line height from carrying over
            // into the next.
            cursor.insertBlock(QTextBlockFormat(), formatOf(m_attributes[i]));
        }
        paragraphStart = i + 1;
    }
    return document;
}

QSizeF AttributedString::size(const QFont& defaultFont, double width) const
{
    auto document = makeDocument(defaultFont, Qt::black, width);
    // With no text width set, the width is taken from the laid-out content. The colour passed
    // above doesn't affect the measurement.
    if (width < 0) return QSizeF(document->idealWidth(), document->size().height());
    return document->size();
}

// Lays the text out anew on each call; it fills the area size() reports only when given the same
// default font and width.
void AttributedString::draw(QPainter* painter, const QPointF& topLeft, const QFont& defaultFont,
                            const QColor& defaultColor, double width) const
{
    auto document = makeDocument(defaultFont, defaultColor, width);
    painter->save();
    painter->translate(topLeft);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, defaultColor);
    document->documentLayout()->draw(painter, context);
    painter->restore();
}
