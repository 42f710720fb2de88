/*
 * Installs SIGTERM and SIGINT handlers that only set a sig_atomic_t flag, which the main loop
 * reads through stopRequested.
 */
#include "StopSignals.h"

#include <csignal>

namespace platform {

namespace {

volatile std::sig_atomic_t g_stop = 0;

void onStopSignal(int) { g_stop = 1; }

}  // namespace

void watchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool stopRequested() { return g_stop != 0; }

}  // namespace platform
