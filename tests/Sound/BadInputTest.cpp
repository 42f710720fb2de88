/*
 * Feeds `Sound::load` missing, damaged and misleading audio files, both fully loaded and streamed.
 * A file either fails with the expected code and leaves no sound, or it loads and its reader
 * reaches an end within the reported frame count. Files whose headers overstate their length must
 * report the frames actually present and keep no oversized sample buffer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Sound.h"
#include "TestEnvironment.h"
#include "WavBuilder.h"

using namespace sound;

// libsndfile leaks its Vorbis set-up when an Ogg file ends inside its headers;
// the leak is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace {

const std::string kFixtures = std::string(VIRETA_FIXTURES) + "/sound/";

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Keeps the leading fraction of a fixture. For example, 10000 bytes with `keep` 0.5 leave 5000,
// and with 0.01 leave 100.
std::string truncated(const char* fixture, double keep) {
    std::string b = readFile(kFixtures + fixture);
    return b.substr(0, static_cast<size_t>(static_cast<double>(b.size()) * keep));
}

struct BadCase {
    const char* name;
    std::string bytes;  // written to a file named `name`
    bool mayLoad;       // damaged but partly readable data may load
    int error;          // the error when it does not load
};

std::vector<BadCase> badCases() {
    WavBuilder zeroRate = WavBuilder::constant(8000, 1, 100, 1000);
    // A zero sample rate must be rejected as `ErrFormat`.
    zeroRate.rate = 0;
    WavBuilder eight = WavBuilder::constant(8000, 8, 100, 1000);
    WavBuilder lying = WavBuilder::constant(8000, 1, 100, 1000);
    // Declares far more data than the 100 frames the file holds, which the later test expects the
    // loader to report.
    lying.dataSizeOverride = 0x7FFFFFF0;
    // For cases with `mayLoad` true, any failure code is accepted; `error` is checked only when
    // loading is not allowed.
    return {
        {"empty.wav", "", false, ErrBadData},
        {"zero-rate.wav", zeroRate.bytes(), false, ErrFormat},
        {"eight-channels.wav", eight.bytes(), false, ErrUnsupported},
        {"lying.wav", lying.bytes(), true, 0},
        {"truncated.mp3", truncated("tone.mp3", 0.5), true, 0},
        {"truncated.ogg", truncated("tone.ogg", 0.5), true, 0},
        {"truncated.m4a", truncated("tone.m4a", 0.5), true, 0},
        {"header-only.ogg", truncated("tone.ogg", 0.01), true, 0},
        {"garbage.flac", std::string(4000, '\x55'), false, ErrFormat},
    };
}

TEST(SoundBadInput, MissingFileIsReported) {
    std::shared_ptr<Sound> s;
    EXPECT_EQ(Sound::load(Source::file(testenv::root() + "/no-such.ogg"), false, s), ErrFileNotFound);
    EXPECT_EQ(Sound::load(Source::file(testenv::root() + "/no-such.m4a"), true, s), ErrFileNotFound);
    EXPECT_FALSE(s);
}

TEST(SoundBadInput, DamagedFilesFailCleanlyOrLoadWhatIsThere) {
    const std::string dir = testenv::freshFolder("bad");
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        writeFile(dir + c.name, c.bytes);
        // Each file is tried both fully loaded and as a stream.
        for (bool stream : {false, true}) {
            std::shared_ptr<Sound> s;
            int r = Sound::load(Source::file(dir + c.name), stream, s);
            // A failed load must leave the output pointer empty.
            if (r != Ok) {
                EXPECT_FALSE(s);
                if (!c.mayLoad) EXPECT_EQ(r, c.error);
                continue;
            }
            ASSERT_TRUE(c.mayLoad) << "loaded " << c.name;
            ASSERT_TRUE(s);
            EXPECT_GT(s->info().frames, 0);
            // Reading a stream to its end terminates.
            auto reader = s->openReader();
            ASSERT_TRUE(reader);
            std::vector<float> block(4096 * 2);
            int64_t total = 0;
            // The cap of 10000 reads ends the loop even if a reader never returns 0, so a
            // non-terminating reader fails the check below instead of hanging the test.
            for (int i = 0; i < 10000; ++i) {
                int64_t n = reader->read(block.data(), 4096);
                if (n == 0) break;
                total += n;
            }
            // Allows at most one block (4096 frames) beyond the reported length.
            EXPECT_LE(total, s->info().frames + 4096);
        }
    }
}

// A FLAC stream header claiming 2^36 - 1 frames in front of the fixture's audio.
std::string lyingFlac() {
    std::string b = readFile(kFixtures + "tone.flac");
    b[21] = static_cast<char>(b[21] | 0x0F);  // high bits of the 36-bit frame count
    for (int i = 22; i < 26; ++i) b[static_cast<size_t>(i)] = '\xFF';
    return b;
}

TEST(SoundBadInput, LyingLengthHeadersKeepTheRealFrames) {
    WavBuilder lying = WavBuilder::constant(8000, 1, 100, 1000);
    lying.dataSizeOverride = 0x7FFFFFF0;
    std::shared_ptr<Sound> tone;
    // Loading the intact file gives the true frame count that the altered FLAC must still report.
    ASSERT_EQ(Sound::load(Source::file(kFixtures + "tone.flac"), false, tone), Ok);
    const struct {
        const char* name;
        std::string bytes;
        int64_t frames;
    } cases[] = {{"x.wav", lying.bytes(), 100}, {"x.flac", lyingFlac(), tone->info().frames}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Sound> s;
        ASSERT_EQ(Sound::load(Source::memory(c.bytes.data(), c.bytes.size(), c.name), false, s), Ok);
        EXPECT_EQ(s->info().frames, c.frames);
        // Equal capacity and size show the sample buffer was not reserved from the inflated header
        // count.
        EXPECT_EQ(s->samples().capacity(), s->samples().size());
    }
}

}  // namespace
