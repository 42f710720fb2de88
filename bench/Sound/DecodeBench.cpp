// Decode speed of each format, as a multiple of real time.
#include <benchmark/benchmark.h>

#include "Sound.h"

namespace {

// Each iteration fully decodes the fixture (`stream` is false) and adds its audio duration to
// `seconds`.
void BM_Decode(benchmark::State& state, const char* file) {
    const std::string path = std::string(VIRETA_FIXTURES) + "/sound/" + file;
    double seconds = 0;
    for (auto _ : state) {
        std::shared_ptr<sound::Sound> s;
        if (sound::Sound::load(sound::Source::file(path), false, s) != sound::Ok) {
            state.SkipWithError("cannot decode");
            return;
        }
        // Duration is frames over rate. For example, 88200 frames at 44100 Hz is 2 s.
        seconds += static_cast<double>(s->info().frames) / s->info().rate;
    }
    // `kIsRate` divides the summed audio seconds by the elapsed time, which `UseRealTime` makes
    // wall time. The result is the number of seconds of sound decoded per second.
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_Decode, wav, "tone.wav")->UseRealTime();
BENCHMARK_CAPTURE(BM_Decode, flac, "tone.flac")->UseRealTime();
BENCHMARK_CAPTURE(BM_Decode, ogg_vorbis, "tone.ogg")->UseRealTime();
BENCHMARK_CAPTURE(BM_Decode, mp3, "tone.mp3")->UseRealTime();
BENCHMARK_CAPTURE(BM_Decode, opus, "tone.opus")->UseRealTime();
BENCHMARK_CAPTURE(BM_Decode, m4a, "tone.m4a")->UseRealTime();

}  // namespace
