/*
 * Checks the metronome recipe kept with the resources. The test parses tempo90.txt and renders it
 * to interleaved stereo floats. It then looks for click onsets on a 90 BPM grid, and also writes
 * the audio to a WAV for the synchronous tempo detector. A last test gives the parser malformed
 * texts and expects each error to name the offending line or the missing length. It then renders
 * one valid recipe to check where its tone starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "AutoTiming.h"
#include "BeatSynth.h"
#include "SoundRecipe.h"
#include "TestEnvironment.h"

namespace {

// A parse failure is reported with EXPECT, so the calling test continues with a default recipe.
SoundRecipe metronome() {
    std::ifstream in(std::string(VIRETA_SOURCE_DIR) + "/Resources/src/sounds/tempo90.txt");
    std::stringstream text;
    text << in.rdbuf();
    SoundRecipe recipe;
    std::string error;
    EXPECT_TRUE(SoundRecipe::parse(text.str(), recipe, error)) << error;
    return recipe;
}

}  // namespace

// The guide counts beats 0…63 at k × 2000/3 ms: each click must start there.
TEST(MetronomeRecipe, ClicksStartOnEveryBeatAt90Bpm) {
    SoundRecipe recipe = metronome();
    ASSERT_EQ(recipe.rate, 44100);
    ASSERT_EQ(recipe.channels, 2);
    std::vector<float> frames = recipe.render();
    const size_t total = frames.size() / 2;
    // The render must reach past beat 63 at 42000 ms, that is more than 1852200 frames.
    EXPECT_GT(total, static_cast<size_t>(63 * 2.0 / 3 * 44100));
    for (int k = 0; k < 64; ++k) {
        const double beatMs = k * 2000.0 / 3;
        // There are 44.1 frames per millisecond, so beat 1 at 666.67 ms starts near frame 29400.
        size_t from = static_cast<size_t>(std::lrint(beatMs * 44.1));
        size_t onset = from;
        while (onset < total && std::fabs(frames[2 * onset]) < 0.05f) ++onset;
        // The onset may come at most 1 ms, about 44 frames, after the beat.
        EXPECT_LE((onset - from) / 44.1, 1.0) << "beat " << k;
        // Beat 0 is skipped because from - 20 would fall below frame 0.
        if (k > 0) EXPECT_LT(std::fabs(frames[2 * (from - 20)]), 0.01f) << "quiet before beat " << k;
    }
}

TEST(MetronomeRecipe, AutomaticTimingHears90Bpm) {
    SoundRecipe recipe = metronome();
    std::vector<float> frames = recipe.render();
    WavBuilder wav;
    wav.rate = recipe.rate;
    wav.channels = recipe.channels;
    // Samples are scaled here without the clamp that BeatSynth::writeWav applies.
    for (float v : frames) wav.samples.push_back(static_cast<int16_t>(std::lrint(v * 32767)));
    const std::string path = testenv::freshFolder("metronome") + "tempo90.wav";
    wav.write(path);
    ProgressReporter reporter(nullptr);
    AutoTimingResult result = AutoTiming::detect(path, reporter);
    EXPECT_EQ(result.bpm, 90);
    const double period = 2000.0 / 3;
    // remainder folds offset minus one period into plus or minus half a period, so any beat of the
    // grid within 2 ms passes. For example, an offset of 668 ms gives about 1.33.
    EXPECT_LE(std::fabs(std::remainder(result.offset - period, period)), 2.0) << result.offset;
}

TEST(SoundRecipe, RefusesWhatItCannotRead) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text breaks one rule: an unrecognised line kind "bell", a fraction with a zero
    // denominator, a field too few, a field too many, three channels, and no length line.
    const Case cases[] = {
        {"rate 44100\nlength 1\nbell 0 1 1 440 0 0.1 1\n", "line 3"},
        {"length 1\ntone 0 1/0 1 440 0 0.1 1\n", "line 2"},
        {"length 1\ntone 0 1 1 440 0 0.1\n", "line 2"},   // a value missing
        {"length 1\nnoise 0 1 1 0 0.1 1 7\n", "line 2"},  // one too many
        {"channels 3\nlength 1\n", "line 1"},
        {"rate 44100\n", "no length"},
    };
    for (const Case& c : cases) {
        SoundRecipe recipe;
        std::string error;
        EXPECT_FALSE(SoundRecipe::parse(c.text, recipe, error)) << c.text;
        // rfind(prefix, 0) returns 0 only when the error starts with the prefix.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    SoundRecipe recipe;
    std::string error;
    // A trailing # comment and a blank line are both accepted.
    ASSERT_TRUE(SoundRecipe::parse("length 0.5  # seconds\n\ntone 0.25 0 1 1000 0 0.01 0.5\n", recipe, error));
    std::vector<float> frames = recipe.render();
    // 22050 values for 0.5 s means that rate times channels is 44100 when the recipe does not set
    // them.
    ASSERT_EQ(frames.size(), 22050u);
    // The tone starts at 0.25 s, which is sample 11025: the value just before is exactly zero, and
    // the value just after is not.
    EXPECT_EQ(frames[11024], 0.0f);
    EXPECT_GT(std::fabs(frames[11026]), 0.0f);
}
