#include "ProcessorKey.h"

double ProcessorKey::getPosition(const SpeedSegment& segment, double time) const {
    return processor_.getPosition(segment, time);
}

void ProcessorKey::setTimeline(const TimePointList* sections, const HitObjectList* notes) {
    sections_ = sections;
    notes_ = notes;
    reference_ = processor_.getReferenceBeatLength(sections, notes);
}

bool ProcessorKey::buildSegments(std::unique_ptr<SpeedSegmentList>& segments,
                                 std::unique_ptr<NoteScrollList>& positions) {
    segments = processor_.buildSegments(sections_, reference_);
    positions = segments ? processor_.computePositions(notes_, false) : nullptr;
    return segments && positions;
}
