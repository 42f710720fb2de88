#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Channel.h"
#include "Dsp.h"
#include "Sampler.h"

namespace sound {

// A volume ramp point on a group's clock.
struct FadePoint {
    uint64_t clock = 0;
    float volume = 1.0f;
};

// A sub-mix of channels (and, for the master group, of other groups and samplers).
// Its clock counts the frames it has mixed: it advances only while the group is
// unpaused, by `pitch` frames per output frame. The head DSP, the fade points and
// the volume apply on that clock, then the pitch resamples the mix to the output.
class ChannelGroup : public std::enable_shared_from_this<ChannelGroup> {
public:
    ChannelGroup(std::shared_ptr<std::mutex> lock, int rate);

    void setPaused(bool paused);
    bool isPaused() const;
    // Stops every channel of the group.
    void stop();
    void setVolume(float volume);
    float volume() const;
    void setPitch(float pitch);
    float pitch() const;
    uint64_t clock() const;

    // Fade points: between two points the volume moves linearly; before the first
    // it holds the first point's value and after the last the last one's.
    void addFadePoint(uint64_t clock, float volume);
    std::vector<FadePoint> fadePoints() const;
    void removeFadePoints(uint64_t from, uint64_t to);

    // The head DSP slot.
    void setDsp(std::shared_ptr<Dsp> dsp);
    std::shared_ptr<Dsp> dsp() const;

    // Detaches the group from its parent and stops its channels.
    void release();

    // Mixer use, under the lock.
    void addChannelLocked(std::shared_ptr<Channel> channel);
    void addChildLocked(std::shared_ptr<ChannelGroup> child);
    void addSamplerLocked(std::shared_ptr<Sampler> sampler);
    void removeSamplerLocked(const Sampler* sampler);
    // Adds `frames` output frames of this group to the stereo buffer `out`.
    void renderOutput(float* out, unsigned frames);
    // Moves the channels that ended while mixing, of this group and its children,
    // to `out`, so that their decoders and sounds are freed outside the lock.
    void takeEndedLocked(std::vector<std::shared_ptr<Channel>>& out);

private:
    // Mixes n frames on the group's clock into `out` (overwritten) and advances the clock.
    void renderOwnClock(float* out, unsigned n);
    float fadeGain(uint64_t clock) const;
    void stopLocked();

    std::shared_ptr<std::mutex> _lock;
    const int _rate;
    std::weak_ptr<ChannelGroup> _parent;
    std::vector<std::shared_ptr<Channel>> _channels;
    std::vector<std::shared_ptr<Channel>> _ended;  // dropped by the mix, freed by the game thread
    std::vector<std::shared_ptr<ChannelGroup>> _children;
    std::vector<std::shared_ptr<Sampler>> _samplers;
    std::vector<FadePoint> _fades;  // sorted by clock
    std::shared_ptr<Dsp> _dsp;
    bool _paused = false;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    uint64_t _clock = 0;

    // Frames mixed on the group clock but not yet resampled to the output.
    std::vector<float> _pending;
    size_t _pendingFrames = 0;
    double _readPos = 0;
    std::vector<float> _mix, _dspOut;
};

}  // namespace sound
