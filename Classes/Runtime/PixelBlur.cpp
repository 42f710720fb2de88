/*
 * Blurs RGBA8888 pixels in place with StackBlur. blurPixels runs blurLine over each row, then over
 * each column, reusing one stack of 2r + 1 RGB slots. Each line pass keeps a running sum whose
 * weights rise 1, 2, ..., r + 1 and fall back to 1, which totals (r + 1)^2. It divides that sum
 * with the multiplier and shift from the compile-time tables. Pixels past a line's ends count as
 * copies of its first or last pixel.
 */
#include "PixelBlur.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr unsigned maxRadius = 254;

// The published StackBlur tables: for radius r the smallest shift s with
// 2^s > 256 (r + 1)^2, and the multiplier ceil(2^s / (r + 1)^2).
struct Tables {
    std::array<uint16_t, maxRadius + 1> multiplier{};
    std::array<uint8_t, maxRadius + 1> shift{};
    constexpr Tables() {
        for (unsigned r = 0; r <= maxRadius; ++r) {
            const uint64_t divisor = uint64_t(r + 1) * (r + 1);
            // Example for radius 1: the divisor is 4, so s is 11 (2048 > 1024) and the multiplier
            // is 512; (sum * 512) >> 11 then equals sum / 4.
            unsigned s = 0;
            while ((uint64_t(1) << s) <= 256 * divisor) ++s;
            shift[r] = uint8_t(s);
            multiplier[r] = uint16_t(((uint64_t(1) << s) + divisor - 1) / divisor);
        }
    }
};
constexpr Tables tables;

struct Rgb {
    uint64_t r = 0, g = 0, b = 0;
    void add(const unsigned char* p, uint64_t w) {
        r += p[0] * w;
        g += p[1] * w;
        b += p[2] * w;
    }
    void sub(const unsigned char* p) {
        r -= p[0];
        g -= p[1];
        b -= p[2];
    }
    void addSum(const Rgb& o) {
        r += o.r;
        g += o.g;
        b += o.b;
    }
    void subSum(const Rgb& o) {
        r -= o.r;
        g -= o.g;
        b -= o.b;
    }
};

// One pass along a line of n pixels that lie `step` bytes apart.
void blurLine(unsigned char* line, size_t n, size_t step, unsigned radius, std::vector<unsigned char>& stack) {
    const size_t div = 2 * size_t(radius) + 1;
    const uint64_t mul = tables.multiplier[radius];
    const unsigned shr = tables.shift[radius];
    auto pixel = [&](size_t i) { return line + i * step; };
    auto entry = [&](size_t i) { return &stack[3 * i]; };
    auto load = [&](size_t i, const unsigned char* p) { std::copy_n(p, 3, entry(i)); };

    Rgb sum, sumIn, sumOut;
    // The left half of the window and its centre are r + 1 copies of the first pixel, weighted 1
    // to r + 1, and sumOut holds them unweighted.
    for (size_t i = 0; i <= radius; ++i) {
        load(i, pixel(0));
        sum.add(pixel(0), i + 1);
        sumOut.add(pixel(0), 1);
    }
    // The right half is weighted r down to 1 and repeats the last pixel when the line is shorter
    // than the radius.
    for (size_t i = 1; i <= radius; ++i) {
        const unsigned char* p = pixel(std::min(i, n - 1));
        load(i + radius, p);
        sum.add(p, radius + 1 - i);
        sumIn.add(p, 1);
    }
    size_t sp = radius;
    size_t xp = std::min<size_t>(radius, n - 1);
    for (size_t x = 0; x < n; ++x) {
        unsigned char* out = pixel(x);
        const uint64_t alpha = out[3];
        // Capping each colour at this pixel's alpha keeps colour no larger than alpha; byte 3 is
        // only read.
        out[0] = (unsigned char)std::min((sum.r * mul) >> shr, alpha);
        out[1] = (unsigned char)std::min((sum.g * mul) >> shr, alpha);
        out[2] = (unsigned char)std::min((sum.b * mul) >> shr, alpha);

        // To slide one pixel, drop the outgoing half, refill the oldest slot with the next pixel
        // (held at the last one near the end), add the incoming half, then move the centre so one
        // entry passes from sumIn to sumOut.
        sum.subSum(sumOut);
        const size_t oldest = (sp + div - radius) % div;
        sumOut.sub(entry(oldest));
        if (xp < n - 1) ++xp;
        load(oldest, pixel(xp));
        sumIn.add(pixel(xp), 1);
        sum.addSum(sumIn);
        sp = (sp + 1) % div;
        sumOut.add(entry(sp), 1);
        sumIn.sub(entry(sp));
    }
}

}  // namespace

namespace stackblur {
unsigned multiplier(unsigned radius) { return tables.multiplier[std::min(radius, maxRadius)]; }
unsigned shift(unsigned radius) { return tables.shift[std::min(radius, maxRadius)]; }
}  // namespace stackblur

void blurPixels(unsigned char* pixels, unsigned width, unsigned height, unsigned radius) {
    if (!pixels || width == 0 || height == 0) return;
    radius = std::min(radius, maxRadius);
    std::vector<unsigned char> stack(3 * (2 * size_t(radius) + 1));
    const size_t rowBytes = size_t(width) * 4;
    for (size_t y = 0; y < height; ++y) blurLine(pixels + y * rowBytes, width, 4, radius, stack);
    // Columns are blurred on the already blurred rows, with a whole row between their pixels.
    for (size_t x = 0; x < width; ++x) blurLine(pixels + x * 4, height, rowBytes, radius, stack);
}
