// The hub's song list over a library of 10,000 songs: a warm scan (the hub
// opens on it) and one typed search character (filter and sort of the list).
#include "BenchFolders.h"
#include "ChartManager.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Number of song folders written into the library.
constexpr int kSongs = 10000;

const std::string& library() {
    // Built once per process; every song folder receives the same generated chart.
    static const std::string folder = [] {
        std::string lib = benchfolders::root() + "/hub-library/";
        std::string chart = benchfolders::generatedChart(200, 2);
        for (int i = 0; i < kSongs; ++i) benchfolders::writeFile(lib + "song" + std::to_string(i) + "/chart.vc", chart);
        return lib;
    }();
    return folder;
}

void scanLibrary() {
    // The poster runs each scan task inline, so the scan below has finished when scan returns.
    ChartManagerImpl::setScanPoster([](std::function<void()> task) {
        task();
        return 0;
    });
    ChartManager cm;
    cm->addFolder(library());
    cm->scan(false);
}

}  // namespace

static void BM_HubWarmOpen(benchmark::State& state) {
    library();
    // This first scan happens before the timed loop, so the files are already warm for the timed
    // scans.
    scanLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        // Destroying the instance outside the timed part makes each timed scan start without any
        // state left from the previous one.
        ChartManagerImpl::destroyInstance();
        state.ResumeTiming();
        scanLibrary();
        ChartManager cm;
        cm->updateList();
        benchmark::DoNotOptimize(cm->getListSize());
    }
    ChartManagerImpl::destroyInstance();
}
BENCHMARK(BM_HubWarmOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

static void BM_HubTypedSearch(benchmark::State& state) {
    library();
    scanLibrary();
    // A cycle of eight searches that types, deletes, and ends on the empty search, which restores
    // the full list before the cycle repeats.
    const char* typed[] = {"s", "so", "son", "song", "son", "so", "s", ""};
    size_t next = 0;
    for (auto _ : state) {
        ChartManager cm;
        cm->setSearch(typed[next]);
        cm->updateList();
        benchmark::DoNotOptimize(cm->getListSize());
        next = (next + 1) % (sizeof(typed) / sizeof(typed[0]));
    }
    ChartManagerImpl::destroyInstance();
}
BENCHMARK(BM_HubTypedSearch)->Unit(benchmark::kMillisecond);
