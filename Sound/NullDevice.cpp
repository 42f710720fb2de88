/*
 * Drives the mixer with no sound card: a background thread renders blocks into a scratch buffer,
 * discards them and paces itself against the steady clock, so the mixer clock advances at the
 * output rate. start stops any earlier thread before launching a new one, and stop joins it, so
 * the destructor waits for the thread to finish.
 */
#include "NullDevice.h"

#include <chrono>
#include <vector>

namespace sound {

NullDevice::~NullDevice() { stop(); }

int NullDevice::start(Mixer& mixer) {
    // Stopping first means a second start joins the earlier thread instead of assigning over a
    // joinable std::thread, which would call std::terminate.
    stop();
    _running = true;
    _thread = std::thread(&NullDevice::run, this, &mixer);
    return Ok;
}

void NullDevice::stop() {
    _running = false;
    if (_thread.joinable()) _thread.join();
}

void NullDevice::run(Mixer* mixer) {
    using Clock = std::chrono::steady_clock;
    const unsigned block = mixer->bufferLength();
    const double rate = mixer->rate();
    std::vector<float> buffer(2 * static_cast<size_t>(block));
    const auto begin = Clock::now();
    uint64_t rendered = 0;
    while (_running) {
        double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        auto due = static_cast<uint64_t>(elapsed * rate);
        // Keep the queue of blocks full, like a sound card that asks ahead.
        while (rendered + block <= due + block * static_cast<uint64_t>(mixer->bufferCount())) {
            mixer->render(buffer.data(), block);
            rendered += block;
        }
        // A quarter-block sleep, about 5.8 ms for 1024 frames at 44100 Hz, rechecks well before
        // the queued lead runs out.
        std::this_thread::sleep_for(std::chrono::duration<double>(block / rate / 4));
    }
}

}  // namespace sound
