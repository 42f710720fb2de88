#pragma once
#include "ProcessorTaiko.h"

// Where a note or bar line stands on the taiko lane, in beats from the judge
// circle (positive: still to come). With per-note speed each record moves at
// its own speed from its own time, so two notes of one time but different
// speeds stand apart; without it they all follow the lane's scroll position.
// A balloon waits on the circle for its duration, then moves on.
double taikoNoteDistance(const TaikoNotePosition& record, double time, double scrollPosition, bool noteSpeed,
                         double beatLength);
