/*
 * Wraps decNumber values in a small value type whose arithmetic all runs through one shared
 * decimal64 context, with 16 digits and half-even rounding. Rounding and status flags are
 * therefore common to every operation.
 */
#include "Decimal.h"

#include <cstring>

decContext& sharedDecimalContext() {
    // Built once on first use; the status flags in this context keep accumulating across calls.
    static decContext context = [] {
        decContext c;
        decContextDefault(&c, DEC_INIT_DECIMAL64);
        return c;
    }();
    return context;
}

Decimal::Decimal() { decNumberZero(&_value); }

Decimal Decimal::fromInt32(int32_t value) {
    Decimal d;
    decNumberFromInt32(&d._value, value);
    return d;
}

Decimal Decimal::fromUInt32(uint32_t value) {
    Decimal d;
    decNumberFromUInt32(&d._value, value);
    return d;
}

Decimal Decimal::fromParts(int32_t coefficient, int32_t exponent) {
    Decimal d = fromInt32(coefficient);
    // Sets the exponent directly, so fromParts(125, -2) is 1.25.
    d._value.exponent = exponent;
    return d;
}

Decimal Decimal::operator*(const Decimal& other) const {
    Decimal r;
    decNumberMultiply(&r._value, &_value, &other._value, &sharedDecimalContext());
    return r;
}

Decimal Decimal::operator+(const Decimal& other) const {
    Decimal r;
    decNumberAdd(&r._value, &_value, &other._value, &sharedDecimalContext());
    return r;
}

Decimal Decimal::operator/(const Decimal& other) const {
    Decimal r;
    decNumberDivide(&r._value, &_value, &other._value, &sharedDecimalContext());
    return r;
}

Decimal Decimal::scaleB(int32_t power) const {
    Decimal r;
    Decimal p = fromInt32(power);
    decNumberScaleB(&r._value, &_value, &p._value, &sharedDecimalContext());
    return r;
}

// Computes a times b plus c with a single rounding.
Decimal Decimal::fma(const Decimal& a, const Decimal& b, const Decimal& c) {
    Decimal r;
    decNumberFMA(&r._value, &a._value, &b._value, &c._value, &sharedDecimalContext());
    return r;
}

// Rounds to an integer with the given mode in a private copy of the context, so the shared
// rounding mode is left untouched. A value that cannot become a uint32_t, such as a negative or
// too large one, quietly raises invalid operation in the shared context and yields 0.
uint32_t Decimal::toUInt32(enum rounding mode) const {
    decContext& shared = sharedDecimalContext();
    decContext local = shared;
    local.round = mode;
    local.status = 0;
    Decimal zeroExponent;
    Decimal integral;
    decNumberRescale(&integral._value, &_value, &zeroExponent._value, &local);
    uint32_t result = 0;
    if (!(local.status & DEC_Invalid_operation)) result = decNumberToUInt32(&integral._value, &local);
    if (local.status & DEC_Invalid_operation) {
        decContextSetStatusQuiet(&shared, DEC_Invalid_operation);
        return 0;
    }
    return result;
}

std::string Decimal::toString() const {
    char text[DECNUMDIGITS + 14];
    decNumberToString(&_value, text);
    return text;
}
