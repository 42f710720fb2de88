// One play frame of the key mode laid out by the test key-mode script (four
// lanes, tilted, one slanted lane) in auto play of a dense chart: the layer's
// judging, then the director's frame with the scripted view (its update, the
// visit and the draw commands) on the headless view. Allocations are counted
// per frame once the pools are warm (after one whole play).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "BenchStage.h"
#include "CodeChart.h"
#include "DrivenLayer.h"
#include "KeyModeLayer.h"
#include "platform/CCFileUtils.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kNotes = 20000;
constexpr int32_t kStep = 20;  // ms between notes: about 30 on the field at once

void BM_KeyScriptPlayFrame(benchmark::State& state) {
    benchstage::HeadlessDirector director;
    cocos2d::FileUtils::getInstance()->setSearchPaths({VIRETA_ASSETS});
    // The chart's folder carries the script.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vireta-keyscript-bench";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(VIRETA_TEST_DATA "script-key-4K.vui", folder / "script-key-4K.vui",
                               std::filesystem::copy_options::overwrite_existing);
    auto chart = CodeChart::generated(4, kNotes, kStep);
    chart->record.set_path((folder / "chart.vc").string());
    DrivenLayer<KeyModeLayer> play(*chart, kModeKey);
    if (!play.loaded) return state.SkipWithError("the chart or its script did not load");
    auto* scene = cocos2d::Scene::create();
    scene->addChild(play.layer.createView());
    director.run(scene);
    const double end = 1000 + kNotes * static_cast<double>(kStep);
    auto frame = [&] {
        if (play.now > end) {
            play.layer.restart();
            play.now = -1000;
        }
        play.now += 16;
        play.layer.setTimes(play.now, play.now, play.now, play.now, 16);
        play.layer.updateNotes(0.016);
        director.frame();
    };
    // One whole play first: the note pools grow to what the chart needs.
    while (play.now <= end) frame();
    frame();
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
}
BENCHMARK(BM_KeyScriptPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
