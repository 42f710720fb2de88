#pragma once
#include <SDL.h>

#include "Device.h"

namespace sound {

// The sound card through SDL2's audio subsystem; the mixer renders inside SDL's
// callback. SDL's "dummy" and "disk" drivers do not keep real time, so they are
// refused: the caller then falls back to the null device.
class SdlDevice : public Device {
public:
    ~SdlDevice() override;
    int start(Mixer& mixer) override;
    void stop() override;
    const char* name() const override { return "SDL"; }
    // The buffer SDL opened the card with (it may differ from the one asked for).
    double bufferMs() const override { return _bufferMs; }

    // The default device's own rate, or 0 when SDL reports none.
    static int nativeRate();

private:
    static void callback(void* user, Uint8* stream, int len);
    Mixer* _mixer = nullptr;
    SDL_AudioDeviceID _device = 0;
    bool _subsystem = false;
    double _bufferMs = 0;
};

}  // namespace sound
