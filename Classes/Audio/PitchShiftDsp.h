#pragma once
#include <SoundTouch.h>

#include <atomic>
#include <cstdint>

#include "Dsp.h"

// Shifts the pitch of a channel group's mix with SoundTouch, so that a group
// played faster or slower keeps its musical pitch. The output lags the input by a
// fixed delay (120 ms at first) that only grows; the delay is published for the
// track's position clock to subtract.
class PitchShiftDsp : public sound::Dsp {
public:
    static constexpr const char* kName = "SoundTouch pitch shift DSP";
    static constexpr int kResultOk = 0;
    static constexpr int kResultInvalidParam = 31;

    explicit PitchShiftDsp(int mixerRate);

    // Parameter 0 is the pitch factor (0.1 to 10); any other index is refused.
    int setParameterFloat(int index, float value);
    // The current delay in samples; written by the mixer thread.
    const std::atomic<int32_t>& delay() const { return _delay; }

    int process(const float* in, float* out, unsigned frames, int inChannels, int outChannels) override;

private:
    soundtouch::SoundTouch _touch;
    int _channels = 2;
    std::atomic<int32_t> _delay;
    int64_t _buffered = 0;
    std::atomic<float> _pitch{1.0f};
    float _appliedPitch = 1.0f;
};
