/*
 * Tests the Vorbis encoder through two entry points: encodeToOgg returns an EncodeResult, while
 * encodeAudioToOgg returns success and posts progress under a job id. Each written file is checked
 * in two ways. readOgg walks the Ogg pages with libogg and libvorbis to read the header facts and
 * the end-of-stream flag. decodeFile decodes the file through the project decoder, so the audio
 * can be correlated channel by channel with the input. The fixture stores progress notifications
 * as job id and percent pairs, which arrive only when the test pumps the main-thread queue.
 */
#include <gtest/gtest.h>

#include <vorbis/codec.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "../AudioTestSupport.h"
#include "Decoder.h"
#include "MainThreadQueue.h"
#include "Notification.h"
#include "OggEncoder.h"

namespace {

// What the Ogg layer of a written file shows: the Vorbis headers and whether
// the last page ends the stream.
struct OggFacts {
    int channels = 0;
    long rate = 0;
    std::string encoderTag;
    bool lastPageEndsStream = false;
    int pages = 0;
};

// Loads the whole file into one sync buffer and pulls every page, parsing only the first three
// packets as the Vorbis headers. Without three valid headers, channels, rate and tag keep their
// defaults.
OggFacts readOgg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    OggFacts facts;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer);
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));

    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    ogg_stream_state stream;
    ogg_page page;
    int headers = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        // The stream takes the serial number of the first page, so only one logical stream is
        // read.
        if (facts.pages++ == 0) ogg_stream_init(&stream, ogg_page_serialno(&page));
        // This is overwritten on each page, so it ends up describing the last page.
        facts.lastPageEndsStream = ogg_page_eos(&page) != 0;
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (headers < 3 && ogg_stream_packetout(&stream, &packet) == 1) {
            // A packet that is not a valid header stops header parsing for this page.
            if (vorbis_synthesis_headerin(&info, &comment, &packet) != 0) break;
            ++headers;
        }
    }
    if (headers == 3) {
        facts.channels = info.channels;
        facts.rate = info.rate;
        const char* tag = vorbis_comment_query(&comment, "ENCODER", 0);
        facts.encoderTag = tag ? tag : "";
    }
    // The stream state exists only when at least one page was read.
    if (facts.pages) ogg_stream_clear(&stream);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    ogg_sync_clear(&sync);
    return facts;
}

struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
};

// Reads 4096-frame chunks until read returns 0. A failed open returns an empty Decoded with rate
// and channels 0.
Decoded decodeFile(const std::string& path) {
    Decoded out;
    int result = 0;
    auto decoder = sound::openDecoder(sound::Source::file(path), result);
    if (!decoder) return out;
    out.rate = decoder->info().rate;
    out.channels = decoder->info().channels;
    std::vector<float> chunk(4096 * out.channels);
    while (int64_t n = decoder->read(chunk.data(), 4096))
        out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + n * out.channels);
    return out;
}

// Normalised correlation over the shorter length: 1 for identical shapes whatever the gain, and 0
// when either side is all zeros.
double correlation(const std::vector<float>& a, const std::vector<float>& b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// A chord on the left, a rising sweep on the right, so swapped or mixed channels show.
WavBuilder music(int rate, int channels, double seconds) {
    WavBuilder w;
    w.rate = rate;
    w.channels = channels;
    const int frames = static_cast<int>(seconds * rate);
    for (int i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        double left = 0.3 * std::sin(2 * M_PI * 330 * t) + 0.2 * std::sin(2 * M_PI * 554 * t);
        // The phase (200 + 400t)·t gives an instantaneous frequency of 200 + 800t Hz, which rises
        // from 200 Hz.
        double right = 0.4 * std::sin(2 * M_PI * (200 + 400 * t) * t);
        w.samples.push_back(static_cast<int16_t>(std::lrint(left * 32767)));
        // Mono input keeps only the chord.
        if (channels == 2) w.samples.push_back(static_cast<int16_t>(std::lrint(right * 32767)));
    }
    return w;
}

std::vector<float> toFloat(const std::vector<int16_t>& samples) {
    std::vector<float> out;
    // Dividing by 32768 maps -32768 to exactly -1.
    for (int16_t v : samples) out.push_back(v / 32768.0f);
    return out;
}

constexpr int kBlock = 2048;  // the longest Vorbis block the encoder uses at these rates

struct OggEncoder : testing::Test {
    std::string folder;
    std::vector<std::pair<int, int>> progress;  // job id, percent

    void SetUp() override {
        MainThreadQueue::getInstance().clear();
        Logger::getInstance()->setKeepHistory();
        folder = testenv::freshFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        Notification::getInstance()->addObserver(this, kNotifyAudioConversion, [this](int code, void* data) {
            // The code is the job id, and the percent arrives as an integer packed into the data
            // pointer.
            progress.emplace_back(code, static_cast<int>(reinterpret_cast<intptr_t>(data)));
            return false;
        });
    }
    void TearDown() override {
        Notification::getInstance()->removeObservers(this);
        MainThreadQueue::getInstance().clear();
    }

    std::string write(const std::string& name, const WavBuilder& wav) {
        wav.write(folder + name);
        return folder + name;
    }

    void pump() { MainThreadQueue::getInstance().pump(0.0f); }

    std::vector<std::string> filesLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".ogg") names.push_back(entry.path().filename());
        return names;
    }
};

}  // namespace

TEST_F(OggEncoder, WritesVorbisThatDecodesBackToTheInput) {
    for (int channels : {2, 1}) {
        for (int rate : {44100, 48000}) {
            SCOPED_TRACE(std::to_string(channels) + " channels at " + std::to_string(rate));
            WavBuilder input = music(rate, channels, 3);
            // Every combination reuses the same two names, overwriting the files of the previous
            // pass.
            const std::string source = write("in.wav", input), destination = folder + "out.ogg";
            ASSERT_EQ(encodeToOgg(source, destination, 7), EncodeResult::Done);

            OggFacts facts = readOgg(destination);
            EXPECT_EQ(facts.channels, channels);
            EXPECT_EQ(facts.rate, rate);
            EXPECT_EQ(facts.encoderTag, "Vireta");
            EXPECT_TRUE(facts.lastPageEndsStream);

            Decoded back = decodeFile(destination);
            ASSERT_EQ(back.channels, channels);
            EXPECT_EQ(back.rate, rate);
            const long inFrames = static_cast<long>(input.samples.size()) / channels;
            const long outFrames = static_cast<long>(back.samples.size()) / channels;
            // Frame counts may differ by at most one block, 2048 frames.
            EXPECT_LE(std::labs(outFrames - inFrames), kBlock) << inFrames << " in, " << outFrames << " out";
            std::vector<float> original = toFloat(input.samples);
            for (int c = 0; c < channels; ++c) {
                std::vector<float> a, b;
                // Steps over interleaved frames to collect channel c, stopping at the shorter
                // buffer.
                for (size_t i = c; i < original.size() && i < back.samples.size(); i += channels) {
                    a.push_back(original[i]);
                    b.push_back(back.samples[i]);
                }
                EXPECT_GT(correlation(a, b), 0.99) << "channel " << c;
            }
        }
    }
}

TEST_F(OggEncoder, ProgressRisesToOneHundredThenEndsWithZero) {
    const std::string source = write("in.wav", music(44100, 2, 2));
    ASSERT_TRUE(encodeAudioToOgg(source, folder + "out.ogg", 42));
    // encodeAudioToOgg has returned, but its progress posts are still waiting in the main-thread
    // queue.
    EXPECT_TRUE(progress.empty());  // posts reach the main thread only when it pumps
    pump();
    // 2 s of stereo float is 705600 bytes: one post per 16384-byte chunk, then 0.
    ASSERT_EQ(progress.size(), 705600 / 16384 + 2);
    // The last pair is left out of the id and ordering checks because it is the final (42, 0)
    // checked below.
    for (size_t i = 0; i + 1 < progress.size(); ++i) {
        EXPECT_EQ(progress[i].first, 42);
        if (i > 0) EXPECT_GE(progress[i].second, progress[i - 1].second);
    }
    // The post before last is 100 percent, even though 705600 is not a multiple of 16384.
    EXPECT_EQ(progress[progress.size() - 2].second, 100);
    EXPECT_EQ(progress.back(), std::make_pair(42, 0));
    EXPECT_TRUE(logged("Begin, total 2.000000s"));
}

// Short, silent and noisy audio is still audio: each is encoded whole.
TEST_F(OggEncoder, EncodesSilenceNoiseAndTwoMilliseconds) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    // One second of stereo, then filled with uniform noise in plus or minus 20000 from the fixed
    // seed 9.
    WavBuilder noise = WavBuilder::constant(44100, 2, 44100, 0);
    for (int16_t& v : noise.samples) v = static_cast<int16_t>(sample(random));
    const std::pair<const char*, WavBuilder> inputs[] = {
        {"silence", WavBuilder::constant(44100, 2, 44100, 0)},
        {"noise", noise},
        {"two-ms", WavBuilder::constant(44100, 2, 88, 3000)},
    };
    for (const auto& [name, wav] : inputs) {
        const std::string destination = folder + name + ".ogg";
        ASSERT_EQ(encodeToOgg(write(std::string(name) + ".wav", wav), destination, 1), EncodeResult::Done) << name;
        Decoded back = decodeFile(destination);
        EXPECT_EQ(back.channels, 2) << name;
        // Both buffers are stereo interleaved, so halving their sizes compares frame counts.
        EXPECT_LE(std::labs(static_cast<long>(back.samples.size() / 2) - static_cast<long>(wav.samples.size() / 2)),
                  kBlock)
            << name;
        EXPECT_TRUE(readOgg(destination).lastPageEndsStream) << name;
    }
}

// Every failure names its cause, posts no progress and leaves no file behind.
TEST_F(OggEncoder, FailuresLeaveNothingBehind) {
    // A text file named .mp3 can be read as a file but not as audio.
    std::ofstream(folder + "text.mp3") << "no audio in here";
    // A regular file used as a folder in the path makes the destination impossible to create.
    std::ofstream(folder + "plain-file") << "a file where a folder should be";
    const std::string good = write("in.wav", music(44100, 2, 1));
    struct Case {
        std::string source, destination;
        EncodeResult result;
    };
    const Case cases[] = {
        {folder + "missing.wav", folder + "a.ogg", EncodeResult::SourceUnreadable},
        {folder + "text.mp3", folder + "b.ogg", EncodeResult::SourceUnreadable},
        {good, folder + "no-such-folder/c.ogg", EncodeResult::DestinationUnwritable},
        {good, folder + "plain-file/d.ogg", EncodeResult::DestinationUnwritable},
        // libvorbis has no 128–192 kbit/s mode for 8 kHz mono.
        {write("low.wav", music(8000, 1, 1)), folder + "e.ogg", EncodeResult::EncoderSetupFailed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeToOgg(c.source, c.destination, 3), c.result) << c.destination;
        // The same cases through encodeAudioToOgg with job id 3 must return false, and after the
        // pump they must have posted nothing.
        EXPECT_FALSE(encodeAudioToOgg(c.source, c.destination, 3));
    }
    pump();
    EXPECT_TRUE(progress.empty());
    // None of a.ogg to e.ogg may exist, including e.ogg, whose folder can be written.
    EXPECT_TRUE(filesLeft().empty());
    EXPECT_TRUE(logged("Failed to open audio:"));
    EXPECT_TRUE(logged(std::string("Failed to encode \"") + good + "\" to \"" + folder +
                       "no-such-folder/c.ogg\": " + encodeResultText(EncodeResult::DestinationUnwritable)));
}

// A destination that fills up fails as a write error; a device given as the
// destination is never removed.
TEST_F(OggEncoder, FullDeviceIsAWriteFailure) {
    // On Linux, /dev/full accepts the open but fails every write for lack of space; systems
    // without it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(encodeToOgg(write("in.wav", music(44100, 2, 1)), "/dev/full", 3), EncodeResult::WriteFailed);
    // The device must still exist after the failed write.
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}
