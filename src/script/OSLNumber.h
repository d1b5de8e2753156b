// The arithmetic of the scene language's numbers: 16.16 fixed point kept as an integer part and
// a fraction in units of 1/65536. OSLValue and the interpreter's number path both reckon with it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

struct OSLNumber {
    int32_t integer = 0;
    int32_t fraction = 0;

    double toDouble() const { return integer + fraction / 65536.0; }
    bool isZero() const { return integer == 0 && fraction == 0; }
    bool isIntegral() const { return fraction == 0; }
    bool isTrue() const { return integer != 0 || fraction != 0; }
    bool operator==(const OSLNumber& n) const { return integer == n.integer && fraction == n.fraction; }

    // A double as an int32: truncated toward zero, beyond the range the nearest limit, NaN 0.
    static int32_t saturated(double d)
    {
        if (std::isnan(d)) return 0;
        if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
        if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
        return int32_t(d);
    }
    static int32_t saturated(int64_t n)
    {
        if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
        if (n < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
        return int32_t(n);
    }
    static bool fits(int64_t n)
    {
        return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
    }

    // The remainder is taken from the saturated integer part, so an infinite or huge value gives
    // the limit in both parts.
    static OSLNumber fromDouble(double d)
    {
        OSLNumber n;
        n.integer = saturated(d);
        n.fraction = saturated((d - double(n.integer)) * 65536.0);
        return n;
    }

    // Whole numbers whose result fits are reckoned exactly, which is what their doubles give;
    // everything else goes through the double.
    static OSLNumber sum(OSLNumber a, OSLNumber b)
    {
        const int64_t whole = int64_t(a.integer) + b.integer;
        if (a.isIntegral() && b.isIntegral() && fits(whole)) return {int32_t(whole), 0};
        return fromDouble(a.toDouble() + b.toDouble());
    }
    static OSLNumber difference(OSLNumber a, OSLNumber b)
    {
        const int64_t whole = int64_t(a.integer) - b.integer;
        if (a.isIntegral() && b.isIntegral() && fits(whole)) return {int32_t(whole), 0};
        return fromDouble(a.toDouble() - b.toDouble());
    }
    static OSLNumber product(OSLNumber a, OSLNumber b)
    {
        const int64_t whole = int64_t(a.integer) * b.integer;
        if (a.isIntegral() && b.isIntegral() && fits(whole)) return {int32_t(whole), 0};
        return fromDouble(a.toDouble() * b.toDouble());
    }
    static OSLNumber quotient(OSLNumber a, OSLNumber b) { return fromDouble(a.toDouble() / b.toDouble()); }
};
