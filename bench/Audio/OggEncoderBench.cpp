// Conversion of 44.1 kHz stereo music to Ogg Vorbis (target: faster than 20× real time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BeatSynth.h"
#include "OggEncoder.h"

namespace {

void BM_EncodeOgg(benchmark::State& state) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/";
    const std::string source = folder + "vireta-bench-encode.wav", destination = folder + "vireta-bench-encode.ogg";
    BeatSynth music;
    music.kind = BeatSynth::Drums;
    music.seconds = 30;
    // Thirty seconds of stereo drums are written once, before timing.
    music.writeWav(source, 2);
    double seconds = 0;
    for (auto _ : state) {
        if (encodeToOgg(source, destination, 0) != EncodeResult::Done) {
            state.SkipWithError("encoding failed");
            break;
        }
        // Each pass adds the 30 s encoded. As a kIsRate counter it is divided by elapsed time, so
        // x_realtime of 20 means twenty seconds of music per second.
        seconds += music.seconds;
    }
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
    // Both temporary files are removed after the loop, including after an encoding failure.
    std::remove(source.c_str());
    std::remove(destination.c_str());
}
BENCHMARK(BM_EncodeOgg)->Unit(benchmark::kMillisecond);

}  // namespace
