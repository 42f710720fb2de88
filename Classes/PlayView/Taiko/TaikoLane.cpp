/*
 * Turns a record's time gap or scroll gap into a distance, held at zero through a balloon's wait.
 */
#include "TaikoLane.h"

double taikoNoteDistance(const TaikoNotePosition& record, double time, double scrollPosition, bool noteSpeed,
                         double beatLength) {
    double d = noteSpeed ? record.speed * (record.start - time) : record.startPosition - scrollPosition;
    const double wait = record.speed * record.balloonDuration;
    if (d < -wait)
        d += wait;
    else if (d < 0)
        d = 0;
    return beatLength > 0 ? d / beatLength : d;
}
