/*
 * Owns the single mutex and the master group. Every group it creates becomes a child of the
 * master. play and createSampler attach their objects under the lock. render zeroes the output,
 * then mixes the master unless the mixer is suspended. reclaimEnded frees channels that have
 * finished, after the lock is released.
 */
#include "Mixer.h"

#include <algorithm>

#include "BlockAllocator.h"

namespace sound {

Mixer::Mixer(Config config)
    : _config(config), _lock(std::make_shared<std::mutex>()),
      _master(std::make_shared<ChannelGroup>(_lock, config.rate)) {}

Mixer::~Mixer() { _master->release(); }

std::shared_ptr<ChannelGroup> Mixer::createGroup() {
    auto group = std::make_shared<ChannelGroup>(_lock, _config.rate);
    std::lock_guard<std::mutex> g(*_lock);
    _master->addChildLocked(group);
    return group;
}

int Mixer::play(const std::shared_ptr<Sound>& sound, const std::shared_ptr<ChannelGroup>& group, bool paused,
                std::shared_ptr<Channel>& out) {
    out.reset();
    if (!sound) return ErrInvalidParam;
    std::unique_ptr<Decoder> reader;
    if (sound->isStream()) {
        reader = sound->openReader();
        // The reader is opened before the lock is taken, so the mixer thread is not held up while
        // it opens.
        if (!reader) return ErrBadData;
    }
    const auto& target = group ? group : _master;
    auto channel =
        std::allocate_shared<Channel>(BlockAllocator<Channel>(), _lock, sound, std::move(reader), target, paused);
    {
        std::lock_guard<std::mutex> g(*_lock);
        target->addChannelLocked(channel);
    }
    out = std::move(channel);
    // Each play also frees channels that ended since the last reclaim.
    reclaimEnded();
    return Ok;
}

int Mixer::createSampler(const std::shared_ptr<Sound>& sound, int voices, std::shared_ptr<Sampler>& out) {
    out.reset();
    // Samplers are refused for streamed sounds.
    if (!sound || sound->isStream()) return ErrInvalidParam;
    auto sampler = std::make_shared<Sampler>(_lock, sound, voices);
    std::lock_guard<std::mutex> g(*_lock);
    _master->addSamplerLocked(sampler);
    out = std::move(sampler);
    return Ok;
}

void Mixer::releaseSampler(const std::shared_ptr<Sampler>& sampler) {
    if (!sampler) return;
    std::lock_guard<std::mutex> g(*_lock);
    _master->removeSamplerLocked(sampler.get());
}

void Mixer::reclaimEnded() {
    // The ended channels are freed after the mixer lock is released; the list
    // keeps its room from call to call.
    std::lock_guard<std::mutex> reclaiming(_reclaimLock);
    {
        std::lock_guard<std::mutex> g(*_lock);
        _master->takeEndedLocked(_ended);
    }
    // Destroying these references happens after the mixer lock has been released, so any decoder
    // or sound freed here does not hold up the mixer thread.
    _ended.clear();
}

void Mixer::suspend() {
    std::lock_guard<std::mutex> g(*_lock);
    _suspended = true;
}

void Mixer::resume() {
    std::lock_guard<std::mutex> g(*_lock);
    _suspended = false;
}

bool Mixer::isSuspended() const {
    std::lock_guard<std::mutex> g(*_lock);
    return _suspended;
}

void Mixer::render(float* out, unsigned frames) {
    // The buffer is zeroed before the suspend check, so a suspended mixer outputs silence and its
    // clock does not advance.
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    std::lock_guard<std::mutex> g(*_lock);
    if (_suspended) return;
    _master->renderOutput(out, frames);
    _clock.fetch_add(frames, std::memory_order_release);
}

}  // namespace sound
