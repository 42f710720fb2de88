#include <benchmark/benchmark.h>

#include "AudioEngine.h"
#include "ManualDevice.h"
#include "StageFixture.h"

namespace {

// One play frame of the stage (audio update, clock step, layer judging) in
// auto play of a dense chart: 20,000 notes over 7 lanes, 40 per lane within
// the fall time. The frames run until the end of the chart and start over.
void BM_KeyPlayFrame(benchmark::State& state) {
    auto manual = std::make_unique<sound::ManualDevice>();
    sound::ManualDevice* device = manual.get();
    AudioEngine::setOutputDevice(std::move(manual));
    AudioEngine::getInstance();
    auto chart = CodeChart::generated(7, 20000, 5);
    auto play = std::make_unique<PlayInfo>();
    play->chart = chart.get();
    play->mods = kModAuto;
    StagePlay stage;
    if (!stage.init(std::move(play))) {
        state.SkipWithError("the play did not start");
        return;
    }
    const auto frames = static_cast<unsigned>(AudioEngine::mixerRate * 0.016);
    for (auto _ : state) {
        state.PauseTiming();
        device->render(frames);
        if (stage.getState() == PlayState::Ended) stage.restart();
        state.ResumeTiming();
        stage.update(0.016f);
    }
    AudioEngine::destroyInstance();
}
BENCHMARK(BM_KeyPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
