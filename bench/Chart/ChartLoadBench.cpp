// Full load of a large own-format chart.
#include "BenchFolders.h"
#include "ChartVC.h"

#include <benchmark/benchmark.h>

static void BM_FullLoadOwnFormat(benchmark::State& state) {
    std::string path = benchfolders::root() + "/load/big.vc";
    // The 20000-note, 500-section chart is written once before timing; each iteration reloads it
    // from disk.
    benchfolders::writeFile(path, benchfolders::generatedChart(20000, 500));
    for (auto _ : state) {
        ChartVC chart;
        // The note count check catches a load that reports success but drops notes.
        if (chart.load(path.c_str(), false) != 0 || chart.getNotes().size() != 20000)
            state.SkipWithError("the generated chart did not load");
        // Clearing dirty keeps the chart from being stored when it is destroyed each iteration.
        chart.dirty = false;
        benchmark::DoNotOptimize(chart.getNotes().data());
    }
    state.counters["charts_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullLoadOwnFormat)->Unit(benchmark::kMillisecond);
