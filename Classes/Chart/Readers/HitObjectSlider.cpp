#include "HitObjectSlider.h"

#include <algorithm>
#include <cmath>

#include "Util.h"

namespace {

const double kStep = 5.0;
// A slider never walks more tick positions than this, whatever its numbers say.
const size_t kMaxTicks = 65536;
// Ticks per beat beyond this come a frame apart or closer at usual tempos and
// cannot be told apart; a larger rate in a file counts as this one.
const double kMaxTickRate = 16;

// Three points closer to one line than this (twice the area of their
// triangle, in square pixels) have no usable circle through them.
const double kCollinear = 1e-3;

bool onOneLine(const std::vector<PathVec>& p) {
    return std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x)) < kCollinear;
}

}  // namespace

void HitObjectSlider::initPoints(bool recreate) {
    if (_endPoint && !recreate) return;
    _endPoint.reset();
    controlPoints.insert(controlPoints.begin(), PathVec{static_cast<double>(x), static_cast<double>(y)});
    if (!controlPoints.empty() && repeatCount % 2 != 0)
        _endPoint = controlPoints.back();
    else
        _endPoint = PathVec{static_cast<double>(x), static_cast<double>(y)};
}

void HitObjectSlider::clearPath() {
    _path.clear();
    _tickPoints.clear();
    _tickTimes.clear();
    _tickDenominators.clear();
}

void HitObjectSlider::buildPath(bool rebuild) {
    if (rebuild) clearPath();
    if (!_path.empty()) return;
    if (!(pixelLength > 0) || !std::isfinite(pixelLength)) {
        pixelLength = 0;
        return;
    }
    sampleCurve(_path, pixelLength);
    if (_path.size() < 2) {
        _path.clear();
        return;
    }
    fitToLength();
    placeTicks();
}

double HitObjectSlider::curveLength() const {
    std::vector<PathPoint> path;
    sampleCurve(path, PathUtil::kUnbounded);
    return path.size() < 2 ? 0 : path.back().distance;
}

void HitObjectSlider::sampleCurve(std::vector<PathPoint>& path, double maxLength) const {
    switch (curveType) {
        case SliderCurve::Linear: PathUtil::linearPath(controlPoints, path); break;
        case SliderCurve::Catmull:
        case SliderCurve::Bezier: {
            // A repeated control point ends one segment and starts the next.
            std::vector<PathVec> segment;
            auto flush = [&] {
                if (curveType == SliderCurve::Catmull)
                    PathUtil::catmullPath(segment, path, kStep, maxLength);
                else
                    PathUtil::bezierPath(segment, path, kStep, maxLength);
            };
            for (const PathVec& p : controlPoints) {
                if (PathUtil::isFull(path, maxLength)) return;
                if (!segment.empty() && PathUtil::samePoint(segment.back(), p)) {
                    flush();
                    segment.clear();
                }
                segment.push_back(p);
            }
            flush();
            break;
        }
        case SliderCurve::Circle:
            // Three points on one line, or with two of them the same, have no
            // circle through them: the slider runs straight along them.
            if (controlPoints.size() <= 2 || (controlPoints.size() == 3 && onOneLine(controlPoints)))
                PathUtil::linearPath(controlPoints, path);
            else if (controlPoints.size() == 3)
                PathUtil::arcPath(controlPoints, path, kStep);
            else
                PathUtil::bezierPath(controlPoints, path, kStep, maxLength);
            break;
        default: break;
    }
}

void HitObjectSlider::fitToLength() {
    const double length = pixelLength;
    const PathPoint last = _path.back();
    const PathPoint prev = _path[_path.size() - 2];
    // A path whose last two control points are the same ends there: the rest
    // of its length is spent standing at that end, not on an extension.
    const size_t n = controlPoints.size();
    if (length > last.distance && n >= 2 && PathUtil::samePoint(controlPoints[n - 1], controlPoints[n - 2])) {
        _path.push_back({last.x, last.y, length});
        return;
    }
    if (length > last.distance) {
        const double t = (length - last.distance) / (last.distance - prev.distance);
        _path.push_back({last.x + t * (last.x - prev.x), last.y + t * (last.y - prev.y), length});
        return;
    }
    while (_path.size() > 2 && _path[_path.size() - 2].distance >= length) _path.pop_back();
    PathPoint& end = _path.back();
    const PathPoint& before = _path[_path.size() - 2];
    const double t = (length - before.distance) / (end.distance - before.distance);
    end = {before.x + t * (end.x - before.x), before.y + t * (end.y - before.y), length};
}

void HitObjectSlider::placeTicks() {
    const double rate = std::min<double>(tickRate, kMaxTickRate);
    const double baseMsPerBeat = startMsPerBeat / velocityRatio;
    // Ticks need a positive, finite tick rate and tempo, and a start on the beat grid.
    if (!(rate > 0) || !std::isfinite(rate) || !(baseMsPerBeat > 0) || !std::isfinite(baseMsPerBeat) ||
        !(velocityRatio > 0) || start.pos.denominator == 0)
        return;
    double whole, numerator, denominator;
    PathUtil::approximateFraction(rate, 0.001, 16777215, whole, numerator, denominator);
    const int64_t ticksDenominator = static_cast<int64_t>(denominator);
    const int64_t ticksNumerator = static_cast<int64_t>(denominator * whole + numerator);
    if (ticksNumerator <= 0 || ticksDenominator <= 0) return;
    const int64_t d = start.pos.denominator;
    const int64_t unit = ticksNumerator * d;
    const int64_t period = ticksDenominator * d;
    int64_t acc = ticksNumerator * (static_cast<int64_t>(start.pos.beat) * d + start.pos.numerator);
    const int64_t gap = period - (((acc % period) + period) % period);
    double t = start.time + baseMsPerBeat * static_cast<double>(gap) / static_cast<double>(unit);
    const double last = end.time - 2.0;
    if (t > last) return;

    const double pixelsPerBeat = sliderMultiplier * 100 / velocityRatio;
    const double msPerTick = baseMsPerBeat / rate;
    const double pixelsPerTick = pixelsPerBeat / rate;
    acc += gap;
    double distance = pixelsPerBeat * static_cast<double>(gap) / static_cast<double>(unit);
    const double length = pixelLength;
    for (size_t i = 0; t <= last && i < kMaxTicks; ++i, t += msPerTick, distance += pixelsPerTick, acc += period) {
        double pos = std::fmod(distance, 2 * length);
        if (pos > length) pos = 2 * length - pos;
        if (!(pos >= 1) || pos > length - 1) continue;
        auto it = std::lower_bound(_path.begin(), _path.end(), pos,
                                   [](const PathPoint& p, double v) { return p.distance < v; });
        if (it == _path.begin()) ++it;
        if (it == _path.end()) --it;
        const PathPoint& b = *it;
        const PathPoint& a = *(it - 1);
        const double span = b.distance - a.distance;
        const double f = span > 0 ? (pos - a.distance) / span : 0;
        _tickPoints.push_back({a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)});
        _tickTimes.push_back(static_cast<int32_t>(t));
        _tickDenominators.push_back(static_cast<int32_t>(unit / Util::gcd(acc, unit)));
    }
}

void buildSliderPaths(const HitObjectList& notes) {
    for (HitObject* note : notes)
        if (note->flags & NoteFlag::Roll)
            if (auto* slider = dynamic_cast<HitObjectSlider*>(note)) slider->buildPath(false);
}
