#include "ResizeColour.h"
#include "ResizeUtil.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace ResizeUtil {
namespace colour {
namespace {

double linearOf(double byteValue) {
    const double v = byteValue / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Values below this use the linear segment of the curve.
constexpr float linearSegmentEnd = 0.0031308f;

// Bucket of a positive float: exponent and the top four mantissa bits,
// relative to the bucket of the linear segment's end.
int bucketOf(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    uint32_t base;
    std::memcpy(&base, &linearSegmentEnd, sizeof base);
    return int(bits >> 19) - int(base >> 19);
}

Tables build() {
    Tables t{};
    for (int i = 0; i < 256; ++i) {
        const double lin = linearOf(i);
        t.linear[i] = float(lin);
        t.linearFixed[i] = uint16_t(std::lround(lin * 16384.0));
        const double half = i < 255 ? linearOf(i + 0.5) : 1.0;
        t.threshold[i] = float(half);
        t.thresholdFixed[i] = i < 255 ? uint32_t(std::ceil(half * 1073741824.0)) : 1073741824u;
    }
    // For each bucket, the smallest byte whose (float or fixed) threshold
    // exceeds the bucket's lowest value, less one for rounding between forms.
    for (int b = 0; b < 512; ++b) {
        uint32_t base;
        std::memcpy(&base, &linearSegmentEnd, sizeof base);
        const uint32_t bits = ((base >> 19) + uint32_t(b)) << 19;
        float low;
        std::memcpy(&low, &bits, sizeof low);
        int byte = 0;
        while (byte < 254 && t.threshold[byte] <= low) ++byte;
        t.estimate[b] = uint8_t(byte > 0 ? byte - 1 : 0);
    }
    return t;
}

}  // namespace

const Tables& tables() {
    static const Tables t = build();
    return t;
}

}  // namespace colour

namespace {

// The smallest byte whose threshold exceeds x, searched in a window of eight
// from the estimate (x lies between the linear segment and linear(254.5)).
template<typename T, typename Threshold> unsigned char searchThreshold(float approx, T x, const Threshold& threshold) {
    const auto& t = colour::tables();
    int bucket = colour::bucketOf(approx);
    if (bucket < 0) bucket = 0;
    if (bucket > 511) bucket = 511;
    int b = t.estimate[bucket];
    if (b > 247) b = 247;
    for (int step : {4, 2, 1})
        if (threshold[b + step - 1] <= x) b += step;
    return static_cast<unsigned char>(b);
}

}  // namespace

unsigned char linearToByte(float x) {
    const auto& t = colour::tables();
    if (!(x > 0)) return 0;
    if (x >= t.threshold[254]) return 255;
    if (x <= colour::linearSegmentEnd) return static_cast<unsigned char>(std::lround(x * 3294.6f));
    return searchThreshold(x, x, t.threshold);
}

unsigned char linearToByte(int32_t x) {
    const auto& t = colour::tables();
    if (x < 1) return 0;
    if (uint32_t(x) >= t.thresholdFixed[254]) return 255;
    if (x <= 3361670) return static_cast<unsigned char>((int64_t(x) * 6747341 + (int64_t(1) << 40)) >> 41);
    return searchThreshold(float(x) * (1.0f / 1073741824.0f), uint32_t(x), t.thresholdFixed);
}

}  // namespace ResizeUtil
