#pragma once
#include "BeatTime.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

// The sound that a note or a placed key sound carries.
struct SampleData {
    std::string soundName;    // as the chart file gives it
    std::string soundPath;    // resolved full path, filled on a full load
    int32_t soundIndex = -1;  // slot in the key-sound player, -1 when none
    uint8_t volume = 100;
};

// One end of a note. A new position has denominator 0: no beat value yet.
struct NotePosition {
    BeatTime pos = zeroDenominator();
    int32_t time = 0;     // ms
    int32_t measure = 0;  // measure index for readers that place notes within measures

    static BeatTime zeroDenominator() {
        BeatTime b;
        b.denominator = 0;
        return b;
    }
};

// Copies whole beat, fraction, time and measure; frac stays as it was.
void copyNotePosition(const NotePosition& from, NotePosition& to);

namespace NoteFlag {
constexpr uint32_t Tap = 0x01;
constexpr uint32_t Roll = 0x02;
constexpr uint32_t Spinner = 0x08;
constexpr uint32_t CatchItem = 0x10;
constexpr uint32_t CatchSlide = 0x20;
constexpr uint32_t Hold = 0x80;
constexpr uint32_t SameTime = 0x100;
}

class HitObject : public SampleData {
public:
    NotePosition start;
    NotePosition end;
    uint32_t flags = NoteFlag::Tap;
    int32_t firstJudge = -1;
    uint32_t judgeBits = 0;
    int32_t holdDeadline = INT32_MAX;

    HitObject() = default;
    virtual ~HitObject() = default;

    virtual void reset();
    virtual HitObject* clone() const;

    void setStart(int32_t measure, uint32_t row, uint32_t rows);
    void setEnd(int32_t measure, uint32_t row, uint32_t rows);
    void copyTo(HitObject& target) const;
    void setKind(uint32_t typeWord);

    static bool lessByTime(const HitObject* a, const HitObject* b);
    static bool lessByPosition(const HitObject* a, const HitObject* b);

protected:
    HitObject(const HitObject&) = default;
};

class HitObjectMania : public HitObject {
public:
    uint8_t playColumn = 0;
    uint8_t column = 0;

    void reset() override;
    HitObject* clone() const override;
    void setColumn(uint8_t c) { playColumn = column = c; }

    static bool lessByBeatColumn(const HitObject* a, const HitObject* b);
};

class HitObjectPad : public HitObject {
public:
    uint8_t startCell = 0;
    uint8_t endCell = 0;
    uint8_t playStartCell = 0;
    uint8_t playEndCell = 0;
    double holdTime = 0.0;

    void reset() override;
    HitObject* clone() const override;

    static bool lessByBeatCell(const HitObject* a, const HitObject* b);
};

class HitObjectOsu : public HitObject {
public:
    int32_t x = 0;
    int32_t y = 0;
    uint8_t hitSound = 0;
    uint8_t normalSet = 0;
    uint8_t additionSet = 0;
    uint8_t customIndex = 0;
    int32_t sampleVolume = 0;

    HitObject* clone() const override;

protected:
    void copyOsuFields(HitObjectOsu& target) const;
};

class HitObjectCatchSlide : public HitObjectOsu {
public:
    int32_t endX = 0;

    HitObject* clone() const override;
};

class HitObjectTaiko : public HitObject {
public:
    int32_t column = 0;
    int32_t hits = 1;
    bool fixedHits = false;
    int32_t hitsTaken = 0;
    int32_t type = 1;

    void reset() override;
    HitObject* clone() const override;
    void setType(int32_t t, int32_t givenHits);
    void setColumn(int32_t c) { column = c; }

    static HitObjectTaiko* create(const HitObject& note);
};

// (a * b) / 1000, truncated and clamped to the 32-bit range.
int32_t taikoHitCount(int32_t a, int32_t b);

using HitObjectList = std::vector<HitObject*>;
void deleteHitObjects(HitObjectList& notes);
