/*
 * Checks that AudioTrack plays each cell, a sound placed at a track time, starting at the exact
 * output sample its time and the seek predict, both when rendering starts normally and after a
 * late first update. Further tests cover cells that are silenced by a seek, seeks that are
 * rejected, fades, loops, stopping at the end, pausing, clamping of the rate, and pitch that stays
 * steady at other rates. Each test starts from a fresh engine on a manual device with a 20 s
 * track. Output is rendered through `run()`, which calls `update` after each block as the frame
 * loop would. Expected frames come from `trackClockAfterSeek`: the seek target plus the output
 * latency, in mixer samples.
 */
#include "AudioTestSupport.h"
#include "AudioTrack.h"

namespace {

struct AudioTrackTest : AudioEngineFixture {
    AudioTrack* track = nullptr;

    void SetUp() override {
        AudioEngineFixture::SetUp();
        track = engine->getTrack(engine->createTrack());
        track->setLength(20000);
    }

    // Writes `dc.wav` as a constant 0.5 signal, replacing any earlier file of that name. A
    // `soundRate` of 0 means the mixer rate.
    int loadDc(int frames, int soundRate = 0) {
        return engine->loadFile(
            writeWav("dc.wav", WavBuilder::constant(soundRate ? soundRate : rate(), 1, frames, 16384)), false);
    }

    // The track clock (samples since track time 0) at output frame 0 after a seek
    // to `ms`, when rendering starts right after it.
    int64_t trackClockAfterSeek(double ms) const {
        // For example, a seek to 250 ms with 20 ms latency at 48000 Hz gives 270 * 48 = 12960,
        // truncated toward zero.
        return static_cast<int64_t>((ms + track->getOutputLatency()) * rate() / 1000.0);
    }
};

struct CellCase {
    double seekMs;
    double cellMs;
};

class CellTiming : public AudioTrackTest, public testing::WithParamInterface<CellCase> {};

TEST_P(CellTiming, CellSoundsAtItsExactTrackSample) {
    const CellCase& c = GetParam();
    // One second of DC, so the cell is still sounding when its first frame is found.
    int id = loadDc(rate());
    int cell = track->addCell(engine->getSound(id), 1.0f);
    track->setCellTime(cell, c.cellMs);
    track->seek(false, c.seekMs);
    track->play();
    // Four seconds of output reach past the latest cell tested, 1000.7 ms after a seek to -2000
    // ms.
    auto out = run(static_cast<unsigned>(rate() * 4));
    int first = firstAbove(out, 0.1f);
    ASSERT_GE(first, 0);
    // The track clock at frame 0, plus the index of the first loud frame, must equal the cell time
    // in samples. For example, with a seek to -2000 ms, a cell at 0 ms and rate 48000, the first
    // loud frame is 96000 minus the latency in samples.
    EXPECT_EQ(trackClockAfterSeek(c.seekMs) + first, static_cast<int64_t>(c.cellMs * rate() / 1000));
}

// The cases cover a lead-in from a negative seek, cells 1 ms and fractions of a millisecond from
// the start, and a cell after a seek forward.
INSTANTIATE_TEST_SUITE_P(Audio, CellTiming,
                         testing::Values(CellCase{-2000, 0}, CellCase{-2000, 1}, CellCase{-2000, 333.3},
                                         CellCase{-2000, 1000.7}, CellCase{0, 500}, CellCase{250, 1234.5}));

TEST_F(AudioTrackTest, CellThatBeganBeforeASeekRestartsAtItsOffset) {
    // A 10 s ramp at 8000 Hz: frame i holds i / 32768 (wrapping past 32767).
    WavBuilder ramp;
    ramp.rate = 8000;
    // Each sample is its own index, wrapping to 0 after 32767, so the output value shows which
    // source frame is playing.
    for (int i = 0; i < 80000; ++i) ramp.samples.push_back(static_cast<int16_t>(i % 32768));
    const std::string path = writeWav("ramp.wav", ramp);
    // Music is streamed: its decoder seeks to the offset; a decoded sound jumps there.
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream" : "decoded");
        AudioTrack* t = engine->getTrack(engine->createTrack());
        t->setLength(20000);
        int id = engine->loadFile(path, stream);
        int cell = t->addCell(engine->getSound(id), 1.0f);
        t->setCellTime(cell, 0);
        t->seek(false, 3000);
        t->play();
        auto out = run(64);
        // `d` is the track clock at output frame 0 in mixer samples, and `frame` is the matching
        // frame of the 8000 Hz ramp. For example, with zero latency at 48000 Hz, `d` is 144000,
        // `frame` is 24000, and `out[0]` is 24000 / 32768.
        int64_t d = static_cast<int64_t>((3000 + t->getOutputLatency()) * rate() / 1000.0);
        int64_t frame = d * 8000 / rate();
        EXPECT_FLOAT_EQ(out[0], static_cast<float>(frame % 32768) / 32768.0f);
        // The ramp is linear, so the resampled frame 63 is exact too (no wrap near 3 s).
        EXPECT_NEAR(out[2 * 63], (static_cast<double>(frame % 32768) + 63.0 * 8000 / rate()) / 32768.0, 1e-6);
        // Pausing keeps this pass's track from adding to the output of the next pass.
        t->pause();
    }
}

// A cell handed to the mixer when its start has passed or is about to pass:
// played from its offset at that moment, in step with the track clock.
struct DueCellCase {
    const char* name;
    double cellAfterTargetMs;  // cell time - (seek target + output latency)
    unsigned slowFrame;        // frames rendered before the first update after play()
    bool onTime;               // else it joins at the first frame mixed after that update
};

// Lets GoogleTest print each case by its name.
void PrintTo(const DueCellCase& c, std::ostream* out) { *out << c.name; }

class DueCell : public AudioTrackTest, public testing::WithParamInterface<DueCellCase> {};

TEST_P(DueCell, StartsAtItsOffsetInStepWithTheClock) {
    const DueCellCase& c = GetParam();
    // At the mixer rate, frame i of the sound holds (1 + i % 32767) / 32768: never silent.
    WavBuilder ramp;
    ramp.rate = rate();
    // The value `1 + i % 32767` never reaches 0, so the first nonzero output frame is exactly
    // where the cell starts.
    for (int i = 0; i < rate() * 2; ++i) ramp.samples.push_back(static_cast<int16_t>(1 + i % 32767));
    int id = engine->loadFile(writeWav("ramp.wav", ramp), false);
    int cell = track->addCell(engine->getSound(id), 1.0f);
    const double target = 1000;
    track->seek(false, target);
    // Relative to target plus latency, so a `cellAfterTargetMs` of 0 puts the cell at the track
    // time of output frame 0.
    track->setCellTime(cell, target + track->getOutputLatency() + c.cellAfterTargetMs);
    track->play();
    std::vector<float> out;
    // Renders `slowFrame` frames with no update in between, as a late first frame of the loop
    // would.
    if (c.slowFrame) {
        out = device->render(c.slowFrame);
        engine->update();
    }
    auto rest = run(static_cast<unsigned>(rate() / 2));
    out.insert(out.end(), rest.begin(), rest.end());

    const int64_t clockAtFirstFrame = trackClockAfterSeek(target);
    const auto start = static_cast<int64_t>((target + track->getOutputLatency() + c.cellAfterTargetMs) * rate() / 1000);
    const int first = firstAbove(out, 0.0f);
    ASSERT_GE(first, 0) << c.name;
    // A cell that starts on time sounds at its own sample. A cell that has already passed starts
    // at the first frame mixed after the update, which is frame `slowFrame`.
    EXPECT_EQ(first, c.onTime ? start - clockAtFirstFrame : c.slowFrame) << c.name;
    for (int k : {first, first + 1, first + 700, first + 5000}) {
        // `offset` is the sound frame expected at output frame `k`, so each checked value shows
        // the sound is in step with the clock. For example, with a cell 100 ms late at 48000 Hz,
        // the start is about 4800 frames past the clock, and frame 16384 must hold sound frame
        // 11584.
        const int64_t offset = clockAtFirstFrame + k - start;
        EXPECT_FLOAT_EQ(out[2 * static_cast<size_t>(k)], static_cast<float>(1 + offset % 32767) / 32768.0f)
            << c.name << " frame " << k;
    }
}

// 512 frames is one mixer block; 10 ms is less than one.
INSTANTIATE_TEST_SUITE_P(Audio, DueCell,
                         testing::Values(DueCellCase{"at the seek target", 0, 0, true},
                                         DueCellCase{"within the first block after a seek", 5, 0, true},
                                         DueCellCase{"at the seek target, slow first frame", 0, 4096, true},
                                         DueCellCase{"passed during a slow frame", 100, 16384, false}));

TEST_F(AudioTrackTest, CellThatEndedBeforeTheSeekTargetStaysSilent) {
    // The 500 ms of DC at track time 0 has already ended by the seek target of 3000 ms.
    int id = loadDc(rate() / 2);  // 500 ms
    track->setCellTime(track->addCell(engine->getSound(id), 1.0f), 0);
    track->seek(false, 3000);
    track->play();
    EXPECT_EQ(firstAbove(run(4096), 0.01f), -1);
}

TEST_F(AudioTrackTest, RejectingSeekIgnoresTimesOutsideTheTrack) {
    track->seek(false, 1000);
    double at = track->getPosition();
    track->seek(true, 25000);
    EXPECT_DOUBLE_EQ(track->getPosition(), at);
    track->seek(true, -500);
    EXPECT_DOUBLE_EQ(track->getPosition(), at);
    track->seek(false, -500);
    EXPECT_NEAR(track->getPosition(), -500, 1000.0 / rate());
}

TEST_F(AudioTrackTest, FadesReachTheirValuesAtTheGivenSamples) {
    int id = loadDc(rate() * 3);
    track->setCellTime(track->addCell(engine->getSound(id), 1.0f), 0);
    // Seeking to minus the latency makes output frame 0 track time 0, so output indices are track
    // samples.
    track->seek(false, -track->getOutputLatency());  // track time 0 at output frame 0
    // The checks expect a linear ramp from 0 at 500 ms up to the DC's 0.5 at 1500 ms, so 0.25
    // halfway through.
    track->fadeIn(1000, 500);
    track->play();
    auto out = run(static_cast<unsigned>(rate() * 2));
    const int s = rate() / 2, e = rate();
    EXPECT_FLOAT_EQ(out[2 * (s - 10)], 0.0f);
    EXPECT_NEAR(out[2 * (s + e / 2)], 0.25f, 1e-4);
    EXPECT_FLOAT_EQ(out[2 * (s + e)], 0.5f);
    track->clearFades();
    EXPECT_TRUE(track->getGroup()->fadePoints().empty());
    // With the fades cleared, output starts at the full 0.5, and it must reach 0 by the end of
    // this 200 ms render.
    track->fadeOut(100, 0);
    out = run(static_cast<unsigned>(rate() / 5));
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out.back(), 0.0f);
}

TEST_F(AudioTrackTest, LoopReturnsToItsLoopStart) {
    track->setLength(1000);
    track->setLoop(true);
    track->setLoopStart(400);
    track->play();
    // 1.1 s passes the 1000 ms end, so the track jumps back to 400 ms. The bounds leave room for
    // the output latency and for the time played after the jump.
    run(static_cast<unsigned>(rate() * 1.1));
    double pos = track->getPosition();
    EXPECT_TRUE(track->isPlaying());
    EXPECT_GT(pos, 400 - track->getOutputLatency());
    EXPECT_LT(pos, 700);
}

TEST_F(AudioTrackTest, LoopStartAtTheEndStopsInsteadOfLoopingForEver) {
    track->setLength(300);
    track->setLoop(true);
    // A loop start equal to the length would make an empty loop.
    track->setLoopStart(300);
    track->play();
    run(static_cast<unsigned>(rate() / 2));
    EXPECT_FALSE(track->isPlaying());
}

TEST_F(AudioTrackTest, WithoutLoopTheTrackStopsAtItsLength) {
    track->setLength(500);
    track->play();
    run(static_cast<unsigned>(rate()));
    EXPECT_FALSE(track->isPlaying());
    double pos = track->getPosition();
    // Once the track is at its end, `play` neither starts it nor moves its position.
    track->play();  // at the end: nothing
    EXPECT_FALSE(track->isPlaying());
    EXPECT_DOUBLE_EQ(track->getPosition(), pos);
    EXPECT_TRUE(track->getPositionState().first);
}

TEST_F(AudioTrackTest, PausedTrackHoldsItsClock) {
    track->play();
    run(4096);
    track->pause();
    double pos = track->getPosition();
    run(8192);
    EXPECT_DOUBLE_EQ(track->getPosition(), pos);
    EXPECT_FALSE(track->isPlaying());
    track->play();
    run(1024);
    // 1024 frames advance the clock by 1024 * 1000 / rate ms, for example about 21.33 ms at 48000
    // Hz.
    EXPECT_NEAR(track->getPosition() - pos, 1024 * 1000.0 / rate(), 1e-6);
}

TEST_F(AudioTrackTest, RateIsClampedAndOneRemovesThePitchShift) {
    // 2.0 is clamped to 1.5, and the group gets pitch 1.5 and a DSP. NaN falls back to 1, which
    // removes the DSP.
    track->setRate(2.0f);
    EXPECT_FLOAT_EQ(track->getRate(), 1.5f);
    EXPECT_FLOAT_EQ(track->getGroup()->pitch(), 1.5f);
    EXPECT_NE(track->getGroup()->dsp(), nullptr);
    track->setRate(NAN);
    EXPECT_FLOAT_EQ(track->getRate(), 1.0f);
    EXPECT_FLOAT_EQ(track->getGroup()->pitch(), 1.0f);
    EXPECT_EQ(track->getGroup()->dsp(), nullptr);
}

TEST_F(AudioTrackTest, CellsWithoutSoundOrTimeNeverPlay) {
    // A null sound gives no cell. A cell whose time is never set stays silent.
    EXPECT_EQ(track->addCell(nullptr, 1.0f), -1);
    int id = loadDc(rate());
    int cell = track->addCell(engine->getSound(id), 1.0f);
    EXPECT_EQ(track->getCellCount(), 1);
    track->play();
    EXPECT_EQ(firstAbove(run(8192), 0.01f), -1);
    track->removeCell(cell);
    EXPECT_EQ(track->getCellCount(), 0);
}

TEST_F(AudioTrackTest, ReleasingTheSoundKeepsAPlacedCellValid) {
    int id = loadDc(rate());
    track->setCellTime(track->addCell(engine->getSound(id), 1.0f), 100);
    // After its id is released, the cell placed at 100 ms must still sound within the first
    // second.
    engine->releaseSound(id);
    track->play();
    EXPECT_GE(firstAbove(run(static_cast<unsigned>(rate())), 0.1f), 0);
}

// Zero crossings per second of the left channel over [from, from + frames).
double dominantFrequency(const std::vector<float>& out, size_t from, size_t frames, int rate) {
    // A sine crosses zero twice per cycle. For example, 440 Hz over 12000 frames at 48000 Hz gives
    // 220 crossings, and 110 cycles / 12000 * 48000 is 440.
    int crossings = 0;
    for (size_t i = from + 1; i < from + frames; ++i)
        if ((out[2 * i - 2] < 0) != (out[2 * i] < 0)) ++crossings;
    return crossings / 2.0 * rate / static_cast<double>(frames);
}

class TrackRate : public AudioTrackTest, public testing::WithParamInterface<float> {};

TEST_P(TrackRate, PositionFollowsTheContentAndThePitchIsKept) {
    const float r = GetParam();
    const double toneAt = 2000;
    // Silence until 2000 ms, then 3 s of a 440 Hz tone.
    int id = engine->loadFile(writeWav("tone.wav", toneWav(rate(), 440, toneAt, 3000)), false);
    track->setCellTime(track->addCell(engine->getSound(id), 1.0f), 0);
    track->setRate(r);
    track->seek(false, 0);
    track->play();

    // Render block by block and note the position when the tone comes out.
    const unsigned block = AudioEngine::dspBufferLength;
    std::vector<float> out;
    double positionAtOnset = NAN;
    // Stops as soon as a block holds the onset; 400 blocks is the limit before the assertion
    // fails.
    for (int b = 0; b < 400 && std::isnan(positionAtOnset); ++b) {
        size_t before = out.size() / 2;
        auto part = device->render(block);
        out.insert(out.end(), part.begin(), part.end());
        engine->update();
        int onset = firstAbove(out, 0.1f, before);
        if (onset >= 0) {
            double after = track->getPosition();
            // The position is read after the latest block. Stepping back over the frames since the
            // onset, at `r` ms of track per output ms, gives the position at the onset.
            positionAtOnset = after - (out.size() / 2 - onset) * 1000.0 * r / rate();
        }
    }
    ASSERT_FALSE(std::isnan(positionAtOnset));
    // The position is what is heard one output latency after the mix.
    double heard = positionAtOnset + r * track->getOutputLatency();
    // The tolerance is the track time one block covers at rate `r`.
    double oneBufferMs = block * 1000.0 * r / rate();
    EXPECT_NEAR(heard, toneAt, oneBufferMs) << "rate " << r;

    auto rest = run(static_cast<unsigned>(rate() / 2));
    // `rest.size()` counts stereo floats, so this window is the second half of the 0.5 s render.
    // With 3 % tolerance, the tone must still be 440 Hz at every rate.
    EXPECT_NEAR(dominantFrequency(rest, rest.size() / 4, rest.size() / 4, rate()), 440.0, 440 * 0.03);
}

// A rate below 1, a rate above it, and the clamp limit.
INSTANTIATE_TEST_SUITE_P(Audio, TrackRate, testing::Values(0.8f, 1.2f, 1.5f));

}  // namespace
