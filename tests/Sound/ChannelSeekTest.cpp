/*
 * Checks that seeking a streamed channel does not hold the mixer's mutex while the decoder seeks.
 * A decoder whose seek blocks until the test releases it keeps the seek in progress. Meanwhile the
 * test takes the mutex itself and renders, expecting silence. After release it expects the new
 * position and audible output.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Channel.h"
#include "WavBuilder.h"

using namespace sound;

namespace {

// A reader whose seek waits until the test lets it go, like a slow MP3 seek.
class GatedReader : public Decoder {
public:
    GatedReader(std::atomic<bool>& entered, std::atomic<bool>& release) : _entered(entered), _release(release) {
        _info = SoundInfo{8000, 1, 8000, Format::Wav};
    }
    int64_t read(float* out, int64_t frames) override {
        // Every sample is 0.5, so any non-zero output comes from this reader.
        std::fill(out, out + frames, 0.5f);
        return frames;
    }
    bool seek(int64_t) override {
        // Tells the test the seek thread is inside the decoder, then yields until released.
        _entered = true;
        while (!_release) std::this_thread::yield();
        return true;
    }

private:
    std::atomic<bool>& _entered;
    std::atomic<bool>& _release;
};

TEST(ChannelSeek, StreamSeekLeavesTheMixerLockFreeAndTheChannelSilent) {
    auto bytes = std::make_shared<std::string>(WavBuilder::constant(8000, 1, 8000, 16384).bytes());
    std::shared_ptr<Sound> stream;
    ASSERT_EQ(Sound::load(Source::memory(bytes->data(), bytes->size(), "s.wav", bytes), true, stream), Ok);

    std::atomic<bool> entered{false}, release{false};
    auto lock = std::make_shared<std::mutex>();
    // The channel and the test share this mutex, the test playing the mixer.
    Channel channel(lock, stream, std::make_unique<GatedReader>(entered, release), {}, false);

    std::thread seeker([&] { channel.setPosition(4000); });
    while (!entered) std::this_thread::yield();

    // The mixer thread can take its lock and render while the decoder seeks.
    if (!lock->try_lock()) {
        release = true;
        seeker.join();
        FAIL() << "the seek held the mixer lock";
    }
    std::vector<float> out(2 * 64, 0.0f);
    channel.render(out.data(), 64, 0, 8000);
    lock->unlock();
    EXPECT_EQ(out, std::vector<float>(2 * 64, 0.0f));

    release = true;
    seeker.join();
    EXPECT_EQ(channel.position(), 4000);
    // Renders under the mutex, as the mixer would.
    std::lock_guard<std::mutex> g(*lock);
    channel.render(out.data(), 64, 0, 8000);
    EXPECT_NE(out[0], 0.0f);
}

}  // namespace
