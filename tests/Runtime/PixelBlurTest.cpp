/*
 * Checks blurPixels against a slow reference. Random RGBA images are blurred once by the tested
 * function and once by naivePass run horizontally and then vertically, and the bytes must match
 * exactly. Other tests pin the multiplier and shift tables, and check that a uniform opaque image
 * keeps its colour at any radius. They also check that colour is capped by alpha and that null or
 * zero-width input leaves memory untouched.
 */
#include "PixelBlur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using Image = std::vector<unsigned char>;

Image randomImage(unsigned w, unsigned h, unsigned seed) {
    std::mt19937 rng(seed);
    Image img(size_t(w) * h * 4);
    for (auto& b : img) b = (unsigned char)(rng() & 0xFF);
    // Alpha is redrawn in 128..255 (128 plus 0..127). Blurred colour is capped by alpha, so a high
    // alpha leaves most results uncapped and the sums themselves get compared.
    for (size_t i = 3; i < img.size(); i += 4) img[i] = (unsigned char)(128 + (rng() & 127));
    return img;
}

// Direct form of one pass: a triangle kernel of weights 1..r+1..1 over the
// line with its ends repeated, divided by the table's multiplier and shift.
void naivePass(Image& img, unsigned w, unsigned h, unsigned r, bool horizontal) {
    // Every tap reads from this copy, so a pass uses only the values from before it. Writing in
    // place would feed already blurred neighbours into later sums.
    const Image src = img;
    const unsigned lines = horizontal ? h : w, n = horizontal ? w : h;
    for (unsigned l = 0; l < lines; ++l)
        for (unsigned i = 0; i < n; ++i) {
            const size_t at = horizontal ? (size_t(l) * w + i) * 4 : (size_t(i) * w + l) * 4;
            for (int c = 0; c < 3; ++c) {
                uint64_t sum = 0;
                for (int k = -int(r); k <= int(r); ++k) {
                    // Clamping the index repeats the edge pixel. At i = 0 with r = 2, taps k = -2
                    // and k = -1 both read pixel 0, with weights 1 and 2.
                    const int j = std::clamp(int(i) + k, 0, int(n) - 1);
                    const size_t from = horizontal ? (size_t(l) * w + j) * 4 : (size_t(j) * w + l) * 4;
                    // The weight is r + 1 at the centre and 1 at distance r, so the weights add up
                    // to (r + 1)². For r = 1 they are 1, 2, 1, summing to 4.
                    sum += uint64_t(r + 1 - unsigned(std::abs(k))) * src[from + c];
                }
                // Multiplying and shifting stands in for dividing by the weight total. For r = 1,
                // 512 >> 11 is 1/4, and for r = 0, 512 >> 9 is 1.
                const uint64_t v = (sum * stackblur::multiplier(r)) >> stackblur::shift(r);
                // The cap is this pixel's own alpha from the copy. Alpha bytes are never written,
                // because c stops at 2.
                img[at + c] = (unsigned char)std::min<uint64_t>(v, src[at + 3]);
            }
        }
}

// naivePass reads these same tables, so a changed entry would go unnoticed by
// MatchesTheDirectKernel. Here the entries are pinned directly.
TEST(PixelBlurTest, TablesAreThePublishedOnes) {
    const unsigned multipliers[] = {512, 512, 456, 512, 328, 456, 335, 512, 405, 328};
    const unsigned shifts[] = {9, 11, 12, 13, 13, 14, 14, 15, 15, 15};
    for (unsigned r = 0; r < 10; ++r) {
        EXPECT_EQ(stackblur::multiplier(r), multipliers[r]) << r;
        EXPECT_EQ(stackblur::shift(r), shifts[r]) << r;
    }
    EXPECT_EQ(stackblur::multiplier(254), 259u);
    EXPECT_EQ(stackblur::shift(254), 24u);
}

TEST(PixelBlurTest, MatchesTheDirectKernel) {
    struct Case {
        unsigned w, h, r;
    } cases[] = {{17, 11, 0}, {17, 11, 1}, {17, 11, 3}, {9, 23, 12}, {1, 15, 4}, {15, 1, 4}, {3, 3, 40}};
    for (const Case& c : cases) {
        Image blurred = randomImage(c.w, c.h, c.w * 100 + c.r);
        Image expected = blurred;
        blurPixels(blurred.data(), c.w, c.h, c.r);
        naivePass(expected, c.w, c.h, c.r, true);
        naivePass(expected, c.w, c.h, c.r, false);
        EXPECT_EQ(blurred, expected) << c.w << "x" << c.h << " r" << c.r;
    }
}

TEST(PixelBlurTest, UniformOpaqueImageKeepsItsColour) {
    // Radii 255 and 1000 go past the checked table entries. The pixels are opaque, so the alpha
    // cap cannot change them.
    for (unsigned r : {0u, 1u, 7u, 254u, 255u, 1000u}) {
        Image img(8 * 6 * 4);
        for (size_t i = 0; i < img.size(); i += 4) {
            img[i] = 200;
            img[i + 1] = 13;
            img[i + 2] = 77;
            img[i + 3] = 255;
        }
        const Image before = img;
        blurPixels(img.data(), 8, 6, r);
        EXPECT_EQ(img, before) << "radius " << r;
    }
}

TEST(PixelBlurTest, ColourNeverExceedsAlpha) {
    Image img = {255, 255, 255, 0, 255, 255, 255, 255, 90, 200, 10, 100};
    // At radius 0 each pixel keeps its colour, capped by alpha. Pixel 0 has alpha 0 and turns
    // black, and pixel 2's green of 200 drops to its alpha, 100.
    blurPixels(img.data(), 3, 1, 0);
    EXPECT_EQ(img, (Image{0, 0, 0, 0, 255, 255, 255, 255, 90, 100, 10, 100}));
}

TEST(PixelBlurTest, EmptyInputIsIgnored) {
    // A null buffer and a width of 0 must both return without writing. The 4 bytes of 7 stay as
    // they were.
    blurPixels(nullptr, 4, 4, 3);
    Image img(4, 7);
    blurPixels(img.data(), 0, 1, 3);
    EXPECT_EQ(img, Image(4, 7));
}

}  // namespace
