#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Readers/HitObjectSlider.h"

namespace {

// A slider starting at (x, y) with the given control points after it, timed
// at 500 ms per beat; it starts at `whole` + numerator/denominator beats into
// its measure.
HitObjectSlider makeSlider(int curve, std::vector<PathVec> points, double length, int repeats = 1, int startMs = 0,
                           int whole = 0, unsigned numerator = 0, unsigned denominator = 1) {
    HitObjectSlider slider;
    slider.curveType = curve;
    slider.controlPoints = std::move(points);
    slider.pixelLength = length;
    slider.repeatCount = repeats;
    slider.startMsPerBeat = 500;
    slider.velocityRatio = 1;
    slider.sliderMultiplier = 1.4;
    slider.tickRate = 1;
    slider.start.time = startMs;
    slider.start.pos.beat = whole;
    slider.start.pos.numerator = numerator;
    slider.start.pos.denominator = denominator;
    // 140 pixels per beat: one run of the given length lasts length / 140 beats.
    slider.end.time = startMs + static_cast<int>(repeats * length / 140 * 500);
    slider.initPoints(true);
    return slider;
}

std::vector<std::tuple<double, double, double>> pathOf(const HitObjectSlider& slider) {
    std::vector<std::tuple<double, double, double>> out;
    for (const PathPoint& p : slider.getPath()) out.emplace_back(p.x, p.y, p.distance);
    return out;
}

}  // namespace

TEST(HitObjectSlider, PathIsFittedToThePixelLength) {
    auto longer = makeSlider(SliderCurve::Linear, {{100, 0}}, 150);
    longer.buildPath(false);
    EXPECT_EQ(pathOf(longer),
              (std::vector<std::tuple<double, double, double>>{{0, 0, 0}, {100, 0, 100}, {150, 0, 150}}));
    auto shorter = makeSlider(SliderCurve::Linear, {{100, 0}}, 60);
    shorter.buildPath(false);
    EXPECT_EQ(pathOf(shorter), (std::vector<std::tuple<double, double, double>>{{0, 0, 0}, {60, 0, 60}}));
    auto cut = makeSlider(SliderCurve::Linear, {{50, 0}, {100, 0}, {150, 0}}, 60);
    cut.buildPath(false);
    EXPECT_EQ(pathOf(cut), (std::vector<std::tuple<double, double, double>>{{0, 0, 0}, {50, 0, 50}, {60, 0, 60}}));
}

TEST(HitObjectSlider, CurveTypes) {
    // A repeated control point splits a Bezier curve into straight segments.
    auto segments = makeSlider(SliderCurve::Bezier, {{50, 0}, {50, 0}, {100, 0}}, 100);
    segments.buildPath(false);
    for (const PathPoint& p : segments.getPath()) EXPECT_DOUBLE_EQ(p.y, 0);
    EXPECT_DOUBLE_EQ(segments.getPath().back().x, 100);

    auto half = makeSlider(SliderCurve::Circle, {{50, 50}, {100, 0}}, 100);
    half.buildPath(false);
    EXPECT_DOUBLE_EQ(half.getPath().back().distance, 100);
    for (size_t i = 0; i + 1 < half.getPath().size(); ++i)
        EXPECT_NEAR(std::hypot(half.getPath()[i].x - 50, half.getPath()[i].y), 50, 1e-6);

    auto line = makeSlider(SliderCurve::Circle, {{100, 0}}, 100);
    line.buildPath(false);
    EXPECT_EQ(line.getPath().size(), 2u);

    auto unknown = makeSlider(7, {{100, 0}}, 100);
    unknown.buildPath(false);
    EXPECT_TRUE(unknown.getPath().empty());
}

TEST(HitObjectSlider, NoPathWithoutALength) {
    for (double length : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        auto slider = makeSlider(SliderCurve::Linear, {{100, 0}}, length);
        slider.buildPath(false);
        EXPECT_TRUE(slider.getPath().empty());
        EXPECT_EQ(slider.pixelLength, 0);
    }
}

TEST(HitObjectSlider, TicksLieOnTheMeasureGrid) {
    struct Case {
        const char* name;
        int startMs, whole;
        unsigned numerator, denominator;
        double length;
        int repeats;
        float tickRate;
        std::vector<int32_t> times;
    };
    const Case cases[] = {
        {"on the beat", 0, 0, 0, 1, 420, 1, 1, {500, 1000}},
        // 166 ms is a third of a beat, truncated: the ticks stay on the whole beats.
        {"a third after the beat", 166, 0, 1, 3, 420, 1, 1, {499, 999, 1499}},
        {"two ticks per beat", 0, 0, 0, 1, 280, 1, 2, {250, 500, 750}},
        {"two runs come back", 0, 0, 0, 1, 280, 2, 1, {500, 1500}},
        {"too short for a tick", 0, 0, 0, 1, 140, 1, 1, {}},
        {"tick rate of zero", 0, 0, 0, 1, 420, 1, 0, {}},
        {"tick rate not a number", 0, 0, 0, 1, 420, 1, std::numeric_limits<float>::quiet_NaN(), {}},
        {"negative tick rate", 0, 0, 0, 1, 420, 1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto slider = makeSlider(SliderCurve::Linear, {{1000, 0}}, c.length, c.repeats, c.startMs, c.whole, c.numerator,
                                 c.denominator);
        slider.tickRate = c.tickRate;
        slider.buildPath(false);
        EXPECT_EQ(slider.getTickTimes(), c.times);
        EXPECT_EQ(slider.getTickPoints().size(), c.times.size());
        EXPECT_EQ(slider.getTickDenominators().size(), c.times.size());
    }
}

TEST(HitObjectSlider, TickPositionsAndDenominators) {
    auto slider = makeSlider(SliderCurve::Linear, {{1000, 0}}, 280, 2);
    slider.tickRate = 2;
    slider.buildPath(false);
    // Ticks every 70 pixels, skipping the turn at 280: out at 70, 140, 210, back at 210, 140, 70.
    std::vector<double> xs;
    for (const PathVec& p : slider.getTickPoints()) xs.push_back(p.x);
    EXPECT_EQ(xs, (std::vector<double>{70, 140, 210, 210, 140, 70}));
    EXPECT_EQ(slider.getTickDenominators(), (std::vector<int32_t>{2, 1, 2, 2, 1, 2}));
}

TEST(HitObjectSlider, EndPointAndRebuild) {
    auto odd = makeSlider(SliderCurve::Linear, {{100, 0}}, 100, 1);
    ASSERT_TRUE(odd.getEndPoint());
    EXPECT_DOUBLE_EQ(odd.getEndPoint()->x, 100);
    auto even = makeSlider(SliderCurve::Linear, {{100, 0}}, 100, 2);
    EXPECT_DOUBLE_EQ(even.getEndPoint()->x, 0);
    even.initPoints(false);  // kept: no second start point is added
    EXPECT_EQ(even.controlPoints.size(), 2u);

    even.buildPath(false);
    const size_t built = even.getPath().size();
    even.pixelLength = 50;
    even.buildPath(false);
    EXPECT_EQ(even.getPath().size(), built);  // built once
    even.buildPath(true);
    EXPECT_DOUBLE_EQ(even.getPath().back().distance, 50);
    EXPECT_EQ(even.clone(), nullptr);
}
