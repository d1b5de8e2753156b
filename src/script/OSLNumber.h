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

    // The number in units of 1/65536. A number's double is exactly units / 65536 (at most 48
    // significant bits), which lets the arithmetic below reckon in whole units and still give,
    // bit for bit, what reckoning with the doubles gives.
    int64_t units() const { return int64_t(integer) * 65536 + fraction; }

    // fromDouble(units / 65536.0) without the double: exact for every |units| below 2^53, where
    // that double is exact too.
    static OSLNumber fromUnits(int64_t units)
    {
        constexpr int64_t kLargest = int64_t(std::numeric_limits<int32_t>::max()) * 65536;
        constexpr int64_t kSmallest = int64_t(std::numeric_limits<int32_t>::min()) * 65536;
        OSLNumber n;
        if (units >= kLargest) n.integer = std::numeric_limits<int32_t>::max();
        else if (units <= kSmallest) n.integer = std::numeric_limits<int32_t>::min();
        else n.integer = int32_t(units / 65536);  // toward zero, as the double's conversion
        n.fraction = saturated(units - int64_t(n.integer) * 65536);
        return n;
    }

    // The order of two numbers: their doubles' order, which is their units' order.
    static bool less(OSLNumber a, OSLNumber b) { return a.units() < b.units(); }

    // Sums and differences of two numbers are exact in double, so in units they give the same.
    // Two whole numbers whose result fits are the common case, reckoned in place; the rest
    // goes through the units out of line.
    static OSLNumber sum(OSLNumber a, OSLNumber b)
    {
        int32_t whole = 0;
        if ((a.fraction | b.fraction) == 0 && !__builtin_add_overflow(a.integer, b.integer, &whole)) return {whole, 0};
        return sumOfUnits(a, b);
    }
    static OSLNumber difference(OSLNumber a, OSLNumber b)
    {
        int32_t whole = 0;
        if ((a.fraction | b.fraction) == 0 && !__builtin_sub_overflow(a.integer, b.integer, &whole)) return {whole, 0};
        return differenceOfUnits(a, b);
    }
    [[gnu::noinline]] static OSLNumber sumOfUnits(OSLNumber a, OSLNumber b) { return fromUnits(a.units() + b.units()); }
    [[gnu::noinline]] static OSLNumber differenceOfUnits(OSLNumber a, OSLNumber b)
    {
        return fromUnits(a.units() - b.units());
    }
    // A product of units below 2^53 is the double product exactly (in 1/2^32); then the
    // conversion's truncations are the integer divisions'. Larger ones round in double.
    static OSLNumber product(OSLNumber a, OSLNumber b)
    {
        int32_t whole = 0;
        if ((a.fraction | b.fraction) == 0 && !__builtin_mul_overflow(a.integer, b.integer, &whole)) return {whole, 0};
        return productOfUnits(a, b);
    }
    [[gnu::noinline]] static OSLNumber productOfUnits(OSLNumber a, OSLNumber b)
    {
        int64_t p = 0;
        constexpr int64_t kExact = int64_t(1) << 53;
        if (!__builtin_mul_overflow(a.units(), b.units(), &p) && p < kExact && p > -kExact) {
            const int64_t whole = p / (int64_t(1) << 32);  // |p| < 2^53: no saturation
            return {int32_t(whole), int32_t((p - whole * (int64_t(1) << 32)) / 65536)};
        }
        return fromDouble(a.toDouble() * b.toDouble());
    }
    // The double quotient, rounded to 53 bits, lands in the same 1/65536 step as the exact one
    // whenever the dividend's units are below 2^37 (the rounding is then smaller than the
    // distance to the step's edge); the result is then the integer quotient of the units.
    static OSLNumber quotient(OSLNumber a, OSLNumber b)
    {
        const int64_t dividend = a.units();
        const int64_t divisor = b.units();
        constexpr int64_t kExactDividend = int64_t(1) << 37;
        constexpr int64_t kUnsaturated = int64_t(1) << 46;
        if (divisor != 0 && dividend < kExactDividend && dividend > -kExactDividend) {
            const int64_t scaled = dividend * 65536;
            int64_t units = 0;
            if (divisor > 0 && (divisor & (divisor - 1)) == 0) {
                // Halving and the like: a shift, toward zero as the division.
                const int shift = __builtin_ctzll(uint64_t(divisor));
                units = scaled < 0 ? -((-scaled) >> shift) : scaled >> shift;
            } else {
                units = scaled / divisor;
            }
            if (units < kUnsaturated && units > -kUnsaturated) return fromUnits(units);
        }
        return fromDouble(a.toDouble() / b.toDouble());
    }
};
