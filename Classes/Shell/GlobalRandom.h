#pragma once
#include "SmallRandom.h"

// The program-wide random generator (sprite effects, the play-mode layers, the
// taiko random option): seeded once from the wall clock in seconds when the
// program starts; the play views re-seed it from a play record. Users take a
// draw modulo their bound. Main thread only.
using GlobalRandom = SmallRandom;
extern GlobalRandom globalRandom;
