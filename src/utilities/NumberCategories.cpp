// Integer views of QVariant numbers.
#include "utilities/NumberCategories.h"

#include "platform/KeyValue.h"

#include <cmath>
#include <limits>

namespace {

// Converts QVariant numbers to fixed-width integers, choosing the path by the stored type. The
// 32-bit views build on integerValue, except that uint32Value reads unsigned types directly.
bool IsFloatingPoint(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::Double || type == QMetaType::Float;
}

bool IsUnsigned(const QVariant& value)
{
    const int type = value.typeId();
    return type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::ULong ||
           type == QMetaType::UShort || type == QMetaType::UChar;
}

} // namespace

bool isNumber(const QVariant& value) { return VariantIsNumber(value); }

qint64 integerValue(const QVariant& value)
{
    if (IsFloatingPoint(value)) {
        const double number = value.toDouble();
        // NaN fails both range comparisons below and would reach the cast, whose result is then
        // undefined, so it is caught first.
        if (std::isnan(number)) return 0;
        // 2^63 is exactly representable; anything at or beyond it (either sign) is clamped.
        if (number >= 9223372036854775808.0) return std::numeric_limits<qint64>::max();
        if (number <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
        return qint64(number); // truncates toward zero
    }
    if (IsUnsigned(value)) return qint64(value.toULongLong()); // wraps as the bits say
    return value.toLongLong();
}

// The unsigned casts keep the low 32 bits: 3000000000 gives -1294967296. A double of 1e300 is
// first clamped to the largest qint64, whose low bits are all ones, and gives -1.
qint32 int32Value(const QVariant& value) { return qint32(quint32(quint64(integerValue(value)))); }

quint32 uint32Value(const QVariant& value)
{
    if (IsUnsigned(value)) return quint32(value.toULongLong());
    return quint32(quint64(integerValue(value)));
}
