/*
 * Generates deterministic beat music for the tempo tests. mono() renders float samples from the
 * public settings, and writeWav quantises them to 16 bits and writes them through WavBuilder. The
 * fields are read only at render time, so set bpm, firstBeatMs, rate, seconds and kind before
 * calling either method. Each beat adds a 150 ms decaying hit that starts at the sample nearest
 * its time. Hits running past the end are cut at the buffer length.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../../Sound/WavBuilder.h"

// Synthesised test music with a known beat: a click track or a drum-like loop
// (kick on odd beats, snare on even ones, a hat on every beat), over a sustained
// two-note tone.
struct BeatSynth {
    enum Kind { Clicks, Drums };

    Kind kind = Clicks;
    double bpm = 120;
    double firstBeatMs = 0;
    int rate = 44100;
    double seconds = 30;
    bool tone = true;

    // Beat spacing in milliseconds; 120 BPM gives 500 ms.
    double periodMs() const { return 60000.0 / bpm; }

    std::vector<float> mono() const {
        const size_t total = static_cast<size_t>(seconds * rate);
        std::vector<float> out(total, 0.0f);
        if (tone) {
            for (size_t i = 0; i < total; ++i) {
                double t = double(i) / rate;
                // Ramps the tone linearly from 0 to full level over the first 0.5 s, so it does
                // not start with a step.
                double fadeIn = std::min(1.0, t / 0.5);
                out[i] += static_cast<float>(
                    fadeIn * (0.15 * std::sin(2 * M_PI * 196 * t) + 0.1 * std::sin(2 * M_PI * 293.66 * t)));
            }
        }
        // A fixed seed and a linear congruential step make the drum noise identical on every
        // render; the state carries on from beat to beat.
        uint32_t noise = 12345;
        auto nextNoise = [&noise] {
            noise = noise * 1664525u + 1013904223u;
            // Reading the 32-bit state as signed and dividing by 2^31 gives a value in [-1, 1).
            return static_cast<float>(static_cast<int32_t>(noise)) / 2147483648.0f;
        };
        int beat = 0;
        // Beat times add up the period in double: firstBeatMs 100 at 120 BPM places beats at 100,
        // 600, 1100 ms and so on. No beat starts at or after the end.
        for (double ms = firstBeatMs; ms < seconds * 1000; ms += periodMs(), ++beat) {
            size_t start = static_cast<size_t>(std::lrint(ms * rate / 1000));
            size_t length = static_cast<size_t>(0.15 * rate);
            for (size_t i = 0; i < length && start + i < total; ++i) {
                double t = double(i) / rate;
                float v;
                if (kind == Clicks) {
                    v = static_cast<float>(0.6 * std::exp(-t / 0.008) *
                                           (std::sin(2 * M_PI * 2000 * t) + 0.5 * std::sin(2 * M_PI * 900 * t)));
                } else {
                    double hat = 0.15 * std::exp(-t / 0.01) * nextNoise();
                    double hit;
                    // Beat indices count from 0. Even beats get a sine whose frequency falls from
                    // 120 Hz toward 45 Hz; odd beats get a burst of noise plus a 180 Hz tone.
                    if (beat % 2 == 0) {
                        double phase = 2 * M_PI * (45 * t + (120 - 45) * 0.03 * (1 - std::exp(-t / 0.03)));
                        hit = 0.8 * std::exp(-t / 0.06) * std::sin(phase);
                    } else {
                        hit = std::exp(-t / 0.04) * (0.4 * nextNoise() + 0.3 * std::sin(2 * M_PI * 180 * t));
                    }
                    v = static_cast<float>(hat + hit);
                }
                out[start + i] += v;
            }
        }
        return out;
    }

    // A 16-bit WAV of the music, mono or with the same signal on both channels.
    void writeWav(const std::string& path, int channels = 1) const {
        WavBuilder wav;
        wav.rate = rate;
        wav.channels = channels;
        for (float v : mono()) {
            // Clamping before the scale makes overlapping hits that go past full scale clip
            // instead of wrapping in the int16 cast.
            auto s = static_cast<int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767));
            // Frames are interleaved, with each sample repeated once per channel.
            for (int c = 0; c < channels; ++c) wav.samples.push_back(s);
        }
        wav.write(path);
    }
};
