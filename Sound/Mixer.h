#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Channel.h"
#include "ChannelGroup.h"
#include "Sampler.h"
#include "Sound.h"

namespace sound {

// The one mixer: float stereo at the output rate. An output device calls render()
// from its own thread; the mixer clock counts the output frames rendered. Every
// object made here shares the mixer's lock, taken once per rendered block and by
// each call from other threads.
class Mixer {
public:
    struct Config {
        int rate = 44100;
        unsigned bufferLength = 1024;  // frames per block
        int bufferCount = 2;           // blocks queued at the output
    };

    explicit Mixer(Config config);
    ~Mixer();

    int rate() const { return _config.rate; }
    unsigned bufferLength() const { return _config.bufferLength; }
    int bufferCount() const { return _config.bufferCount; }
    // Output latency of the block queue, in ms.
    double latencyMs() const { return _config.bufferLength * _config.bufferCount * 1000.0 / _config.rate; }
    uint64_t clock() const { return _clock.load(std::memory_order_acquire); }

    const std::shared_ptr<ChannelGroup>& masterGroup() const { return _master; }
    // A new group mixed into the master group.
    std::shared_ptr<ChannelGroup> createGroup();
    // A new channel of `sound` in `group` (the master group when null).
    int play(const std::shared_ptr<Sound>& sound, const std::shared_ptr<ChannelGroup>& group, bool paused,
             std::shared_ptr<Channel>& out);
    // A key-sound sampler of a decoded sound, mixed into the master group.
    int createSampler(const std::shared_ptr<Sound>& sound, int voices, std::shared_ptr<Sampler>& out);
    void releaseSampler(const std::shared_ptr<Sampler>& sampler);

    // Frees, on the calling thread, the channels the mix has finished with. The game
    // calls it once per frame so that the mixer thread never frees a sound.
    void reclaimEnded();

    // Suspended, the mixer renders silence and its clock and every group clock hold.
    void suspend();
    void resume();
    bool isSuspended() const;

    // Device thread: renders `frames` stereo frames into `out`.
    void render(float* out, unsigned frames);

private:
    Config _config;
    std::shared_ptr<std::mutex> _lock;
    std::shared_ptr<ChannelGroup> _master;
    std::atomic<uint64_t> _clock{0};
    bool _suspended = false;
    std::mutex _reclaimLock;                       // one reclaim at a time
    std::vector<std::shared_ptr<Channel>> _ended;  // under _reclaimLock
};

}  // namespace sound
