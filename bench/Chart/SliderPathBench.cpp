// Paths of sliders whose curves hold many control points: a long Bezier curve
// and a Catmull-Rom curve of far-apart points, each cut to a slider length.
#include "Readers/HitObjectSlider.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

HitObjectSlider sliderOf(int curve, int points, double spacing, double length) {
    HitObjectSlider slider;
    slider.curveType = curve;
    for (int i = 1; i <= points; ++i) slider.controlPoints.push_back({spacing * i, spacing * std::sin(i * 0.5)});
    slider.pixelLength = length;
    slider.repeatCount = 1;
    slider.startMsPerBeat = 500;
    slider.velocityRatio = 1;
    slider.sliderMultiplier = 1.4;
    slider.tickRate = 1;
    slider.end.time = static_cast<int32_t>(length / 140 * 500);
    slider.initPoints(true);
    return slider;
}

void buildPaths(benchmark::State& state, HitObjectSlider& slider) {
    for (auto _ : state) {
        slider.buildPath(true);
        if (slider.getPath().size() < 2) state.SkipWithError("the slider has no path");
        benchmark::DoNotOptimize(slider.getPath().data());
    }
    state.counters["points"] = static_cast<double>(slider.getPath().size());
}

}  // namespace

// 3,200 control points 5 pixels apart, run over the whole curve.
static void BM_LongBezierSliderPath(benchmark::State& state) {
    HitObjectSlider slider = sliderOf(SliderCurve::Bezier, 3200, 5, 12000);
    buildPaths(state, slider);
}
BENCHMARK(BM_LongBezierSliderPath)->Unit(benchmark::kMillisecond);

// 13,000 control points 100,000 pixels apart, cut to 1,000 pixels.
static void BM_FarCatmullSliderPath(benchmark::State& state) {
    HitObjectSlider slider = sliderOf(SliderCurve::Catmull, 13000, 100000, 1000);
    buildPaths(state, slider);
}
BENCHMARK(BM_FarCatmullSliderPath)->Unit(benchmark::kMillisecond);
