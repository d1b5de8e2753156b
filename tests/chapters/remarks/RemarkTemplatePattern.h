// A remark as stored, read back after the interpreter has chosen its alternatives: each
// "<a/b/c>" of the template may have become any one of its parts. The tests compare what a seat
// says with the template it should have been given, whatever the dice chose.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The whole-text pattern of a template whose alternatives are "<…/…>" without nesting; other
// text stands for itself.
inline QRegularExpression RemarkTemplatePattern(const QString& remark)
{
    QString pattern;
    qsizetype at = 0;
    while (at < remark.size()) {
        const qsizetype open = remark.indexOf(QLatin1Char('<'), at);
        const qsizetype close = open < 0 ? -1 : remark.indexOf(QLatin1Char('>'), open);
        if (close < 0) {
            pattern += QRegularExpression::escape(remark.mid(at));
            break;
        }
        pattern += QRegularExpression::escape(remark.mid(at, open - at));
        QStringList choices = remark.mid(open + 1, close - open - 1).split(QLatin1Char('/'));
        for (QString& choice : choices) choice = QRegularExpression::escape(choice);
        pattern += QStringLiteral("(?:") + choices.join(QLatin1Char('|')) + QStringLiteral(")");
        at = close + 1;
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// Whether the text is one the template can become.
inline bool SaysRemark(const QString& text, const QString& remark)
{
    return RemarkTemplatePattern(remark).match(text).hasMatch();
}

// The seat (1 ... 7) whose text the template can become; -1 when none.
inline int SeatSaying(const QStringList& texts, const QString& remark)
{
    for (qsizetype s = 0; s < texts.size(); ++s)
        if (SaysRemark(texts.at(s), remark)) return int(s) + 1;
    return -1;
}

// The whole-text pattern of a remark as stored with every kind of markup: "<a/b>" and "{a\b}"
// alternatives (a choice may hold "{…}" markup of its own), "<one#many>" number words, and
// placeholders ("<v>", "<c.plural>", "<~y>", "{.council}", "{w}") that stand for some text.
inline QString RemarkWordingPatternText(const QString& remark)
{
    QString pattern;
    qsizetype at = 0;
    while (at < remark.size()) {
        const QChar c = remark.at(at);
        const QChar closing = c == QLatin1Char('<') ? QLatin1Char('>') : c == QLatin1Char('{') ? QLatin1Char('}') : QChar();
        const qsizetype close = closing.isNull() ? -1 : remark.indexOf(closing, at);
        if (close < 0) {
            pattern += QRegularExpression::escape(QString(c));
            ++at;
            continue;
        }
        const QString inner = remark.mid(at + 1, close - at - 1);
        const QChar separator = c == QLatin1Char('<') ? (inner.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('#'))
                                                      : QLatin1Char('\\');
        if (inner.contains(separator)) {
            QStringList choices;
            for (const QString& choice : inner.split(separator)) choices << RemarkWordingPatternText(choice);
            pattern += QStringLiteral("(?:") + choices.join(QLatin1Char('|')) + QStringLiteral(")");
        } else {
            pattern += QStringLiteral(".+?");
        }
        at = close + 1;
    }
    return pattern;
}

// Whether the text is a wording of the remark, whatever the dice chose and the placeholders held.
inline bool IsWordingOf(const QString& text, const QString& remark)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(RemarkWordingPatternText(remark))).match(text).hasMatch();
}
