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

// Sliders start at (0, 0); the cases list the control points after it.
TEST(HitObjectSlider, CircleThroughPointsOnOneLineRunsStraight) {
    struct Case {
        const char* name;
        std::vector<PathVec> points;
        double length;
        PathVec end;
    };
    const Case cases[] = {
        {"first two the same", {{0, 0}, {100, 0}}, 100, {100, 0}},
        {"last two the same", {{100, 0}, {100, 0}}, 100, {100, 0}},
        {"out and back to the start", {{100, 0}, {0, 0}}, 150, {50, 0}},
        {"middle beyond the end", {{100, 1e-7}, {50, 0}}, 120, {80, 0}},
        {"in order", {{50, 0}, {100, 0}}, 100, {100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto slider = makeSlider(SliderCurve::Circle, c.points, c.length);
        slider.buildPath(false);
        ASSERT_GE(slider.getPath().size(), 2u);
        for (const PathPoint& p : slider.getPath()) EXPECT_NEAR(p.y, 0, 1e-6);
        EXPECT_NEAR(slider.getPath().back().x, c.end.x, 1e-6);
        EXPECT_DOUBLE_EQ(slider.getPath().back().distance, c.length);
    }
}

// A path whose last two control points are the same is not extended: the
// slider spends the rest of its length at that end.
TEST(HitObjectSlider, PathEndingOnARepeatedPointIsNotExtended) {
    const int curves[] = {SliderCurve::Linear, SliderCurve::Bezier, SliderCurve::Catmull};
    for (int curve : curves) {
        SCOPED_TRACE(curve);
        auto slider = makeSlider(curve, {{100, 0}, {100, 0}}, 150);
        slider.buildPath(false);
        const auto& path = slider.getPath();
        ASSERT_GE(path.size(), 2u);
        EXPECT_DOUBLE_EQ(path.back().x, 100);
        EXPECT_DOUBLE_EQ(path.back().y, 0);
        EXPECT_DOUBLE_EQ(path.back().distance, 150);
        // The tick at 140 pixels lies beyond the curve: it stands at the end.
        ASSERT_EQ(slider.getTickPoints().size(), 1u);
        EXPECT_DOUBLE_EQ(slider.getTickPoints()[0].x, 100);
    }
    // Only the last two count: a repeated point inside the path still extends it.
    auto inside = makeSlider(SliderCurve::Linear, {{50, 0}, {50, 0}, {100, 0}}, 150);
    inside.buildPath(false);
    EXPECT_DOUBLE_EQ(inside.getPath().back().x, 150);
}

// Ticks closer than a sixteenth of a beat cannot be told apart: a larger rate
// places the ticks of that one.
TEST(HitObjectSlider, HugeTickRatesCountAsTheLargestUsable) {
    auto usable = makeSlider(SliderCurve::Linear, {{1000, 0}}, 420);
    usable.tickRate = 16;
    usable.buildPath(false);
    ASSERT_FALSE(usable.getTickTimes().empty());
    for (float rate : {1e30f, 5e18f, 1e9f, 17.0f}) {
        SCOPED_TRACE(rate);
        auto slider = makeSlider(SliderCurve::Linear, {{1000, 0}}, 420);
        slider.tickRate = rate;
        slider.buildPath(false);
        EXPECT_EQ(slider.getTickTimes(), usable.getTickTimes());
        EXPECT_EQ(slider.getTickDenominators(), usable.getTickDenominators());
    }
}
