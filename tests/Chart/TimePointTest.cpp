/*
 * Tests tempo sections. updateTimePoints gives each section its start time in ms from the sections
 * before it and returns the last one, and timeAtBeat turns a beat plus a fraction into ms. The
 * Sections holder owns the heap-allocated sections and frees them with deleteTimePoints. The file
 * also checks clone and the ordering and effect flags of osu sections.
 */
#include "TimePoint.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TimePoint* section(int32_t beat, double position, double msPerBeat) {
    auto* p = new TimePoint();
    p->beat = beat;
    p->position = position;
    p->msPerBeat = msPerBeat;
    return p;
}

struct Sections {
    TimePointList list;
    ~Sections() { deleteTimePoints(list); }
};

}  // namespace

TEST(TimePoint, SingleSectionReachesBackToBeatZero) {
    Sections s;
    s.list.push_back(section(4, 0.0, 500.0));
    updateTimePoints(s.list);
    // A lone section counts from beat 0 at its own tempo: beat 4 × 500 ms = 2000, and beat 6 gives
    // 3000.
    EXPECT_DOUBLE_EQ(s.list[0]->start, 2000.0);
    EXPECT_DOUBLE_EQ(timeAtBeat(s.list, 0, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(timeAtBeat(s.list, 6, 0.0), 3000.0);
    EXPECT_DOUBLE_EQ(timeAtBeat(s.list, 1, 0.0), 500.0);
}

TEST(TimePoint, LaterSectionsStartAfterTheTempoBeforeThem) {
    Sections s;
    s.list.push_back(section(8, 0.0, 250.0));
    s.list.push_back(section(0, 0.0, 500.0));
    TimePoint* last = updateTimePoints(s.list);
    EXPECT_EQ(last, s.list[1]);
    // The numbers trace with the sections in beat order: beat 8 starts at 8 × 500 = 4000, beat 10
    // falls at 4000 + 2 × 250 = 4500, and beat 7.5 at 7.5 × 500 = 3750.
    EXPECT_DOUBLE_EQ(s.list[1]->start, 4000.0);
    EXPECT_DOUBLE_EQ(timeAtBeat(s.list, 10, 0.0), 4500.0);
    EXPECT_DOUBLE_EQ(timeAtBeat(s.list, 7, 0.5), 3750.0);
    EXPECT_DOUBLE_EQ(s.list[0]->timeAt(*s.list[1]), 4000.0);
}

TEST(TimePoint, EmptyListYieldsNoSection) {
    TimePointList empty;
    EXPECT_EQ(updateTimePoints(empty), nullptr);
}

TEST(TimePoint, CloneDropsMultiplier) {
    TimePoint p;
    p.multiplier = 2.0;
    p.msPerBeat = 400.0;
    p.signature = 3.0f;
    std::unique_ptr<TimePoint> copy(p.clone());
    EXPECT_DOUBLE_EQ(copy->multiplier, 1.0);
    EXPECT_DOUBLE_EQ(copy->msPerBeat, 400.0);
    EXPECT_FLOAT_EQ(copy->signature, 3.0f);
}

TEST(TimePoint, OsuSectionsAndEffects) {
    TimePointOsu inherits, base;
    inherits.inherited = true;
    // At equal times a non-inherited section sorts before an inherited one.
    EXPECT_TRUE(TimePointOsu::lessByTimeOsu(&base, &inherits));
    EXPECT_FALSE(TimePointOsu::lessByTimeOsu(&inherits, &base));
    base.setEffects(1);
    EXPECT_FALSE(base.omitFirstBarLine);
    // Of the values 1 and 9, only 9 sets omitFirstBarLine, and a later setEffects(0) leaves it
    // set.
    base.setEffects(9);
    EXPECT_TRUE(base.omitFirstBarLine);
    base.setEffects(0);
    EXPECT_TRUE(base.omitFirstBarLine);
}
