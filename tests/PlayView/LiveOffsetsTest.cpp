// Live play through the real play stage with key presses at chosen judge
// times: the codes, the late misses, where the combo breaks and the gauge's
// path, in every mode.
#include "CatchModeLayer.h"
#include "JudgeCodes.h"
#include "LaneModeLayer.h"
#include "StageFixture.h"
#include "TaikoModeLayer.h"

namespace {

constexpr int kNoPress = 9999;

// The score after a judgement settled: combo and gauge.
struct Point {
    uint32_t combo;
    float gauge;
};

struct LiveOffsets : StageFixture {
    // A play from half a gauge, so that the gauge moves both ways.
    StagePlay* startLive(CodeChart& chart, int32_t mode) {
        auto play = info(&chart, 2, 0, kPlayNormal, mode);
        play->startGauge = 50;
        return start(std::move(play));
    }
    void tap(StagePlay* stage, int code, int32_t at) {
        stepTo(stage, at);
        stage->pressKey(code);
        stepTo(stage, at + 20);
        stage->releaseKey(code);
    }
    // The play's record, written and read, watched as a replay: the same
    // judgements and the same score, though the frames fall elsewhere. Only
    // the catcher, which moves frame by frame, catches at its frames' times.
    void expectReplayedTheSame(StagePlay* live, CodeChart& chart, int32_t mode, const char* name) {
        auto loaded = writtenAndRead(live->getLayer()->record(), mode);
        ASSERT_TRUE(loaded) << name;
        auto play = info(&chart, 2, 0, kPlayReplay, mode);
        play->startGauge = 50;
        StagePlay* replay = start(std::move(play), std::move(loaded));
        ASSERT_TRUE(replay) << name;
        playToEnd(replay);
        if (mode == kModeCatch)
            EXPECT_EQ(codesOf(replay), codesOf(live)) << name;
        else
            EXPECT_EQ(judgementsOf(replay), judgementsOf(live)) << name;
        Score& watched = replay->getLayer()->score();
        Score& played = live->getLayer()->score();
        EXPECT_EQ(watched.getDecimalScore().toString(), played.getDecimalScore().toString()) << name;
        EXPECT_EQ(watched.getMaxCombo(), played.getMaxCombo()) << name;
        EXPECT_EQ(watched.getGauge(), played.getGauge()) << name;
    }
    static std::vector<int> codesOf(StagePlay* stage) {
        std::vector<int> codes;
        for (const auto& [time, code] : judgementsOf(stage)) codes.push_back(code);
        return codes;
    }
    static Point point(StagePlay* stage) {
        Score& score = stage->getLayer()->score();
        return {score.getCombo(), score.getGauge()};
    }
    static void expectPath(const std::vector<Point>& path, const std::vector<Point>& expected, const char* name) {
        ASSERT_EQ(path.size(), expected.size()) << name;
        for (size_t i = 0; i < path.size(); ++i) {
            EXPECT_EQ(path[i].combo, expected[i].combo) << name << " after note " << i;
            EXPECT_NEAR(path[i].gauge, expected[i].gauge, 1e-5) << name << " after note " << i;
        }
    }
};

// A tap every 600 ms; each pressed at its offset (or never), level 2 windows
// 36 / 76 / 110 ms, early presses from 300 ms ahead.
struct Press {
    int32_t offset;
    int code;
    Point after;
};
const Press kPresses[] = {
    {0, kJudgeBest, {1, 0.512f}},        {-35, kJudgeBestEarly, {2, 0.524f}},  {36, kJudgeCool, {3, 0.528f}},
    {-75, kJudgeCoolEarly, {4, 0.532f}}, {80, kJudgeGood, {5, 0.532f}},        {-109, kJudgeGoodEarly, {6, 0.532f}},
    {110, kJudgeMiss, {0, 0.482f}},      {-150, kJudgeMissEarly, {0, 0.432f}}, {kNoPress, kJudgeMiss, {0, 0.382f}},
    {0, kJudgeBest, {1, 0.394f}},        {12, kJudgeBest, {2, 0.406f}},
};

struct LaneMode {
    const char* name;
    int32_t mode;
    int lanes;
    bool pad;
};

TEST_F(LiveOffsets, EveryLaneModeJudgesPressesByTheirOffsets) {
    const LaneMode modes[] = {
        {"key", kModeKey, 7, false},
        {"step", kModeStep, 4, false},
        {"dj", kModeDJ, 8, false},
        {"pad", kModePad, 16, true},
    };
    for (const LaneMode& m : modes) {
        CodeChart chart(m.lanes, m.pad);
        const int count = static_cast<int>(std::size(kPresses));
        for (int i = 0; i < count; ++i) chart.tap((i * 3) % m.lanes, 1000 + 600 * i);
        StagePlay* stage = startLive(chart, m.mode);
        ASSERT_TRUE(stage) << m.name;
        auto& layer = *static_cast<LaneModeLayer*>(stage->getLayer());
        std::vector<Point> path;
        for (int i = 0; i < count; ++i) {
            const int32_t note = 1000 + 600 * i;
            if (kPresses[i].offset != kNoPress)
                tap(stage, layer.keyBinding()[(i * 3) % m.lanes], note + kPresses[i].offset);
            stepTo(stage, note + 400);  // a note left alone is given up 250 ms late
            path.push_back(point(stage));
        }
        playToEnd(stage);
        ASSERT_EQ(stage->getState(), PlayState::Ended) << m.name;
        ASSERT_EQ(layer.judgements().size(), std::size(kPresses)) << m.name;
        for (int i = 0; i < count; ++i) {
            const int32_t note = 1000 + 600 * i;
            const int32_t at =
                kPresses[i].offset == kNoPress ? note + LaneModeLayer::kGiveUp : note + kPresses[i].offset;
            EXPECT_EQ(layer.judgements()[i], std::make_pair(at, kPresses[i].code)) << m.name << " note " << i;
        }
        std::vector<Point> expected;
        for (const Press& p : kPresses) expected.push_back(p.after);
        expectPath(path, expected, m.name);
        EXPECT_EQ(layer.score().getMaxCombo(), 6u) << m.name;
        EXPECT_FALSE(layer.score().isFullCombo()) << m.name;
        expectReplayedTheSame(stage, chart, m.mode, m.name);
    }
}

TEST_F(LiveOffsets, TaikoJudgesColoursBigNotesRollsAndBalloons) {
    // Level 2: best within 35 ms, cool within 95, a hit 95 or more early is a
    // miss, a note not hit 95 ms after its time is missed.
    CodeChart chart(1);
    chart.drum(1, 1000);           // 0 don
    chart.drum(2, 1500);           // 1 kat
    chart.drum(1, 2000);           // 2 don
    chart.drum(2, 2500);           // 3 kat
    chart.drum(1, 3000);           // 4 don
    chart.drum(1, 3500);           // 5 don
    chart.drum(3, 4000);           // 6 big don
    chart.drum(4, 4500);           // 7 big kat
    chart.drum(5, 5000, 5500);     // 8 roll
    chart.drum(7, 6000, 7000, 3);  // 9 balloon of 3 hits
    chart.drum(1, 8000);           // 10 don
    StagePlay* stage = startLive(chart, kModeTaiko);
    ASSERT_TRUE(stage);
    auto& layer = *static_cast<TaikoModeLayer*>(stage->getLayer());
    // Keys: 0 and 3 the rim (kat), 1 and 2 the face (don).
    struct Hit {
        int32_t at;
        int key;
    };
    const Hit hits[] = {
        {1000, 1}, {1530, 0}, {1950, 2}, {2580, 3},  // best, best, cool early, cool late
        {2900, 1},                                   // 100 ms early: a miss
        {3500, 0},                                   // the rim on a don: nothing, then missed
        {4000, 1}, {4010, 2},                        // a big don with both hands
        {4520, 0},                                   // a big kat with one
        {5100, 1}, {5200, 0}, {5300, 2},             // the roll, any part of the drum
        {6100, 1}, {6200, 2}, {6300, 1}, {6400, 1},  // the balloon pops on its third hit
        {8000, 2},
    };
    std::vector<Point> path;
    for (const Hit& h : hits) {
        stepTo(stage, h.at);
        stage->pressKey(layer.keyBinding()[h.key]);
        stage->releaseKey(layer.keyBinding()[h.key]);
        if (h.at == 3500) {
            stepTo(stage, 3700);
        }
        path.push_back(point(stage));
    }
    playToEnd(stage);
    ASSERT_EQ(stage->getState(), PlayState::Ended);
    const std::vector<std::pair<int32_t, int>> expected = {
        {1000, kJudgeBest},       {1530, kJudgeBest},       {1950, kJudgeCool},       {2580, kJudgeCool},
        {2900, kJudgeMiss},       {3596, kJudgeMiss},  // the first ms too late for the don at 3500
        {4000, kJudgeBest},       {4010, kJudgeSecondBest}, {4520, kJudgeBest},       {5100, kJudgeRollHit},
        {5200, kJudgeRollHit},    {5300, kJudgeRollHit},    {6100, kJudgeBalloonHit}, {6200, kJudgeBalloonHit},
        {6300, kJudgeBalloonPop}, {8000, kJudgeBest},
    };
    EXPECT_EQ(layer.judgements(), expected);
    expectPath(path,
               {{1, 0.512f},
                {2, 0.524f},
                {3, 0.528f},
                {4, 0.532f},
                {0, 0.482f},
                {0, 0.432f},
                {1, 0.444f},
                {1, 0.456f},
                {2, 0.468f},
                {2, 0.468f},
                {2, 0.468f},
                {2, 0.468f},
                {2, 0.468f},
                {2, 0.468f},
                {2, 0.468f},
                {2, 0.468f},
                {3, 0.480f}},
               "taiko");
    Score& score = layer.score();
    EXPECT_EQ(score.getCount(kJudgeBest), 5u);
    EXPECT_EQ(score.getCount(kJudgeCool), 2u);
    EXPECT_EQ(score.getCount(kJudgeMiss), 2u);
    EXPECT_EQ(score.getMaxCombo(), 4u);
    expectReplayedTheSame(stage, chart, kModeTaiko, "taiko");
}

TEST_F(LiveOffsets, CatchCatchesWhatFallsOnThePlateAndBreaksOnTheRest) {
    // The catcher stays where it starts, in the middle: fruits there are
    // caught, fruits at the edges fall past it; of a banana shower it catches
    // the bananas that fall on it, and the missed ones break nothing.
    CodeChart chart(1);
    chart.fruit(256, 1000);
    chart.fruit(256, 1400);
    chart.fruit(20, 1800);
    chart.fruit(256, 2200);
    chart.fruit(500, 2600);
    chart.fruit(0, 3000, 5000);
    chart.fruit(256, 5600);
    StagePlay* stage = startLive(chart, kModeCatch);
    ASSERT_TRUE(stage);
    auto& layer = *static_cast<CatchModeLayer*>(stage->getLayer());
    std::vector<Point> path;
    for (int32_t at : {1250, 1650, 2050, 2450, 2850}) {
        stepTo(stage, at);
        path.push_back(point(stage));
    }
    playToEnd(stage);
    ASSERT_EQ(stage->getState(), PlayState::Ended);
    expectPath(path, {{1, 0.512f}, {2, 0.524f}, {0, 0.474f}, {1, 0.486f}, {0, 0.436f}}, "catch");
    int bananas = 0, missedBananas = 0;
    for (size_t i = 0; i < layer.objects().size(); ++i) {
        if (!CatchModeLayer::isBanana(layer.objects()[i])) continue;
        (layer.codeOf(i) == 10 ? bananas : missedBananas) += 1;
    }
    EXPECT_GT(bananas, 0);
    EXPECT_GT(missedBananas, 0);
    Score& score = layer.score();
    EXPECT_EQ(score.getCount(kJudgeBest), 4u);
    EXPECT_EQ(score.getCount(kJudgeMiss), 2u);
    EXPECT_EQ(score.getCombo(), 1u + static_cast<uint32_t>(bananas));
    expectReplayedTheSame(stage, chart, kModeCatch, "catch");
}

}  // namespace
