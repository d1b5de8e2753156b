// Text with attributes per character (font, colour, kerning, a paragraph's maximum line height),
// built by the theme's helpers and the labels, and drawn through a QTextDocument. Attributes
// that a character lacks come from whoever draws it (a label's own font and colour).
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

class QPainter;
class QTextDocument;

struct TextAttributes {
    std::optional<QFont> font;
    std::optional<QColor> color;
    std::optional<double> kern;               // extra space after the character, in points
    std::optional<double> maximumLineHeight;  // of the paragraph the character ends or lies in

    bool isEmpty() const { return !font && !color && !kern && !maximumLineHeight; }
    // The attributes of `over` that are set replace these.
    void merge(const TextAttributes& over);
    bool operator==(const TextAttributes& other) const;
};

class AttributedString {
public:
    AttributedString() = default;
    explicit AttributedString(const QString& text, const TextAttributes& attributes = {});

    const QString& string() const { return m_text; }
    int length() const { return int(m_text.size()); }
    bool isEmpty() const { return m_text.isEmpty(); }

    void append(const AttributedString& other);
    void append(const QString& text, const TextAttributes& attributes = {});
    // Merges `attributes` into those of the range.
    void addAttributes(const TextAttributes& attributes, int start, int length);
    // Replaces the range's attributes by exactly `attributes`.
    void setAttributes(const TextAttributes& attributes, int start, int length);
    const TextAttributes& attributesAt(int index) const;

    // Maximal runs of characters with equal attributes, in order.
    struct Run {
        int start;
        int length;
        TextAttributes attributes;
        QString text;
    };
    QList<Run> runs() const;

    // A document of the text: each run in its font and colour (falling back to the defaults),
    // kerning as letter spacing, and a paragraph whose ending newline limits the line height
    // drawn at most that high.
    std::unique_ptr<QTextDocument> makeDocument(const QFont& defaultFont, const QColor& defaultColor,
                                                double width = -1) const;
    // The size the text takes, unwrapped (width < 0) or wrapped to `width`.
    QSizeF size(const QFont& defaultFont, double width = -1) const;
    void draw(QPainter* painter, const QPointF& topLeft, const QFont& defaultFont, const QColor& defaultColor,
              double width = -1) const;

    bool operator==(const AttributedString& other) const = default;
    // A hash of the text and its attributes run by run, for stores keyed on attributed text.
    friend size_t qHash(const AttributedString& text, size_t seed);

private:
    QString m_text;
    QList<TextAttributes> m_attributes;  // one per character
};

size_t qHash(const AttributedString& text, size_t seed = 0);
