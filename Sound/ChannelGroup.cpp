/*
 * Mixes a tree of groups under one mutex that the mixer hands to every group and channel. The
 * public setters take that lock; the Locked methods and the render path expect the caller to hold
 * it already. renderOutput either mixes straight into the output or, when the pitch is not 1 or a
 * resample is still under way, mixes on the group clock into _pending and resamples from there.
 * renderOwnClock adds the channels, child groups and samplers, then applies the DSP, the volume
 * and the fades, and advances the clock. Ended or stopped channels wait in _ended until
 * takeEndedLocked hands them out.
 */
#include "ChannelGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace sound {

ChannelGroup::ChannelGroup(std::shared_ptr<std::mutex> lock, int rate) : _lock(std::move(lock)), _rate(rate) {}

void ChannelGroup::setPaused(bool paused) {
    std::lock_guard<std::mutex> g(*_lock);
    _paused = paused;
}

bool ChannelGroup::isPaused() const {
    std::lock_guard<std::mutex> g(*_lock);
    return _paused;
}

void ChannelGroup::stop() {
    std::lock_guard<std::mutex> g(*_lock);
    stopLocked();
}

// Stopped channels move to _ended rather than being dropped here, so that their decoders are not
// freed while the lock is held.
void ChannelGroup::stopLocked() {
    for (auto& c : _channels) c->stopLocked();
    std::move(_channels.begin(), _channels.end(), std::back_inserter(_ended));
    _channels.clear();
}

void ChannelGroup::setVolume(float volume) {
    std::lock_guard<std::mutex> g(*_lock);
    _volume = volume;
}

float ChannelGroup::volume() const {
    std::lock_guard<std::mutex> g(*_lock);
    return _volume;
}

void ChannelGroup::setPitch(float pitch) {
    std::lock_guard<std::mutex> g(*_lock);
    // NaN, infinity, zero and negative pitches are ignored, so the resampler's step is always
    // positive.
    if (std::isfinite(pitch) && pitch > 0.0f) _pitch = pitch;
}

float ChannelGroup::pitch() const {
    std::lock_guard<std::mutex> g(*_lock);
    return _pitch;
}

uint64_t ChannelGroup::clock() const {
    std::lock_guard<std::mutex> g(*_lock);
    return _clock;
}

void ChannelGroup::addFadePoint(uint64_t clock, float volume) {
    std::lock_guard<std::mutex> g(*_lock);
    // The list stays sorted and has at most one point per clock: a point with the same clock gets
    // its volume replaced instead of being added again. fadeGain's division relies on that.
    auto it = std::find_if(_fades.begin(), _fades.end(), [&](const FadePoint& p) { return p.clock >= clock; });
    if (it != _fades.end() && it->clock == clock)
        it->volume = volume;
    else
        _fades.insert(it, FadePoint{clock, volume});
}

std::vector<FadePoint> ChannelGroup::fadePoints() const {
    std::lock_guard<std::mutex> g(*_lock);
    return _fades;
}

void ChannelGroup::removeFadePoints(uint64_t from, uint64_t to) {
    std::lock_guard<std::mutex> g(*_lock);
    // Both ends are inclusive.
    std::erase_if(_fades, [&](const FadePoint& p) { return p.clock >= from && p.clock <= to; });
}

void ChannelGroup::setDsp(std::shared_ptr<Dsp> dsp) {
    std::lock_guard<std::mutex> g(*_lock);
    _dsp = std::move(dsp);
}

std::shared_ptr<Dsp> ChannelGroup::dsp() const {
    std::lock_guard<std::mutex> g(*_lock);
    return _dsp;
}

void ChannelGroup::release() {
    std::lock_guard<std::mutex> g(*_lock);
    stopLocked();
    // The parent holds a shared pointer to this group, so this erase may drop the parent's
    // reference; the caller's own shared pointer keeps the group alive through the call.
    if (auto parent = _parent.lock()) std::erase(parent->_children, shared_from_this());
    _parent.reset();
}

void ChannelGroup::addChannelLocked(std::shared_ptr<Channel> channel) { _channels.push_back(std::move(channel)); }

void ChannelGroup::takeEndedLocked(std::vector<std::shared_ptr<Channel>>& out) {
    std::move(_ended.begin(), _ended.end(), std::back_inserter(out));
    _ended.clear();
    // Walks the whole subtree, so a single call on the master collects the channels of every
    // group.
    for (auto& child : _children) child->takeEndedLocked(out);
}

void ChannelGroup::addChildLocked(std::shared_ptr<ChannelGroup> child) {
    child->_parent = weak_from_this();
    _children.push_back(std::move(child));
}

void ChannelGroup::addSamplerLocked(std::shared_ptr<Sampler> sampler) { _samplers.push_back(std::move(sampler)); }

void ChannelGroup::removeSamplerLocked(const Sampler* sampler) {
    std::erase_if(_samplers, [&](const std::shared_ptr<Sampler>& s) { return s.get() == sampler; });
}

float ChannelGroup::fadeGain(uint64_t clock) const {
    if (_fades.empty()) return 1.0f;
    // Clocks outside the points hold the nearest end value.
    if (clock <= _fades.front().clock) return _fades.front().volume;
    if (clock >= _fades.back().clock) return _fades.back().volume;
    auto next = std::upper_bound(_fades.begin(), _fades.end(), clock,
                                 [](uint64_t c, const FadePoint& p) { return c < p.clock; });
    auto prev = next - 1;
    // Example: points (100, 0.0) and (200, 1.0) at clock 150 give t = 0.5 and a gain of 0.5. The
    // clocks are distinct, so the divisor is never zero.
    double t = static_cast<double>(clock - prev->clock) / static_cast<double>(next->clock - prev->clock);
    return static_cast<float>(prev->volume + (next->volume - prev->volume) * t);
}

void ChannelGroup::renderOwnClock(float* out, unsigned n) {
    std::fill(out, out + 2 * n, 0.0f);
    // Every channel renders at the same group clock, so delays set with setDelay are measured on
    // this group's clock.
    for (auto& c : _channels) c->render(out, n, _clock, _rate);
    // Freeing a channel may free its decoder and its sound: not on the mixer thread.
    auto ended = std::stable_partition(_channels.begin(), _channels.end(),
                                       [](const std::shared_ptr<Channel>& c) { return !c->endedLocked(); });
    std::move(ended, _channels.end(), std::back_inserter(_ended));
    _channels.erase(ended, _channels.end());
    for (auto& child : _children) child->renderOutput(out, n);
    for (auto& s : _samplers) s->render(out, n, _rate);

    if (_dsp) {
        _dspOut.resize(2 * static_cast<size_t>(n));
        // If the DSP returns an error, `out` is left as it was, so the block passes through
        // unprocessed.
        if (_dsp->process(out, _dspOut.data(), n, 2, 2) == 0) std::copy(_dspOut.begin(), _dspOut.end(), out);
    }
    if (_fades.empty()) {
        if (_volume != 1.0f)
            for (unsigned i = 0; i < 2 * n; ++i) out[i] *= _volume;
    } else {
        for (unsigned i = 0; i < n; ++i) {
            // The gain is computed per frame on the group clock, so a ramp takes effect within a
            // block rather than in steps between blocks.
            float gain = _volume * fadeGain(_clock + i);
            out[2 * i] *= gain;
            out[2 * i + 1] *= gain;
        }
    }
    _clock += n;
}

void ChannelGroup::renderOutput(float* out, unsigned frames) {
    if (_paused || frames == 0) return;
    // The direct path is used only when no resampled frames are left over; otherwise, after the
    // pitch returns to 1, mixing continues through the resampler until _pending is empty and the
    // read position is whole, so no frame is skipped or repeated.
    if (_pitch == 1.0f && _pendingFrames == 0 && _readPos == 0.0) {
        _mix.resize(2 * static_cast<size_t>(frames));
        renderOwnClock(_mix.data(), frames);
        for (unsigned i = 0; i < 2 * frames; ++i) out[i] += _mix[i];
        return;
    }
    // Resample the group clock to the output: frames at readPos, readPos + pitch, ...
    const double step = _pitch;
    double last = _readPos + step * (frames - 1);
    auto lastIndex = static_cast<size_t>(last);
    // A fractional last position also needs the frame after it for interpolation. Example: pitch
    // 1.5, readPos 0 and 4 frames give last = 4.5 and require 6 frames; pitch 0.5 gives last = 1.5
    // and requires 3 frames.
    size_t required = lastIndex + (last > static_cast<double>(lastIndex) ? 2 : 1);
    if (_pending.size() < 2 * required) _pending.resize(2 * required);
    if (_pendingFrames < required) {
        auto n = static_cast<unsigned>(required - _pendingFrames);
        _mix.resize(2 * static_cast<size_t>(n));
        renderOwnClock(_mix.data(), n);
        std::copy(_mix.begin(), _mix.begin() + 2 * n, _pending.begin() + 2 * static_cast<long>(_pendingFrames));
        _pendingFrames = required;
    }
    double pos = _readPos;
    for (unsigned i = 0; i < frames; ++i, pos += step) {
        auto k = static_cast<size_t>(pos);
        auto f = static_cast<float>(pos - static_cast<double>(k));
        float l = _pending[2 * k], r = _pending[2 * k + 1];
        if (f != 0.0f) {
            l += (_pending[2 * k + 2] - l) * f;
            r += (_pending[2 * k + 3] - r) * f;
        }
        out[2 * i] += l;
        out[2 * i + 1] += r;
    }
    // With pitch 0.5 the loop ends at pos 2.0, so 2 frames are dropped and one is kept, with
    // readPos 0, for the next call. With pitch 1.5 it ends at 6.0 and all 6 frames are used.
    auto used = std::min(static_cast<size_t>(pos), _pendingFrames);
    std::copy(_pending.begin() + 2 * static_cast<long>(used), _pending.begin() + 2 * static_cast<long>(_pendingFrames),
              _pending.begin());
    _pendingFrames -= used;
    _readPos = pos - static_cast<double>(used);
}

}  // namespace sound
