// Automatic timing of a three-minute 44.1 kHz stereo song (target: under 1 s of CPU).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "AutoTiming.h"
#include "BeatSynth.h"
#include "SignalRoutines.h"

namespace {

std::string songFile() {
    // The static lambda runs once per process. It synthesises a 180 s drum track at 128 BPM and
    // writes it as a 2-channel WAV under TMPDIR, or under /tmp when TMPDIR is unset or empty.
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string file = std::string(tmp && *tmp ? tmp : "/tmp") + "/vireta-bench-song.wav";
        BeatSynth song;
        song.kind = BeatSynth::Drums;
        song.bpm = 128;
        song.firstBeatMs = 250;
        song.seconds = 180;
        song.writeWav(file, 2);
        return file;
    }();
    return path;
}

void BM_AutoTimingSong(benchmark::State& state) {
    const std::string path = songFile();
    // Called before the loop, so any table setup stays out of the measured iterations.
    dsp::ensureFftTables();
    for (auto _ : state) {
        ProgressReporter reporter(nullptr);
        AutoTimingResult result = AutoTiming::detect(path, reporter);
        // The song was made at 128 BPM, so any other detected tempo fails the run instead of
        // timing a wrong answer.
        if (result.bpm != 128) state.SkipWithError("wrong tempo");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_AutoTimingSong)->Unit(benchmark::kMillisecond);

void BM_OnsetEnvelope(benchmark::State& state) {
    BeatSynth song;
    song.seconds = 180;
    const std::vector<float> mono = song.mono();
    for (auto _ : state) {
        // The copy is made with the timer paused and handed to onsetEnvelope by move, so only the
        // envelope work is measured.
        state.PauseTiming();
        std::vector<float> samples = mono;  // the envelope works in place of its samples
        state.ResumeTiming();
        ProgressReporter reporter(nullptr);
        benchmark::DoNotOptimize(AutoTiming::onsetEnvelope(std::move(samples), 44100, reporter));
    }
}
BENCHMARK(BM_OnsetEnvelope)->Unit(benchmark::kMillisecond);

}  // namespace
