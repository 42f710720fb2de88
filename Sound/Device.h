#pragma once
#include "Mixer.h"

namespace sound {

// An output that pulls blocks from a mixer. The mixer must outlive the device.
class Device {
public:
    virtual ~Device() = default;
    // Starts pulling blocks of mixer.bufferLength() frames; Ok or ErrDevice.
    virtual int start(Mixer& mixer) = 0;
    // Stops pulling; render() is not called any more once it returns.
    virtual void stop() = 0;
    virtual const char* name() const = 0;
    // The length of the card's own buffer as the driver reports it (ms), or 0
    // when the device does not know it.
    virtual double bufferMs() const { return 0; }
};

}  // namespace sound
