#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "HitObject.h"
#include "TimePoint.h"

// The scroll speed of one tempo section: positions grow by speed per ms.
struct SpeedSegment {
    double start = 0;  // ms
    double base = 0;   // position at start
    float speed = 0;
    TimePoint* section = nullptr;
};

// Scroll positions of one note.
struct NoteScrollPosition {
    double start = 0;  // ms
    double startPosition = 0;
    double endPosition = 0;  // the start position for notes without an end
    float speed = 0;
    HitObject* note = nullptr;
};

using SpeedSegmentList = std::deque<SpeedSegment>;
using NoteScrollList = std::vector<NoteScrollPosition>;

// Turns chart times into scroll positions: milliseconds at a reference
// tempo, so that faster sections scroll faster. With constant speed every
// speed is 1 and positions equal times. Both input lists must be sorted by time.
class Processor {
public:
    virtual double getPosition(const SpeedSegment& segment, double time) const;
    virtual ~Processor() = default;
    // The slowest tempo among the fastest sections that together cover a third
    // of the notes' span; 0 without sections.
    virtual double getReferenceBeatLength(const TimePointList* sections, const HitObjectList* notes) const;
    // One segment per section; null (keeping the previous list) for no sections.
    // The caller owns the list; the processor keeps a pointer to it.
    virtual std::unique_ptr<SpeedSegmentList> buildSegments(const TimePointList* sections, double reference);
    // Start and end positions of every note; with reset the notes' judge
    // state is reset. Null without notes or segments.
    virtual std::unique_ptr<NoteScrollList> computePositions(const HitObjectList* notes, bool reset);

    void setConstantSpeed(bool on) { _constantSpeed = on; }

protected:
    float speedOf(const TimePoint& section, double reference) const;

    bool _constantSpeed = false;
    const SpeedSegmentList* _segments = nullptr;
};

// Whether a note has an end position (a hold, or a taiko roll).
bool hasEnd(const HitObject* note);
