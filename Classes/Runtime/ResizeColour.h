#pragma once
#include <cstdint>

// Colour tables of the resampler: sRGB bytes in linear light and the
// thresholds between neighbouring bytes.
namespace ResizeUtil::colour {

struct Tables {
    float linear[256];             // linear(i)
    uint16_t linearFixed[256];     // round(linear(i) x 16384)
    float threshold[256];          // linear(i + 0.5), then 1.0
    uint32_t thresholdFixed[256];  // ceil(linear(i + 0.5) x 2^30), then 2^30
    uint8_t estimate[512];         // first byte to test, by the float bits of a value
};

const Tables& tables();

}  // namespace ResizeUtil::colour
