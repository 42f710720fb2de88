#pragma once
// Exact 16-digit decimal arithmetic for scores, with the semantics of a
// 64-bit IEEE decimal: 16 digits, exponent range -383..384, rounding
// half-even, no traps. Every operation runs in one shared context.
#if defined(DECNUMBER) && DECNUMDIGITS != 16
#error "decNumber.h was included with another digit count before Decimal.h"
#endif
#define DECNUMDIGITS 16
#include <decNumber.h>

#include <cstdint>
#include <string>

class Decimal {
public:
    Decimal();  // zero

    static Decimal fromInt32(int32_t value);
    static Decimal fromUInt32(uint32_t value);
    // coefficient x 10^exponent, exact (e.g. 78, -2 gives 0.78).
    static Decimal fromParts(int32_t coefficient, int32_t exponent);

    Decimal operator*(const Decimal& other) const;
    Decimal operator+(const Decimal& other) const;
    Decimal operator/(const Decimal& other) const;
    // this x 10^power.
    Decimal scaleB(int32_t power) const;
    // a x b + c with a single rounding.
    static Decimal fma(const Decimal& a, const Decimal& b, const Decimal& c);

    // Rounded to an integer with the given rounding; 0 when out of the uint32 range.
    uint32_t toUInt32(enum rounding mode) const;
    std::string toString() const;

private:
    decNumber _value;
};

// The context shared by every score (16 digits, half-even, no traps).
decContext& sharedDecimalContext();
