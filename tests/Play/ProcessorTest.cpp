/*
 * Checks the scroll arithmetic of Processor and its use by ProcessorKey. getReferenceBeatLength
 * picks one tempo from the sections and the time span of the notes. buildSegments turns each
 * section into a SpeedSegment with a speed relative to that tempo and a base position.
 * computePositions then maps note times to scroll positions through those segments. Timeline owns
 * the test sections and notes, and in twoTempos the split time decides which tempo wins.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "NoteFactory.h"
#include "Processor.h"
#include "ProcessorKey.h"

namespace {

// Owns the sections and notes of one test chart.
struct Timeline {
    std::vector<std::unique_ptr<TimePoint>> ownedSections;
    std::vector<std::unique_ptr<HitObject>> ownedNotes;
    TimePointList sections;
    HitObjectList notes;

    void section(double start, double msPerBeat) {
        auto point = std::make_unique<TimePoint>();
        point->start = start;
        point->msPerBeat = msPerBeat;
        sections.push_back(point.get());
        ownedSections.push_back(std::move(point));
    }
    // Returns the raw pointer so a test can set judge fields after adding the note.
    HitObject* add(std::unique_ptr<HitObjectMania> note) {
        notes.push_back(note.get());
        ownedNotes.push_back(std::move(note));
        return notes.back();
    }
};

// Sections at 0 ms (500 ms per beat) and at split ms (250), notes from 0 to 90000 ms.
Timeline twoTempos(double split) {
    Timeline t;
    t.section(0, 500);
    t.section(split, 250);
    t.add(notes::tap(0));
    t.add(notes::tap(90000));
    return t;
}

TEST(Processor, ReferenceTempoByTheOneThirdRule) {
    Processor processor;
    Timeline a = twoTempos(60000);
    // With the split at 60000 the fast section covers 30000 of the 90000 ms note span, one third,
    // so its 250 wins.
    EXPECT_EQ(processor.getReferenceBeatLength(&a.sections, &a.notes), 250);
    Timeline b = twoTempos(61000);  // the fast section lasts 29000 ms
    // 1000 ms short of one third, so the slow 500 is kept.
    EXPECT_EQ(processor.getReferenceBeatLength(&b.sections, &b.notes), 500);
}

TEST(Processor, ReferenceTempoWithoutNotesOrSections) {
    Processor processor;
    Timeline t;
    t.section(0, 400);
    // With no notes, the single section's tempo is used.
    EXPECT_EQ(processor.getReferenceBeatLength(&t.sections, &t.notes), 400);
    Timeline none;
    none.add(notes::tap(0));
    // No sections, or a null list of either kind, gives 0.
    EXPECT_EQ(processor.getReferenceBeatLength(&none.sections, &none.notes), 0);
    EXPECT_EQ(processor.getReferenceBeatLength(nullptr, &none.notes), 0);
    EXPECT_EQ(processor.getReferenceBeatLength(&t.sections, nullptr), 0);
    // With no sections there are no segments, and computePositions returns nullptr before any
    // segments exist.
    EXPECT_EQ(processor.buildSegments(&none.sections, 0), nullptr);
    EXPECT_EQ(processor.computePositions(&none.notes, true), nullptr);
}

TEST(Processor, SegmentsScrollRelativeToTheReference) {
    Processor processor;
    Timeline t = twoTempos(60000);
    auto segments = processor.buildSegments(&t.sections, 250);
    ASSERT_EQ(segments->size(), 2u);
    // Speed is the reference over the section tempo: 250 / 500 = 0.5 before the split and 1 after
    // it.
    EXPECT_EQ((*segments)[0].speed, 0.5f);
    EXPECT_EQ((*segments)[0].base, 0);
    EXPECT_EQ((*segments)[1].speed, 1.0f);
    // The base is the position reached at the section start: 60000 x 0.5.
    EXPECT_EQ((*segments)[1].base, 30000);
    // 30000 + (61000 - 60000) x 1.
    EXPECT_EQ(processor.getPosition((*segments)[1], 61000), 31000);
}

TEST(Processor, ConstantSpeedIgnoresTheReference) {
    Processor processor;
    processor.setConstantSpeed(true);
    Timeline t = twoTempos(60000);
    auto segments = processor.buildSegments(&t.sections, 250);
    // Every segment scrolls at 1, so the note at 90000 ms sits at 90000.
    for (const SpeedSegment& s : *segments) EXPECT_EQ(s.speed, 1.0f);
    auto positions = processor.computePositions(&t.notes, false);
    EXPECT_EQ((*positions)[1].startPosition, 90000);
}

TEST(Processor, SingleTempoGivesPositionsEqualToTimes) {
    Processor processor;
    Timeline t;
    t.section(0, 333);
    t.add(notes::tap(100));
    t.add(notes::hold(200, 900));
    double reference = processor.getReferenceBeatLength(&t.sections, &t.notes);
    // The only tempo is the reference, so the speed is 1 and positions equal times for the tap and
    // both ends of the hold.
    auto segments = processor.buildSegments(&t.sections, reference);
    auto positions = processor.computePositions(&t.notes, true);
    ASSERT_EQ(positions->size(), 2u);
    EXPECT_EQ((*positions)[0].startPosition, 100);
    EXPECT_EQ((*positions)[0].endPosition, 100);
    EXPECT_EQ((*positions)[1].startPosition, 200);
    EXPECT_EQ((*positions)[1].endPosition, 900);
}

TEST(Processor, HoldEndTakesTheSegmentInForceAtItsEnd) {
    Processor processor;
    Timeline t = twoTempos(60000);
    t.notes.clear();
    t.ownedNotes.clear();
    // The hold crosses the split: its start is 59000 x 0.5 = 29500 and its end is 30000 + 1000 =
    // 31000.
    t.add(notes::hold(59000, 61000));
    t.add(notes::tap(60000));  // exactly at the section start: the new section
    t.add(notes::hold(61000, 62000));
    auto segments = processor.buildSegments(&t.sections, 250);
    auto positions = processor.computePositions(&t.notes, false);
    ASSERT_EQ(positions->size(), 3u);
    EXPECT_EQ((*positions)[0].startPosition, 29500);
    EXPECT_EQ((*positions)[0].endPosition, 31000);
    EXPECT_EQ((*positions)[1].startPosition, 30000);
    EXPECT_EQ((*positions)[2].startPosition, 31000);
    EXPECT_EQ((*positions)[2].endPosition, 32000);
}

TEST(Processor, HoldAcrossSeveralSectionsAfterTheLastNote) {
    Processor processor;
    Timeline t;
    t.section(0, 100);
    t.section(1000, 200);
    t.section(2000, 400);
    t.add(notes::hold(500, 2500));
    auto segments = processor.buildSegments(&t.sections, 100);
    auto positions = processor.computePositions(&t.notes, false);
    // 0..1000 at speed 1, 1000..2000 at 0.5, then 0.25: 1000 + 500 + 125
    EXPECT_EQ((*positions)[0].startPosition, 500);
    EXPECT_EQ((*positions)[0].endPosition, 1625);
}

TEST(Processor, ResetFlagClearsTheJudgeState) {
    Processor processor;
    Timeline t;
    t.section(0, 500);
    HitObject* note = t.add(notes::tap(10));
    // Judge fields set before the two calls show which reset flag clears them.
    note->judgeBits = 0x09;
    note->holdDeadline = 5;
    auto segments = processor.buildSegments(&t.sections, 500);
    processor.computePositions(&t.notes, false);
    EXPECT_EQ(note->judgeBits, 0x09u);
    processor.computePositions(&t.notes, true);
    EXPECT_EQ(note->judgeBits, 0u);
    // Reset clears judgeBits and sets holdDeadline to the largest int32.
    EXPECT_EQ(note->holdDeadline, 2147483647);
}

TEST(Processor, SectionWithoutTempoScrollsAtTheReferenceSpeed) {
    Processor processor;
    Timeline t;
    t.section(0, 0);
    auto segments = processor.buildSegments(&t.sections, 500);
    // A section with 0 ms per beat gets speed 1 instead of a ratio.
    EXPECT_EQ((*segments)[0].speed, 1.0f);
}

}  // namespace

namespace {

TEST(ProcessorKey, SameResultsInOneCallWithoutReset) {
    Timeline t = twoTempos(60000);
    t.ownedNotes.clear();
    t.notes.clear();
    t.add(notes::tap(0));
    HitObject* hold = t.add(notes::hold(59000, 61000));
    t.add(notes::tap(90000));
    hold->judgeBits = 0x01;
    ProcessorKey processor;
    // setTimeline stores both lists, which the calls below then read without arguments.
    processor.setTimeline(&t.sections, &t.notes);
    EXPECT_EQ(processor.getReferenceBeatLength(), 250);
    std::unique_ptr<SpeedSegmentList> segments;
    std::unique_ptr<NoteScrollList> positions;
    // buildSegments fills both outputs, segments and note positions, and reports success.
    ASSERT_TRUE(processor.buildSegments(segments, positions));
    EXPECT_EQ(segments->size(), 2u);
    EXPECT_EQ((*positions)[1].startPosition, 29500);
    EXPECT_EQ((*positions)[1].endPosition, 31000);
    EXPECT_EQ(processor.getPosition((*segments)[1], 62000), 32000);
    // This path leaves judge state alone, unlike computePositions with reset set.
    EXPECT_EQ(hold->judgeBits, 0x01u);

    ProcessorKey empty;
    TimePointList none;
    empty.setTimeline(&none, &t.notes);
    // With no sections it fails and sets the segments pointer to null, replacing the earlier list.
    EXPECT_FALSE(empty.buildSegments(segments, positions));
    EXPECT_EQ(segments, nullptr);
}

}  // namespace
