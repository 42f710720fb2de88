#pragma once
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FilterSections.h"

// The numeric routines behind automatic timing. Free functions over vectors of
// floats; the only state is the transform's program-wide tables.
//
// The transform is our own radix-2 over shared 2^20-point tables rather than
// kissfft: the estimation steps are pinned against this exact butterfly order
// and twiddle rounding, and kissfft's mixed-radix kernels and per-size twiddles
// differ from it in the last bits. The other routines have no library
// counterpart with the same rounding (single-precision biquads with
// flush-to-zero, a histogram median, a bit-pattern logarithm).
namespace dsp {

constexpr int kFftMaxExponent = 20;
using Complex = std::complex<float>;

// Builds the twiddle and bit-reversal tables (12 MiB, never freed).
void fftInit();
// Builds the tables once; safe from any thread.
void ensureFftTables();

// Unnormalised forward transform of 2^k values (kernel e^(−2πj·mn/N)). Throws
// std::invalid_argument "fft" when k is outside 0..20. The tables must exist.
void fftTransform(int k, const Complex* in, Complex* out);

// out[l] = Σ x[t]·x[t + l] for l = 0 … lags − 1, without wrap-around.
std::vector<float> autocorrelate(const float* x, size_t n, size_t lags);

// Runs `count` sections in order over the samples, in place, each over the whole
// vector from a zero state, in single precision with denormals flushed to zero.
void biquadCascade(int count, const FilterSection* sections, std::vector<float>& y);

// Switches flush-to-zero on (denormal results become 0) for its lifetime and
// restores the previous floating-point control state.
class FlushToZero {
public:
    FlushToZero();
    ~FlushToZero();
    FlushToZero(const FlushToZero&) = delete;
    FlushToZero& operator=(const FlushToZero&) = delete;

private:
    [[maybe_unused]] unsigned _saved = 0;
};

inline int32_t bitsOf(float v) {
    int32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The histogram behind approxMedian, filled one value at a time.
class MedianHistogram {
public:
    explicit MedianHistogram(int precision);
    void add(float value) {
        int32_t v = bitsOf(value);
        ++_bins[(static_cast<uint64_t>(v < 0 ? 0 : v) + _half) >> _shift];
        ++_count;
    }
    float median() const;

private:
    int _shift;
    uint64_t _half;
    uint64_t _count = 0;
    std::vector<uint64_t> _bins;
};

// A median from a histogram of float bit patterns: values are binned by their
// exponent and −precision leading mantissa bits (rounded); negative values count
// as 0. The result is the lower edge of the bin where half the values are reached.
float approxMedian(const std::vector<float>& x, int precision);

// acc[i] += weight · ln(1 + scale · x[i + advance]) for i = 0 … 4·⌊n/4⌋ − advance − 1,
// the logarithm read from the float's exponent and mantissa bits.
void addLogCompressed(const std::vector<float>& x, std::vector<float>& acc, size_t advance, float scale, double weight);

// The pieces of addLogCompressed. The weight times ln 2 / 2^23 (one unit of the
// float's bit pattern above 1.0f, in natural-log units), in single precision:
inline float logFactor(double weight) { return static_cast<float>(weight * 8.262958e-8); }
// whether anything is added, and how many accumulator values receive a term:
inline bool logCompressedFits(size_t n, size_t advance) { return advance < n && n >= advance + 8; }
inline size_t logCompressedEnd(size_t n, size_t advance) { return 4 * (n / 4) - advance; }
// the term of one value.
inline float logCompressed(float x, float scale, float factor) {
    float v = x * scale + 1.0f;
    int64_t units = static_cast<int64_t>(bitsOf(v)) - 0x3F800000;
    return static_cast<float>(units) * factor;
}

// ⌈n × step⌉ values, value j being x[lrint(j / step)] (0 past the end).
std::vector<float> resampleToMs(const std::vector<float>& x, double step);

// Sample kinds of decoded PCM.
enum SampleKind : int { kPcm16 = 0, kPcm24 = 1, kFloat32 = 2 };

// Sums the channels of every frame (× 1 / channels with more than one). Throws
// std::invalid_argument "convertToMono: format" for an unknown kind or channel
// count and std::runtime_error "convertToMono: Wrong data length" when the bytes
// are not whole frames.
std::vector<float> convertToMono(const void* bytes, size_t size, int kind, int channels);

}  // namespace dsp
