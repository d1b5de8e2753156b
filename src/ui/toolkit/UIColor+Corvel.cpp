// Parsing the theme file's colour values.
#include "ui/toolkit/UIColor+Corvel.h"

#include "platform/Assert.h"
#include "utilities/DataRecord.h"
#include "utilities/Log.h"

#include <QJsonDocument>
#include <algorithm>
#include <cctype>

// The parameter checks word their condition as the callers know it.
#define VH_PARAMETER_CHECK(condition, text)                                                          \
    VH_ASSERT(condition, QStringLiteral("Invalid parameter not satisfying: %1").arg(QStringLiteral(text)))

namespace UIColorCorvel {

namespace {
QString describe(const QVariant& value)
{
    if (!value.isValid()) return QStringLiteral("(null)");
    if (value.canConvert<QString>() && value.typeId() != QMetaType::QVariantList) return value.toString();
    // Values with no plain string form, such as tables, become one line of JSON for the log.
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

// A colour from fractions; QColor keeps components within 0 and 1, so an alpha above 1 acts
// as fully opaque.
QColor fromFractions(double r, double g, double b, double a)
{
    // Out-of-range fractions are pulled to the nearest end before QColor sees them: 1.2 becomes 1
    // and -0.1 becomes 0.
    const auto clamp = [](double v) { return std::clamp(v, 0.0, 1.0); };
    return QColor::fromRgbF(float(clamp(r)), float(clamp(g)), float(clamp(b)), float(clamp(a)));
}
}  // namespace

QColor colorFromLua(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantMap) return colorWithDictionary(value.toMap());
    if (value.typeId() == QMetaType::QString) return colorWithHexString(value.toString());
    // Neither a table nor a string: the value is logged and the caller gets an invalid QColor.
    Log::error(QStringLiteral("unable to handle Lua color %1").arg(describe(value)));
    return QColor();
}

QColor colorWithDictionary(const QVariantMap& table)
{
    // The keys are tried in order, so "hex" wins over "red", and "red" over "white".
    if (table.contains(QStringLiteral("hex")))
        return colorWithHexString(table.value(QStringLiteral("hex")).toString());
    if (table.contains(QStringLiteral("red"))) {
        double red = floatFromProto(table, QStringLiteral("red"));
        double green = floatFromProto(table, QStringLiteral("green"));
        double blue = floatFromProto(table, QStringLiteral("blue"));
        double alpha = floatFromProto(table, QStringLiteral("alpha"), 1.0f);
        // One component above 1 puts all three on the 0 to 255 scale: 128, 0, 1 becomes about
        // 0.502, 0, 0.004. With none above 1 they are taken as fractions, so a red of 1 is full
        // red.
        if (red > 1 || green > 1 || blue > 1) {
            red /= 255.0;
            green /= 255.0;
            blue /= 255.0;
            // Alpha is judged by itself: beside a red of 255, an alpha of 0.5 stays a fraction and
            // one of 51 becomes 0.2.
            if (alpha > 1) alpha /= 255.0;
        }
        return fromFractions(red, green, blue, alpha);
    }
    if (table.contains(QStringLiteral("white"))) {
        const double white = floatFromProto(table, QStringLiteral("white"));
        const double alpha = floatFromProto(table, QStringLiteral("alpha"), 1.0f);
        // One value fills all three channels, which gives a grey.
        return fromFractions(white, white, white, alpha);
    }
    VH_ASSERT(false, QStringLiteral("must have red or white"));
    return QColor();
}

QColor colorWithHexString(const QString& text)
{
    VH_PARAMETER_CHECK(text.length() == 6 || text.length() == 8, "aString.length == 6 || aString.length == 8");
    // Like a scanner: the longest run of hexadecimal digits from the start.
    int digits = 0;
    while (digits < text.length() && std::isxdigit(text[digits].toLatin1()) && text[digits].unicode() < 128)
        ++digits;
    if (digits == 0) {
        Log::error(QStringLiteral("No hex value in string"));
        return QColor();
    }
    // Eight hexadecimal digits just fill the 32 bits.
    const quint32 value = text.left(digits).toUInt(nullptr, 16);
    // The length of the text picks the form: six characters are an opaque colour.
    if (text.length() == 6) return colorWithHex(value);
    // With eight characters alpha comes last, unlike Qt's own #AARRGGBB: "FF800033" is red 1,
    // green about 0.502, blue 0 and alpha 0.2.
    const auto byte = [&](int shift) { return double((value >> shift) & 0xFF) / 255.0; };
    return fromFractions(byte(24), byte(16), byte(8), byte(0));
}

QColor colorWithHex(quint32 value) { return colorWithHex(value, 1.0); }

QColor colorWithHex(quint32 value, double alpha)
{
    // Three bytes are all that is read below, so a value with higher bits, such as one that
    // carries alpha, does not belong here.
    VH_PARAMETER_CHECK(value <= 0xFFFFFF, "aValue <= 0xFFFFFF");
    // For 0xFF8000 the shifts give 255, 128 and 0, which become 1, about 0.502 and 0.
    return fromFractions(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0,
                         alpha);
}

}  // namespace UIColorCorvel

#undef VH_PARAMETER_CHECK
