#pragma once
#include <memory>

#include "Processor.h"

// The position processor of the script-driven key view: the same reference
// tempo, segments and positions as Processor, built in one call and without
// resetting the notes.
class ProcessorKey {
public:
    virtual double getPosition(const SpeedSegment& segment, double time) const;
    virtual ~ProcessorKey() = default;

    void setConstantSpeed(bool on) { _processor.setConstantSpeed(on); }
    // Borrows both lists and computes the reference beat length.
    void setTimeline(const TimePointList* sections, const HitObjectList* notes);
    // Fills both lists; false (both left empty) without sections or notes.
    bool buildSegments(std::unique_ptr<SpeedSegmentList>& segments, std::unique_ptr<NoteScrollList>& positions);

    double getReferenceBeatLength() const { return _reference; }

private:
    Processor _processor;
    const TimePointList* _sections = nullptr;
    const HitObjectList* _notes = nullptr;
    double _reference = 0;
};
