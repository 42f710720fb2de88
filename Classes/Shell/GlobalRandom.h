#pragma once
#include <cstdint>

// The program-wide random generator: Bob Jenkins' small fast 32-bit generator
// over four words. Users take a draw modulo their bound. Main thread only.
class GlobalRandom {
public:
    // a = 0xf1ea5eed, b = c = d = seed, then 20 draws are discarded.
    void seed(uint32_t seed);
    uint32_t next();

    uint32_t a = 0, b = 0, c = 0, d = 0;
};

extern GlobalRandom globalRandom;
