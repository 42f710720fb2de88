// Any bytes as a chart of the own format (".vc"): header load, full load,
// samples, and the text the writer makes of the loaded chart, read back.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "ChartVCEdit.h"

namespace {

// The trunc flag makes each run overwrite what the previous input left in the file.
void writeFile(const std::string& path, const char* data, size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/vireta-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        const std::string path = made ? made : "/tmp";
        setenv("VIRETA_HOME", path.c_str(), 1);
        return path + "/";
    }();
    const std::string path = folder + "chart.vc";
    writeFile(path, reinterpret_cast<const char*>(data), size);

    // The header-only load runs first. An input whose header fails is never given the full load.
    ChartVCEdit header;
    const int headerCode = header.load(path.c_str(), true);
    header.dirty = false;
    if (headerCode != 0) return 0;

    ChartVCEdit chart;
    const int code = chart.load(path.c_str(), false);
    // dirty is cleared right after each load, whether or not that load succeeded.
    chart.dirty = false;
    if (code != 0) return 0;
    std::unique_ptr<SampleList> samples = chart.loadSamples();
    if (samples) deleteSamples(*samples);

    const std::string copyPath = folder + "copy.vc";
    // The text the writer makes is saved as a second file and loaded again. Its result is ignored:
    // the load only has to get through that text.
    const std::string text = chart.toJson();
    writeFile(copyPath, text.data(), text.size());
    ChartVCEdit copy;
    copy.load(copyPath.c_str(), false);
    copy.dirty = false;
    return 0;
}
