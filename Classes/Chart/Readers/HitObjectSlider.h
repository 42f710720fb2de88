#pragma once
#include <optional>
#include <vector>

#include "HitObject.h"
#include "PathUtil.h"

namespace SliderCurve {
constexpr int Linear = 0;
constexpr int Catmull = 1;
constexpr int Bezier = 2;
constexpr int Circle = 3;
}

// An osu slider: a note travelling along a curve. It keeps its control points
// as read and, once built, the curve sampled every 5 pixels (fitted to the
// pixel length) and its ticks on the measure's tick grid.
class HitObjectSlider : public HitObjectOsu {
public:
    int32_t curveType = SliderCurve::Linear;
    double pixelLength = 0;
    int32_t repeatCount = 0;
    double startMsPerBeat = 0;  // effective ms per beat at the start
    double sliderMultiplier = 0;
    double velocityRatio = 0;  // effective over base ms per beat at the start
    float tickRate = 0;        // ticks per beat
    std::vector<PathVec> controlPoints;

    // Sliders are never copied.
    HitObject* clone() const override { return nullptr; }

    // Puts the slider's own (x, y) in front of the control points and sets the
    // end point; without recreate an existing end point is kept.
    void initPoints(bool recreate);
    // Samples the path and places the ticks once (again with rebuild).
    void buildPath(bool rebuild);
    void clearPath();
    // Length of the curve through the control points, as sampled for a path.
    double curveLength() const;

    const std::vector<PathPoint>& getPath() const { return _path; }
    const std::vector<PathVec>& getTickPoints() const { return _tickPoints; }
    const std::vector<int32_t>& getTickTimes() const { return _tickTimes; }
    const std::vector<int32_t>& getTickDenominators() const { return _tickDenominators; }
    const std::optional<PathVec>& getEndPoint() const { return _endPoint; }

private:
    void sampleCurve(std::vector<PathPoint>& path, double maxLength) const;
    void fitToLength();
    void placeTicks();

    std::vector<PathPoint> _path;
    std::vector<PathVec> _tickPoints;
    std::vector<int32_t> _tickTimes;
    std::vector<int32_t> _tickDenominators;
    std::optional<PathVec> _endPoint;
};

// Builds the path of every slider (flag 0x02) of the list that has none.
void buildSliderPaths(const HitObjectList& notes);
