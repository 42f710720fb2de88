#include "ResizeFilters.h"

#include "ResizeUtil.h"

#include <algorithm>
#include <cmath>

namespace ResizeUtil::filters {
namespace {

struct Geometry {
    double radius;  // support in source pixels
    double g;       // kernel step per source pixel
    int taps;
    double left, right;  // region edges in destination coordinates
    int jFirst, jLast;   // destination pixels touched (may lie outside)
};

Geometry geometryOf(const Axis& a) {
    Geometry geo{};
    const double f = std::max(a.scale, 1.0);
    geo.radius = 3.0 * f;
    geo.g = 1.0 / f;
    geo.taps = int(std::floor(2.0 * geo.radius + 0.000005)) + 1;
    geo.left = (a.cropStart - 0.5 - a.srcCentre) / a.scale + a.dstCentre;
    geo.right = geo.left + a.regionLength / a.scale;
    geo.jFirst = geo.left - 0.5 <= -1.0 ? -1 : int(std::ceil(geo.left - 0.5));
    geo.jLast = geo.right + 0.5 >= a.dstLength ? a.dstLength : int(std::floor(geo.right + 0.5));
    return geo;
}

// Share of destination pixel j covered by the region, times g.
double coverageFactor(const Geometry& geo, int j) {
    if (j == geo.jFirst && j == geo.jLast) return geo.g * (geo.right - geo.left);
    if (j == geo.jFirst) return geo.g * (j + 0.5 - geo.left);
    if (j == geo.jLast) return geo.g * (geo.right + 0.5 - j);
    return geo.g;
}

// Builds the filter; weightOf(q, p, factor) gives the weight of source
// position q for a destination pixel centred at source position p.
template<typename Weight, typename WeightOf> Filter<Weight> build(const Axis& a, WeightOf weightOf) {
    const Geometry geo = geometryOf(a);
    const Range range = neededRange(a);
    Filter<Weight> filter;
    filter.taps = geo.taps;
    filter.count.assign(size_t(a.dstLength), 0);
    filter.index.assign(size_t(a.dstLength) * size_t(geo.taps), 0);
    filter.weight.assign(size_t(a.dstLength) * size_t(geo.taps), Weight(0));
    const int from = std::max(geo.jFirst, 0), to = std::min(geo.jLast, a.dstLength - 1);
    for (int j = from; j <= to; ++j) {
        const double factor = coverageFactor(geo, j);
        const double p = (j - a.dstCentre) * a.scale + a.srcCentre;
        int* index = &filter.index[size_t(j) * size_t(geo.taps)];
        Weight* weight = &filter.weight[size_t(j) * size_t(geo.taps)];
        int used = 0;
        const int qEnd = int(std::floor(p + geo.radius));
        for (int q = int(std::ceil(p - geo.radius)); q <= qEnd; ++q) {
            const Weight w = weightOf(q, p, factor, geo.g);
            const int source = std::clamp(q, range.first, range.last) - range.first;
            if (used > 0 && index[used - 1] == source) {
                weight[used - 1] += w;  // edge pixels repeat: merge their taps
            } else if (used < geo.taps) {
                index[used] = source;
                weight[used++] = w;
            }
        }
        // Taps of weight exactly 0 are dropped.
        int kept = 0;
        for (int i = 0; i < used; ++i)
            if (weight[i] != Weight(0)) {
                index[kept] = index[i];
                weight[kept++] = weight[i];
            }
        filter.count[size_t(j)] = kept;
    }
    return filter;
}

int64_t toFixed24(double v) { return std::llround(v * 16777216.0); }

}  // namespace

Range neededRange(const Axis& a) {
    const Geometry geo = geometryOf(a);
    const double reach = a.dstCentre * a.scale;
    const double first = std::ceil(a.srcCentre - reach - geo.radius);
    const double last = std::floor(reach + a.srcCentre + geo.radius);
    // Clamped into the image even for a crop region that lies outside it.
    const int maxIndex = a.srcLength - 1;
    return {int(std::clamp(first, 0.0, double(maxIndex))), int(std::clamp(last, 0.0, double(maxIndex)))};
}

Filter<float> makeFloatFilter(const Axis& axis) {
    return build<float>(
        axis, [](int q, double p, double factor, double g) { return float(lanczos3(float((q - p) * g)) * factor); });
}

Filter<int32_t> makeFixedFilter(const Axis& axis) {
    return build<int32_t>(axis, [](int q, double p, double factor, double g) {
        const int64_t x = ((int64_t(q) << 24) - toFixed24(p)) * toFixed24(g) >> 24;
        const int64_t kernel = lanczos3Fixed(int32_t(x));
        return int32_t((toFixed24(factor) * kernel + (int64_t(1) << 23)) >> 24);
    });
}

}  // namespace ResizeUtil::filters
