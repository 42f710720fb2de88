// Times the header load and the full load of each chart file named on the
// command line and prints one JSON line per file:
//   {"file": "...", "charts": N, "header_ms": H, "full_ms": F}
// A header load scans the file as a library scan does (every chart of the
// file); a full load reads every chart of the file for play, each from the
// record its scan produced. Every run starts cold: nothing read by an earlier
// run is reused (the charts of one file still share their file within a run). Each figure is the fastest of repeated runs
// (at least --min-ms milliseconds of runs, and at least 5), so that the
// timings of two programs measured in one go can be compared.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchFolders.h"
#include "ChartReaderRegistry.h"
#include "Readers/ChartFile.h"
#include "VtChart.h"

namespace {

using Clock = std::chrono::steady_clock;

// The records of every chart of a file, as a header load leaves them; empty
// when the file does not load.
std::vector<vtproto::ChartRecord> scanFile(const std::string& path) {
    std::vector<vtproto::ChartRecord> records;
    std::unique_ptr<VtChart> chart(ChartReaderRegistry::instance().createForPath(path));
    if (!chart || chart->load(path.c_str(), true) != ChartLoad::Ok) {
        if (chart) chart->dirty = false;
        return records;
    }
    chart->dirty = false;
    if (!chart->isMulti()) {
        records.push_back(chart->record);
        return records;
    }
    while (std::unique_ptr<VtChart> sub{chart->nextSubChart()}) {
        sub->dirty = false;
        records.push_back(sub->record);
    }
    return records;
}

bool loadEvery(const std::string& path, const std::vector<vtproto::ChartRecord>& records) {
    bool ok = true;
    for (const vtproto::ChartRecord& record : records) {
        std::unique_ptr<VtChart> chart(ChartReaderRegistry::instance().createForPath(path));
        chart->record = record;
        ok = chart->load(nullptr, false) == ChartLoad::Ok && ok;
        chart->dirty = false;
    }
    return ok;
}

// Milliseconds of the fastest of the runs of step, each started cold: the
// files kept from the run before are dropped before the clock starts.
template<class Step> double fastest(double minMs, Step step) {
    double best = 1e300;
    const Clock::time_point begin = Clock::now();
    for (int runs = 0; runs < 5 || Clock::now() - begin < std::chrono::duration<double, std::milli>(minMs); ++runs) {
        ChartFile::forgetRecent();
        const Clock::time_point start = Clock::now();
        step();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    benchfolders::root();  // the data folders of this run point into a temporary root
    double minMs = 300;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--min-ms") == 0) {
        minMs = std::atof(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--min-ms N] chart-file...\n", argv[0]);
        return 2;
    }
    for (int i = first; i < argc; ++i) {
        const std::string path = argv[i];
        const std::vector<vtproto::ChartRecord> records = scanFile(path);
        if (records.empty()) {
            std::printf("{\"file\": %s, \"error\": \"does not load\"}\n", jsonString(path).c_str());
            continue;
        }
        const double header = fastest(minMs, [&] { scanFile(path); });
        bool ok = true;
        const double full = fastest(minMs, [&] { ok = loadEvery(path, records) && ok; });
        std::printf("{\"file\": %s, \"charts\": %zu, \"header_ms\": %.6f, \"full_ms\": %.6f%s}\n",
                    jsonString(path).c_str(), records.size(), header, full,
                    ok ? "" : ", \"error\": \"a full load failed\"");
        std::fflush(stdout);
    }
    return 0;
}
