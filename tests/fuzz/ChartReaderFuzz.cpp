// Any bytes as a chart file of one of the foreign formats (chosen by the first
// byte): header load, full load of every chart found, slider paths and samples.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "ChartReaderRegistry.h"
#include "Readers/ForeignChartReaders.h"
#include "Readers/HitObjectSlider.h"
#include "VtChart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const extensions[] = {".bms", ".bme", ".pms", ".sm", ".osu", ".tja"};
    // This runs once per process. It makes a temporary folder, or falls back to /tmp when mkdtemp
    // fails, points VIRETA_HOME at it and registers the foreign readers before any input is read.
    static const std::string folder = [] {
        char pattern[] = "/tmp/vireta-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::string path = made ? made : "/tmp";
        setenv("VIRETA_HOME", path.c_str(), 1);
        registerForeignChartReaders();
        return path + "/";
    }();
    if (size == 0) return 0;
    // The first byte picks the extension and the rest becomes the file. For example, data[0] = 7
    // gives 7 % 6 = 1, which is ".bme".
    const std::string path = folder + "chart" + extensions[data[0] % std::size(extensions)];
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));

    std::unique_ptr<VtChart> chart(ChartReaderRegistry::instance().createForPath(path));
    // The true argument loads only the header. dirty is cleared on every path before a chart is
    // destroyed.
    if (chart->load(path.c_str(), true) != 0) {
        chart->dirty = false;
        return 0;
    }
    std::vector<std::unique_ptr<VtChart>> charts;
    while (VtChart* sub = chart->nextSubChart()) charts.emplace_back(sub);
    // Sub-charts are owned by the vector. When there are none, the top chart itself moves in and
    // gets the full load.
    if (charts.empty()) charts.push_back(std::move(chart));
    for (auto& each : charts) {
        each->load(nullptr, false);
        buildSliderPaths(each->getNotes());
        std::unique_ptr<SampleList> samples = each->loadSamples();
        if (samples) deleteSamples(*samples);
        each->dirty = false;
    }
    // After the move, chart is empty. It is only still set when sub-charts were found.
    if (chart) chart->dirty = false;
    return 0;
}
