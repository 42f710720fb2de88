#include "Decimal.h"

#include <cstring>

decContext& sharedDecimalContext() {
    static decContext context = [] {
        decContext c;
        decContextDefault(&c, DEC_INIT_DECIMAL64);
        return c;
    }();
    return context;
}

Decimal::Decimal() { decNumberZero(&value_); }

Decimal Decimal::fromInt32(int32_t value) {
    Decimal d;
    decNumberFromInt32(&d.value_, value);
    return d;
}

Decimal Decimal::fromUInt32(uint32_t value) {
    Decimal d;
    decNumberFromUInt32(&d.value_, value);
    return d;
}

Decimal Decimal::fromParts(int32_t coefficient, int32_t exponent) {
    Decimal d = fromInt32(coefficient);
    d.value_.exponent = exponent;
    return d;
}

Decimal Decimal::operator*(const Decimal& other) const {
    Decimal r;
    decNumberMultiply(&r.value_, &value_, &other.value_, &sharedDecimalContext());
    return r;
}

Decimal Decimal::operator+(const Decimal& other) const {
    Decimal r;
    decNumberAdd(&r.value_, &value_, &other.value_, &sharedDecimalContext());
    return r;
}

Decimal Decimal::operator/(const Decimal& other) const {
    Decimal r;
    decNumberDivide(&r.value_, &value_, &other.value_, &sharedDecimalContext());
    return r;
}

Decimal Decimal::scaleB(int32_t power) const {
    Decimal r;
    Decimal p = fromInt32(power);
    decNumberScaleB(&r.value_, &value_, &p.value_, &sharedDecimalContext());
    return r;
}

Decimal Decimal::fma(const Decimal& a, const Decimal& b, const Decimal& c) {
    Decimal r;
    decNumberFMA(&r.value_, &a.value_, &b.value_, &c.value_, &sharedDecimalContext());
    return r;
}

uint32_t Decimal::toUInt32(enum rounding mode) const {
    decContext& shared = sharedDecimalContext();
    decContext local = shared;
    local.round = mode;
    local.status = 0;
    Decimal zeroExponent;
    Decimal integral;
    decNumberRescale(&integral.value_, &value_, &zeroExponent.value_, &local);
    uint32_t result = 0;
    if (!(local.status & DEC_Invalid_operation)) result = decNumberToUInt32(&integral.value_, &local);
    if (local.status & DEC_Invalid_operation) {
        decContextSetStatusQuiet(&shared, DEC_Invalid_operation);
        return 0;
    }
    return result;
}

std::string Decimal::toString() const {
    char text[DECNUMDIGITS + 14];
    decNumberToString(&value_, text);
    return text;
}
