/*
 * Turns recipe text into a SoundRecipe and renders it to samples. parse resets the recipe, so
 * nothing from an earlier parse survives. It then reads one statement a line through readNumber
 * and readVoice and stops at the first bad line. render mixes every strike of every voice into one
 * mono buffer, then clips each sample and repeats it once per channel. Only length is required;
 * rate and channels keep their defaults when absent.
 */
#include "SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace {

// Reads one word as a number, whole or as a fraction, and fails unless the whole word is used, so
// "3x" fails. For "2/3", above is 2 with used 1 (the slash's index) and below is 3 with usedBelow
// 1, giving 0.666…. "2/0" fails, and stod's exceptions on "/3" or words that are not numbers
// become false.
bool readNumber(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    size_t slash = word.find('/');
    try {
        size_t used = 0;
        if (slash == std::string::npos) {
            out = std::stod(word, &used);
            return used == word.size();
        }
        size_t usedBelow = 0;
        double above = std::stod(word.substr(0, slash), &used);
        double below = std::stod(word.substr(slash + 1), &usedBelow);
        out = above / below;
        return used == slash && usedBelow == word.size() - slash - 1 && below != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the numbers in the header's order and skips the frequency for noise. COUNT must be whole
// and at least 1: 2.5 becomes count 2, which differs from 2.5, so it fails. DECAY must be positive
// because render divides by it.
bool readVoice(std::istringstream& in, bool noise, SoundRecipe::Voice& voice) {
    double count = 0;
    voice.noise = noise;
    bool ok = readNumber(in, voice.start) && readNumber(in, voice.every) && readNumber(in, count) &&
              (noise || readNumber(in, voice.frequency)) && readNumber(in, voice.attack) &&
              readNumber(in, voice.decay) && readNumber(in, voice.gain);
    voice.count = static_cast<int>(count);
    return ok && count >= 1 && count == voice.count && voice.every >= 0 && voice.start >= 0 && voice.attack >= 0 &&
           voice.decay > 0;
}

}  // namespace

bool SoundRecipe::parse(const std::string& text, SoundRecipe& out, std::string& error) {
    out = SoundRecipe();
    std::istringstream lines(text);
    std::string line;
    // Numbering counts blank and comment-only lines too, so the error names the file's own line.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string keyword;
        if (!(in >> keyword)) continue;
        double value = 0;
        bool ok;
        if (keyword == "rate") {
            ok = readNumber(in, value) && value >= 8000 && value <= 192000;
            out.rate = static_cast<int>(value);
        } else if (keyword == "channels") {
            ok = readNumber(in, value) && (value == 1 || value == 2);
            out.channels = static_cast<int>(value);
        } else if (keyword == "length") {
            ok = readNumber(in, out.length) && out.length > 0 && out.length <= 600;
        } else if (keyword == "tone" || keyword == "noise") {
            Voice voice;
            ok = readVoice(in, keyword == "noise", voice);
            out.voices.push_back(voice);
        } else {
            ok = false;
        }
        std::string rest;
        // A word left over after a statement fails the line, so "rate 44100 48000" is an error
        // rather than a silent 44100.
        if (!ok || in >> rest) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    if (out.length <= 0) {
        error = "no length";
        return false;
    }
    return true;
}

std::vector<float> SoundRecipe::render() const {
    const size_t frames = static_cast<size_t>(std::lrint(length * rate));
    std::vector<float> mono(frames, 0.0f);
    // One noise generator with a fixed start value runs across every voice and strike, so a recipe
    // renders the same samples on each run.
    uint32_t noise = 0x9E3779B9u;
    for (const Voice& voice : voices) {
        // Attack plus ten decay constants: attack 0.01 and decay 0.1 at 44100 give 44541 frames,
        // cut short at the sound's end.
        const size_t strikeLength = static_cast<size_t>((voice.attack + 10 * voice.decay) * rate);
        for (int k = 0; k < voice.count; ++k) {
            const size_t first = static_cast<size_t>(std::lrint((voice.start + k * voice.every) * rate));
            for (size_t i = 0; i < strikeLength && first + i < frames; ++i) {
                double t = static_cast<double>(i) / rate;
                // With ATTACK 0, t < attack never holds, so the strike starts at peak and nothing
                // divides by zero.
                double level = t < voice.attack ? t / voice.attack : std::exp(-(t - voice.attack) / voice.decay);
                double wave;
                if (voice.noise) {
                    noise = noise * 1664525u + 1013904223u;
                    wave = static_cast<int32_t>(noise) / 2147483648.0;
                } else {
                    wave = std::sin(2 * M_PI * voice.frequency * t);
                }
                mono[first + i] += static_cast<float>(voice.gain * level * wave);
            }
        }
    }
    std::vector<float> out;
    out.reserve(frames * channels);
    for (float v : mono)
        for (int c = 0; c < channels; ++c) out.push_back(std::clamp(v, -1.0f, 1.0f));
    return out;
}
