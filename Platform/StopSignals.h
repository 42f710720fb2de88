#pragma once

// SIGTERM and SIGINT (a session logging out, Ctrl+C in a terminal) end the
// game the way its window's close button does, instead of killing it.
namespace platform {

// Installs the handlers; they only note the request.
void watchStopSignals();
// Whether a stop signal has arrived.
bool stopRequested();

}  // namespace platform
