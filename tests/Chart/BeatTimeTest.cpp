/*
 * Tests BeatTime, a beat count plus a numerator/denominator fraction, and the free BeatFraction
 * helpers that add, subtract, round, reduce and carry such fractions. The helpers at and
 * expectFraction set and check the raw fields one by one, so cases can use unreduced or
 * zero-denominator values that no arithmetic would produce.
 */
#include "BeatTime.h"

#include <gtest/gtest.h>

namespace {

// Fields are set directly and frac is left at its default, so unreduced fractions such as 2/8 and
// zero denominators can be built.
BeatTime at(int32_t beat, uint32_t n, uint32_t d) {
    BeatTime b;
    b.beat = beat;
    b.numerator = n;
    b.denominator = d;
    return b;
}

void expectFraction(const BeatFraction& f, int32_t whole, int32_t n, int32_t d) {
    EXPECT_EQ(f.whole, whole);
    EXPECT_EQ(f.numerator, n);
    EXPECT_EQ(f.denominator, d);
}

}  // namespace

TEST(BeatTime, PositionWithoutBeatValueReadsZero) {
    EXPECT_DOUBLE_EQ(BeatTime().toDouble(), 0.0);
    // A zero denominator makes the whole position read 0.0, so beat 7 is lost too. With
    // denominator 2, the value is 1 + 1/2 = 1.5.
    EXPECT_DOUBLE_EQ(at(7, 1, 0).toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(at(1, 1, 2).toDouble(), 1.5);
    // isZero ignores the denominator once beat and numerator are 0, whether it is 0 or 7.
    EXPECT_TRUE(at(0, 0, 0).isZero());
    EXPECT_TRUE(at(0, 0, 7).isZero());
    EXPECT_FALSE(at(1, 0, 1).isZero());
}

TEST(BeatTime, ExactEqualityAndOrder) {
    // Equality compares values, not fields: 3 2/8 equals 3 1/4. lessExact is false both ways for
    // equal values, and -1 + 3/4 = -0.25 sorts below 0.
    EXPECT_EQ(at(3, 2, 8), at(3, 1, 4));
    EXPECT_FALSE(BeatTime::lessExact(at(3, 2, 8), at(3, 1, 4)));
    EXPECT_FALSE(BeatTime::lessExact(at(3, 1, 4), at(3, 2, 8)));
    EXPECT_TRUE(BeatTime::lessExact(at(-1, 3, 4), at(0, 0, 1)));
    EXPECT_EQ(at(2, 0, 0), at(2, 5, 0));
}

// A float holds whole numbers above 2^24 only in steps of 2, so 20000000.5 rounds to 20000000 and
// the float operators see two equal positions, while lessExact still orders them.
TEST(BeatTime, SinglePrecisionOrderLosesHalvesOfHugeBeats) {
    BeatTime whole = at(20000000, 0, 1);
    BeatTime half = at(20000000, 1, 2);
    EXPECT_FALSE(whole < half);
    EXPECT_FALSE(whole > half);
    EXPECT_TRUE(BeatTime::lessExact(whole, half));
}

TEST(BeatTime, AssignmentKeepsFrac) {
    BeatTime target;
    target.frac = 0.25f;
    BeatTime source = at(4, 1, 3);
    source.frac = 0.9f;
    // Assignment copies beat and fraction, but the target keeps its own frac of 0.25 rather than
    // taking the source's 0.9.
    target = source;
    EXPECT_EQ(target.beat, 4);
    EXPECT_EQ(target.numerator, 1u);
    EXPECT_FLOAT_EQ(target.frac, 0.25f);
}

TEST(BeatFraction, AddAndSubtract) {
    struct Case {
        BeatFraction a, b;
        bool add;
        BeatFraction expected;
    };
    // Results keep the common denominator unreduced: 1 3/4 + 2/4 = 2 1/4, 2 1/4 - 3/4 borrows to 1
    // 2/4, and 1 1/3 + 1/2 = 1 5/6. A zero-denominator operand adds only its whole part: 1 1/3 + 2
    // = 3 1/3.
    const Case cases[] = {
        {{1, 3, 4}, {0, 2, 4}, true, {2, 1, 4}},  {{1, 1, 3}, {0, 1, 2}, true, {1, 5, 6}},
        {{0, 2, 3}, {0, 1, 2}, true, {1, 1, 6}},  {{1, 1, 3}, {2, 0, 0}, true, {3, 1, 3}},
        {{2, 1, 4}, {0, 3, 4}, false, {1, 2, 4}}, {{2, 1, 3}, {0, 1, 2}, false, {1, 5, 6}},
    };
    for (const Case& c : cases) {
        BeatFraction out;
        if (c.add)
            beatAdd(c.a, c.b, out);
        else
            beatSubtract(c.a, c.b, out);
        expectFraction(out, c.expected.whole, c.expected.numerator, c.expected.denominator);
    }
}

TEST(BeatFraction, FromFloatRoundsAndBorrows) {
    BeatFraction out;
    // 0.7 of 4 is 2.8, which rounds to 3/4. Half a beat stays 2/4, unreduced. For -0.25 the whole
    // part borrows down to -1 with 216/288 (0.75) left over.
    beatFromFloat(2.7f, 4, out);
    expectFraction(out, 2, 3, 4);
    beatFromFloat(2.5f, 4, out);
    expectFraction(out, 2, 2, 4);
    beatFromFloat(-0.25f, -1, out);
    expectFraction(out, -1, 216, 288);
}

TEST(BeatFraction, FromRatioReducesFully) {
    struct Case {
        uint32_t a, b;
        int32_t whole;
        uint32_t n, d;
    };
    // Each case is fully reduced: 20/192 has gcd 4 and gives 5/48. An exact quotient such as 8/4
    // gives numerator 0 over 1, and so does 0/3. The outputs start at -1 and 99 so that every
    // field must be written.
    const Case cases[] = {
        {10, 4, 2, 1, 2}, {9, 12, 0, 3, 4}, {7, 5, 1, 2, 5},     {8, 4, 2, 0, 1},
        {8, 12, 0, 2, 3}, {6, 24, 0, 1, 4}, {20, 192, 0, 5, 48}, {0, 3, 0, 0, 1},
    };
    for (const Case& c : cases) {
        int32_t whole = -1;
        uint32_t n = 99, d = 99;
        beatFromRatio(c.a, c.b, whole, n, d);
        EXPECT_EQ(whole, c.whole) << c.a << "/" << c.b;
        EXPECT_EQ(n, c.n) << c.a << "/" << c.b;
        EXPECT_EQ(d, c.d) << c.a << "/" << c.b;
    }
}

TEST(BeatFraction, CarryReduceAndGcd) {
    BeatFraction out;
    // 9/4 carries two whole beats, giving 3 1/4. 6/8 reduces by gcd 2 to 3/4, and gcd(5, 0) is 5.
    beatCarry({1, 9, 4}, out);
    expectFraction(out, 3, 1, 4);
    beatReduce({1, 6, 8}, out);
    expectFraction(out, 1, 3, 4);
    EXPECT_EQ(beatGcd(12, 18), 6);
    EXPECT_EQ(beatGcd(5, 0), 5);
}
