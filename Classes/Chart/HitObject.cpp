/*
 * Defines the notes of every play mode. The base note holds sound data, start and end positions,
 * kind flags and judge state. Subclasses add a column, pad cells, osu coordinates, a catch slide
 * end or taiko hits. Each clone builds its own type, copies the base through copyTo, then copies
 * its own fields. reset clears the judge state and restores per-mode play state. The comparison
 * functions order note lists by time, by position, or by position and then column or cell.
 */
#include "HitObject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

void copyNotePosition(const NotePosition& from, NotePosition& to) {
    to.pos = from.pos;
    to.time = from.time;
    to.measure = from.measure;
}

void HitObject::reset() {
    // These three fields are the judge state. copyTo does not copy them, so clones start with the
    // defaults.
    firstJudge = -1;
    judgeBits = 0;
    holdDeadline = INT32_MAX;
}

HitObject* HitObject::clone() const {
    auto* copy = new HitObject();
    copyTo(*copy);
    return copy;
}

void HitObject::setStart(int32_t measure, uint32_t row, uint32_t rows) {
    start.measure = measure;
    // beatFromRatio turns "row of rows" into a whole beat and a fraction; the measure is stored
    // separately.
    beatFromRatio(row, rows, start.pos.beat, start.pos.numerator, start.pos.denominator);
}

void HitObject::setEnd(int32_t measure, uint32_t row, uint32_t rows) {
    end.measure = measure;
    beatFromRatio(row, rows, end.pos.beat, end.pos.numerator, end.pos.denominator);
}

void HitObject::copyTo(HitObject& target) const {
    target.soundName = soundName;
    target.soundPath = soundPath;
    target.soundIndex = soundIndex;
    target.volume = volume;
    copyNotePosition(start, target.start);
    copyNotePosition(end, target.end);
    target.flags = flags;
}

void HitObject::setKind(uint32_t typeWord) {
    // The first matching bit in this order wins and replaces all flags; for example, 0x82 has both
    // Roll and Hold and gives Roll. If none of the four bits is set, flags keep their value.
    for (uint32_t kind : {NoteFlag::Tap, NoteFlag::Roll, NoteFlag::Spinner, NoteFlag::Hold}) {
        if (typeWord & kind) {
            flags = kind;
            return;
        }
    }
}

bool HitObject::lessByTime(const HitObject* a, const HitObject* b) {
    if (a->start.time != b->start.time) return a->start.time < b->start.time;
    return a->end.time < b->end.time;
}

bool HitObject::lessByPosition(const HitObject* a, const HitObject* b) {
    if (a->start.measure != b->start.measure) return a->start.measure < b->start.measure;
    const BeatTime& pa = a->start.pos;
    const BeatTime& pb = b->start.pos;
    if (pa.beat != pb.beat) return pa.beat < pb.beat;
    // Fractions are compared by cross-multiplying; for example, 1/4 against 1/3 gives 1 * 3 < 4 *
    // 1, so 1/4 comes first. Equal positions give false in both directions.
    return pa.numerator * pb.denominator < pa.denominator * pb.numerator;
}

namespace {

// Orders two start positions by whole beat and then by fraction with a small
// tolerance; returns 0 when they count as the same position.
int compareStartLoosely(const HitObject* a, const HitObject* b) {
    const BeatTime& pa = a->start.pos;
    const BeatTime& pb = b->start.pos;
    if (pa.beat != pb.beat) return pa.beat < pb.beat ? -1 : 1;
    float diff = static_cast<float>(pa.numerator) * static_cast<float>(pb.denominator) -
                 static_cast<float>(pb.numerator) * static_cast<float>(pa.denominator);
    // Unlike lessByPosition, this ignores the measure. Cross products within 0.0001 of each other
    // count as the same position.
    if (std::fabs(diff) <= 0.0001f) return 0;
    return diff < 0 ? -1 : 1;
}

}  // namespace

void HitObjectMania::reset() {
    HitObject::reset();
    // A play column that changed since the last reset goes back to the chart's column.
    playColumn = column;
}

HitObject* HitObjectMania::clone() const {
    auto* copy = new HitObjectMania();
    copyTo(*copy);
    copy->playColumn = playColumn;
    copy->column = column;
    return copy;
}

bool HitObjectMania::lessByBeatColumn(const HitObject* a, const HitObject* b) {
    auto* ma = dynamic_cast<const HitObjectMania*>(a);
    auto* mb = dynamic_cast<const HitObjectMania*>(b);
    // A pair that is not two mania notes compares as equivalent.
    if (!ma || !mb) return false;
    int order = compareStartLoosely(a, b);
    if (order != 0) return order < 0;
    return ma->playColumn < mb->playColumn;
}

void HitObjectPad::reset() {
    HitObject::reset();
    holdTime = 0.0;
}

HitObject* HitObjectPad::clone() const {
    auto* copy = new HitObjectPad();
    copyTo(*copy);
    copy->startCell = startCell;
    copy->endCell = endCell;
    copy->playStartCell = playStartCell;
    copy->playEndCell = playEndCell;
    return copy;
}

bool HitObjectPad::lessByBeatCell(const HitObject* a, const HitObject* b) {
    auto* pa = dynamic_cast<const HitObjectPad*>(a);
    auto* pb = dynamic_cast<const HitObjectPad*>(b);
    if (!pa || !pb) return false;
    int order = compareStartLoosely(a, b);
    if (order != 0) return order < 0;
    // Ties are broken by the chart's start cell, not the play start cell.
    return pa->startCell < pb->startCell;
}

void HitObjectOsu::copyOsuFields(HitObjectOsu& target) const {
    copyTo(target);
    target.x = x;
    target.y = y;
    target.hitSound = hitSound;
    target.normalSet = normalSet;
    target.additionSet = additionSet;
    target.customIndex = customIndex;
    target.sampleVolume = sampleVolume;
}

HitObject* HitObjectOsu::clone() const {
    auto* copy = new HitObjectOsu();
    copyOsuFields(*copy);
    return copy;
}

HitObject* HitObjectCatchSlide::clone() const {
    auto* copy = new HitObjectCatchSlide();
    copyOsuFields(*copy);
    copy->endX = endX;
    return copy;
}

void HitObjectTaiko::reset() {
    HitObject::reset();
    hitsTaken = 0;
}

HitObject* HitObjectTaiko::clone() const {
    auto* copy = new HitObjectTaiko();
    copyTo(*copy);
    copy->column = column;
    copy->hits = hits;
    copy->fixedHits = fixedHits;
    copy->type = type;
    return copy;
}

int32_t taikoHitCount(int32_t a, int32_t b) {
    // The product is taken in 64 bits, divided with truncation, then clamped; for example, 2000
    // and 15 give 30000 / 1000 = 30.
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(a) * b / 1000, INT32_MIN, INT32_MAX));
}

void HitObjectTaiko::setType(int32_t t, int32_t givenHits) {
    fixedHits = false;
    type = t;
    // Taken in 64 bits: a note may span more than the 32-bit range of times.
    const auto span =
        static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(end.time) - start.time, INT32_MIN, INT32_MAX));
    // The hit counts below read end.time and start.time, so both must be set before setType is
    // called.
    switch (t) {
        case 1:
        case 2:
            hits = 1;
            flags = NoteFlag::Tap;
            break;
        case 3:
        case 4:
            hits = 2;
            flags = NoteFlag::Tap;
            break;
        case 5:
        case 6:
            // A roll gets 15 hits per second of span, so a 2000 ms roll gets 30.
            hits = taikoHitCount(span, 15);
            flags = NoteFlag::Roll;
            break;
        case 7:
        case 9:
            if (givenHits > 0) {
                hits = givenHits;
                fixedHits = true;
            } else {
                // Without given hits, a spinner gets 12 hits per second, with a minimum of 1; a 50
                // ms span gives 600 / 1000 = 0, which is raised to 1.
                hits = std::max(1, taikoHitCount(span, 12));
            }
            flags = NoteFlag::Spinner;
            break;
        // Other types get 0 hits and keep their current flags.
        default: hits = 0; break;
    }
}

HitObjectTaiko* HitObjectTaiko::create(const HitObject& note) {
    // Only positions and flags are copied. Sound data, column, type and hits keep their defaults.
    auto* taiko = new HitObjectTaiko();
    copyNotePosition(note.start, taiko->start);
    copyNotePosition(note.end, taiko->end);
    taiko->flags = note.flags;
    return taiko;
}

void deleteHitObjects(HitObjectList& notes) {
    // Every note is deleted before the list is cleared, so nothing else may still use them
    // afterwards.
    for (HitObject* n : notes) delete n;
    notes.clear();
}
