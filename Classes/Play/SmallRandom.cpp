#include "SmallRandom.h"

namespace {
constexpr uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void SmallRandom::seed32(uint32_t seed) {
    a_ = 0xf1ea5eed;
    b_ = c_ = d_ = seed;
    for (int i = 0; i < 20; ++i) next();
}

uint32_t SmallRandom::next() {
    uint32_t e = a_ - rotl(b_, 27);
    a_ = b_ ^ rotl(c_, 17);
    b_ = c_ + d_;
    c_ = d_ + e;
    d_ = e + a_;
    return d_;
}
