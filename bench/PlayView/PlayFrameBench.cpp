#include <benchmark/benchmark.h>

#include "AudioEngine.h"
#include "CodeChart.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "ManualDevice.h"
#include "PlayInfo.h"
#include "StagePlay.h"
#include "cocos2d.h"

namespace {

// One play frame of the stage (audio update, clock step, layer judging) in
// auto play of a dense chart: 20,000 notes over 7 lanes, 40 per lane within
// the fall time. The frames run until the end of the chart and start over.
void BM_KeyPlayFrame(benchmark::State& state) {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    director->setOpenGLView(cocos2d::GLView::createHeadless(cocos2d::Size(1280, 720)));
    auto manual = std::make_unique<sound::ManualDevice>();
    sound::ManualDevice* device = manual.get();
    AudioEngine::setOutputDevice(std::move(manual));
    AudioEngine::getInstance();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->introMask = ~0u;
    }
    auto chart = CodeChart::generated(7, 20000, 5);
    auto play = std::make_unique<PlayInfo>();
    play->chart = chart.get();
    play->mods = kModAuto;
    GlobalCache::getInstance()->clearPlayItems();
    GlobalCache::getInstance()->pushPlayItem(play.release());
    StagePlay* stage = StagePlay::create();
    if (!stage) {
        state.SkipWithError("the play did not start");
        return;
    }
    stage->retain();
    const auto frames = static_cast<unsigned>(AudioEngine::mixerRate * 0.016);
    for (auto _ : state) {
        state.PauseTiming();
        device->render(frames);
        if (stage->getState() == PlayState::Ended) stage->restart();
        state.ResumeTiming();
        stage->update(0.016f);
    }
    stage->release();
    AudioEngine::destroyInstance();
    director->end();
    director->mainLoop();
}
BENCHMARK(BM_KeyPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
