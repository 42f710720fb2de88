/*
 * Runs a SoundTouch pitch shifter on interleaved float blocks and holds its output back by a
 * delay, so that SoundTouch has enough input to fill a block. The pitch set from another thread
 * travels through an atomic and is applied at the start of the next process call. The delay grows
 * there whenever SoundTouch yields fewer frames than asked.
 */
#include "PitchShiftDsp.h"

#include <algorithm>

#include "Logger.h"

PitchShiftDsp::PitchShiftDsp(int mixerRate)
    : _delay(static_cast<int32_t>(static_cast<int64_t>(mixerRate) * 120 / 1000)) {
    _touch.setSampleRate(static_cast<unsigned>(mixerRate));
    _touch.setChannels(2);
}

int PitchShiftDsp::setParameterFloat(int index, float value) {
    if (index != 0) return kResultInvalidParam;
    // Applied on the mixer thread at its next block.
    _pitch.store(std::clamp(value, 0.1f, 10.0f));
    return kResultOk;
}

int PitchShiftDsp::process(const float* in, float* out, unsigned frames, int inChannels, int outChannels) {
    if (inChannels != outChannels) return kResultInvalidParam;
    // A change of channel count drops all SoundTouch holds and restarts the count of buffered
    // frames.
    if (inChannels != _channels) {
        _channels = inChannels;
        _buffered = 0;
        _touch.setChannels(static_cast<unsigned>(inChannels));
        _touch.clear();
    }
    float pitch = _pitch.load();
    if (pitch != _appliedPitch) {
        _touch.setPitch(pitch);
        _appliedPitch = pitch;
    }
    _touch.putSamples(in, frames);
    _buffered += frames;

    // Only frames buffered beyond the delay are taken. With delay 5760, 4976 held and 1024 new,
    // buffered is 6000 and want is 240: 784 silent frames lead, then up to 240 shifted ones.
    const int64_t want = _buffered - _delay.load();
    const size_t ch = static_cast<size_t>(_channels);
    if (want < 0) {
        std::fill(out, out + frames * ch, 0.0f);
        return kResultOk;
    }
    const int64_t asked = std::min<int64_t>(want, frames);
    const size_t lead = frames - static_cast<size_t>(asked);
    std::fill(out, out + lead * ch, 0.0f);
    const auto got = static_cast<int64_t>(_touch.receiveSamples(out + lead * ch, static_cast<unsigned>(asked)));
    _buffered -= got;
    // On a short yield the rest of the block is silence and the delay is raised to the frames
    // still held, so later blocks ask for less.
    if (got < asked) {
        std::fill(out + (lead + static_cast<size_t>(got)) * ch, out + frames * ch, 0.0f);
        _delay.store(static_cast<int32_t>(_buffered));
        Logger::getInstance()->debug("Audio", "Increased SoundTouch delay to %d samples", static_cast<int>(_buffered));
    }
    return kResultOk;
}
