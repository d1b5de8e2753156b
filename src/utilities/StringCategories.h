// String tests, trims and small reshapings used throughout the program. Lengths and positions
// are counted in UTF-16 units, as QString counts them.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// A set of characters, given as a membership test.
using CharacterSet = std::function<bool(QChar)>;

// White space and line ends (Unicode separators, tab, line feed ... carriage return, U+0085).
bool isWhitespaceOrNewline(QChar character);

bool caseInsensitiveEquals(const QString& string, const QString& other);

// Whether the string contains any of the strings as a substring (an empty one never matches).
bool containsAny(const QString& string, const QStringList& substrings);

// Whether the string equals any of the strings exactly.
bool equalsAny(const QString& string, const QStringList& candidates);

// Whether the FIRST occurrence of suffix in the string ends where the string ends: "abab" does
// not end with "ab" by this test. False when suffix does not occur or is empty.
bool endsWith(const QString& string, const QString& suffix);

// The string up to and including its last character outside the set; empty when every character
// is in the set.
QString stringByTrimmingTrailingCharactersInSet(const QString& string, const CharacterSet& set);
QString stringByTrimmingTrailingWhitespaceAndNewlineCharacters(const QString& string);
QString stringByTrimmingWhitespaceAndNewlineCharacters(const QString& string);

// The string when it has at most `length` characters, else its first `length` characters and "…".
QString stringByTruncatingAfter(const QString& string, qsizetype length);

// The first character capitalised, the rest unchanged.
QString stringWithSentenceCapitalization(const QString& string);

// A format of the content's strings tables with its objects: each "%@" takes the next object
// (nothing once they are used up) and "%%" gives "%"; any other text is kept as it is.
QString stringWithFormat(const QString& format, const QStringList& objects);
