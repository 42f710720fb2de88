/*
 * Small text and integer helpers with no shared state.
 */
#include "Util.h"

#include <cctype>
#include <cstring>
#include <utility>

namespace Util {

int hexToInt(const char* text) {
    int value = 0;
    if (!text) return value;
    for (const char* p = text; *p; ++p) {
        int digit = 0;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        // The shift goes through unsigned, so overflow wraps instead of being undefined. "1f"
        // gives 1, then 1*16+15 = 31; "g1" gives 0, then 1.
        value = int(unsigned(value) << 4) + digit;
    }
    return value;
}

int compareIgnoreCase(const char* a, const char* b) {
    if (!a) return -1;
    if (!b) return 1;
    const size_t la = std::strlen(a), lb = std::strlen(b);
    const size_t common = la < lb ? la : lb;
    for (size_t i = 0; i < common; ++i) {
        // Casting to unsigned char keeps tolower's argument in range. "abc" against "ABD" meets c
        // < d and gives -1.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (la == lb) return 0;
    return la < lb ? -1 : 1;
}

std::string normalizePath(const std::string& path, bool addTrailingSlash) {
    std::string out = path;
    for (char& c : out)
        if (c == '\\') c = '/';
    if (addTrailingSlash && !out.empty() && out.back() != '/') out += '/';
    return out;
}

int64_t gcd(int64_t a, int64_t b) {
    // Magnitudes are taken in unsigned arithmetic, so negating the most negative int64_t does not
    // overflow.
    uint64_t x = a < 0 ? 0 - uint64_t(a) : uint64_t(a);
    uint64_t y = b < 0 ? 0 - uint64_t(b) : uint64_t(b);
    if (x == 0) return int64_t(y);
    if (y == 0) return int64_t(x);
    int shift = 0;
    // Common factors of two are counted here and shifted back at the end. gcd(12, 18) halves once
    // to 6 and 9, ends with x = 3 and returns 6.
    while (((x | y) & 1) == 0) {
        x >>= 1;
        y >>= 1;
        ++shift;
    }
    while ((x & 1) == 0) x >>= 1;
    do {
        while ((y & 1) == 0) y >>= 1;
        if (x > y) std::swap(x, y);
        y -= x;
    } while (y != 0);
    return int64_t(x << shift);
}

}  // namespace Util
