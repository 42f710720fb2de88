// One play frame of the play stage in auto play of a dense chart, per mode:
// the audio update, the clock step, judging, the view's update (notes from the
// pools, HUD), the visit and the draw commands, on a headless view. The
// frames run to the end of the chart and start over, after one whole pass to
// warm up. "allocs" counts the
// memory allocations per frame once the play is warm ("alloc_frames" the
// frames that made any: the restarts and the ends of the chart), "notes" the
// notes on screen in the lane modes.
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "AudioEngine.h"
#include "CodeChart.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "LaneView.h"
#include "ManualDevice.h"
#include "PackingUtil.h"
#include "PlayInfo.h"
#include "StagePlay.h"
#include "cocos2d.h"

namespace {

constexpr double kFrame = 0.016;
constexpr int kWarmFrames = 240;

// A dense chart of the mode: in the lane modes 20,000 notes 2 ms apart (about
// 40 on screen per lane), in catch and taiko a note every 20 ms.
std::unique_ptr<CodeChart> denseChart(int32_t mode) {
    switch (mode) {
        case kModeStep: return CodeChart::generated(4, 20000, 2);
        case kModeDJ: return CodeChart::generated(8, 20000, 2);
        case kModePad: return CodeChart::generated(16, 20000, 2, true);
        case kModeCatch: {
            auto chart = std::make_unique<CodeChart>(1);
            for (int i = 0; i < 2000; ++i) chart->fruit(32 + (i * 97) % 448, 1000 + i * 20);
            return chart;
        }
        case kModeTaiko: {
            auto chart = std::make_unique<CodeChart>(1);
            for (int i = 0; i < 2000; ++i) chart->drum(1 + i % 4, 1000 + i * 20);
            return chart;
        }
        default: return CodeChart::generated(7, 20000, 2);
    }
}

void BM_PlayFrame(benchmark::State& state) {
    const auto mode = static_cast<int32_t>(state.range(0));
    // The game's sheets, so that the views draw what the game draws.
    if (PackingUtil::getInstance()->load(VIRETA_PACKAGE, true) != 0) {
        state.SkipWithError("no resource package");
        return;
    }
    double now = 0;
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->setTimeSource([&now] { return now; });
    director->setOpenGLView(cocos2d::GLView::createHeadless(cocos2d::Size(1280, 720)));
    auto manual = std::make_unique<sound::ManualDevice>();
    sound::ManualDevice* device = manual.get();
    AudioEngine::setOutputDevice(std::move(manual));
    AudioEngine::getInstance();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->introMask = ~0u;
    }
    auto chart = denseChart(mode);
    auto* play = new PlayInfo();
    play->chart = chart.get();
    play->mode = mode;
    play->mods = kModAuto;
    GlobalCache::getInstance()->clearPlayItems();
    GlobalCache::getInstance()->pushPlayItem(play);
    StagePlay* stage = StagePlay::create();
    if (!stage) {
        state.SkipWithError("the play did not start");
        return;
    }
    auto* scene = cocos2d::Scene::create();
    scene->addChild(stage);
    director->runWithScene(scene);
    const auto frames = static_cast<unsigned>(AudioEngine::mixerRate * kFrame);
    auto step = [&] {
        device->render(frames);
        now += kFrame;
        director->mainLoop();
    };
    // Warm: one whole pass of the chart (every container reaches its size), a
    // restart, and the lead-in of the second pass.
    for (int i = 0; i < 100000 && stage->getState() != PlayState::Ended; ++i) step();
    stage->restart();
    for (int i = 0; i < kWarmFrames; ++i) step();
    long allocations = 0;
    long notes = 0;
    long allocatingFrames = 0;
    auto* lanes = dynamic_cast<LaneView*>(stage->getView());
    for (auto _ : state) {
        state.PauseTiming();
        device->render(frames);
        if (stage->getState() == PlayState::Ended) stage->restart();
        now += kFrame;
        const long before = benchalloc::count();
        state.ResumeTiming();
        director->mainLoop();
        state.PauseTiming();
        const long made = benchalloc::count() - before;
        allocations += made;
        allocatingFrames += made > 0;
        if (lanes) notes += lanes->visibleNoteCount();
        state.ResumeTiming();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["alloc_frames"] = benchmark::Counter(static_cast<double>(allocatingFrames));
    if (lanes) state.counters["notes"] = benchmark::Counter(static_cast<double>(notes) / state.iterations());
    director->end();
    director->mainLoop();
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    AudioEngine::destroyInstance();
}
BENCHMARK(BM_PlayFrame)
    ->ArgName("mode")
    ->Arg(kModeKey)
    ->Arg(kModeStep)
    ->Arg(kModeDJ)
    ->Arg(kModePad)
    ->Arg(kModeCatch)
    ->Arg(kModeTaiko)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
