#pragma once
#include <cstdint>

// Why the program ends; it picks the farewell and whether the restart hook runs.
enum ExitReason : int32_t {
    kExitNormal = 0,
    kExitDisplayChanged = 1,   // a new instance has already been launched
    kExitShutdownMessage = 2,  // another instance asked this one to end
    kExitOptionsCommand = 3,
};

// The process-wide exit reason, kExitNormal at start.
extern int32_t exitReason;

// Stores the reason, then asks the director to close the window: the run loop
// ends after the current pass.
void requestExit(int32_t reason);
