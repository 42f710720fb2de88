// Mixer cost of a play: one music stream on a group at rate 1.5 with the
// pitch-shift DSP, plus 64 key-sound voices, rendered for 60 s of output;
// and the output latency of the default mixer configuration.
#include <benchmark/benchmark.h>

#include <cmath>

#include "../../tests/Sound/WavBuilder.h"
#include "ManualDevice.h"
#include "Mixer.h"
#include "PitchShiftDsp.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 60;

// The load status is not checked here, so a failed load hands back whatever `s` holds.
std::shared_ptr<sound::Sound> makeSound(const std::shared_ptr<std::string>& bytes, bool stream) {
    std::shared_ptr<sound::Sound> s;
    sound::Sound::load(sound::Source::memory(bytes->data(), bytes->size(), "b.wav", bytes), stream, s);
    return s;
}

std::shared_ptr<std::string> toneBytes(int channels, double seconds, double hz) {
    WavBuilder w;
    w.rate = kRate;
    w.channels = channels;
    auto frames = static_cast<int>(seconds * kRate);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            w.samples.push_back(static_cast<int16_t>(8000 * std::sin(2 * M_PI * hz * (c + 1) * i / kRate)));
    return std::make_shared<std::string>(w.bytes());
}

void BM_MixerPlayAtRate15(benchmark::State& state) {
    // At rate 1.5, 60 s of output consumes 90 s of music. The extra 2 s keeps the stream from
    // running out.
    auto music = toneBytes(2, kSeconds * 1.5 + 2, 440);
    auto key = toneBytes(1, 1.0, 880);
    for (auto _ : state) {
        sound::Mixer mixer(sound::Mixer::Config{});
        sound::ManualDevice device;
        device.start(mixer);
        auto group = mixer.createGroup();
        auto dsp = std::make_shared<PitchShiftDsp>(kRate);
        // Parameter 0 is set to the inverse of the group's pitch, 1 / 1.5 ≈ 0.667.
        dsp->setParameterFloat(0, 1.0f / 1.5f);
        group->setPitch(1.5f);
        group->setDsp(dsp);
        std::shared_ptr<sound::Channel> channel;
        mixer.play(makeSound(music, true), group, false, channel);
        std::vector<std::shared_ptr<sound::Sampler>> samplers(8);
        // Eight samplers, each created with 8 as its second argument, make up the 64 key-sound
        // voices.
        for (auto& s : samplers) mixer.createSampler(makeSound(key, false), 8, s);

        const unsigned block = mixer.bufferLength();
        // The number of whole blocks in 60 s of output. For example, a 1024-frame buffer gives
        // 2646000 / 1024 = 2583 blocks.
        const auto blocks = static_cast<unsigned>(kSeconds * kRate / block);
        size_t next = 0;
        for (unsigned b = 0; b < blocks; ++b) {
            // Keep every one of the 64 voices sounding.
            samplers[next]->play(0.5f);
            next = (next + 1) % samplers.size();
            // The first 64 blocks only trigger voices, so every voice is already sounding when
            // rendering begins. From then on, each block triggers one voice and renders.
            if (b < 64) continue;
            benchmark::DoNotOptimize(device.render(block).data());
        }
        // Renders the 64 blocks skipped above, so that `blocks` blocks, about 60 s, are mixed in
        // all.
        for (unsigned b = 0; b < 64; ++b) benchmark::DoNotOptimize(device.render(block).data());
    }
    // Seconds of output per wall second, across all iterations.
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixerPlayAtRate15)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DefaultOutputLatency(benchmark::State& state) {
    sound::Mixer mixer(sound::Mixer::Config{});
    // The loop only satisfies the benchmark API; the values reported are the counters below.
    for (auto _ : state) benchmark::DoNotOptimize(mixer.latencyMs());
    state.counters["latency_ms"] = mixer.latencyMs();
    state.counters["buffer_length"] = mixer.bufferLength();
    state.counters["buffer_count"] = mixer.bufferCount();
}
BENCHMARK(BM_DefaultOutputLatency);

}  // namespace
