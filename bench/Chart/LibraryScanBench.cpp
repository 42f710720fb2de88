// Library scans of 2,000 song folders: cold (every chart read) and warm
// (every set restored from the stores, no chart read).
#include "BenchFolders.h"
#include "ChartManager.h"
#include "DBManager.h"
#include "PlatformPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr int kFolders = 2000;

const std::string& library() {
    // All 2000 folders get the same 1000-note, 8-section chart, written once per process on first
    // use.
    static const std::string folder = [] {
        std::string lib = benchfolders::root() + "/library/";
        std::string chart = benchfolders::generatedChart(1000, 8);
        for (int i = 0; i < kFolders; ++i)
            benchfolders::writeFile(lib + "song" + std::to_string(i) + "/chart.vc", chart);
        return lib;
    }();
    return folder;
}

// Drops both singletons and deletes the chart and song stores with their -wal and -shm companions,
// so the next scan has to read every chart.
void forgetStores() {
    ChartManagerImpl::destroyInstance();
    DBManager::destroyInstance();
    std::string folder = platform::writableFolder();
    for (const char* name : {"chart.bin", "song.bin"}) {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(folder + name + suffix);
    }
}

void scanLibrary() {
    // The poster runs each scan task inline and returns 0. The scan therefore finishes before
    // scanLibrary returns, and the timing covers all of its work.
    ChartManagerImpl::setScanPoster([](std::function<void()> task) {
        task();
        return 0;
    });
    ChartManager cm;
    cm->addFolder(library());
    cm->scan(false);
}

void reportCharts(benchmark::State& state) {
    // Counts every folder in every iteration: 3 iterations over 2000 folders are 6000 charts,
    // divided by the elapsed time.
    state.counters["charts_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFolders, benchmark::Counter::kIsRate);
}

}  // namespace

static void BM_ColdLibraryScan(benchmark::State& state) {
    library();
    for (auto _ : state) {
        // Clearing the stores is not timed, so each timed pass is a full cold scan.
        state.PauseTiming();
        forgetStores();
        state.ResumeTiming();
        scanLibrary();
    }
    // The manager is destroyed after the loop, so the next benchmark starts without it.
    ChartManagerImpl::destroyInstance();
    reportCharts(state);
}
BENCHMARK(BM_ColdLibraryScan)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_WarmLibraryScan(benchmark::State& state) {
    library();
    // One untimed scan fills the stores, so the timed passes restore from them.
    forgetStores();
    scanLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        // Only the chart manager is dropped between passes. The DB manager and the stores on disk
        // remain, which is what keeps each pass warm.
        ChartManagerImpl::destroyInstance();
        state.ResumeTiming();
        scanLibrary();
    }
    ChartManagerImpl::destroyInstance();
    reportCharts(state);
}
BENCHMARK(BM_WarmLibraryScan)->Unit(benchmark::kMillisecond);
