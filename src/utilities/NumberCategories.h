// 32- and 64-bit integer views of numbers held in QVariants (numbers from Lua data are doubles,
// numbers from storage integers).
#pragma once

#include <QVariant>

// Whether the variant holds a number (an integer of any width, a floating-point number or a bool).
bool isNumber(const QVariant& value);

// The 64-bit integer value, fractions truncated toward zero; doubles beyond the 64-bit range
// give its nearest end, NaN gives 0.
qint64 integerValue(const QVariant& value);

// integerValue cut to its low 32 bits, signed: 2.9 gives 2, -2.9 gives -2, 2^32 + 5 gives 5.
qint32 int32Value(const QVariant& value);

// The unsigned integer value cut to its low 32 bits: -1 gives 0xFFFFFFFF.
quint32 uint32Value(const QVariant& value);
