#pragma once

// The two millisecond clocks node animations run on. The main stage stores its
// running total in interfaceClock every frame; the play stage stores the
// music time of the running play in playClock.
extern double interfaceClock;
extern double playClock;
