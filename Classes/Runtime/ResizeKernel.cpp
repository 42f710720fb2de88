/*
 * The Lanczos-3 kernel is sin(pi x)/(pi x) * sin(pi x/3)/(pi x/3) for |x| < 3, with 1 near zero,
 * where the quotient would be 0/0.
 */
#include "ResizeUtil.h"

#include <cmath>

namespace ResizeUtil {
namespace {

constexpr double pi = 3.14159265358979323846;

double lanczos3Exact(double x) {
    x = std::fabs(x);
    if (x >= 3.0) return 0.0;
    if (x < 1e-8) return 1.0;
    const double a = pi * x, b = a / 3.0;
    return (std::sin(a) / a) * (std::sin(b) / b);
}

}  // namespace

float lanczos3(float x) { return float(lanczos3Exact(x)); }

// The input is 8.24 and the result 16.16, so x = 0 gives 65536.
int32_t lanczos3Fixed(int32_t x) { return int32_t(std::lround(lanczos3Exact(double(x) / 16777216.0) * 65536.0)); }

}  // namespace ResizeUtil
