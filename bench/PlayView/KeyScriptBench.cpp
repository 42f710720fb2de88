// One play frame of the key mode laid out by the test key-mode script (four
// lanes, tilted, one slanted lane) in auto play of a dense chart: the layer's
// judging, then the director's frame with the scripted view (its update, the
// visit and the draw commands) on the headless view. Allocations are counted
// per frame once the pools are warm (after one whole play).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "BenchStage.h"
#include "CodeChart.h"
#include "DrivenFrames.h"
#include "KeyModeLayer.h"
#include "platform/CCFileUtils.h"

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
    timeDrivenFrames(state, play, director, 1000 + kNotes * static_cast<double>(kStep));
}
BENCHMARK(BM_KeyScriptPlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
