// English lists of names and the small phrases appended to game text.
#include "utilities/TextPhrases.h"

QString listifyTexts(const QStringList& texts)
{
    VH_ASSERT(!texts.isEmpty(), QStringLiteral("must have at least one element"));
    if (texts.size() == 1) return texts.first();
    // Both names go into one arg call, so a "%2" inside the first name is not taken for a
    // placeholder.
    if (texts.size() == 2) return QStringLiteral("%1 and %2").arg(texts.at(0), texts.at(1));
    QString list;
    // The loop stops before the last text: for three it builds "A, B, ", and the return adds "and
    // C".
    for (qsizetype i = 0; i + 1 < texts.size(); ++i) list += texts.at(i) + QStringLiteral(", ");
    return list + QStringLiteral("and ") + texts.last();
}

QString listify(const QStringList& strings)
{
    VH_ASSERT(!strings.isEmpty(), QStringLiteral("must have at least one element to listify"));
    return listifyTexts(strings);
}

QString listify(const QVariantList& strings)
{
    VH_ASSERT(!strings.isEmpty(), QStringLiteral("must have at least one element to listify"));
    QStringList texts;
    texts.reserve(strings.size());
    for (const QVariant& string : strings) texts.append(string.toString());
    return listifyTexts(texts);
}

void appendPlural(QString& text, int count, const QString& singular, const QString& plural)
{
    if (count == 1) text += QStringLiteral("1 ") + singular;
    else text += QStringLiteral("%1 %2").arg(count).arg(plural);
}

void appendRelativeValue(QString& text, int value)
{
    // The value is widened to 64 bits before it is negated, because the lowest int has no positive
    // counterpart in int; -3 gives "3 fewer".
    if (value == 0) text += QStringLiteral("no more");
    else if (value > 0) text += QStringLiteral("%1 more").arg(value);
    else text += QStringLiteral("%1 fewer").arg(-qint64(value));
}

void appendStringAfterPadding(QString& text, const QString& string)
{
    if (!text.isEmpty() && !text.endsWith(u'\n')) text += u' ';
    text += string;
}

QString indefiniteArticleFor(const QString& name, bool capitalized)
{
    // The empty test must come first, since at(0) needs a character; an empty name takes "a".
    const bool vowel = !name.isEmpty() && QStringLiteral("AEIOU").contains(name.at(0));
    if (vowel) return capitalized ? QStringLiteral("An") : QStringLiteral("an");
    return capitalized ? QStringLiteral("A") : QStringLiteral("a");
}

QString possessiveOf(const QString& name, const QString& shortName, QChar apostrophe)
{
    const qsizetype phrase = name.indexOf(QLatin1String(" of "));
    QString base = name;
    // Only a phrase after position 0 counts, so a name that begins with " of " is not cut down to
    // nothing. "Wenn of the Roads" has it at 4 and keeps its first 4 characters. Without such a
    // phrase the short name is ignored.
    if (phrase > 0) base = !shortName.isEmpty() && shortName != name ? shortName : name.left(phrase);
    if (base.endsWith(QLatin1Char('s')) || base.endsWith(QLatin1Char('S'))) return base + apostrophe;
    return base + apostrophe + QLatin1Char('s');
}
