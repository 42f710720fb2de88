#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "Processor.h"

class SmallRandom;

// Scroll record of a taiko note or bar line.
struct TaikoNotePosition {
    double start = 0;
    double startPosition = 0;
    double endPosition = 0;
    float speed = 0;
    HitObjectTaiko* note = nullptr;  // null for a bar line
    int32_t drawOrder = 0;           // notes still to come
    float balloonDuration = 0;       // end - start for balloons
    int32_t taikoType = -1;
    float appear = 0;  // time at which the record enters the lane
};

using TaikoPositionList = std::vector<std::unique_ptr<TaikoNotePosition>>;
using TaikoQueue = std::deque<TaikoNotePosition*>;

// Prepares the notes of the taiko mode: taiko types of chart and osu notes,
// the Flip and Luck colour flips, positions with an optional per-note speed,
// the queue of notes by the time they enter the lane, and bar lines.
class ProcessorTaiko : public Processor {
public:
    void setFlip(bool on) { _flip = on; }
    // With a generator, each don or ka flips its colour on the generator's
    // lowest bit (one draw per note in chart order); null switches this off.
    void setRandom(SmallRandom* generator) { _random = generator; }
    void setNoteSpeedMode(bool on) { _noteSpeedMode = on; }

    static int32_t getNoteType(const HitObject* note);
    // New taiko notes for the play, owned by the caller.
    std::vector<std::unique_ptr<HitObjectTaiko>> buildNotes(const HitObjectList& chartNotes) const;
    // Adds the number of dons and kas to counter when given.
    std::unique_ptr<TaikoPositionList> buildPositions(const std::vector<std::unique_ptr<HitObjectTaiko>>* notes,
                                                      bool reset, uint32_t* counter);
    // The records in appearance order (shared with the list, not copied).
    std::unique_ptr<TaikoQueue> buildAppearQueue(const TaikoPositionList& positions, float a, float b) const;
    // Bar-line records in appearance order; null without segments.
    std::unique_ptr<TaikoPositionList> buildBarLines(double chartEnd, float a, float b) const;

private:
    bool _noteSpeedMode = false;
    bool _flip = false;
    SmallRandom* _random = nullptr;
};
