/*
 * Exercises the resize code: colour tables that map bytes to linear light and back, the Lanczos-3
 * kernel in float and fixed point, the thumbnail resampler in its float and fixed-point forms, and
 * fitNearest. The resample wrapper holds each returned buffer in a unique_ptr to an array, and at
 * reads the 4-byte output pixel at (x, y). Tests compare outputs from uniform and striped sources
 * against expected values, compare the two forms with each other, and check that bad arguments
 * give null.
 */
#include "ResizeColour.h"
#include "ResizeThumbnail.h"
#include "ResizeUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using Pixels = std::unique_ptr<unsigned char[]>;

Pixels resample(bool fixed, const std::vector<unsigned char>& src, int format, int sw, int sh, int dw, int dh, int mode,
                double cl = 0, double ct = 0, double cr = 0, double cb = 0) {
    // The four crop values default to 0. The detail call takes them ahead of mode, which comes
    // last.
    return Pixels(ResizeUtil::detail::resample(fixed, src.data(), format, sw, sh, dw, dh, cl, ct, cr, cb, mode));
}

std::vector<unsigned char> uniform(int w, int h, int bpp, std::vector<unsigned char> pixel) {
    std::vector<unsigned char> img;
    // For each of w × h pixels, copies the first bpp bytes of pixel, so pixel must hold at least
    // bpp bytes.
    for (int i = 0; i < w * h; ++i) img.insert(img.end(), pixel.begin(), pixel.begin() + bpp);
    return img;
}

// Output pixels are always 4 bytes, whatever the source format.
const unsigned char* at(const Pixels& img, int w, int x, int y) { return &img[size_t(y * w + x) * 4]; }

TEST(ResizeColourTest, BytesSurviveTheRoundTrip) {
    const auto& t = ResizeUtil::colour::tables();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(ResizeUtil::linearToByte(t.linear[i]), i) << i;
        // Shifting linearFixed left by 16 puts it on the scale that the int32 overload reads.
        // Every byte must come back unchanged in both forms.
        EXPECT_EQ(ResizeUtil::linearToByte(int32_t(t.linearFixed[i]) << 16), i) << i;
    }
    // Values below 0 or above 1 clamp to 0 and 255.
    EXPECT_EQ(ResizeUtil::linearToByte(-0.5f), 0);
    EXPECT_EQ(ResizeUtil::linearToByte(2.0f), 255);
    EXPECT_EQ(ResizeUtil::linearToByte(int32_t(-5)), 0);
    EXPECT_EQ(ResizeUtil::linearToByte(int32_t(2000000000)), 255);
}

TEST(ResizeColourTest, SearchMatchesTheThresholdRule) {
    const auto& t = ResizeUtil::colour::tables();
    // x grows by 0.07% per step, about 8,200 probes. The expected byte is the number of thresholds
    // at or below x, found by a linear scan that the tested search must match.
    for (double x = 0.0032; x < 0.9955; x *= 1.0007) {
        int expected = 0;
        while (t.threshold[expected] <= float(x)) ++expected;
        ASSERT_EQ(ResizeUtil::linearToByte(float(x)), expected) << x;
        // The fixed-point form reads linear light scaled by 2^30.
        const auto fixed = uint32_t(x * 1073741824.0);
        int expectedFixed = 0;
        while (t.thresholdFixed[expectedFixed] <= fixed) ++expectedFixed;
        ASSERT_EQ(ResizeUtil::linearToByte(int32_t(fixed)), expectedFixed) << x;
    }
}

TEST(ResizeKernelTest, Lanczos3Values) {
    EXPECT_FLOAT_EQ(ResizeUtil::lanczos3(0), 1.0f);
    EXPECT_NEAR(ResizeUtil::lanczos3(1), 0.0f, 1e-6);
    EXPECT_NEAR(ResizeUtil::lanczos3(0.5f), 0.6079271f, 1e-6);
    EXPECT_NEAR(ResizeUtil::lanczos3(-0.5f), 0.6079271f, 1e-6);
    EXPECT_EQ(ResizeUtil::lanczos3(3.0f), 0.0f);
    EXPECT_EQ(ResizeUtil::lanczos3(-4.0f), 0.0f);
    // The fixed-point kernel takes x scaled by 2^24 and returns a weight scaled by 65536. Half is
    // 1 << 23, and 0.6079271 × 65536 ≈ 39841.
    EXPECT_NEAR(ResizeUtil::lanczos3Fixed(1 << 23), 39841, 1);
    EXPECT_EQ(ResizeUtil::lanczos3Fixed(0), 65536);
    EXPECT_EQ(ResizeUtil::lanczos3Fixed(3 << 24), 0);
}

// Format 3 is given 3-byte pixels, format 2 four-byte pixels with alpha 255, and format 6 one-byte
// pixels. Each must give grey 90 within 1 and opaque alpha, in modes 0 and 2 and in both forms.
TEST(ThumbnailTest, UniformGreyStaysGreyInEveryMode) {
    struct Source {
        int format, bpp;
        std::vector<unsigned char> pixel;
    } sources[] = {{3, 3, {90, 90, 90}}, {2, 4, {90, 90, 90, 255}}, {6, 1, {90}}};
    for (bool fixed : {false, true})
        for (const Source& s : sources)
            for (int mode : {0, 2}) {
                const auto src = uniform(37, 23, s.bpp, s.pixel);
                auto out = resample(fixed, src, s.format, 37, 23, 16, 16, mode);
                ASSERT_NE(out, nullptr);
                for (int i = 0; i < 16 * 16; ++i) {
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(out[size_t(i) * 4 + c], 90, 1)
                            << "fixed " << fixed << " format " << s.format << " mode " << mode;
                    ASSERT_EQ(out[size_t(i) * 4 + 3], 255);
                }
            }
}

TEST(ThumbnailTest, BalancedUsesTheMeanScale) {
    // 37 x 23 into 16 x 16: scale sqrt(2.3125 x 1.4375) = 1.823, so the region
    // is cut left and right and leaves bands above and below.
    const auto src = uniform(37, 23, 3, {90, 90, 90});
    // The region is 23 / 1.823 ≈ 12.6 rows high, leaving about 1.7 rows of band on each side. It
    // is 37 / 1.823 ≈ 20.3 columns wide, more than 16, so rows in the middle are grey out to both
    // edges.
    for (bool fixed : {false, true}) {
        auto out = resample(fixed, src, 3, 37, 23, 16, 16, ResizeUtil::kBalanced);
        ASSERT_NE(out, nullptr);
        // The corner pixel lies in the top band and must be pure black.
        EXPECT_EQ(at(out, 8, 0, 0)[0], 0);
        EXPECT_NEAR(at(out, 16, 0, 8)[0], 90, 1);
        EXPECT_NEAR(at(out, 16, 15, 8)[0], 90, 1);
    }
}

TEST(ThumbnailTest, FitLeavesBlendedBlackBands) {
    const auto& t = ResizeUtil::colour::tables();
    const auto src = uniform(200, 100, 3, {200, 200, 200});
    for (bool fixed : {false, true}) {
        // Scale 4: the region covers destination rows 12.5 to 37.5.
        auto out = resample(fixed, src, 3, 200, 100, 50, 50, ResizeUtil::kFit);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(at(out, 50, 25, 0)[0], 0);
        EXPECT_EQ(at(out, 50, 25, 11)[0], 0);
        EXPECT_EQ(at(out, 50, 25, 38)[0], 0);
        EXPECT_NEAR(at(out, 50, 25, 25)[0], 200, 1);
        // Row 12 covers the region from 12.5 to 13, half its height, so it averages 200 with black
        // in linear light. The expected byte is therefore brighter than 100.
        const int half = ResizeUtil::linearToByte(t.linear[200] * 0.5f);
        EXPECT_NEAR(at(out, 50, 25, 12)[0], half, 2) << "border row half covered";
        EXPECT_NEAR(at(out, 50, 25, 37)[0], half, 2);
    }
}

TEST(ThumbnailTest, FillShowsTheCentralRegion) {
    // Red left quarter, green centre half, blue right quarter.
    std::vector<unsigned char> src;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            const unsigned char on = 255, off = 0;
            const unsigned char px[3] = {x < 50 ? on : off, x >= 50 && x < 150 ? on : off, x >= 150 ? on : off};
            src.insert(src.end(), px, px + 3);
        }
    for (bool fixed : {false, true}) {
        // Fill uses the smaller scale, min(4, 2) = 2, so the 50 output columns cover source
        // columns 50 to 150, the green band.
        auto out = resample(fixed, src, 3, 200, 100, 50, 50, ResizeUtil::kFill);
        ASSERT_NE(out, nullptr);
        // Column x centres on source 51 + 2x, and the kernel reaches 6 source pixels each way at
        // scale 2. Columns 3 to 46 therefore read only green, while column 0 reaches down to
        // source 45, inside the red.
        for (int x = 3; x < 47; ++x) {
            EXPECT_LE(at(out, 50, x, 25)[0], 1) << x;
            EXPECT_GE(at(out, 50, x, 25)[1], 254) << x;
        }
        EXPECT_LT(at(out, 50, 0, 25)[0], 128) << "the kernel only grazes the cut-off part";
    }
}

TEST(ThumbnailTest, StretchMapsTheCropRegionWithoutBorder) {
    // The crop region fills the destination exactly: edge pixels are fully
    // covered, so none is blended with black.
    const auto src = uniform(80, 60, 3, {60, 60, 60});
    for (bool fixed : {false, true}) {
        auto out = resample(fixed, src, 3, 80, 60, 30, 70, ResizeUtil::kStretch, 10, 12.5, 10, 7);
        ASSERT_NE(out, nullptr);
        for (int i = 0; i < 30 * 70; ++i) ASSERT_NEAR(out[size_t(i) * 4], 60, 1) << i;
    }
}

TEST(ThumbnailTest, TransparentPixelsComeOutBlack) {
    for (bool fixed : {false, true}) {
        // Fully transparent white must come out as opaque black in both forms.
        auto out = resample(fixed, uniform(20, 20, 4, {255, 255, 255, 0}), 2, 20, 20, 7, 7, 0);
        ASSERT_NE(out, nullptr);
        for (int i = 0; i < 49; ++i) {
            EXPECT_EQ(out[size_t(i) * 4], 0);
            EXPECT_EQ(out[size_t(i) * 4 + 3], 255);
        }
    }
}

TEST(ThumbnailTest, BothImplementationsAgree) {
    std::mt19937 rng(7);
    std::vector<unsigned char> src(size_t(123) * 77 * 4);
    for (auto& b : src) b = (unsigned char)(rng() & 0xFF);
    for (int mode : {0, 1, 2, 3}) {
        // Random RGBA with fractional crop values is run through all four modes. The float and
        // fixed-point results may differ by at most 2 per byte.
        auto a = resample(false, src, 2, 123, 77, 40, 31, mode, 3.5, 1.25, 7, 0);
        auto b = resample(true, src, 2, 123, 77, 40, 31, mode, 3.5, 1.25, 7, 0);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        for (size_t i = 0; i < size_t(40) * 31 * 4; ++i) ASSERT_NEAR(a[i], b[i], 2) << "mode " << mode << " byte " << i;
    }
}

TEST(ThumbnailTest, BadArgumentsGiveNull) {
    const auto src = uniform(10, 10, 4, {1, 2, 3, 4});
    // The refused cases are: format 4, a zero destination width, a negative source width, mode 4,
    // crop values 5 and 4.5 on a 10-wide image, a NaN and an infinite crop value.
    EXPECT_EQ(resample(false, src, 4, 10, 10, 5, 5, 0), nullptr);
    EXPECT_EQ(resample(false, src, 2, 10, 10, 0, 5, 0), nullptr);
    EXPECT_EQ(resample(false, src, 2, -1, 10, 5, 5, 0), nullptr);
    EXPECT_EQ(resample(false, src, 2, 10, 10, 5, 5, 4), nullptr);
    EXPECT_EQ(resample(false, src, 2, 10, 10, 5, 5, 0, 5, 0, 4.5, 0), nullptr);
    EXPECT_EQ(resample(true, src, 2, 10, 10, 5, 5, 0, 0, NAN, 0, 0), nullptr);
    EXPECT_EQ(resample(true, src, 2, 10, 10, 5, 5, 0, -INFINITY, 0, 0, 0), nullptr);
    // A crop region outside the image reads its edge pixels, never beyond.
    EXPECT_NE(resample(true, src, 2, 10, 10, 5, 5, 0, 1000, 0, -1000, 0), nullptr);
    EXPECT_NE(resample(false, src, 2, 10, 10, 5, 5, 0, -1000, 0, 1000, 0), nullptr);
}

TEST(ThumbnailTest, PublicEntryPointPicksAnImplementation) {
    const auto src = uniform(64, 48, 3, {128, 128, 128});
    // The public entry point chooses the form itself. A uniform 128 must survive the fill into 12
    // x 12.
    Pixels out(ResizeUtil::thumbnail(src.data(), 3, 64, 48, 12, 12, 0, 0, 0, 0, ResizeUtil::kFill));
    ASSERT_NE(out, nullptr);
    EXPECT_NEAR(out[0], 128, 1);
}

TEST(FitNearestTest, PicksEveryNthPixel) {
    std::vector<unsigned char> src;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) src.insert(src.end(), {(unsigned char)x, (unsigned char)y, 7, 0});
    int width = -1;
    // Height 100 from 200 halves both sides, giving width 150. Output pixel (40, 30) takes source
    // (80, 60), and the alpha comes out 255 although every source alpha is 0.
    Pixels out(ResizeUtil::fitNearest(src.data(), 2, 300, 200, 100, width));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(width, 150);
    const unsigned char* p = at(out, 150, 40, 30);
    EXPECT_EQ(p[0], 80);
    EXPECT_EQ(p[1], 60);
    EXPECT_EQ(p[2], 7);
    EXPECT_EQ(p[3], 255);
}

TEST(FitNearestTest, RefusesWhatIsNotAReduction) {
    const auto src = uniform(10, 20, 3, {1, 2, 3});
    int width = -1;
    // A target taller than the source, format 6, a null source and a zero height are each refused.
    EXPECT_EQ(ResizeUtil::fitNearest(src.data(), 3, 10, 20, 21, width), nullptr);
    EXPECT_EQ(ResizeUtil::fitNearest(src.data(), 6, 10, 20, 10, width), nullptr);
    EXPECT_EQ(ResizeUtil::fitNearest(nullptr, 3, 10, 20, 10, width), nullptr);
    EXPECT_EQ(ResizeUtil::fitNearest(src.data(), 3, 10, 20, 0, width), nullptr);
    // 1 x 20 to height 10 would be 0 columns wide.
    EXPECT_EQ(ResizeUtil::fitNearest(src.data(), 3, 1, 20, 10, width), nullptr);
    // After these refusals, width holds 0.
    EXPECT_EQ(width, 0);
    // An equal height counts as allowed and keeps width 10.
    Pixels same(ResizeUtil::fitNearest(src.data(), 3, 10, 20, 20, width));
    EXPECT_NE(same, nullptr);
    EXPECT_EQ(width, 10);
}

}  // namespace
