// Game text placeholders: "<var>" and "<var.attr>" values, "~" and "~~" number words, "#"
// singular and plural forms, the gendered pairs, and random alternatives whose picked part is
// expanded again with "{" and "}".
#include "script/OSL.h"

#include "platform/Assert.h"
#include "utilities/Dice.h"
#include "utilities/Log.h"
#include "utilities/TextPhrases.h"
#include "script/OSLWorld.h"
#include "platform/RunningUnitTests.h"
#include "script/ScriptLimits.h"

#include <limits>

namespace {

// Number words for 1 ... 12, plain and capitalised.
constexpr const char* kNumberWords[] = {"one", "two", "three", "four", "five", "six",
                                        "seven", "eight", "nine", "ten", "eleven", "twelve"};
// Kept in the same order as kNumberWords, because expandVariablePlaceholder picks from either
// table with the same index, value minus one.
constexpr const char* kCapitalNumberWords[] = {"One", "Two", "Three", "Four", "Five", "Six",
                                               "Seven", "Eight", "Nine", "Ten", "Eleven", "Twelve"};

// The gendered pairs: the placeholder, the word for "F" (70), the word for "M" (77).
struct GenderedPair {
    const char* placeholder;
    const char* female;
    const char* male;
};
// A row is matched against the whole placeholder and by case, so the capitalised forms need rows
// of their own. A text with a slash that has no row here is treated as a list of random
// alternatives instead.
constexpr GenderedPair kGenderedPairs[] = {
    {"He/She", "She", "He"},
    {"he/she", "she", "he"},
    {"His/Her", "Her", "His"},
    {"his/her", "her", "his"},
    {"his/hers", "hers", "his"},
    {"man/woman", "woman", "man"},
    {"men/women", "women", "men"},
    {"him/her", "her", "him"},
    {"himself/herself", "herself", "himself"},
    {"boy/girl", "girl", "boy"},
    {"son/daughter", "daughter", "son"},
    {"god/goddess", "goddess", "god"},
};

// Compared with m_lastGender, which holds the letter's character code.
constexpr int kFemaleCode = 'F';
constexpr int kMaleCode = 'M';

// Once set it stays set for the rest of the process, and it is read only while unit tests run.
bool g_testNonZeroInPlaceholder = false;

// The integer a text begins with (after blanks), 0 when it begins with none.
int32_t LeadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 n = 0;
    for (; i < text.size() && text.at(i).isDigit(); ++i) {
        n = n * 10 + text.at(i).digitValue();
        // Stopping just past the 32-bit limit keeps n from overflowing 64 bits on a long run of
        // digits. "99999999999" stops at 9999999999 and is then clamped to 2147483647, while "-12
        // cows" simply gives -12.
        if (n > std::numeric_limits<int32_t>::max()) break;
    }
    n = negative ? -n : n;
    return int32_t(std::clamp<qint64>(n, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void OSL::testNonZeroInPlaceholder() { g_testNonZeroInPlaceholder = true; }

QString OSL::replacePlaceholdersIn(const QString& text)
{
    return replacePlaceholdersInLeftRight(text, QLatin1Char('<'), QLatin1Char('>'));
}

// Expands one placeholder at a time in a working copy, searching again after each replacement.
// When the markup is malformed or there are too many placeholders, it logs and returns what has
// been expanded so far, leaving the rest as written.
QString OSL::replacePlaceholdersInLeftRight(const QString& text, QChar left, QChar right)
{
    if (!text.contains(left)) return text;
    QString result = text;
    // Everything before this position is finished. It moves only past the values of variables, so
    // text from the other forms is searched again.
    qsizetype from = 0;
    for (int expanded = 0;; ++expanded) {
        const qsizetype open = result.indexOf(left, from);
        if (open < 0) break;
        // Expanded text can hold new placeholders, so without this limit a text that keeps
        // producing markup would never end.
        if (expanded >= kMaxPlaceholdersInText) {
            Log::error(QStringLiteral("More than %1 placeholders in %2").arg(kMaxPlaceholdersInText).arg(text));
            break;
        }
        // Searched from the same position as the opening mark, not from behind it, so that a stray
        // closing mark is noticed: in "a> <b>" close is 1 and open is 3.
        const qsizetype close = result.indexOf(right, from);
        if (close < 0) {
            Log::error(QStringLiteral("No %1 for %2 in %3").arg(right).arg(left).arg(text));
            break;
        }
        if (close < open) {
            Log::error(QStringLiteral("%1 before %2 in %3").arg(right).arg(left).arg(text));
            break;
        }
        bool isVariable = false;
        // Cleared each time because only a single deity sets it; a short name left from an earlier
        // placeholder would otherwise end up in the possessive of another value.
        m_expandedDeityShortName = QString();
        QString expansion = expandPlaceholder(result.mid(open + 1, close - open - 1), &isVariable);
        // A possessive ("<g>’s") is made on the name the value wrote: a deity's long name by its
        // short one, a name ending in "s" by the apostrophe alone.
        qsizetype replaced = close - open + 1;
        if (isVariable && !expansion.isEmpty()) {
            // At the end of the text this is a null character, which matches neither apostrophe.
            const QChar apostrophe = close + 1 < result.size() ? result.at(close + 1) : QChar();
            // The "s" must end the word, so "<g>'s hall" counts as a possessive and "<g>'sx" does
            // not.
            const bool possessive = (apostrophe == QChar(0x2019) || apostrophe == QLatin1Char('\'')) &&
                                    close + 2 < result.size() && result.at(close + 2) == QLatin1Char('s') &&
                                    (close + 3 >= result.size() || !result.at(close + 3).isLetterOrNumber());
            if (possessive) {
                expansion = possessiveOf(expansion, m_expandedDeityShortName, apostrophe);
                // The apostrophe and the "s" are already part of the new expansion, so they are
                // replaced along with the placeholder: 3 characters become 5 for "<g>'s".
                replaced += 2;
            }
        }
        result.replace(open, replaced, expansion);
        // A value is never looked into again; the other forms may have written more markup.
        if (isVariable) from = open + expansion.size();
    }
    return result;
}

QString OSL::expandPlaceholder(const QString& placeholder, bool* isVariable)
{
    // The order of the tests decides the form: a slash wins over "#", and only a text with neither
    // is a variable. The slash form leaves isVariable false, so the caller searches its result
    // again.
    if (placeholder.contains(QLatin1Char('/'))) {
        for (const GenderedPair& pair : kGenderedPairs) {
            if (placeholder != QLatin1String(pair.placeholder)) continue;
            if (m_lastGender == kFemaleCode) return QString::fromLatin1(pair.female);
            if (m_lastGender == kMaleCode) return QString::fromLatin1(pair.male);
            Log::error(QStringLiteral("Unknown gender for <%1> (from %2)").arg(placeholder, m_lastGenderFrom));
            return QStringLiteral("-NEUTER-");
        }
        const QStringList parts = placeholder.split(QLatin1Char('/'));
        // The roll counts from 1 and the list from 0.
        QString picked = parts.at(Dice::rollSides(int(parts.size())) - 1);
        // A backslash stands for a slash inside an alternative, so it may be turned back only
        // after the split.
        picked.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Alternatives write their inner placeholders with braces because the outer search ends at
        // the first ">".
        return replacePlaceholdersInLeftRight(picked, QLatin1Char('{'), QLatin1Char('}'));
    }
    if (placeholder.contains(QLatin1Char('#'))) {
        if (placeholder.count(QLatin1Char('#')) > 1) {
            Log::error(QStringLiteral("There can only be one # in a placeholder: <%1>").arg(placeholder));
            *isVariable = true;  // written back as it is, and not looked into again
            return QStringLiteral("<%1>").arg(placeholder);
        }
        const qsizetype hash = placeholder.indexOf(QLatin1Char('#'));
        // The number comes from an earlier variable placeholder, so the order in the text matters.
        // For "<cow#cows>" 1 gives "cow", while 0 and 3 give "cows"; "<#s>" gives nothing or "s".
        return m_lastNumber == 1 ? placeholder.left(hash) : placeholder.mid(hash + 1);
    }
    *isVariable = true;
    return expandVariablePlaceholder(placeholder);
}

QString OSL::expandVariablePlaceholder(const QString& placeholder)
{
    if (placeholder.contains(QLatin1Char(' '))) {
        Log::error(QStringLiteral("Placeholder <%1> has space").arg(placeholder));
        return QStringLiteral("<%1>").arg(placeholder);
    }
    const bool numberWord = placeholder.contains(QLatin1Char('~'));
    const bool capitalised = placeholder.contains(QStringLiteral("~~"));
    QString reference = placeholder;
    reference.remove(QLatin1Char('~'));
    const QStringList parts = reference.split(QLatin1Char('.'));
    QString variable = parts.at(0);
    // "<.name>" is thus the attribute "name" of ourClan.
    if (variable.isEmpty()) variable = QStringLiteral("ourClan");
    const QString attribute = parts.size() > 1 ? parts.at(1) : QString();

    // The result is read from m_value, and the reference below refers to that member, so nothing
    // may load another variable before this method has finished with it.
    loadVariable(variable, attribute, true);
    const OSLValue& value = m_value;

    // These checks apply only in unit tests, and only to numbers in variables with a one-character
    // name or called testee.
    if (RunningUnitTests() && value.isNumber() &&
        (variable.size() == 1 || variable.compare(QLatin1String("testee"), Qt::CaseInsensitive) == 0)) {
        VH_ASSERT(value.isIntegral(), QStringLiteral("<%1> non-integral").arg(placeholder));
        VH_ASSERT(value.integer() >= 0, QStringLiteral("<%1> not negative").arg(placeholder));
        if (g_testNonZeroInPlaceholder)
            VH_ASSERT(value.integer() != 0,
                      QStringLiteral("%1 zero placeholder \"%2\"").arg(m_sceneName, placeholder));
    }

    if (value.baseType() == OSLValue::kDeity && !value.isList())
        m_expandedDeityShortName = OSLWorld::shared().nameOfDeity(value.deity());
    // Only whole numbers from 1 to 12 have words; "~" on 13 falls back to the digits "13".
    QString written;
    if (numberWord && value.isIntegral() && value.integer() >= 1 && value.integer() <= 12)
        written = QString::fromLatin1((capitalised ? kCapitalNumberWords : kNumberWords)[value.integer() - 1]);
    else
        written = value.stringValue();

    // Remembered for a later "#" form. A string counts by its leading number, so "3 cows" sets 3,
    // while a string with none, or with 0, leaves the earlier number in place.
    if (value.isIntegral())
        m_lastNumber = value.integer();
    else if (value.isString() && LeadingInteger(value.string()) != 0)
        m_lastNumber = LeadingInteger(value.string());
    return written;
}
