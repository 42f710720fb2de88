#include "GlobalRandom.h"

GlobalRandom globalRandom;

namespace {

uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void GlobalRandom::seed(uint32_t seed) {
    a = 0xf1ea5eedu;
    b = c = d = seed;
    for (int i = 0; i < 20; ++i) next();
}

uint32_t GlobalRandom::next() {
    uint32_t e = a - rotl(b, 27);
    a = b ^ rotl(c, 17);
    b = c + d;
    c = d + e;
    d = e + a;
    return d;
}
