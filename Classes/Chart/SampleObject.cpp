/*
 * Copies a key sound's name, path, volume, beat position and times into a new heap object, and
 * frees every object a sample list holds.
 */
#include "SampleObject.h"

SampleObject* SampleObject::clone() const {
    auto* copy = new SampleObject();
    copy->soundName = soundName;
    copy->soundPath = soundPath;
    copy->volume = volume;
    copy->beat = beat;
    copy->numerator = numerator;
    copy->denominator = denominator;
    copy->time = time;
    copy->offset = offset;
    return copy;
}

void deleteSamples(SampleList& samples) {
    for (SampleObject* s : samples) delete s;
    samples.clear();
}
