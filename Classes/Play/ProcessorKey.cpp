/*
 * Wraps a Processor. setTimeline stores the borrowed lists and the reference tempo, and
 * buildSegments later builds segments and positions from them, so setTimeline must be called
 * first.
 */
#include "ProcessorKey.h"

double ProcessorKey::getPosition(const SpeedSegment& segment, double time) const {
    return _processor.getPosition(segment, time);
}

void ProcessorKey::setTimeline(const TimePointList* sections, const HitObjectList* notes) {
    _sections = sections;
    _notes = notes;
    _reference = _processor.getReferenceBeatLength(sections, notes);
}

bool ProcessorKey::buildSegments(std::unique_ptr<SpeedSegmentList>& segments,
                                 std::unique_ptr<NoteScrollList>& positions) {
    segments = _processor.buildSegments(_sections, _reference);
    // The processor keeps a pointer into segments, so segments must outlive any later position
    // computation.
    positions = segments ? _processor.computePositions(_notes, false) : nullptr;
    return segments && positions;
}
