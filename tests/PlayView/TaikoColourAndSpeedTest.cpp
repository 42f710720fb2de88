// Which note a taiko strike finds, and where the notes stand on the lane.
#include <gtest/gtest.h>

#include "CodeChart.h"
#include "DrivenLayer.h"
#include "JudgeCodes.h"
#include "TaikoLane.h"
#include "TaikoModeLayer.h"

namespace {

// A taiko chart at 120 BPM, twice as fast from 2000 ms on.
class TwoTempoChart : public CodeChart {
public:
    TwoTempoChart() : CodeChart(1) {
        auto* second = new TimePoint();
        second->start = 2000;
        second->beat = 4;
        second->msPerBeat = 250;
        timePoints.push_back(second);
    }
};

using Drums = DrivenLayer<TaikoModeLayer>;

// A strike of a key (0 left kat, 1 left don, 2 right don, 3 right kat) at a time.
void strike(Drums& drums, int key, double at) {
    drums.setTime(at);
    drums.key(key, true);
}

constexpr int kKat = 0, kDon = 1, kRightDon = 2, kRightKat = 3;

TEST(TaikoStrike, AWrongColourStopsAtTheFirstOpenNoteUnlessABigNoteWaitsForItsSecondHit) {
    struct Case {
        const char* story;
        int32_t firstType;
        std::vector<std::pair<int, double>> strikes;  // (key, ms)
        std::vector<std::pair<int32_t, int>> expected;
    } cases[] = {
        // don at 1000, kat at 1050: a kat key at 1030 meets the don first.
        {"kat key on a waiting don", 1, {{kKat, 1030}}, {}},
        // big don at 1000 struck once; a kat key then passes it to the kat.
        {"kat key behind a big don's first hit",
         3,
         {{kDon, 1000}, {kKat, 1040}},
         {{1000, kJudgeBest}, {1040, kJudgeBest}}},
        // a big don not yet struck stops the kat key like a small one.
        {"kat key on an unstruck big don", 3, {{kKat, 1040}}, {}},
        // the big don's second hit by the other don key.
        {"second don of a big don",
         3,
         {{kDon, 1000}, {kRightDon, 1010}, {kRightKat, 1050}},
         {{1000, kJudgeBest}, {1010, kJudgeSecondBest}, {1050, kJudgeBest}}},
    };
    for (const Case& c : cases) {
        CodeChart chart(1);
        chart.drum(c.firstType, 1000);
        chart.drum(2, 1050);
        Drums drums(chart, kModeTaiko, 0);
        for (const auto& [key, at] : c.strikes) strike(drums, key, at);
        EXPECT_EQ(drums.layer.judgements(), c.expected) << c.story;
    }
}

TEST(TaikoLane, NotesOfOneTimeStandApartByTheirOwnSpeedOnlyWithPerNoteSpeed) {
    // A section twice as fast from 2000 ms: a note there scrolls at speed 2.
    TwoTempoChart chart;
    chart.drum(1, 1000);
    chart.drum(2, 3000);
    Drums drums(chart, kModeTaiko, 0);
    const TaikoPositionList& records = drums.layer.positions();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FLOAT_EQ(records[0]->speed, 1.0f);
    EXPECT_FLOAT_EQ(records[1]->speed, 2.0f);
    const double beat = drums.layer.beatLength();
    // At 0 ms: one beat is 500 ms at speed 1.
    EXPECT_DOUBLE_EQ(taikoNoteDistance(*records[0], 0, 0, true, beat), 2.0);
    EXPECT_DOUBLE_EQ(taikoNoteDistance(*records[1], 0, 0, true, beat), 12.0);
    // The same record at the same time with another speed stands elsewhere
    // with per-note speed, at the same place by the scroll position.
    TaikoNotePosition slow = *records[1];
    slow.speed = 1;
    EXPECT_DOUBLE_EQ(taikoNoteDistance(slow, 0, 0, true, beat), 6.0);
    const double scroll = 0;
    EXPECT_DOUBLE_EQ(taikoNoteDistance(slow, 0, scroll, false, beat),
                     taikoNoteDistance(*records[1], 0, scroll, false, beat));
    // Past the circle the distance turns negative.
    EXPECT_DOUBLE_EQ(taikoNoteDistance(*records[0], 1250, 0, true, beat), -0.5);
}

TEST(TaikoLane, ABalloonWaitsOnTheCircleForItsDurationThenMovesOn) {
    TaikoNotePosition balloon;
    balloon.start = 1000;
    balloon.speed = 1;
    balloon.balloonDuration = 1000;
    TaikoNotePosition roll = balloon;
    roll.balloonDuration = 0;
    struct Case {
        double time, balloon, roll;
    } cases[] = {{500, 1, 1}, {1000, 0, 0}, {1500, 0, -1}, {2000, 0, -2}, {2500, -1, -3}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(taikoNoteDistance(balloon, c.time, 0, true, 500), c.balloon) << c.time;
        EXPECT_DOUBLE_EQ(taikoNoteDistance(roll, c.time, 0, true, 500), c.roll) << c.time;
    }
}

}  // namespace
