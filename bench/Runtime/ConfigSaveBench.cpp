// Time of one whole configuration save: copying every setting into the
// document, writing it pretty-printed to a temporary file and renaming it over
// "config.json".
#include "BindingManager.h"
#include "GlobalConfigBase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

void BM_ConfigSave(benchmark::State& state) {
    // The configuration and the log go to a private temporary folder.
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string folder = ((error ? std::filesystem::path("/tmp") : base) / "vireta-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("VIRETA_HOME", folder.c_str(), 1);
    setenv("TMPDIR", folder.c_str(), 1);
    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    BindingManager::getInstance()->save();
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        for (auto _ : state) {
            ++config->mainVolume;
            config->save(false);
        }
        state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(folder + "/config.json"));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ConfigSave)->Unit(benchmark::kMicrosecond);

}  // namespace
