/*
 * Implements the numeric helpers: a radix-2 transform over shared 2^20-point tables,
 * autocorrelation built on it, single-precision biquad cascades, a bit-pattern histogram median,
 * log compression, millisecond resampling and PCM-to-mono mixing. fftTransform and autocorrelate
 * read the tables without building them, so ensureFftTables must have run first. Every smaller
 * transform reuses the full tables by striding through them.
 */
#include "SignalRoutines.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace dsp {
namespace {

constexpr size_t kFftSize = size_t(1) << kFftMaxExponent;

// Function-local statics keep both tables empty until fftInit fills them.
std::vector<Complex>& twiddles() {
    static std::vector<Complex> table;
    return table;
}

std::vector<int32_t>& bitReversal() {
    static std::vector<int32_t> table;
    return table;
}

float floatOf(uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

}  // namespace

#if defined(__SSE__)
// Saves the whole control/status register and sets only the flush-to-zero bit; the destructor
// writes the saved value back.
FlushToZero::FlushToZero() : _saved(_mm_getcsr()) { _mm_setcsr(_saved | _MM_FLUSH_ZERO_ON); }
FlushToZero::~FlushToZero() { _mm_setcsr(_saved); }
#else
FlushToZero::FlushToZero() = default;
FlushToZero::~FlushToZero() = default;
#endif

void fftInit() {
    std::vector<Complex>& w = twiddles();
    w.resize(kFftSize);
    for (size_t i = 0; i < kFftSize; ++i) {
        double theta = -2.0 * M_PI * static_cast<double>(i) / static_cast<double>(kFftSize);
        w[i] = Complex(static_cast<float>(std::cos(theta)), static_cast<float>(std::sin(theta)));
    }
    std::vector<int32_t>& r = bitReversal();
    r.assign(kFftSize, 0);
    // Built by doubling: entries b … 2b − 1 are entries 0 … b − 1 plus c. An 8-point table would
    // come out as 0, 4, 2, 6, 1, 5, 3, 7.
    for (size_t b = 1, c = kFftSize / 2; b < kFftSize; b *= 2, c /= 2)
        for (size_t j = 0; j < b; ++j) r[j + b] = r[j] + static_cast<int32_t>(c);
}

void ensureFftTables() {
    static std::once_flag once;
    std::call_once(once, fftInit);
}

void fftTransform(int k, const Complex* in, Complex* out) {
    if (k < 0 || k > kFftMaxExponent) throw std::invalid_argument("fft");
    const size_t n = size_t(1) << k;
    const int32_t* reversal = bitReversal().data();
    const Complex* w = twiddles().data();
    const int shift = kFftMaxExponent - k;
    // Index i << shift places i's k bits at the top of 20 bits, so the 20-bit reversal equals i's
    // k-bit reversal; for example, k = 19 reads every second entry.
    for (size_t i = 0; i < n; ++i) out[i] = in[reversal[i << shift]];
    for (size_t h = 1; h < n; h *= 2) {
        // The twiddle for butterfly u at half-size h is e^(−2πj·u/(2h)), which is table entry
        // u·2^20/(2h).
        const size_t stride = kFftSize / (2 * h);
        for (size_t g = 0; g < n; g += 2 * h) {
            Complex a = out[g];
            Complex b = out[g + h];
            out[g] = a + b;
            out[g + h] = a - b;
            for (size_t u = 1; u < h; ++u) {
                a = out[g + u];
                b = out[g + u + h] * w[u * stride];
                out[g + u] = a + b;
                out[g + u + h] = a - b;
            }
        }
    }
}

std::vector<float> autocorrelate(const float* x, size_t n, size_t lags) {
    size_t size = 1;
    int k = 0;
    // Pads to a power of two no smaller than n + lags − 1 so the circular product cannot wrap into
    // the returned lags. For example, n = 1000 and lags = 500 need 1499, giving size 2048 and k =
    // 11.
    while (size + 1 < n + lags) {  // size >= n + lags − 1
        size *= 2;
        ++k;
    }
    if (k > kFftMaxExponent) throw std::invalid_argument("fft");
    std::vector<Complex> input(size), spectrum(size);
    for (size_t i = 0; i < n; ++i) input[i] = Complex(x[i], 0.0f);
    fftTransform(k, input.data(), spectrum.data());
    // Squared magnitudes give the power spectrum, and transforming it again yields the
    // autocorrelation.
    for (size_t m = 0; m < size; ++m) input[m] = Complex(std::norm(spectrum[m]), 0.0f);
    // The power spectrum is real and symmetric, so the forward transform serves as the inverse.
    fftTransform(k, input.data(), spectrum.data());
    std::vector<float> out(lags);
    // Dividing by size undoes the gain of the unnormalised transform used as the inverse.
    const float scale = static_cast<float>(size);
    for (size_t l = 0; l < lags && l < size; ++l) out[l] = spectrum[l].real() / scale;
    return out;
}

namespace {

// Runs K consecutive sections in one pass: sample i goes through every section
// before sample i + 1 does. Each section still sees exactly the input it would
// see running over the whole vector on its own, so the result is the same bit
// for bit; the K independent recurrences just overlap in the processor.
template<int K> void runSections(const FilterSection* sections, float* data, size_t n) {
    float b1[K], b2[K], a1[K], a2[K], g[K], w1[K], w2[K];
    for (int s = 0; s < K; ++s) {
        b1[s] = static_cast<float>(sections[s].b1);
        b2[s] = static_cast<float>(sections[s].b2);
        a1[s] = static_cast<float>(sections[s].a1);
        a2[s] = static_cast<float>(sections[s].a2);
        g[s] = static_cast<float>(sections[s].g);
        w1[s] = w2[s] = 0.0f;
    }
    for (size_t i = 0; i < n; ++i) {
        float y = data[i];
        for (int s = 0; s < K; ++s) {
            float w = g[s] * y - a1[s] * w1[s] - a2[s] * w2[s];
            y = w + b1[s] * w1[s] + b2[s] * w2[s];
            w2[s] = w1[s];
            w1[s] = w;
        }
        data[i] = y;
    }
}

}  // namespace

void biquadCascade(int count, const FilterSection* sections, std::vector<float>& y) {
    FlushToZero ftz;
    int s = 0;
    // Sections run four at a time, then two, then one. For example, count 2 takes one two-section
    // pass, and count 7 takes passes of 4, 2 and 1.
    for (; s + 4 <= count; s += 4) runSections<4>(sections + s, y.data(), y.size());
    for (; s + 2 <= count; s += 2) runSections<2>(sections + s, y.data(), y.size());
    for (; s < count; ++s) runSections<1>(sections + s, y.data(), y.size());
}

MedianHistogram::MedianHistogram(int precision)
    : _shift(23 + precision), _half(uint64_t(1) << (22 + precision)), _bins((size_t(1) << (8 - precision)) + 1, 0) {}

float MedianHistogram::median() const {
    // Stops at the first bin where the running count reaches half the values. With no values the
    // target is 0, so bin 0 is taken at once and the result is 0.0f.
    const uint64_t target = _count / 2;
    uint64_t running = 0;
    size_t i = 0;
    for (; i < _bins.size(); ++i) {
        running += _bins[i];
        if (running >= target) break;
    }
    // Shifting the index back gives the bit pattern of the bin's lower edge.
    return floatOf(static_cast<uint32_t>(i << _shift));
}

float approxMedian(const std::vector<float>& x, int precision) {
    MedianHistogram histogram(precision);
    for (float value : x) histogram.add(value);
    return histogram.median();
}

void addLogCompressed(const std::vector<float>& x, std::vector<float>& acc, size_t advance, float scale,
                      double weight) {
    const size_t n = x.size();
    // If there are too few values for the advance plus the eight required, acc is left unchanged.
    if (!logCompressedFits(n, advance)) return;
    const float factor = logFactor(weight);
    const size_t end = logCompressedEnd(n, advance);
    const float* in = x.data() + advance;
    float* out = acc.data();
    for (size_t i = 0; i < end; ++i) out[i] += logCompressed(in[i], scale, factor);
}

std::vector<float> resampleToMs(const std::vector<float>& x, double step) {
    const size_t n = x.size();
    // Produces one value per millisecond, each reading the sample nearest j / step; at 44100 Hz, j
    // = 10 reads sample 441.
    const size_t count = static_cast<size_t>(std::ceil(static_cast<double>(n) * step));
    std::vector<float> out(count, 0.0f);
    for (size_t j = 0; j < count; ++j) {
        long index = std::lrint(static_cast<double>(j) / step);
        if (index >= 0 && static_cast<size_t>(index) < n) out[j] = x[static_cast<size_t>(index)];
    }
    return out;
}

std::vector<float> convertToMono(const void* bytes, size_t size, int kind, int channels) {
    if (kind < kPcm16 || kind > kFloat32 || channels < 1) throw std::invalid_argument("convertToMono: format");
    // Bytes per sample: kind 0 gives 2, kind 1 gives 3 and kind 2 gives 4.
    const size_t width = static_cast<size_t>(kind * 8 + 16) / 8;
    const size_t frameSize = static_cast<size_t>(channels) * width;
    if (size % frameSize != 0) throw std::runtime_error("convertToMono: Wrong data length");
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    const size_t frames = size / frameSize;
    std::vector<float> out(frames);
    for (size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c, p += width) {
            switch (kind) {
                case kFloat32: {
                    float v;
                    std::memcpy(&v, p, sizeof v);
                    sum += v;
                    break;
                }
                case kPcm24: {
                    // The three little-endian bytes fill the top of a 32-bit word, and the right
                    // shift by 8 sign-extends them.
                    int32_t v =
                        static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24) >>
                        8;
                    // Dividing by 2^23 maps full scale to the range −1 up to just under 1.
                    sum += static_cast<float>(v) * (1.0f / 8388608.0f);
                    break;
                }
                default: {
                    int16_t v = static_cast<int16_t>(p[0] | p[1] << 8);
                    sum += static_cast<float>(v) * (1.0f / 32768.0f);
                    break;
                }
            }
        }
        // Channels are summed here and divided afterwards, so single-channel data is copied
        // without scaling.
        out[f] = sum;
    }
    if (channels > 1) {
        const float inverse = 1.0f / static_cast<float>(channels);
        for (float& v : out) v *= inverse;
    }
    return out;
}

}  // namespace dsp
