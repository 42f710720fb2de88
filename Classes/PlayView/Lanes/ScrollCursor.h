#pragma once
#include <cstddef>

#include "Processor.h"

// The scroll position of the frame time on the tempo segments. The segment
// found last is kept, so frames moving forward cost nothing; a time before it
// (a restart) starts the search over.
class ScrollCursor {
public:
    double position(const SpeedSegmentList& segments, double time) {
        if (segments.empty()) return time;
        if (_segment >= segments.size() || segments[_segment].start > time) _segment = 0;
        while (_segment + 1 < segments.size() && segments[_segment + 1].start <= time) ++_segment;
        const SpeedSegment& s = segments[_segment];
        return s.speed * (time - s.start) + s.base;
    }
    size_t segment() const { return _segment; }
    void reset() { _segment = 0; }

private:
    size_t _segment = 0;
};
