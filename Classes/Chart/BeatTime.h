#pragma once
#include <cstdint>

// Plain whole-beat-plus-fraction form used for beat-grid arithmetic.
struct BeatFraction {
    int32_t whole = 0;
    int32_t numerator = 0;
    int32_t denominator = 1;
};

// A position on a chart's beat grid: whole beats plus an exact fraction.
// A denominator of 0 marks a position that carries no beat value.
class BeatTime {
public:
    int32_t beat = 0;
    float frac = 0.0f;  // single-precision copy of the fraction, filled by some readers only
    uint32_t numerator = 0;
    uint32_t denominator = 1;

    BeatTime() = default;
    BeatTime(const BeatTime& other) { assign(other); }
    BeatTime& operator=(const BeatTime& other) {
        assign(other);
        return *this;
    }

    void setBeat(const BeatFraction& f);
    void addBeat(const BeatFraction& f);
    BeatFraction toFraction() const;
    double toDouble() const;
    bool isZero() const { return beat == 0 && numerator == 0; }

    bool operator==(const BeatTime& other) const;
    bool operator!=(const BeatTime& other) const { return !(*this == other); }
    bool operator<(const BeatTime& other) const { return toFloat() < other.toFloat(); }
    bool operator>(const BeatTime& other) const { return toFloat() > other.toFloat(); }

    static bool lessExact(const BeatTime& a, const BeatTime& b);
    static bool lessByWholeBeat(const BeatTime& a, const BeatTime& b);

private:
    // Copies the exact position; frac is deliberately left as it is.
    void assign(const BeatTime& other) {
        beat = other.beat;
        numerator = other.numerator;
        denominator = other.denominator;
    }
    float toFloat() const {
        return static_cast<float>(numerator) / static_cast<float>(denominator) + static_cast<float>(beat);
    }
};

int32_t beatGcd(int32_t a, int32_t b);
void beatFromFloat(float x, int32_t denominator, BeatFraction& out);
void beatAdd(const BeatFraction& a, const BeatFraction& b, BeatFraction& out);
void beatSubtract(const BeatFraction& a, const BeatFraction& b, BeatFraction& out);
void beatCarry(const BeatFraction& in, BeatFraction& out);
void beatReduce(const BeatFraction& in, BeatFraction& out);
void beatFromRatio(uint32_t a, uint32_t b, int32_t& whole, uint32_t& numerator, uint32_t& denominator);
