/*
 * Fills a fixed window of hit offsets and reports readiness by stage thresholds. It then averages
 * and empties the window while advancing the stage.
 */
#include "DynamicOffsetSampler.h"

void DynamicOffsetSampler::add(int32_t offset) {
    if (_count < kCapacity) _samples[_count++] = offset;
}

bool DynamicOffsetSampler::isReady() const {
    if (_stage <= 3) return _count > 7;
    if (_stage == 4) return _count > 11;
    return _count > 23;
}

int32_t DynamicOffsetSampler::takeMean() {
    float mean = 0;
    // Incremental mean: samples 4, 8, 3 give 4, then 6, then 6 + (3 - 6) / 3 = 5, and the cast
    // returns 5.
    for (uint8_t n = 1; n <= _count; ++n) {
        float sample = static_cast<float>(_samples[n - 1]);
        mean = n == 1 ? sample : mean + (sample - mean) / static_cast<float>(n);
    }
    _samples.fill(0);
    _count = 0;
    if (_stage < 5) ++_stage;
    return static_cast<int32_t>(mean);
}

void DynamicOffsetSampler::reset() {
    _samples.fill(0);
    _count = 0;
    _stage = 1;
}
