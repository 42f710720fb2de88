#include "UnitBezier.h"

#include <cmath>

namespace cocos2d {

UnitBezier::UnitBezier(double x1, double y1, double x2, double y2) {
    _cx = 3.0 * x1;
    _bx = 3.0 * (x2 - x1) - _cx;
    _ax = 1.0 - _cx - _bx;
    _cy = 3.0 * y1;
    _by = 3.0 * (y2 - y1) - _cy;
    _ay = 1.0 - _cy - _by;
}

double UnitBezier::solve(double x, double epsilon) { return sampleY(solveCurveX(x, epsilon)); }

double UnitBezier::solveCurveX(double x, double epsilon) const {
    // Newton's method first; it converges fast on most of the curve.
    double t = x;
    for (int i = 0; i < 8; ++i) {
        double error = sampleX(t) - x;
        if (std::fabs(error) < epsilon) return t;
        double slope = (3.0 * _ax * t + 2.0 * _bx) * t + _cx;
        if (std::fabs(slope) < 1e-6) break;
        t -= error / slope;
    }
    if (x < 0.0) return 0.0;
    if (x > 1.0) return 1.0;
    // Bisection where the slope is too flat for Newton.
    double lo = 0.0, hi = 1.0;
    t = x;
    while (lo < hi) {
        double s = sampleX(t);
        if (std::fabs(s - x) < epsilon) return t;
        if (x > s)
            lo = t;
        else
            hi = t;
        double next = (hi - lo) * 0.5 + lo;
        if (next == t) break;  // the interval cannot shrink any further in doubles
        t = next;
    }
    return t;
}

}  // namespace cocos2d
