#include "DynamicOffsetSampler.h"

void DynamicOffsetSampler::add(int32_t offset) {
    if (count_ < kCapacity) samples_[count_++] = offset;
}

bool DynamicOffsetSampler::isReady() const {
    if (stage_ <= 3) return count_ > 7;
    if (stage_ == 4) return count_ > 11;
    return count_ > 23;
}

int32_t DynamicOffsetSampler::takeMean() {
    float mean = 0;
    for (uint8_t n = 1; n <= count_; ++n) {
        float sample = static_cast<float>(samples_[n - 1]);
        mean = n == 1 ? sample : mean + (sample - mean) / static_cast<float>(n);
    }
    samples_.fill(0);
    count_ = 0;
    if (stage_ < 5) ++stage_;
    return static_cast<int32_t>(mean);
}

void DynamicOffsetSampler::reset() {
    samples_.fill(0);
    count_ = 0;
    stage_ = 1;
}
