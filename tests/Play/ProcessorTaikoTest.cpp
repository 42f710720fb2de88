/*
 * Checks ProcessorTaiko: how osu objects map to taiko note types, and how buildNotes copies a
 * chart's notes into new taiko notes with an optional colour flip and seeded random swaps. It also
 * checks the scroll data built afterwards. buildSegments must run first; without it buildPositions
 * and buildBarLines return nullptr. buildAppearQueue then orders the positions by the time each
 * note enters view. TaikoTimeline fixes the tempo sections, and the tests compare positions,
 * balloon durations, appear times and bar times.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NoteFactory.h"
#include "ProcessorTaiko.h"
#include "SmallRandom.h"

namespace {

std::unique_ptr<HitObjectOsu> osu(uint32_t flags, uint8_t sound, int32_t start = 0, int32_t end = 0) {
    auto note = std::make_unique<HitObjectOsu>();
    note->flags = flags;
    note->hitSound = sound;
    note->start.time = start;
    note->end.time = end;
    return note;
}

TEST(ProcessorTaiko, TypesOfOsuObjects) {
    struct Case {
        uint32_t flags;
        uint8_t sound;
        int32_t type;
    };
    const Case cases[] = {{1, 0x0A, 2}, {1, 0x0C, 4}, {1, 0x04, 3}, {1, 0, 1},   {1, 0x02, 2},
                          {2, 0x04, 6}, {2, 0, 5},    {8, 0, 7},    {8, 0x04, 7}};
    // Flag 8 gives 7 whatever the sound. Flag 2 gives 6 with 0x04 and 5 without. Flag 1 gives 3
    // for 0x04 alone, 4 for 0x0C, 2 for 0x02 or 0x0A, and 1 for no sound.
    for (const Case& c : cases) EXPECT_EQ(ProcessorTaiko::getNoteType(osu(c.flags, c.sound).get()), c.type);
    EXPECT_EQ(ProcessorTaiko::getNoteType(nullptr), -1);
    EXPECT_EQ(ProcessorTaiko::getNoteType(notes::tap(0).get()), -1);
    // Null and notes of neither kind give -1, while a taiko note keeps its own type, even 9.
    EXPECT_EQ(ProcessorTaiko::getNoteType(notes::taiko(9, 0).get()), 9);
}

using ChartNotes = notes::OwnedNotes;

std::vector<int32_t> typesOf(const std::vector<std::unique_ptr<HitObjectTaiko>>& notes) {
    std::vector<int32_t> types;
    for (const auto& n : notes) types.push_back(n->type);
    return types;
}

ChartNotes mixedChart() {
    ChartNotes chart;
    chart.add(notes::taiko(1, 0));
    chart.add(notes::taiko(2, 100));
    chart.add(notes::taiko(3, 200));
    chart.add(notes::taiko(4, 300));
    chart.add(notes::taiko(5, 400, 600));
    chart.add(notes::taiko(7, 700, 900));
    auto side = notes::taiko(1, 800);
    side->column = 1;  // not on the main track
    chart.add(std::move(side));
    chart.add(notes::tap(850));  // not a taiko or osu note
    chart.add(osu(2, 0x04, 1000, 2000));
    return chart;
}

TEST(ProcessorTaiko, BuildNotesCopiesAndConverts) {
    ChartNotes chart = mixedChart();
    ProcessorTaiko processor;
    auto notes = processor.buildNotes(chart.list);
    // The side-column note and the tap are dropped, and the osu object with flag 2 and sound 0x04
    // becomes type 6 at the end.
    EXPECT_EQ(typesOf(notes), (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 6}));
    EXPECT_EQ(notes.back()->hits, 15);  // 1000 ms x 15 / 1000
    EXPECT_EQ(notes.back()->start.time, 1000);
    // The result holds new objects, not the chart's own pointers.
    EXPECT_NE(notes.front().get(), chart.list.front());
}

TEST(ProcessorTaiko, FlipSwapsColoursOnly) {
    ChartNotes chart = mixedChart();
    ProcessorTaiko processor;
    processor.setFlip(true);
    // Flip exchanges 1 with 2 and 3 with 4, and leaves the roll and balloon types alone.
    EXPECT_EQ(typesOf(processor.buildNotes(chart.list)), (std::vector<int32_t>{2, 1, 4, 3, 5, 7, 6}));
}

TEST(ProcessorTaiko, LuckRepeatsFromTheSeedAndCombinesWithFlip) {
    ChartNotes chart = mixedChart();
    SmallRandom bits(1234);
    std::vector<uint32_t> draws;
    // The low bits of the first four draws from seed 1234, which the processor is expected to use
    // once per coloured note, in order.
    for (int i = 0; i < 4; ++i) draws.push_back(bits.next() & 1);
    const int32_t original[4] = {1, 2, 3, 4};
    const int32_t swapped[4] = {2, 1, 4, 3};
    for (bool flip : {false, true}) {
        SmallRandom random(1234);
        ProcessorTaiko processor;
        processor.setFlip(flip);
        processor.setRandom(&random);
        auto types = typesOf(processor.buildNotes(chart.list));
        for (int i = 0; i < 4; ++i) {
            // A note changes colour when exactly one of flip and its draw asks for it, so flip and
            // a set bit cancel out.
            bool change = flip != (draws[i] == 1);
            EXPECT_EQ(types[i], change ? swapped[i] : original[i]) << i;
        }
        EXPECT_EQ(types[4], 5);
    }
}

struct TaikoTimeline {
    std::vector<std::unique_ptr<TimePoint>> owned;
    TimePointList sections;
    // owned keeps the sections alive while sections holds the raw pointers the processor reads; T
    // lets a test add TimePointTaiko or TimePointOsu fields.
    template<typename T = TimePoint> T* section(double start, double msPerBeat) {
        auto point = std::make_unique<T>();
        point->start = start;
        point->msPerBeat = msPerBeat;
        T* raw = point.get();
        sections.push_back(raw);
        owned.push_back(std::move(point));
        return raw;
    }
};

TEST(ProcessorTaiko, NoteSpeedModeKeepsTheStartSpeedOverTheWholeRoll) {
    TaikoTimeline t;
    t.section(0, 500);
    t.section(1000, 250);
    std::vector<std::unique_ptr<HitObjectTaiko>> notes;
    notes.push_back(notes::taiko(5, 500, 1500));
    notes.push_back(notes::taiko(1, 1000));
    notes.push_back(notes::taiko(3, 1200));
    for (bool noteSpeed : {false, true}) {
        ProcessorTaiko processor;
        processor.setNoteSpeedMode(noteSpeed);
        // With reference 500 the first section scrolls at speed 1, and the section from 1000 ms,
        // at 250 ms per beat, at speed 2.
        auto segments = processor.buildSegments(&t.sections, 500);
        uint32_t counter = 5;
        // The counter is advanced from 5 to 7 for these three notes.
        auto positions = processor.buildPositions(&notes, true, &counter);
        ASSERT_EQ(positions->size(), 3u);
        EXPECT_EQ(counter, 7u);
        const TaikoNotePosition& roll = *(*positions)[0];
        EXPECT_EQ(roll.startPosition, 500);
        // Normally the roll ends at 1000 + 500 x 2 = 2000; in note speed mode positions equal
        // times and the roll keeps the speed of its start.
        EXPECT_EQ(roll.endPosition, noteSpeed ? 1500 : 2000);
        EXPECT_EQ(roll.taikoType, 5);
        // The first note gets draw order 3 and the last gets 1.
        EXPECT_EQ(roll.drawOrder, 3);
        EXPECT_EQ((*positions)[2]->drawOrder, 1);
        EXPECT_EQ((*positions)[1]->startPosition, 1000);
        if (noteSpeed) {
            // The note at 1000 ms carries the speed of the section it starts in.
            EXPECT_EQ((*positions)[1]->speed, 2.0f);
        }
    }
}

TEST(ProcessorTaiko, BalloonDurationAndAppearQueue) {
    TaikoTimeline t;
    t.section(0, 500);
    t.section(2000, 250);
    std::vector<std::unique_ptr<HitObjectTaiko>> notes;
    notes.push_back(notes::taiko(7, 1000, 1800));
    notes.push_back(notes::taiko(1, 1900));
    notes.push_back(notes::taiko(1, 2100));
    ProcessorTaiko processor;
    processor.setNoteSpeedMode(true);
    auto segments = processor.buildSegments(&t.sections, 500);
    auto positions = processor.buildPositions(&notes, false, nullptr);
    // Only the balloon, type 7, has a duration, its end minus its start: 1800 - 1000.
    EXPECT_EQ((*positions)[0]->balloonDuration, 800.0f);
    EXPECT_EQ((*positions)[1]->balloonDuration, 0.0f);
    auto queue = processor.buildAppearQueue(*positions, 100, 2);  // 200 / speed
    ASSERT_EQ(queue->size(), 3u);
    // Appear time is start minus 200 / speed: 1000 - 200 and 1900 - 200 at speed 1, and 2100 - 100
    // at speed 2.
    EXPECT_EQ((*queue)[0]->appear, 800.0f);
    EXPECT_EQ((*queue)[1]->appear, 1700.0f);
    EXPECT_EQ((*queue)[2]->appear, 2000.0f);  // twice as fast: enters 100 ms before
    // The queue points at the entries of the positions list rather than copying them.
    EXPECT_EQ((*queue)[2], (*positions)[2].get());
}

TEST(ProcessorTaiko, BarLines) {
    TaikoTimeline t;
    auto* first = t.section<TimePointTaiko>(0, 500);  // bars every 2000 ms
    first->beat = 0;
    auto* hidden = t.section<TimePointTaiko>(5000, 500);
    hidden->beat = 2;
    hidden->position = 2.5;
    hidden->barLine = false;
    auto* odd = t.section<TimePointOsu>(8000, 250);
    odd->beat = 4;
    odd->position = 1.5;  // first bar 2.5 beats after its start
    odd->omitFirstBarLine = true;
    ProcessorTaiko processor;
    // Constant speed keeps positions equal to times, so every bar appears exactly 100 ms before
    // it.
    processor.setConstantSpeed(true);
    auto segments = processor.buildSegments(&t.sections, 500);
    auto bars = processor.buildBarLines(11000, 10, 10);
    ASSERT_NE(bars, nullptr);
    std::vector<double> times;
    for (const auto& bar : *bars) {
        times.push_back(bar->start);
        EXPECT_EQ(bar->note, nullptr);
        EXPECT_EQ(bar->appear, static_cast<float>(bar->start - 100));
    }
    // First section: span to the second = 2.5 + 2 x 4 beats; bars at 0, 2000, 4000 (< 5000).
    // Second hides its bars. Third: 8000 + 2.5 x 250 = 8625 omitted, then 9625, 10625.
    EXPECT_EQ(times, (std::vector<double>{0, 2000, 4000, 9625, 10625}));
}

TEST(ProcessorTaiko, BarLinesOfAZeroSignatureSectionEnd) {
    TaikoTimeline t;
    // A section with signature 0 gives no bars, but the list itself is still returned.
    t.section(0, 500)->signature = 0;
    ProcessorTaiko processor;
    auto segments = processor.buildSegments(&t.sections, 500);
    auto bars = processor.buildBarLines(10000, 1, 1);
    ASSERT_NE(bars, nullptr);
    EXPECT_TRUE(bars->empty());
    ProcessorTaiko noSegments;
    // Without buildSegments both builders return nullptr.
    EXPECT_EQ(noSegments.buildBarLines(10000, 1, 1), nullptr);
    EXPECT_EQ(noSegments.buildPositions(nullptr, false, nullptr), nullptr);
}

}  // namespace
