// One play frame of the catch, pad and taiko modes in auto play of a dense
// chart (20,000 notes): the layer's judging, then the director's frame with
// the mode's view (its update, the visit and the draw commands) on the
// headless view. Allocations are counted per frame once the pools are warm
// (after one whole play).
#include <benchmark/benchmark.h>

#include "BenchStage.h"
#include "CatchModeLayer.h"
#include "CodeChart.h"
#include "DrivenFrames.h"
#include "PadModeLayer.h"
#include "TaikoModeLayer.h"
#include "platform/CCFileUtils.h"

namespace {

constexpr int kNotes = 20000;

// Frames of 16 ms from the chart's start; the play starts over at its end.
template<class Layer> void playFrames(benchmark::State& state, CodeChart& chart, int32_t mode, double end) {
    benchstage::HeadlessDirector director;
    cocos2d::FileUtils::getInstance()->setSearchPaths({VIRETA_ASSETS});
    DrivenLayer<Layer> play(chart, mode);
    if (!play.loaded) return state.SkipWithError("the chart did not load");
    timeDrivenFrames(state, play, director, end);
}

void BM_CatchPlayFrame(benchmark::State& state) {
    // One object every 30 ms: 40 on screen in the 1200 ms fall.
    CodeChart chart(1);
    for (int i = 0; i < kNotes; ++i) chart.fruit(32 + (i * 97) % 448, 1000 + i * 30);
    playFrames<CatchModeLayer>(state, chart, kModeCatch, 1000 + kNotes * 30.0);
}
BENCHMARK(BM_CatchPlayFrame)->Unit(benchmark::kMicrosecond);

void BM_PadPlayFrame(benchmark::State& state) {
    // A note every 5 ms over the 16 cells: about 10 per cell within the approach.
    auto chart = CodeChart::generated(16, kNotes, 5, true);
    playFrames<PadModeLayer>(state, *chart, kModePad, 1000 + kNotes * 5.0);
}
BENCHMARK(BM_PadPlayFrame)->Unit(benchmark::kMicrosecond);

void BM_TaikoPlayFrame(benchmark::State& state) {
    // A note every 30 ms: about 40 on the lane.
    CodeChart chart(1);
    for (int i = 0; i < kNotes; ++i) chart.drum((i % 3 == 0 ? 2 : 1) + (i % 7 == 6 ? 2 : 0), 1000 + i * 30);
    playFrames<TaikoModeLayer>(state, chart, kModeTaiko, 1000 + kNotes * 30.0);
}
BENCHMARK(BM_TaikoPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
