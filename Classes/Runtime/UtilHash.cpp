/*
 * String hashes that walk the text as unsigned bytes up to its terminator, each with its own seed
 * and mixing step.
 */
#include "Util.h"

namespace Util {

uint64_t bkdrHash(const char* text) {
    uint64_t h = 0;
    if (!text) return h;
    // Wraps mod 2^64. Example "ab": 97 gives 97, then 97*131+98 = 12805.
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) h = h * 131 + *p;
    return h;
}

uint64_t djbHash(const char* text) {
    uint64_t h = 5381;
    if (!text) return h;
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) h = h * 33 + *p;
    return h;
}

uint32_t elfHash(const char* text) {
    uint32_t h = 0;
    if (!text) return h;
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        h = (h << 4) + *p;
        // Folds the top four bits into bits 4 to 7 and clears them, so h stays below 2^28 after
        // every byte.
        if (h & 0xF0000000u) h = (h & 0x0FFFFFFFu) ^ ((h >> 28) << 4);
    }
    return h;
}

uint32_t apHash(const char* text) {
    uint32_t h = 0xAAAAAAAAu;
    if (!text) return h;
    size_t i = 0;
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p, ++i) {
        // Bytes at even positions, counted from 0, mix in differently from those at odd positions.
        if (i % 2 == 0)
            h ^= (h << 7) ^ (*p * (h >> 3));
        else
            h ^= ~((h << 11) ^ *p ^ (h >> 5));
    }
    return h;
}

}  // namespace Util
