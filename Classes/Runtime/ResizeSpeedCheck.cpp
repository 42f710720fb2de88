/*
 * Times the floating-point and fixed-point resamplers once on a flat grey RGB image and returns
 * true when fixed point should be used. Any failure, an allocation or a resample returning null,
 * picks fixed point.
 */
#include "Logger.h"
#include "ResizeThumbnail.h"
#include "ResizeUtil.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>

namespace ResizeUtil {
namespace {

// Seconds one implementation needs for a mode-2 thumbnail of the grey test
// image; negative when it could not run.
double timeOne(bool fixedPoint, const unsigned char* image, int srcW, int srcH, int dst) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<unsigned char[]> out(
        detail::resample(fixedPoint, image, 3, srcW, srcH, dst, dst, 0, 0, 0, 0, kFill));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return out ? elapsed.count() : -1.0;
}

bool choose() {
    Logger& log = *Logger::getInstance();
    constexpr size_t imageBytes = 320 * 240 * 3;
    std::unique_ptr<unsigned char[]> image(new (std::nothrow) unsigned char[imageBytes]);
    if (!image) return true;
    std::fill_n(image.get(), imageBytes, 128);

    // The tiny test reads only the first 128 x 96 pixels of the 320 x 240 buffer.
    const double tinyFloat = timeOne(false, image.get(), 128, 96, 20);
    const double tinyFixed = timeOne(true, image.get(), 128, 96, 20);
    if (tinyFloat < 0 || tinyFixed < 0) return true;
    log.debug("ResizeUtil", "Speed check: floating point tiny image %.3f", tinyFloat * 1000);
    log.debug("ResizeUtil", "Speed check: fixed point tiny image %.3f", tinyFixed * 1000);
    // If either tiny run exceeds 20 ms, the faster one wins outright and a tie goes to fixed
    // point; only otherwise does the larger test run.
    if (tinyFloat > 0.02 || tinyFixed > 0.02) return !(tinyFloat < tinyFixed);

    const double smallFloat = timeOne(false, image.get(), 320, 240, 48);
    const double smallFixed = timeOne(true, image.get(), 320, 240, 48);
    if (smallFloat < 0 || smallFixed < 0) return true;
    log.debug("ResizeUtil", "Speed check: floating point small image %.3f", smallFloat * 1000);
    log.debug("ResizeUtil", "Speed check: fixed point small image %.3f", smallFixed * 1000);
    // Float wins when it is faster, or when it is under 10 ms and no slower than twice fixed plus
    // 1 ms. For example, float at 4 ms against fixed at 2.5 ms stays float, since 4 < 6.
    const bool useFloat = smallFloat < smallFixed || (smallFloat < 0.01 && smallFloat < 2 * smallFixed + 0.001);
    return !useFloat;
}

}  // namespace

bool speedCheck() {
    const bool fixedPoint = choose();
    Logger::getInstance()->debug("ResizeUtil", fixedPoint ? "Speed check: using fixed point version"
                                                          : "Speed check: using floating point version");
    return fixedPoint;
}

}  // namespace ResizeUtil
