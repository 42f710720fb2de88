// The audio engine's output latency on this machine's default device, with the
// default buffering and with 512 x 3: the nominal latency of the mixed blocks,
// the buffer the device reports it opened, and the step the output clock was
// seen to take (the frames the device pulls at a time) over half a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "AudioEngine.h"
#include "GlobalConfigBase.h"

namespace {

void BM_EngineOutputLatency(benchmark::State& state) {
    // The configuration of a throw-away data folder, never the user's.
    const auto home = std::filesystem::temp_directory_path() / "vireta-bench-output";
    std::filesystem::create_directories(home);
    setenv("VIRETA_HOME", home.c_str(), 1);
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->dspBufferLength = static_cast<int>(state.range(0));
        GlobalConfigBase::getInstance()->dspBufferCount = static_cast<int>(state.range(1));
    }
    AudioEngine::destroyInstance();
    AudioEngine* engine = AudioEngine::getInstance();
    uint64_t largestStep = 0;
    for (auto _ : state) {
        uint64_t last = engine->getMixer().clock();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < end) {
            const uint64_t now = engine->getMixer().clock();
            if (now - last > largestStep) largestStep = now - last;
            last = now;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    const double rate = AudioEngine::mixerRate;
    state.counters["nominal_ms"] = AudioEngine::dspBufferLength * AudioEngine::dspBufferCount * 1000.0 / rate;
    state.counters["device_buffer_ms"] = engine->getDeviceBufferMs();
    state.counters["clock_step_ms"] = static_cast<double>(largestStep) * 1000.0 / rate;
    state.counters["rate"] = rate;
    AudioEngine::destroyInstance();
    GlobalConfigBase::destroyInstance();
}
BENCHMARK(BM_EngineOutputLatency)->Args({1024, 2})->Args({512, 3})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
