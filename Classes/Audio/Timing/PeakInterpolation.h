#pragma once
#include <cstddef>
#include <vector>

// Where the top of a sampled peak lies relative to index i, from the parabola
// through i − 1, i and i + 1 (0 on a flat top). The caller keeps i − 1 and i + 1
// inside the values.
template<class T> double peakOffset(const std::vector<T>& v, size_t i) {
    double left = v[i - 1], mid = v[i], right = v[i + 1];
    double denominator = (mid - left) + (mid - right);
    if (denominator == 0) return 0;
    return 0.5 * (right - left) / denominator;
}
