// String tests, trims and reshapings.
#include "utilities/StringCategories.h"

#include <string>

bool isWhitespaceOrNewline(QChar character) { return character.isSpace(); }

bool caseInsensitiveEquals(const QString& string, const QString& other)
{
    return string.compare(other, Qt::CaseInsensitive) == 0;
}

bool containsAny(const QString& string, const QStringList& substrings)
{
    // Empty entries are passed over because every string contains the empty one, so a single blank
    // entry would match everything.
    for (const QString& substring : substrings)
        if (!substring.isEmpty() && string.contains(substring)) return true;
    return false;
}

bool equalsAny(const QString& string, const QStringList& candidates) { return candidates.contains(string); }

bool endsWith(const QString& string, const QString& suffix)
{
    // Differs from QString::endsWith(), which says true for an empty suffix.
    if (suffix.isEmpty()) return false;
    const qsizetype first = string.indexOf(suffix);
    return first >= 0 && first + suffix.size() == string.size();
}

QString stringByTrimmingTrailingCharactersInSet(const QString& string, const CharacterSet& set)
{
    // Counts back from the end: "ab" followed by a space and a newline goes from 4 to 2. A string
    // wholly in the set comes out empty.
    qsizetype end = string.size();
    while (end > 0 && set(string.at(end - 1))) --end;
    return string.left(end);
}

QString stringByTrimmingTrailingWhitespaceAndNewlineCharacters(const QString& string)
{
    return stringByTrimmingTrailingCharactersInSet(string, isWhitespaceOrNewline);
}

QString stringByTrimmingWhitespaceAndNewlineCharacters(const QString& string) { return string.trimmed(); }

QString stringByTruncatingAfter(const QString& string, qsizetype length)
{
    if (string.size() <= length) return string;
    // The ellipsis comes on top of `length`: "abcdef" cut at 3 gives three letters and the mark, 4
    // units. A negative length leaves the mark alone.
    return string.left(qMax<qsizetype>(length, 0)) + QChar(0x2026);
}

QString stringWithSentenceCapitalization(const QString& string)
{
    // Needed before at(0), which requires a character to be there.
    if (string.isEmpty()) return string;
    // The first character is one UTF-16 unit, or two when it is a surrogate pair.
    const bool pair = string.size() >= 2 && string.at(0).isHighSurrogate() && string.at(1).isLowSurrogate();
    // Title case is not quite upper case: the single letter U+01C6 becomes U+01C5, with only its
    // first half raised. The rest of the text stays as it is, so "hELLO" gives "HELLO".
    const char32_t first = pair ? QChar::surrogateToUcs4(string.at(0), string.at(1)) : string.at(0).unicode();
    return QString::fromUcs4(std::u32string(1, QChar::toTitleCase(first)).c_str(), 1) + string.mid(pair ? 2 : 1);
}

QString stringWithFormat(const QString& format, const QStringList& objects)
{
    QString text;
    text.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A percent sign at the very end has no partner and is copied as plain text.
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar kind = format.at(i + 1);
            if (kind == QLatin1Char('@')) {
                // A marker without an object left vanishes: "%@ of %@%%" with the one object "3"
                // gives "3 of %". Inserted text is not scanned again, so a "%@" inside an object
                // stays.
                if (next < objects.size()) text += objects.at(next++);
                // Steps over the marker's second character; the loop's own increment passes the
                // first.
                ++i;
                continue;
            }
            if (kind == QLatin1Char('%')) {
                text += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        // Other markers are not interpreted: "%d" comes out unchanged and uses up no object.
        text += c;
    }
    return text;
}
