#pragma once
#include <atomic>
#include <thread>

#include "Device.h"

namespace sound {

// Renders and discards blocks in real time, paced by the monotonic clock, so that
// the mixer clock runs as it would with a sound card.
class NullDevice : public Device {
public:
    ~NullDevice() override;
    int start(Mixer& mixer) override;
    void stop() override;
    const char* name() const override { return "null"; }

private:
    void run(Mixer* mixer);
    std::thread _thread;
    std::atomic<bool> _running{false};
};

}  // namespace sound
