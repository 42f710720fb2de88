/*
 * Maps local progress onto the overall range and passes it to the callback when one is set.
 */
#include "ProgressReporter.h"

#include <utility>

ProgressReporter::ProgressReporter(Callback callback, double offset, double scale)
    : _offset(offset), _scale(scale), _callback(std::move(callback)) {}

void ProgressReporter::report(double x) const {
    if (_callback) _callback(_offset + x * _scale);
}

void ProgressReporter::setProgress(double x) {
    _current = x;
    report(x);
}

ProgressReporter ProgressReporter::subRange(double end) {
    // Example: offset 0, scale 1, current 0.2 and end 0.6 give a child with offset 0.2 and scale
    // 0.4, whose 0.5 reports 0.4.
    ProgressReporter child(_callback, _offset + _current * _scale, (end - _current) * _scale);
    _current = end;
    return child;
}

void ProgressReporter::finish() {
    _current = 1.0;
    report(1.0);
}
