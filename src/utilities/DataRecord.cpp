/*
 * Reads loosely typed record values in two layers. The FromProto functions find a value by walking
 * the "_proto" chain in valueFromProto; the boolean and numeric ones then hand it to DataBool,
 * DataInteger or DataDouble. Those converters try a number first, then text, and otherwise clear
 * `ok`, which makes the integer and float readers use their default. Text without a number still
 * counts as converted, so it gives 0 and not the default.
 */
#include "utilities/DataRecord.h"

#include "utilities/NumberCategories.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kProto = QStringLiteral("_proto");

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

// The position after leading white space, a sign (in `negative`) and leading zeros.
qsizetype skipToDigits(const QString& s, bool* negative, bool skipZeros)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i).isSpace()) ++i;
    *negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        *negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    while (skipZeros && i < s.size() && s.at(i) == QLatin1Char('0')) ++i;
    return i;
}

// Casting a double outside the 64-bit range is undefined, so such values are clamped first. NaN
// needs its own test because it fails both comparisons.
qint64 saturate(double d)
{
    if (std::isnan(d)) return 0;
    // As a double this literal rounds up to 2^63, the first value that no longer fits, hence >=
    // and not >.
    if (d >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(d));
}

}  // namespace

bool DataBool(const QVariant& value, bool* ok)
{
    if (ok) *ok = true;
    if (isNumber(value)) return value.toDouble() != 0;
    if (isText(value)) {
        // "YES", "true", "1" ... : the first significant character decides.
        const QString s = value.toString();
        bool negative;
        const qsizetype i = skipToDigits(s, &negative, true);
        if (i >= s.size()) return false;
        const QChar c = s.at(i);
        // Leading zeros are already skipped, so "007" is true, while the text "0.5" stops at the
        // point and is false.
        return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t') ||
               (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    }
    if (ok) *ok = false;
    return false;
}

qint64 DataInteger(const QVariant& value, bool* ok)
{
    if (ok) *ok = true;
    // Integers bypass double, whose 53 bits of precision would turn 9007199254740993 into
    // 9007199254740992.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) return value.toLongLong();
    if (isNumber(value)) return saturate(value.toDouble());
    if (isText(value)) {
        // The leading decimal integer: "12 goats" is 12, "3.9" is 3, "x" is 0.
        const QString s = value.toString();
        bool negative;
        qsizetype i = skipToDigits(s, &negative, false);
        qint64 n = 0;
        // isDigit also accepts digits of other scripts; the bound of 128 keeps to ASCII, where
        // subtracting '0' gives the digit.
        for (; i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128; ++i) {
            const int digit = s.at(i).unicode() - '0';
            // Tested before multiplying, so n * 10 + digit cannot overflow; longer numbers give
            // the limit on their sign's side.
            if (n > (std::numeric_limits<qint64>::max() - digit) / 10)
                return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
            n = n * 10 + digit;
        }
        return negative ? -n : n;
    }
    if (ok) *ok = false;
    return 0;
}

double DataDouble(const QVariant& value, bool* ok)
{
    if (ok) *ok = true;
    if (isNumber(value)) return value.toDouble();
    if (isText(value)) {
        // The longest leading decimal number.
        const QByteArray s = value.toString().trimmed().toLatin1();
        qsizetype end = 0;
        if (end < s.size() && (s[end] == '+' || s[end] == '-')) ++end;
        while (end < s.size() && (std::isdigit(uchar(s[end])) || s[end] == '.')) ++end;
        // An exponent counts only with a digit after it: "12e" ends after the 2, "12e3x" after the
        // 3.
        if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
            qsizetype e = end + 1;
            if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
            if (e < s.size() && std::isdigit(uchar(s[e]))) {
                while (e < s.size() && std::isdigit(uchar(s[e]))) ++e;
                end = e;
            }
        }
        // The scan lets several points through, so the text is shortened until it parses: "1.2.3"
        // and "1.2." fail, "1.2" succeeds.
        for (qsizetype cut = end; cut > 0; --cut) {
            bool parsed = false;
            const double d = s.left(cut).toDouble(&parsed);
            if (parsed) return d;
        }
        return 0;
    }
    if (ok) *ok = false;
    return 0;
}

QVariant valueFromProto(const QVariantMap& record, const QString& key)
{
    // The pointer moves through maps nested inside `record`, so nothing is copied and it stays
    // valid. A "_proto" that is not a map ends the search.
    for (const QVariantMap* r = &record;;) {
        const auto it = r->constFind(key);
        if (it != r->constEnd()) return *it;
        const auto proto = r->constFind(kProto);
        if (proto == r->constEnd() || proto->typeId() != QMetaType::QVariantMap) return QVariant();
        r = static_cast<const QVariantMap*>(proto->constData());
    }
}

QString stringFromProto(const QVariantMap& record, const QString& key)
{
    const QVariant value = valueFromProto(record, key);
    return value.isValid() ? value.toString() : QString();
}

QVariantList arrayFromProto(const QVariantMap& record, const QString& key)
{
    return valueFromProto(record, key).toList();
}

bool boolFromProto(const QVariantMap& record, const QString& key)
{
    return DataBool(valueFromProto(record, key));
}

qint32 int32FromProto(const QVariantMap& record, const QString& key, qint32 defaultValue)
{
    bool ok = false;
    const qint64 n = DataInteger(valueFromProto(record, key), &ok);
    if (!ok) return defaultValue;
    // Clamped, since a plain cast would wrap: 3000000000 becomes 2147483647.
    return qint32(std::clamp<qint64>(n, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

qint64 integerFromProto(const QVariantMap& record, const QString& key, qint64 defaultValue)
{
    bool ok = false;
    const qint64 n = DataInteger(valueFromProto(record, key), &ok);
    return ok ? n : defaultValue;
}

float floatFromProto(const QVariantMap& record, const QString& key, float defaultValue)
{
    bool ok = false;
    const double d = DataDouble(valueFromProto(record, key), &ok);
    return ok ? float(d) : defaultValue;
}
