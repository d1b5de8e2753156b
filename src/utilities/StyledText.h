// Text in the theme's named styles, built by the engine (a blessing's explanation, a person's
// card) and drawn by the interface, which maps each style to the theme's font and colour.
#pragma once

#include <QList>
#include <QString>

enum class TextStyle {
    BoldName,          // a name heading a description
    BoldDescription,   // emphasised description text
    PlainDescription,  // ordinary description text
};

struct StyledRun {
    QString text;
    TextStyle style;
    bool operator==(const StyledRun&) const = default;
};

class StyledText {
public:
    void appendBoldName(const QString& text) { append(text, TextStyle::BoldName); }
    void appendBoldDescription(const QString& text) { append(text, TextStyle::BoldDescription); }
    void appendPlainDescription(const QString& text) { append(text, TextStyle::PlainDescription); }
    // Text of the same style as the last run joins it.
    void append(const QString& text, TextStyle style);

    const QList<StyledRun>& runs() const { return m_runs; }
    // The text without its styles.
    QString plainText() const;
    bool isEmpty() const { return m_runs.isEmpty(); }

    bool operator==(const StyledText&) const = default;

private:
    QList<StyledRun> m_runs;
};
