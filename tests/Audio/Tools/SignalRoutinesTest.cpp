#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>

#include "SignalRoutines.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

using dsp::Complex;

namespace {

struct FftTables : testing::Test {
    static void SetUpTestSuite() { dsp::ensureFftTables(); }
};

std::vector<Complex> transform(int k, const std::vector<Complex>& in) {
    std::vector<Complex> out(in.size());
    dsp::fftTransform(k, in.data(), out.data());
    return out;
}

std::string bytesOf16(std::initializer_list<int16_t> values) {
    std::string s;
    for (int16_t v : values) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>((v >> 8) & 0xFF));
    }
    return s;
}

}  // namespace

TEST_F(FftTables, ExponentOutsideTheTablesThrows) {
    std::vector<Complex> in(1), out(1);
    try {
        dsp::fftTransform(21, in.data(), out.data());
        FAIL() << "no throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "fft");
    }
}

TEST_F(FftTables, ExponentZeroCopiesTheValue) {
    EXPECT_EQ(transform(0, {Complex(3.5f, -1.0f)})[0], Complex(3.5f, -1.0f));
}

TEST_F(FftTables, ImpulseGivesOnesAndConstantGivesOneBin) {
    // Sizes from 2 to 65536 points.
    for (int k : {1, 3, 10, 16}) {
        const size_t n = size_t(1) << k;
        std::vector<Complex> impulse(n), constant(n, Complex(1, 0));
        impulse[0] = 1;
        std::vector<Complex> flat = transform(k, impulse);
        std::vector<Complex> spike = transform(k, constant);
        for (size_t i = 0; i < n; ++i) {
            // An impulse must transform to exactly 1 in every bin, with no rounding allowed.
            ASSERT_EQ(flat[i], Complex(1, 0)) << "k " << k << " bin " << i;
            if (i == 0)
                ASSERT_FLOAT_EQ(spike[i].real(), static_cast<float>(n));
            else
                ASSERT_NEAR(std::abs(spike[i]), 0.0f, 1e-3f * k) << "k " << k << " bin " << i;
        }
    }
}

TEST_F(FftTables, MatchesTheDirectTransform) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-1, 1);
    const int k = 7;
    const size_t n = size_t(1) << k;
    std::vector<Complex> in(n);
    for (Complex& c : in) c = Complex(value(random), value(random));
    std::vector<Complex> out = transform(k, in);
    for (size_t m = 0; m < n; ++m) {
        std::complex<double> sum = 0;
        for (size_t t = 0; t < n; ++t)
            sum += std::complex<double>(in[t]) * std::polar(1.0, -2 * M_PI * double(m * t % n) / double(n));
        ASSERT_NEAR(out[m].real(), sum.real(), 1e-4) << m;
        ASSERT_NEAR(out[m].imag(), sum.imag(), 1e-4) << m;
    }
}

TEST_F(FftTables, AutocorrelationHasNoWrapAround) {
    // For 1, 2, 3: lag 0 is 1 + 4 + 9 = 14 and lag 1 is 1·2 + 2·3 = 8. A circular result would add
    // 3·1 at lag 1.
    EXPECT_EQ(dsp::autocorrelate(std::vector<float>{1, 2, 3}.data(), 3, 2), (std::vector<float>{14, 8}));

    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-1, 1);
    std::vector<float> x(1000);
    for (float& v : x) v = value(random);
    std::vector<float> r = dsp::autocorrelate(x.data(), x.size(), 500);
    ASSERT_EQ(r.size(), 500u);
    for (size_t lag : {0u, 1u, 17u, 250u, 499u}) {
        double direct = 0;
        // The reference sums only pairs inside the signal, so larger lags have fewer terms.
        for (size_t t = 0; t + lag < x.size(); ++t) direct += double(x[t]) * x[t + lag];
        EXPECT_NEAR(r[lag], direct, 2e-3) << lag;
    }
}

TEST(BiquadCascade, NoSectionOrAPassThroughSectionLeavesTheSamples) {
    std::vector<float> y{1, -2, 3.5f, 0.25f};
    const std::vector<float> original = y;
    dsp::biquadCascade(0, nullptr, y);
    EXPECT_EQ(y, original);
    // The fields are b1, b2, a1, a2, g, so this section has unity gain and no feed-forward or
    // feedback terms.
    FilterSection pass{0, 0, 0, 0, 1};
    dsp::biquadCascade(1, &pass, y);
    EXPECT_EQ(y, original);
}

TEST(BiquadCascade, EachSectionRunsOverTheWholeVectorInTurn) {
    // Two sections of numerator 1 + 2z⁻¹ + z⁻² turn an impulse into 1 4 6 4 1.
    FilterSection binomial[2] = {{2, 1, 0, 0, 1}, {2, 1, 0, 0, 1}};
    std::vector<float> y{1, 0, 0, 0, 0, 0};
    dsp::biquadCascade(2, binomial, y);
    // The result is 1 2 1 convolved with itself; the trailing 0 shows nothing leaks past it.
    EXPECT_EQ(y, (std::vector<float>{1, 4, 6, 4, 1, 0}));

    // Gain, feedback and feed-forward: w = 0.5·x + 0.5·w1, y = w + w1.
    FilterSection section{1, 0, -0.5, 0, 0.5};
    std::vector<float> z{1, 0, 0, 0};
    dsp::biquadCascade(1, &section, z);
    // Traced: w is 0.5, 0.25, 0.125, 0.0625, so y is 0.5, 0.25 + 0.5, 0.125 + 0.25 and 0.0625 +
    // 0.125.
    EXPECT_EQ(z, (std::vector<float>{0.5f, 0.75f, 0.375f, 0.1875f}));
}

TEST(BiquadCascade, DenormalResultsBecomeZeroAndTheControlStateIsRestored) {
#if defined(__SSE__)
    // A shared library may turn flush-to-zero on when it loads (the address
    // build links many): the cascade must give back the state it found.
    constexpr unsigned kStatusFlags = 0x3F;
    // Masks off the six exception status bits, which arithmetic may set, so only the control bits
    // are compared.
    const unsigned before = _mm_getcsr() & ~kStatusFlags;
#endif
    // With a1 = -0.5, each output is half the previous one, so after an impulse y[n] = 2^-n.
    FilterSection halving{0, 0, -0.5, 0, 1};
    std::vector<float> y(160, 0.0f);
    y[0] = 1;
    dsp::biquadCascade(1, &halving, y);
    EXPECT_EQ(y[126], std::ldexp(1.0f, -126));  // the smallest normal value
    EXPECT_EQ(y[127], 0.0f);                    // 2^-127 would be denormal
#if defined(__SSE__)
    EXPECT_EQ(_mm_getcsr() & ~kStatusFlags, before);
    if (before & _MM_FLUSH_ZERO_ON) return;  // the process flushes denormals anyway
#endif
    // volatile keeps the division from being folded at compile time, so this checks the runtime
    // mode: outside the cascade, denormals must still be produced.
    volatile float smallest = std::ldexp(1.0f, -126);
    EXPECT_GT(smallest / 2, 0.0f);
}

TEST(FilterSections, EveryRateHasItsTableAndOthersNone) {
    // Low-pass sections pass DC and high-pass sections pass the Nyquist frequency
    // with a gain of one: a mistyped coefficient shows at once.
    for (unsigned rate : {32000u, 44100u, 48000u}) {
        const FilterSection* s = filterSectionsFor(rate);
        ASSERT_NE(s, nullptr) << rate;
        for (int i : {0, 1, 13, 14}) {
            // Gain at DC, from z = 1: g(1 + b1 + b2)/(1 + a1 + a2).
            double dc = s[i].g * (1 + s[i].b1 + s[i].b2) / (1 + s[i].a1 + s[i].a2);
            EXPECT_NEAR(dc, 1.0, 2e-5) << rate << " section " << i;
        }
        for (int i : {10, 11}) {
            // At Nyquist, z = -1 flips the sign of the first-order terms.
            double nyquist = s[i].g * (1 - s[i].b1 + s[i].b2) / (1 - s[i].a1 + s[i].a2);
            EXPECT_NEAR(nyquist, 1.0, 2e-5) << rate << " section " << i;
        }
        // Section 15 has the same exact coefficients at every rate.
        EXPECT_EQ(s[15].a1, -1.4);
        EXPECT_EQ(s[15].a2, 0.48);
        EXPECT_EQ(s[15].g, 0.2);
    }
    // 22050 and 96000, one below and one above the supported rates, give no table.
    EXPECT_EQ(filterSectionsFor(22050), nullptr);
    EXPECT_EQ(filterSectionsFor(96000), nullptr);
}

TEST(ApproxMedian, ReturnsTheLowerEdgeOfTheHalfwayBin) {
    EXPECT_EQ(dsp::approxMedian({1.0f, 2.0f, 3.0f}, -4), 1.0f);
    EXPECT_EQ(dsp::approxMedian({-1.0f, -2.0f, 5.0f, 7.0f}, -4), 0.0f);  // negatives count as 0
    std::vector<float> counting;
    for (int i = 1; i <= 101; ++i) counting.push_back(static_cast<float>(i));
    // 49 and 50 share the bin of 1.5625 × 2^5: the exponent and four mantissa bits, rounded.
    EXPECT_EQ(dsp::approxMedian(counting, -4), 50.0f);
    EXPECT_EQ(dsp::approxMedian({}, -4), 0.0f);
}

TEST(AddLogCompressed, AddsTheWeightedLogarithmFromTheAdvancedPosition) {
    std::vector<float> x(10, 1.0f), acc(10, 0.0f);
    x[2] = std::exp(1.0f) - 1;  // ln(1 + x) = 1 at the first value read with advance 2
    // The arguments are source, accumulator, advance 2, scale 1 and weight 0.5, so acc[i] receives
    // the weight times log(1 + x[i + 2]).
    dsp::addLogCompressed(x, acc, 2, 1.0f, 0.5);
    EXPECT_NEAR(acc[0], 0.5, 0.5 * 0.09);  // the bit-pattern logarithm is within 0.09 of ln
    // These read x[3] to x[7], all 1, which gives 0.5·ln 2, about 0.347.
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(acc[i], 0.5 * std::log(2.0), 1e-6) << i;
    for (int i = 6; i < 10; ++i) EXPECT_EQ(acc[i], 0.0f) << i;  // past 4·⌊10/4⌋ − 2

    std::vector<float> nine(9, 1.0f), untouched(9, 0.0f);
    dsp::addLogCompressed(nine, untouched, 2, 1.0f, 1.0);  // fewer than advance + 8 values
    dsp::addLogCompressed(nine, untouched, 9, 1.0f, 1.0);
    // Neither call writes anything: with 9 values, advance 2 needs 10 and advance 9 needs 17.
    EXPECT_EQ(untouched, std::vector<float>(9, 0.0f));
}

TEST(AddLogCompressed, FollowsTheNaturalLogarithmClosely) {
    for (float v : {0.0f, 0.3f, 1.0f, 2.5f, 10.0f, 1000.0f, 1e6f}) {
        std::vector<float> x(8, v), acc(8, 0.0f);
        dsp::addLogCompressed(x, acc, 0, 1.0f, 1.0);
        EXPECT_NEAR(acc[0], std::log1p(v), 0.09) << v;
    }
}

TEST(ResampleToMs, PicksTheSampleNearestEachMillisecond) {
    std::vector<float> second(44100);
    for (size_t i = 0; i < second.size(); ++i) second[i] = static_cast<float>(i);
    // The step is milliseconds per sample, 1000/44100, and one second yields one value per
    // millisecond.
    std::vector<float> ms = dsp::resampleToMs(second, 1000.0 / 44100);
    ASSERT_EQ(ms.size(), 1000u);
    EXPECT_EQ(ms[1], 44.0f);  // 44.1 rounded
    // 999 × 44.1 = 44055.9, which rounds to 44056.
    EXPECT_EQ(ms[999], 44056.0f);

    // Ties round to even; indices past the end give 0.
    EXPECT_EQ(dsp::resampleToMs({1, 2}, 3.0), (std::vector<float>{1, 1, 2, 2, 2, 0}));
}

TEST(ConvertToMono, MixesEveryKindOfSample) {
    std::string stereo16 = bytesOf16({16384, -16384, 16384, 16384});
    // 16384/32768 = 0.5: the first frame's two channels cancel to 0, and the second frame averages
    // to 0.5.
    EXPECT_EQ(dsp::convertToMono(stereo16.data(), stereo16.size(), dsp::kPcm16, 2), (std::vector<float>{0.0f, 0.5f}));

    // Little-endian 24-bit: 0x400000 is 0.5, 0xFFFFFF is -1 step, and 0x800000 is -8388608, which
    // is -1.
    const unsigned char mono24[] = {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80};
    EXPECT_EQ(dsp::convertToMono(mono24, sizeof mono24, dsp::kPcm24, 1),
              (std::vector<float>{0.5f, -1.0f / 8388608, -1.0f}));

    const float stereoFloat[] = {0.5f, 0.25f, -1.0f, 1.0f};
    // (0.5 + 0.25)/2 = 0.375 and (-1 + 1)/2 = 0.
    EXPECT_EQ(dsp::convertToMono(stereoFloat, sizeof stereoFloat, dsp::kFloat32, 2),
              (std::vector<float>{0.375f, 0.0f}));
}

TEST(ConvertToMono, RefusesPartialFramesAndUnknownKinds) {
    const char six[6] = {};
    try {
        // Six bytes are one and a half 4-byte float frames.
        dsp::convertToMono(six, sizeof six, dsp::kFloat32, 1);
        FAIL() << "no throw";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "convertToMono: Wrong data length");
    }
    // An unknown kind 3, or zero channels, throws invalid_argument rather than the length error.
    EXPECT_THROW(dsp::convertToMono(six, sizeof six, 3, 1), std::invalid_argument);
    EXPECT_THROW(dsp::convertToMono(six, sizeof six, dsp::kPcm16, 0), std::invalid_argument);
}
