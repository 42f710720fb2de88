#pragma once
#include <string>
#include <vector>

// A short sound described as text: a rate, a channel count, a length and voices
// that repeat a struck sound at a fixed interval. One statement a line; "#"
// starts a comment; numbers may be written as fractions ("2/3").
//
//   rate 44100
//   channels 2
//   length 42.5                                    seconds
//   tone START EVERY COUNT FREQUENCY ATTACK DECAY GAIN
//   noise START EVERY COUNT ATTACK DECAY GAIN
//
// A tone is a sine, a noise white noise; each strike rises linearly over ATTACK
// seconds, then decays exponentially with time constant DECAY, at peak GAIN.
// Strikes run for 10 decay constants.
struct SoundRecipe {
    struct Voice {
        bool noise = false;
        double start = 0, every = 0;
        int count = 0;
        double frequency = 0, attack = 0, decay = 0, gain = 0;
    };

    int rate = 44100;
    int channels = 1;
    double length = 0;
    std::vector<Voice> voices;

    // Reads a recipe; on failure returns false and names the line in `error`.
    static bool parse(const std::string& text, SoundRecipe& out, std::string& error);

    // The sound as interleaved frames (every channel the same), clipped to ±1.
    std::vector<float> render() const;
};
