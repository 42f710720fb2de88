#pragma once
#include <cstdint>
#include <vector>

// The Lanczos-3 filters of one axis of a thumbnail: for each destination
// pixel the source pixels it reads (relative to the first needed one) and
// their weights.
namespace ResizeUtil::filters {

struct Axis {
    int srcLength;
    int dstLength;
    double scale;         // source pixels per destination pixel
    double srcCentre;     // centre of the crop region in source coordinates
    double dstCentre;     // centre of the destination
    double cropStart;     // crop distance from the axis' first edge
    double regionLength;  // length of the crop region in source pixels
};

// First and last source pixel any destination pixel reads.
struct Range {
    int first;
    int last;
};
Range neededRange(const Axis& axis);

template<typename Weight> struct Filter {
    int taps = 0;                // slots per destination pixel
    std::vector<int> count;      // taps used by each destination pixel
    std::vector<int> index;      // source index relative to the range's first
    std::vector<Weight> weight;  // 32-bit float, or 16.16 fixed point
};

Filter<float> makeFloatFilter(const Axis& axis);
Filter<int32_t> makeFixedFilter(const Axis& axis);

}  // namespace ResizeUtil::filters
