/*
 * Checks the two real-time output devices. It tests that NullDevice pulls mixes from its own
 * thread and stops cleanly, and that SdlDevice rejects the SDL drivers that do not play in real
 * time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Mixer.h"
#include "NullDevice.h"
#include "SdlDevice.h"

#include <cstdlib>

using namespace sound;

TEST(NullDevice, RendersFromItsOwnThreadUntilStopped) {
    Mixer mixer(Mixer::Config{8000, 64, 2});
    NullDevice device;
    ASSERT_EQ(device.start(mixer), Ok);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls for up to 5 s until four 64-frame blocks have been mixed.
    while (mixer.clock() < 256 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(mixer.clock(), 256u);
    device.stop();
    uint64_t stopped = mixer.clock();
    // After stop() the clock must stay frozen over a further 20 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(mixer.clock(), stopped);
}

TEST(SdlDevice, RefusesDriversThatDoNotKeepRealTime) {
    for (const char* driver : {"dummy", "disk"}) {
        // SDL reads SDL_AUDIODRIVER to pick its driver; the last argument 1 overwrites any value
        // already set.
        setenv("SDL_AUDIODRIVER", driver, 1);
        Mixer mixer(Mixer::Config{8000, 64, 2});
        SdlDevice device;
        EXPECT_EQ(device.start(mixer), ErrDevice) << driver;
        EXPECT_EQ(SdlDevice::nativeRate(), 0) << driver;
    }
    // Cleared so later tests get SDL's default driver choice.
    unsetenv("SDL_AUDIODRIVER");
}
