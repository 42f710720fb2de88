/*
 * Exact beat-grid arithmetic: a position is a whole beat plus numerator/denominator, and the free
 * functions add, subtract, carry, reduce and build such fractions in the signed BeatFraction form,
 * borrowing or carrying one whole beat to bring the numerator back into range. BeatTime keeps the
 * fraction unsigned and goes through toFraction and setBeat to use those functions. Its exact
 * comparisons cross-multiply the fraction, while lessByWholeBeat uses the separate frac value.
 */
#include "BeatTime.h"

#include <cmath>

// Only the exact fields are written; frac keeps its previous value.
void BeatTime::setBeat(const BeatFraction& f) {
    beat = f.whole;
    numerator = static_cast<uint32_t>(f.numerator);
    denominator = static_cast<uint32_t>(f.denominator);
}

BeatFraction BeatTime::toFraction() const {
    return {beat, static_cast<int32_t>(numerator), static_cast<int32_t>(denominator)};
}

// beatAdd works on the signed form, so the position is converted, summed and stored back.
void BeatTime::addBeat(const BeatFraction& f) {
    BeatFraction sum;
    beatAdd(toFraction(), f, sum);
    setBeat(sum);
}

double BeatTime::toDouble() const {
    // A position with no beat value reads as 0.0, even with a non-zero whole beat.
    if (denominator == 0) return 0.0;
    return beat + static_cast<double>(numerator) / static_cast<double>(denominator);
}

bool BeatTime::operator==(const BeatTime& other) const {
    // Fractions are compared by cross-multiplying, so 1/2 equals 2/4 without reducing either.
    return beat == other.beat && other.numerator * denominator == other.denominator * numerator;
}

bool BeatTime::lessExact(const BeatTime& a, const BeatTime& b) {
    if (a.beat != b.beat) return a.beat < b.beat;
    return a.numerator * b.denominator < a.denominator * b.numerator;
}

bool BeatTime::lessByWholeBeat(const BeatTime& a, const BeatTime& b) {
    if (a.beat != b.beat) return a.beat < b.beat;
    return a.frac < b.frac;
}

namespace {

// Euclid's remainder loop, on signed or unsigned values.
template<class T> T euclid(T a, T b) {
    while (b != 0) {
        T r = a % b;
        a = b;
        b = r;
    }
    return a;
}

}  // namespace

int32_t beatGcd(int32_t a, int32_t b) { return euclid(a, b); }

void beatFromFloat(float x, int32_t denominator, BeatFraction& out) {
    // -1 selects the default denominator of 288.
    if (denominator == -1) denominator = 288;
    int32_t whole = static_cast<int32_t>(std::lround(x));
    float rest = (x - static_cast<float>(whole)) * static_cast<float>(denominator);
    int32_t n = static_cast<int32_t>(std::lround(rest));
    // The whole beat is rounded to nearest, so the remainder can be negative and borrows from it:
    // 2.7 with 288 gives whole 3, n -86, then whole 2 and n 202.
    if (n < 0) {
        whole -= 1;
        n += denominator;
    }
    out = {whole, n, denominator};
}

void beatAdd(const BeatFraction& a, const BeatFraction& b, BeatFraction& out) {
    if (b.denominator == 0) {
        out = {a.whole + b.whole, a.numerator, a.denominator};
        return;
    }
    int32_t whole = a.whole + b.whole;
    if (a.denominator == b.denominator) {
        int32_t n = a.numerator + b.numerator;
        if (n >= a.denominator) {
            whole += 1;
            n -= a.denominator;
        }
        out = {whole, n, a.denominator};
        return;
    }
    // Different denominators meet at their least common multiple: {1,3,4} + {0,1,2} gives g 2, lcm
    // 4, n 5, then 2 and 1/4.
    int32_t g = beatGcd(a.denominator, b.denominator);
    int32_t lcm = a.denominator * (b.denominator / g);
    int32_t n = a.numerator * (b.denominator / g) + b.numerator * (a.denominator / g);
    if (n >= lcm) {
        whole += 1;
        n -= lcm;
    }
    out = {whole, n, lcm};
}

void beatSubtract(const BeatFraction& a, const BeatFraction& b, BeatFraction& out) {
    int32_t whole = a.whole - b.whole;
    if (a.denominator == b.denominator || b.denominator == 0) {
        // A right side without a beat value subtracts whole beats only.
        int32_t n = b.denominator == 0 ? a.numerator : a.numerator - b.numerator;
        if (n < 0) {
            whole -= 1;
            n += a.denominator;
        }
        out = {whole, n, a.denominator};
        return;
    }
    int32_t g = beatGcd(a.denominator, b.denominator);
    int32_t lcm = a.denominator * (b.denominator / g);
    int32_t n = a.numerator * (b.denominator / g) - b.numerator * (a.denominator / g);
    // Mixed denominators borrow one beat when negative: {0,1,2} - {0,2,3} gives lcm 6, n -1, then
    // whole -1 and n 5.
    if (n < 0) {
        whole -= 1;
        n += lcm;
    }
    out = {whole, n, lcm};
}

void beatCarry(const BeatFraction& in, BeatFraction& out) {
    if (in.denominator == 0) {
        out = in;
        return;
    }
    // Integer division moves whole denominators into the beat: {1,7,4} gives q 1 and {2,3,4}.
    int32_t q = in.numerator / in.denominator;
    out = {in.whole + q, in.numerator - q * in.denominator, in.denominator};
}

void beatReduce(const BeatFraction& in, BeatFraction& out) {
    int32_t g = beatGcd(in.numerator, in.denominator);
    // g is 0 only when numerator and denominator are both 0, and the input is then returned
    // unchanged; {2,6,8} becomes {2,3,4}.
    if (g == 0) {
        out = in;
        return;
    }
    out = {in.whole, in.numerator / g, in.denominator / g};
}

namespace {

uint32_t lowestSetBit(uint32_t v) { return v & (~v + 1u); }

bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

void beatFromRatio(uint32_t a, uint32_t b, int32_t& whole, uint32_t& numerator, uint32_t& denominator) {
    if (b == 0) {
        whole = static_cast<int32_t>(a);
        numerator = 0;
        denominator = 1;
        return;
    }
    whole = static_cast<int32_t>(a / b);
    uint32_t r = a % b;
    if (r == 0) {
        numerator = 0;
        denominator = 1;
        return;
    }
    uint32_t c;
    // Bit tricks replace Euclid for these divisors: b 8, r 2 gives c 2 and 1/4; b 12, r 6 gives c
    // 6 and 1/2; b 12, r 4 gives c lowestSetBit(12) = 4 and 1/3.
    if (isPowerOfTwo(b))
        c = lowestSetBit(r);
    else if (b % 3 == 0 && isPowerOfTwo(b / 3))
        c = r % 3 == 0 ? 3 * lowestSetBit(r) : lowestSetBit(r | b);
    else
        c = euclid(b, r);
    numerator = r / c;
    denominator = b / c;
}
