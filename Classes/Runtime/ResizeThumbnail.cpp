/*
 * Makes an opaque RGBA thumbnail from a cropped region of an RGBA, RGB or grey image, resampling
 * with separable Lanczos-3 filters in linear light. resample checks the input, picks each axis's
 * scale from the mode and builds the axis geometry. run then filters each needed source row
 * horizontally into an intermediate buffer and filters its columns vertically into the result.
 * FloatPath and FixedPath supply the filters, conversion and rounding, so one template serves both
 * forms; thumbnail picks the form once by timing both.
 */
#include "ResizeThumbnail.h"

#include "Logger.h"
#include "ResizeColour.h"
#include "ResizeFilters.h"
#include "ResizeUtil.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace ResizeUtil {
namespace {

int bytesPerPixel(int pixelFormat) {
    switch (pixelFormat) {
        case 2: return 4;
        case 3: return 3;
        case 6: return 1;
        default: return 0;
    }
}

// Floating point: linear values in floats, premultiplied with alpha / 255.
struct FloatPath {
    using Sample = float;  // converted source and intermediate values
    using Weight = float;
    using Sum = float;
    static filters::Filter<float> filter(const filters::Axis& a) { return filters::makeFloatFilter(a); }
    static void convert(const unsigned char* p, int bpp, Sample* out) {
        const auto& t = colour::tables();
        if (bpp == 1) {
            out[0] = out[1] = out[2] = t.linear[p[0]];
            return;
        }
        // Colour is scaled by alpha while the output is opaque, so transparent areas come out as
        // if laid over black.
        const float alpha = bpp == 4 ? p[3] * (1.0f / 255.0f) : 1.0f;
        for (int c = 0; c < 3; ++c) out[c] = t.linear[p[c]] * alpha;
    }
    static Sample horizontal(Sum sum) { return sum; }
    static unsigned char toByte(Sum sum) { return linearToByte(float(sum)); }
};

// Fixed point: 14-bit linear values, 16.16 weights, 2.30 sums.
struct FixedPath {
    using Sample = int16_t;
    using Weight = int32_t;
    using Sum = int32_t;
    static filters::Filter<int32_t> filter(const filters::Axis& a) { return filters::makeFixedFilter(a); }
    static void convert(const unsigned char* p, int bpp, Sample* out) {
        const auto& t = colour::tables();
        if (bpp == 1) {
            out[0] = out[1] = out[2] = Sample(t.linearFixed[p[0]]);
            return;
        }
        for (int c = 0; c < 3; ++c) {
            const int lin = t.linearFixed[p[c]];
            // This is the same alpha scaling in 14-bit integers, rounded to nearest by adding 127
            // before dividing by 255.
            out[c] = Sample(bpp == 4 ? (p[3] * lin + 127) / 255 : lin);
        }
    }
    // Back to 14 bits with round-half-to-even; negative lobes survive.
    static Sample horizontal(Sum sum) {
        // The 16.16 weight times the 14-bit sample is a 2.30 sum, and the shift brings it back to
        // 14 bits, flooring negatives. Example: 0x18000 rounds to 2, and 0x28000 stays 2. Clamping
        // keeps overshoot within int16.
        int32_t q = sum >> 16;
        const int32_t rest = sum & 0xFFFF;
        if (rest > 0x8000 || (rest == 0x8000 && (q & 1))) ++q;
        if (q > 32767) q = 32767;
        if (q < -32768) q = -32768;
        return Sample(q);
    }
    // Vertical sums stay at the 2^30 scale that the fixed thresholds of linearToByte expect.
    static unsigned char toByte(Sum sum) { return linearToByte(int32_t(sum)); }
};

struct Geometry {
    filters::Axis x, y;
};

template<typename Path> unsigned char* run(const unsigned char* src, int bpp, int srcW, const Geometry& geo) {
    using Sample = typename Path::Sample;
    using Sum = typename Path::Sum;
    Logger& log = *Logger::getInstance();
    const int dstW = geo.x.dstLength, dstH = geo.y.dstLength;
    log.resetTimer();
    const auto fx = Path::filter(geo.x);
    const filters::Range cols = filters::neededRange(geo.x);
    const filters::Range rows = filters::neededRange(geo.y);
    log.timer("ResizeUtil", "Generate filters X");

    // Only source pixels inside the needed ranges are converted. Filter indices count from
    // cols.first and rows.first, which match the origins of line and across.
    const int width = cols.last - cols.first + 1, height = rows.last - rows.first + 1;
    std::vector<Sample> line(size_t(width) * 3);
    // across holds each needed source row already resampled to dstW, three samples per pixel.
    std::vector<Sample> across(size_t(height) * size_t(dstW) * 3);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = src + (size_t(rows.first + y) * size_t(srcW) + size_t(cols.first)) * size_t(bpp);
        for (int x = 0; x < width; ++x) Path::convert(row + size_t(x) * size_t(bpp), bpp, &line[size_t(x) * 3]);
        Sample* out = &across[size_t(y) * size_t(dstW) * 3];
        for (int j = 0; j < dstW; ++j) {
            const size_t base = size_t(j) * size_t(fx.taps);
            Sum sum[3] = {0, 0, 0};
            for (int k = 0; k < fx.count[size_t(j)]; ++k) {
                const Sample* s = &line[size_t(fx.index[base + k]) * 3];
                const auto w = fx.weight[base + k];
                for (int c = 0; c < 3; ++c) sum[c] += Sum(w * s[c]);
            }
            for (int c = 0; c < 3; ++c) out[size_t(j) * 3 + c] = Path::horizontal(sum[c]);
        }
    }
    log.timer("ResizeUtil", "Resample X");

    const auto fy = Path::filter(geo.y);
    log.timer("ResizeUtil", "Generate filters Y");

    std::unique_ptr<unsigned char[]> result(new (std::nothrow) unsigned char[size_t(dstW) * size_t(dstH) * 4]);
    if (!result) return nullptr;
    for (int i = 0; i < dstH; ++i) {
        const size_t base = size_t(i) * size_t(fy.taps);
        unsigned char* out = &result[size_t(i) * size_t(dstW) * 4];
        for (int j = 0; j < dstW; ++j) {
            Sum sum[3] = {0, 0, 0};
            for (int k = 0; k < fy.count[size_t(i)]; ++k) {
                const Sample* s = &across[(size_t(fy.index[base + k]) * size_t(dstW) + size_t(j)) * 3];
                const auto w = fy.weight[base + k];
                for (int c = 0; c < 3; ++c) sum[c] += Sum(w * s[c]);
            }
            for (int c = 0; c < 3; ++c) out[size_t(j) * 4 + c] = Path::toByte(sum[c]);
            out[size_t(j) * 4 + 3] = 255;
        }
    }
    log.timer("ResizeUtil", "Resample Y");
    return result.release();
}

}  // namespace

namespace detail {

unsigned char* resample(bool fixedPoint, const unsigned char* src, int pixelFormat, int srcW, int srcH, int dstW,
                        int dstH, double cropLeft, double cropTop, double cropRight, double cropBottom, int mode) {
    const int bpp = bytesPerPixel(pixelFormat);
    if (bpp == 0) {
        Logger::getInstance()->print("Thumbnail", "Unsupported pixel format: %d", pixelFormat);
        return nullptr;
    }
    if (!src || srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return nullptr;
    // The crops must leave at least one source pixel on each axis; the finite check on their sum
    // also rejects NaN.
    const double regionW = srcW - cropLeft - cropRight, regionH = srcH - cropTop - cropBottom;
    if (!(regionW >= 1.0) || !(regionH >= 1.0) || !std::isfinite(cropLeft + cropTop + cropRight + cropBottom))
        return nullptr;

    // Example: 400 x 300 to 100 x 100 gives sx 4 and sy 3. kFit uses 4, so the whole region fits.
    // kFill uses 3, so the destination is covered and the region's sides are cut. kBalanced uses
    // about 3.46.
    double sx = regionW / dstW, sy = regionH / dstH;
    switch (mode) {
        case kStretch: break;
        case kFit: sx = sy = std::max(sx, sy); break;
        case kFill: sx = sy = std::min(sx, sy); break;
        case kBalanced: sx = sy = std::sqrt(sx * sy); break;
        default: return nullptr;
    }
    // Centres are in pixel-centre coordinates: for srcW 100, no crop and dstW 10, srcCentre is
    // 49.5 and dstCentre 4.5, so destination pixel 0 samples around source 4.5.
    const Geometry geo{
        {srcW, dstW, sx, cropLeft - 0.5 + regionW / 2, dstW / 2.0 - 0.5, cropLeft, regionW},
        {srcH, dstH, sy, cropTop - 0.5 + regionH / 2, dstH / 2.0 - 0.5, cropTop, regionH},
    };
    // The vectors in run may throw bad_alloc, which becomes a null result like the other failures.
    try {
        return fixedPoint ? run<FixedPath>(src, bpp, srcW, geo) : run<FloatPath>(src, bpp, srcW, geo);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace detail

unsigned char* thumbnail(const unsigned char* src, int pixelFormat, int srcW, int srcH, int dstW, int dstH,
                         double cropLeft, double cropTop, double cropRight, double cropBottom, int mode) {
    // The speed check runs only on the first call, and its choice serves every later call.
    static const bool fixedPoint = speedCheck();
    return detail::resample(fixedPoint, src, pixelFormat, srcW, srcH, dstW, dstH, cropLeft, cropTop, cropRight,
                            cropBottom, mode);
}

}  // namespace ResizeUtil
