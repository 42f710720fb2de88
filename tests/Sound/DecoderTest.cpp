/*
 * Checks each fixture format (WAV, FLAC, Vorbis, MP3, Opus and two AAC containers) through two
 * parameterised tests driven by one table of FormatCase rows. The first test checks the reported
 * format, rate, mono channel count and length, and that the tone's onset lands near one second.
 * The second test opens an in-memory copy of the file as a stream. It checks that a seek followed
 * by a read returns the same samples as a full decode of the file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "Sound.h"
#include "TestEnvironment.h"
#include "WavBuilder.h"

using namespace sound;

namespace {

// Fixture directory: the VIRETA_FIXTURES string with "/sound/" appended, so table file names are
// joined straight onto it.
const std::string kFixtures = std::string(VIRETA_FIXTURES) + "/sound/";

// Every fixture holds 2 s of silence with a 500 Hz tone of amplitude 0.5 starting
// at exactly 1 s (at full amplitude: a step) and lasting 0.25 s.
int64_t onset(const Sound& s) {
    const auto& v = s.samples();
    const int ch = s.info().channels;
    // Steps by the channel count so only channel 0 of each interleaved frame is tested.
    for (size_t i = 0; i < v.size() / ch; ++i)
        if (std::fabs(v[i * ch]) > 0.25f) return static_cast<int64_t>(i);
    return -1;
}

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    // Reads the whole file through a stream-buffer iterator; the braced {} is the end-of-stream
    // iterator.
    return {std::istreambuf_iterator<char>(f), {}};
}

struct FormatCase {
    const char* file;
    Format format;
    int rate;
    int64_t frames;  // -1: not checked exactly
    // Largest allowed distance, in frames, between the found onset and the expected one at `rate`;
    // zero demands the exact frame.
    int64_t onsetTolerance;
};

class DecoderFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(DecoderFormats, ReportsExactLengthAndPlacesTheToneAtOneSecond) {
    const FormatCase& c = GetParam();
    std::shared_ptr<Sound> s;
    ASSERT_EQ(Sound::load(Source::file(kFixtures + c.file), false, s), Ok);
    EXPECT_EQ(s->info().format, c.format);
    EXPECT_EQ(s->info().rate, c.rate);
    EXPECT_EQ(s->info().channels, 1);
    // A negative `frames` skips the length check, as for the raw .aac row.
    if (c.frames >= 0) EXPECT_EQ(s->info().frames, c.frames);
    // The tone starts at 1 s, so the expected onset frame equals the sample rate.
    EXPECT_NEAR(onset(*s), c.rate, c.onsetTolerance);
}

TEST_P(DecoderFormats, StreamFromMemoryMatchesFullDecode) {
    const FormatCase& c = GetParam();
    // The shared_ptr is passed to Source::memory together with its raw data and size, so the
    // source can share ownership of the bytes it streams from.
    auto bytes = std::make_shared<std::string>(readFile(kFixtures + c.file));
    std::shared_ptr<Sound> full, stream;
    ASSERT_EQ(Sound::load(Source::file(kFixtures + c.file), false, full), Ok);
    ASSERT_EQ(Sound::load(Source::memory(bytes->data(), bytes->size(), c.file, bytes), true, stream), Ok);
    EXPECT_TRUE(stream->isStream());
    EXPECT_EQ(stream->info().frames, full->info().frames);
    auto reader = stream->openReader();
    ASSERT_TRUE(reader);
    // A seek lands on the same frame as the full decode.
    const int64_t at = c.rate / 2 * 2 + 7;
    ASSERT_TRUE(reader->seek(at));
    std::vector<float> block(256);
    ASSERT_EQ(reader->read(block.data(), 256), 256);
    // The fixtures are mono, so frame index and sample index coincide in the full decode's buffer.
    for (int i = 0; i < 256; ++i) ASSERT_NEAR(block[i], full->samples()[at + i], 1e-4) << i;
}

INSTANTIATE_TEST_SUITE_P(Sound, DecoderFormats,
                         testing::Values(FormatCase{"tone.wav", Format::Wav, 16000, 32000, 0},
                                         FormatCase{"tone.flac", Format::Flac, 16000, 32000, 0},
                                         FormatCase{"tone.ogg", Format::Vorbis, 16000, 32000, 0},
                                         FormatCase{"tone.mp3", Format::Mp3, 16000, 32000, 0},
                                         FormatCase{"tone.opus", Format::Opus, 48000, 96000, 8},
                                         FormatCase{"tone.m4a", Format::Aac, 16000, 32000, 0},
                                         FormatCase{"tone.aac", Format::Aac, 16000, -1, 2048}),
                         [](const auto& info) {
                             // Names each case by the text after the first dot, e.g. "tone.m4a"
                             // gives "m4a", so the two AAC rows still get distinct names.
                             std::string n = info.param.file;
                             return n.substr(n.find('.') + 1);
                         });

}  // namespace
