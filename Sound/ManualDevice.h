#pragma once
#include <vector>

#include "Device.h"

namespace sound {

// A device whose clock moves only when its owner renders: the mix is deterministic.
class ManualDevice : public Device {
public:
    int start(Mixer& mixer) override {
        _mixer = &mixer;
        return Ok;
    }
    void stop() override { _mixer = nullptr; }
    const char* name() const override { return "manual"; }

    // Renders `frames` frames in blocks of at most the mixer's buffer length and
    // returns them (stereo, interleaved). Nothing when not started.
    std::vector<float> render(unsigned frames);

private:
    Mixer* _mixer = nullptr;
};

}  // namespace sound
