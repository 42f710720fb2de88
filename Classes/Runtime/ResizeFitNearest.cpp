/*
 * Shrinks an RGBA (format 2) or RGB (format 3) image to height dstH by nearest-neighbour sampling,
 * keeping the aspect ratio. It returns a new[] RGBA buffer with alpha 255, or null with dstW 0 on
 * bad input or a failed allocation.
 */
#include "ResizeUtil.h"

#include <cstddef>
#include <new>

namespace ResizeUtil {

unsigned char* fitNearest(const unsigned char* src, int pixelFormat, int srcW, int srcH, int dstH, int& dstW) {
    dstW = 0;
    if (!src || srcW <= 0 || srcH <= 0 || dstH <= 0 || srcH < dstH) return nullptr;
    if (pixelFormat != 2 && pixelFormat != 3) return nullptr;
    const int bpp = pixelFormat == 2 ? 4 : 3;
    // Example: 640 x 480 to height 100 gives width 133, truncated.
    const int width = int(int64_t(srcW) * dstH / srcH);
    if (width == 0) return nullptr;  // too narrow to keep a column
    auto* out = new (std::nothrow) unsigned char[size_t(width) * size_t(dstH) * 4];
    if (!out) return nullptr;
    dstW = width;

    // The steps are 16.16 fixed point; since srcH >= dstH, every row index stays below srcH.
    const int64_t ystep = int64_t(srcH) * 65536 / dstH;
    const int64_t xstep = int64_t(srcW) * 65536 / width;
    unsigned char* to = out;
    for (int i = 0; i < dstH; ++i) {
        const unsigned char* row = src + size_t((i * ystep) >> 16) * size_t(srcW) * size_t(bpp);
        int64_t x = 0;
        for (int j = 0; j < width; ++j, x += xstep, to += 4) {
            const unsigned char* p = row + size_t(x >> 16) * size_t(bpp);
            to[0] = p[0];
            to[1] = p[1];
            to[2] = p[2];
            to[3] = 255;
        }
    }
    return out;
}

}  // namespace ResizeUtil
