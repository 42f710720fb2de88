/*
 * Draws 32-bit values from four words of state, so that the same seed always yields the same
 * sequence; seed32 draws 20 values to mix the seed into every word.
 */
#include "SmallRandom.h"

namespace {
constexpr uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void SmallRandom::seed32(uint32_t seed) {
    _a = 0xf1ea5eed;
    _b = _c = _d = seed;
    for (int i = 0; i < 20; ++i) next();
}

uint32_t SmallRandom::next() {
    uint32_t e = _a - rotl(_b, 27);
    _a = _b ^ rotl(_c, 17);
    _b = _c + _d;
    _c = _d + e;
    _d = e + _a;
    return _d;
}
