/*
 * Unit tests for note and sample objects built by hand, with no chart or file involved. They cover
 * the defaults of a new key note, resetting play state, taiko hit counts from type and length, and
 * kind selection. They also cover cloning, the three note orderings, and setting a start from
 * rows.
 */
#include "HitObject.h"
#include "SampleObject.h"

#include <gtest/gtest.h>

#include <memory>

TEST(HitObject, NewKeyNoteDefaults) {
    HitObjectMania note;
    EXPECT_EQ(note.flags, NoteFlag::Tap);
    EXPECT_EQ(note.column, 0);
    EXPECT_EQ(note.firstJudge, -1);
    EXPECT_EQ(note.holdDeadline, INT32_MAX);
    // A new note's start and end positions both have denominator 0.
    EXPECT_EQ(note.start.pos.denominator, 0u);
    EXPECT_EQ(note.end.pos.denominator, 0u);
    EXPECT_EQ(note.volume, 100);
}

TEST(HitObject, ResetRestoresPlayState) {
    HitObjectMania note;
    note.setColumn(2);
    note.playColumn = 5;
    note.firstJudge = 3;
    note.reset();
    // reset returns playColumn to the column given to setColumn, replacing the 5 set during play.
    EXPECT_EQ(note.playColumn, 2);
    EXPECT_EQ(note.firstJudge, -1);

    HitObjectTaiko drum;
    drum.hitsTaken = 4;
    drum.reset();
    EXPECT_EQ(drum.hitsTaken, 0);
}

TEST(HitObject, TaikoHitCounts) {
    struct Case {
        int32_t type, given, startMs, endMs, hits;
        bool fixed;
        uint32_t flags;
    };
    // Types 1 and 4 get 1 and 2 hits whatever their length. Over 1500 ms, a type 5 roll gets 22
    // (15 a second, 22.5 truncated) and a type 7 spinner 18 (12 a second). Type 9 keeps the given
    // 5 and is marked fixed. A 50 ms spinner still gets 1 hit.
    const Case cases[] = {
        {1, 0, 0, 0, 1, false, NoteFlag::Tap},          {4, 0, 0, 0, 2, false, NoteFlag::Tap},
        {5, 0, 1000, 2500, 22, false, NoteFlag::Roll},  {7, 0, 1000, 2500, 18, false, NoteFlag::Spinner},
        {9, 5, 1000, 2500, 5, true, NoteFlag::Spinner}, {7, 0, 1000, 1050, 1, false, NoteFlag::Spinner},
    };
    for (const Case& c : cases) {
        HitObjectTaiko note;
        note.start.time = c.startMs;
        note.end.time = c.endMs;
        // setType reads the start and end times, so they are set before the call.
        note.setType(c.type, c.given);
        EXPECT_EQ(note.hits, c.hits) << "type " << c.type;
        EXPECT_EQ(note.fixedHits, c.fixed) << "type " << c.type;
        EXPECT_EQ(note.flags, c.flags) << "type " << c.type;
    }
}

TEST(HitObject, SetKindPicksOneKind) {
    HitObject note;
    // Both masks leave flags equal to Roll.
    note.setKind(0x82);
    EXPECT_EQ(note.flags, NoteFlag::Roll);
    note.setKind(0x04);
    EXPECT_EQ(note.flags, NoteFlag::Roll);
}

TEST(HitObject, ClonesKeepSubclassFields) {
    HitObjectCatchSlide slide;
    slide.x = 100;
    slide.endX = 300;
    slide.flags = NoteFlag::CatchSlide;
    slide.soundName = "a.wav";
    std::unique_ptr<HitObject> copy(slide.clone());
    auto* s = dynamic_cast<HitObjectCatchSlide*>(copy.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x, 100);
    EXPECT_EQ(s->endX, 300);
    EXPECT_EQ(s->flags, NoteFlag::CatchSlide);
    EXPECT_EQ(s->soundName, "a.wav");

    SampleObject sample;
    sample.soundIndex = 7;
    sample.frac = 0.5f;
    sample.offset = -3;
    std::unique_ptr<SampleObject> sampleCopy(sample.clone());
    // A cloned sample keeps its offset, but soundIndex returns to -1 and frac to 0.
    EXPECT_EQ(sampleCopy->soundIndex, -1);
    EXPECT_FLOAT_EQ(sampleCopy->frac, 0.0f);
    EXPECT_EQ(sampleCopy->offset, -3);
}

TEST(HitObject, Orders) {
    HitObjectMania a, b;
    a.start.pos.beat = b.start.pos.beat = 2;
    a.start.pos.numerator = 1;
    a.start.pos.denominator = 2;
    b.start.pos.numerator = 2;
    b.start.pos.denominator = 4;
    a.setColumn(3);
    b.setColumn(1);
    // 2 1/2 and 2 2/4 are the same position, so the columns decide: 1 comes before 3.
    EXPECT_TRUE(HitObjectMania::lessByBeatColumn(&b, &a));
    EXPECT_FALSE(HitObjectMania::lessByBeatColumn(&a, &b));
    HitObject plain;
    // With a plain HitObject on either side, the comparison returns false both ways.
    EXPECT_FALSE(HitObjectMania::lessByBeatColumn(&plain, &a));
    EXPECT_FALSE(HitObjectMania::lessByBeatColumn(&a, &plain));

    HitObject early, late;
    early.start.measure = 1;
    late.start.measure = 2;
    early.start.pos.beat = 5;
    // Measure decides before beat: measure 1 at beat 5 comes before measure 2 at beat 0.
    EXPECT_TRUE(HitObject::lessByPosition(&early, &late));

    HitObject t1, t2;
    t1.start.time = t2.start.time = 100;
    t1.end.time = 100;
    t2.end.time = 200;
    // With equal start times, the earlier end comes first.
    EXPECT_TRUE(HitObject::lessByTime(&t1, &t2));
}

TEST(HitObject, SetStartFromRows) {
    HitObject note;
    // Row 9 of 12 in measure 3 is 9/12, stored reduced as 3/4 with beat 0.
    note.setStart(3, 9, 12);
    EXPECT_EQ(note.start.measure, 3);
    EXPECT_EQ(note.start.pos.beat, 0);
    EXPECT_EQ(note.start.pos.numerator, 3u);
    EXPECT_EQ(note.start.pos.denominator, 4u);
}
