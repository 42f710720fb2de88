/*
 * Turns slider control points into polylines whose points carry the distance walked from the first
 * point. Each path builder appends through addPathPoint, which drops repeated points and adds up
 * the distance. The Bezier and Catmull builders stop early once the path is full by point count or
 * maxLength, and Catmull-Rom splines become one cubic Bezier per segment. Builders return 0 on
 * success and a negative code when the control points make no curve. approximateFraction finds a
 * nearby fraction by continued fractions, and a few helpers treat PathVec as a complex number.
 */
#include "PathUtil.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <stdexcept>

namespace {

// Caps the samples of one curve; longer curves are cut at about kMaxSteps times the step.
const int kMaxSteps = 4096;

PathVec lerp(const PathVec& a, const PathVec& b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Up to this many points a curve is evaluated by de Casteljau's construction,
// whose work grows with the square of the points; longer curves use their
// Bernstein weights, of which only those around the largest count.
const size_t kMaxCasteljauPoints = 32;
// Weights smaller than e^-50 of the largest change no point by a measurable amount.
const double kNegligibleLogWeight = -50;

// Evaluates one Bezier curve at many parameters.
class BezierCurve {
public:
    // Holds a reference to controls, which must outlive the curve.
    explicit BezierCurve(const std::vector<PathVec>& controls) : _controls(controls) {
        if (controls.size() <= kMaxCasteljauPoints) return;
        // log C(degree, i), summed up so that no coefficient overflows.
        const size_t degree = controls.size() - 1;
        _logBinomial.resize(controls.size());
        // Each coefficient follows the last by the factor (degree - i + 1) / i; for degree 3 the
        // logs are 0, log 3, log 3, 0.
        for (size_t i = 1; i <= degree; ++i)
            _logBinomial[i] = _logBinomial[i - 1] + std::log(static_cast<double>(degree - i + 1) / i);
    }

    PathVec at(double t) {
        if (_logBinomial.empty()) {
            // bezier overwrites its input, so each evaluation works on a fresh copy.
            _work = _controls;
            return PathUtil::bezier(_work, t);
        }
        if (t <= 0) return _controls.front();
        if (t >= 1) return _controls.back();
        // The weights C(degree, i) t^i (1 - t)^(degree - i), taken in
        // logarithms relative to the one at i = degree * t, near the largest.
        // They fall on both sides of the largest (the sequence is log-concave),
        // so the sum stops on each side at the first negligible one.
        const size_t degree = _controls.size() - 1;
        const double logT = std::log(t);
        const double logU = std::log1p(-t);
        auto logWeight = [&](size_t i) {
            return _logBinomial[i] + static_cast<double>(i) * logT + static_cast<double>(degree - i) * logU;
        };
        // With degree 100 and t = 0.3 the sum starts at i = 30 and walks outwards.
        const auto peak = static_cast<size_t>(std::round(t * static_cast<double>(degree)));
        const double top = logWeight(peak);
        double x = 0, y = 0, sum = 0;
        auto add = [&](size_t i) {
            const double relative = logWeight(i) - top;
            if (relative < kNegligibleLogWeight) return false;
            const double w = std::exp(relative);
            x += w * _controls[i].x;
            y += w * _controls[i].y;
            sum += w;
            return true;
        };
        for (size_t i = peak; i <= degree && add(i); ++i) {}
        for (size_t i = peak; i > 0 && add(i - 1); --i) {}
        // Dividing by the summed weights cancels the scale taken out with top.
        return {x / sum, y / sum};
    }

private:
    const std::vector<PathVec>& _controls;
    std::vector<PathVec> _work;
    std::vector<double> _logBinomial;
};

}  // namespace

void PathUtil::approximateFraction(double x, double tolerance, double largestDenominator, double& whole,
                                   double& numerator, double& denominator) {
    // Rounding to the nearest whole leaves f in [-0.5, 0.5], so the numerator can be negative:
    // 1.75 gives 2 and -1/4.
    whole = std::round(x);
    double f = x - whole;
    double err = -f;
    if (std::fabs(f) < tolerance) {
        numerator = 0;
        denominator = 1;
        return;
    }
    // h/k are the last two convergents of the fraction part, starting from 0/1. Each step uses the
    // nearest-integer partial quotient.
    double kPrev = 0, kCur = 1, hPrev = 1, hCur = 0;
    for (;;) {
        const double a = std::round(1 / f);
        const double d = kCur * a + kPrev;
        // When the next denominator would pass the limit, or is not finite, the last convergent
        // stands; on the first step that is 0/1.
        if (!(std::fabs(d) <= largestDenominator)) {
            numerator = hCur;
            denominator = kCur;
            break;
        }
        f = 1 / f - a;
        const double n = a * hCur + hPrev;
        // err holds the denominator times the signed error of the current convergent, so nextErr
        // is d * f0 - n for the new one, f0 being the fraction left after whole. The loop ends
        // once n/d lies within tolerance of f0. E.g. f0 = 0.3333 gives a = 3 and 1/3 at once.
        const double nextErr = err * f;
        if (std::fabs(nextErr) < std::fabs(d) * tolerance) {
            numerator = n;
            denominator = d;
            break;
        }
        kPrev = kCur;
        kCur = d;
        hPrev = hCur;
        hCur = n;
        err = -nextErr;
    }
    // The sign moves to the numerator, keeping the denominator positive.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
}

// De Casteljau in place: each pass replaces points[i] with its blend with the next point, leaving
// the curve point in points[0]. The vector's contents are consumed.
PathVec PathUtil::bezier(std::vector<PathVec>& points, double t) {
    if (points.empty()) throw std::invalid_argument("PathUtil::bezier: keyPoint is empty");
    for (size_t k = points.size() - 1; k >= 1; --k)
        for (size_t i = 0; i < k; ++i) points[i] = lerp(points[i], points[i + 1], t);
    return points[0];
}

int PathUtil::linearPath(const std::vector<PathVec>& controls, std::vector<PathPoint>& path) {
    // A line needs two points; every control point becomes a vertex.
    if (controls.size() < 2) return -4;
    for (const PathVec& p : controls) addPathPoint(p, path);
    return 0;
}

bool PathUtil::isFull(const std::vector<PathPoint>& path, double maxLength) {
    return path.size() >= kMaxPathPoints || (!path.empty() && path.back().distance >= maxLength);
}

int PathUtil::bezierPath(const std::vector<PathVec>& controls, std::vector<PathPoint>& path, double step,
                         double maxLength) {
    const size_t n = controls.size();
    if (n < 2) return -4;
    if (n == 2) return linearPath(controls, path);
    double longest = 0;
    // Speed along a Bezier is at most its degree times its longest control edge, so a parameter
    // step of dt moves at most about step along the curve. E.g. three points with longest edge 100
    // and step 5 give dt = 0.025 and 40 samples.
    for (size_t i = 1; i < n; ++i) longest = std::max(longest, distance(controls[i - 1], controls[i]));
    if (!(longest > 0)) return -4;
    const double dt = step / (longest * static_cast<double>(n - 1));
    // A curve needing more than kMaxSteps samples is traced only up to parameter kMaxSteps * dt.
    double tEnd = std::min(1.0, kMaxSteps * dt);
    if (std::isnan(tEnd)) tEnd = 1;
    const double steps = std::ceil(tEnd / dt);
    if (!(steps <= kMaxSteps + 1)) return -4;
    const int k = static_cast<int>(steps);
    addPathPoint(controls[0], path);
    BezierCurve curve(controls);
    for (int i = 1; i <= k && !isFull(path, maxLength); ++i)
        addPathPoint(curve.at(static_cast<double>(i) / k * tEnd), path);
    return 0;
}

int PathUtil::catmullPath(const std::vector<PathVec>& controls, std::vector<PathPoint>& path, double step,
                          double maxLength) {
    const size_t n = controls.size();
    if (n < 2) return -4;
    if (n == 2) return linearPath(controls, path);
    for (size_t i = 0; i + 1 < n && !isFull(path, maxLength); ++i) {
        const PathVec& p = controls[i];
        const PathVec& next = controls[i + 1];
        PathVec b1, b2;
        // The inner control points follow Catmull-Rom tangents: a sixth of the span between
        // neighbours, taken from each end. At the first and last control points they lie a third
        // of the way toward the neighbour.
        if (i == 0)
            b1 = {p.x + (next.x - p.x) / 3, p.y + (next.y - p.y) / 3};
        else
            b1 = {p.x + (next.x - controls[i - 1].x) / 6, p.y + (next.y - controls[i - 1].y) / 6};
        if (i == n - 2)
            b2 = {next.x + (p.x - next.x) / 3, next.y + (p.y - next.y) / 3};
        else
            b2 = {next.x + (p.x - controls[i + 2].x) / 6, next.y + (p.y - controls[i + 2].y) / 6};
        // Segments append to one path, and the first failing segment stops the whole.
        const int result = bezierPath({p, b1, b2, next}, path, step, maxLength);
        if (result != 0) return result;
    }
    return 0;
}

int PathUtil::arcPath(const std::vector<PathVec>& controls, std::vector<PathPoint>& path, double step) {
    if (controls.size() != 3) return -4;
    using C = std::complex<double>;
    const C a(controls[0].x, controls[0].y);
    const C b(controls[1].x, controls[1].y);
    const C c(controls[2].x, controls[2].y);
    const C d = b - a, u = c - b, w = c - a;
    // The argument of z is the turn at b. q points along the tangent at a, as arg q = arg w - arg
    // z, and |q| is the product of the three side lengths.
    const C z = std::conj(d) * u;
    const C q = std::conj(z) * w;
    const double qLength = std::abs(q);
    // A zero |q| means two of the points coincide.
    if (!std::isfinite(1 / qLength)) return -6;
    const C e = q / qLength;
    // k is half the signed curvature, 1 / (2R), since Im z / |q| = sin(turn) / |w|.
    const double k = z.imag() / qLength;
    double arcLength;
    // Exactly when z is real and non-negative, the points lie in order on one line and the length
    // is the chord |w|. Otherwise the arc through b spans twice the turn angle of the circle,
    // giving angle / k.
    if (std::fabs(z.real()) + std::fabs(z.imag()) == z.real())
        arcLength = qLength / z.real();
    else
        arcLength = std::atan2(z.imag(), z.real()) / k;
    // Three points on one line with the middle one outside the others have no
    // circle of finite radius: such a curve is drawn as straight lines.
    if (!std::isfinite(arcLength)) return linearPath(controls, path);
    // Arcs longer than kMaxSteps steps are cut short.
    const double lc = std::min(arcLength, kMaxSteps * step);
    const int n = static_cast<int>(std::ceil(lc / step));
    addPathPoint(controls[0], path);
    for (int i = 1; i <= n; ++i) {
        const double s = static_cast<double>(i) / n * lc;
        const double phi = k * s;
        // The point at arc length s lies at chord length sin(ks)/k from a, turned by ks from the
        // start tangent. For a tiny ks the chord is s, which avoids 0/0 when k is 0.
        const double chord = (phi + 1 == 1) ? s : std::sin(phi) / k;
        const C p = a + chord * e * C(std::cos(phi), std::sin(phi));
        addPathPoint({p.real(), p.imag()}, path);
    }
    return 0;
}

void PathUtil::addPathPoint(const PathVec& point, std::vector<PathPoint>& path) {
    if (path.empty()) {
        path.push_back({point.x, point.y, 0});
        return;
    }
    const PathPoint& last = path.back();
    // Points within 1e-6 of the last on both axes are dropped, so no zero-length segments appear.
    if (samePoint({last.x, last.y}, point)) return;
    path.push_back({point.x, point.y, last.distance + distance({last.x, last.y}, point)});
}

bool PathUtil::samePoint(const PathVec& a, const PathVec& b) {
    return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6;
}

double PathUtil::distance(const PathVec& a, const PathVec& b) { return std::hypot(a.x - b.x, a.y - b.y); }

double PathUtil::length(const PathVec& v) { return std::hypot(v.x, v.y); }

double PathUtil::inverseLength(const PathVec& v) { return 1 / length(v); }

double PathUtil::angle(const PathVec& v) { return std::atan2(v.y, v.x); }

PathVec PathUtil::multiply(const PathVec& a, const PathVec& b) {
    // Complex product of a and b.
    return {a.x * b.x - a.y * b.y, a.x * b.y + b.x * a.y};
}

PathVec PathUtil::dotCross(const PathVec& a, const PathVec& b) {
    // Returns (dot, cross): a = (1, 0) and b = (0, 1) give (0, 1).
    return {a.x * b.x + a.y * b.y, a.x * b.y - b.x * a.y};
}
