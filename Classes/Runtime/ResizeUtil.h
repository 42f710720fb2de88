#pragma once
#include <cstdint>

// Image reduction for covers and oversized textures. Pixel formats are the
// engine's codes: 2 RGBA8888, 3 RGB888, 6 I8 (grey). Results are new arrays
// of width x height RGBA8888 pixels with alpha 255, released with delete[].
namespace ResizeUtil {

enum Mode { kStretch = 0, kFit = 1, kFill = 2, kBalanced = 3 };

// Lanczos-3 resampling in linear light on premultiplied colour. The crop
// values are distances in source pixels from each edge; the crop region is
// centred in the destination and scaled by the mode: stretch (each axis on
// its own), fit (the whole region shows, the rest stays black), fill (the
// destination is covered, the region is cut centrally) or balanced (the
// geometric mean of the two scales). Null for an unsupported format, bad
// sizes, a region below one pixel, an unknown mode or a lack of memory.
unsigned char* thumbnail(const unsigned char* src, int pixelFormat, int srcW, int srcH, int dstW, int dstH,
                         double cropLeft, double cropTop, double cropRight, double cropBottom, int mode);

// Nearest-neighbour reduction of an RGBA8888 or RGB888 image to height dstH;
// dstW = srcW x dstH / srcH. Null when the arguments do not describe a
// reduction to at least one pixel (dstW is then 0).
unsigned char* fitNearest(const unsigned char* src, int pixelFormat, int srcW, int srcH, int dstH, int& dstW);

// Times both implementations of thumbnail once and tells whether the
// fixed-point one is to be used.
bool speedCheck();

// The Lanczos-3 kernel sinc(x) sinc(x / 3) for |x| < 3, else 0; the fixed
// form takes x in 8.24 and returns 16.16.
float lanczos3(float x);
int32_t lanczos3Fixed(int32_t x);

// A linear-light value back to the nearest sRGB byte; the fixed form takes
// 2.30 fixed point (1.0 = 2^30).
unsigned char linearToByte(float x);
unsigned char linearToByte(int32_t x);

}  // namespace ResizeUtil
