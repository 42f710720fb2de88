#pragma once
#include <cstdint>

// Bob Jenkins's small noncryptographic generator (32-bit words): the same
// seed always gives the same sequence, so seeded choices repeat in a replay.
class SmallRandom {
public:
    explicit SmallRandom(uint32_t seed = 0) { seed32(seed); }
    void seed32(uint32_t seed);
    uint32_t next();

private:
    uint32_t _a = 0, _b = 0, _c = 0, _d = 0;
};
