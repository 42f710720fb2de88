#pragma once

// The two implementations behind ResizeUtil::thumbnail, for the speed check
// and for tests that compare them.
namespace ResizeUtil::detail {

unsigned char* resample(bool fixedPoint, const unsigned char* src, int pixelFormat, int srcW, int srcH, int dstW,
                        int dstH, double cropLeft, double cropTop, double cropRight, double cropBottom, int mode);

}  // namespace ResizeUtil::detail
