/*
 * Opens the default output through SDL as float stereo at the mixer's rate and block size, and
 * SDL's audio thread calls the mixer's render from the callback. start first undoes any earlier
 * start, then takes the audio subsystem and refuses drivers that do not keep real time. stop
 * closes the device and then releases the subsystem. Because of this, each failed step in start
 * can simply call stop to clean up.
 */
#include "SdlDevice.h"

#include <cstring>

namespace sound {
namespace {

bool initAudio() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

bool realTimeDriver() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "disk") != 0;
}

}  // namespace

SdlDevice::~SdlDevice() { stop(); }

int SdlDevice::nativeRate() {
    // The subsystem is started only for this query and quit afterwards, so the call works without
    // start. The result is 0 when init fails, the driver is not real-time, or the query fails.
    if (!initAudio()) return 0;
    int rate = 0;
    SDL_AudioSpec format{};
    if (realTimeDriver() && SDL_GetDefaultAudioInfo(nullptr, &format, 0) == 0) rate = format.freq;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return rate;
}

int SdlDevice::start(Mixer& mixer) {
    stop();
    if (!initAudio()) return ErrDevice;
    _subsystem = true;
    if (!realTimeDriver()) {
        stop();
        return ErrDevice;
    }
    SDL_AudioSpec want{};
    want.freq = mixer.rate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(mixer.bufferLength());
    want.callback = &SdlDevice::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The callback dereferences _mixer, so it is set before the device is opened and started.
    _mixer = &mixer;
    // No changes allowed: SDL converts to the card's format behind the callback.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        stop();
        return ErrDevice;
    }
    // Computed from the spec SDL granted, not the one asked for: 1024 samples at 44100 Hz gives
    // about 23.2 ms.
    _bufferMs = have.freq > 0 ? have.samples * 1000.0 / have.freq : 0;
    // SDL opens devices paused; unpausing starts the callbacks.
    SDL_PauseAudioDevice(_device, 0);
    return Ok;
}

void SdlDevice::stop() {
    if (_device != 0) SDL_CloseAudioDevice(_device);
    _device = 0;
    _bufferMs = 0;
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _subsystem = false;
    _mixer = nullptr;
}

void SdlDevice::callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlDevice*>(user);
    // len is in bytes and a stereo float frame takes 8, so 8192 bytes are rendered as 1024 frames.
    self->_mixer->render(reinterpret_cast<float*>(stream), static_cast<unsigned>(len) / (2 * sizeof(float)));
}

}  // namespace sound
