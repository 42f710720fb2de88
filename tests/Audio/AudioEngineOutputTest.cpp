#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "AudioEngine.h"
#include "TestEnvironment.h"

// Without a usable sound card the engine still runs its mixer in real time.
TEST(AudioEngineOutput, FallsBackToTheNullDeviceWhenSdlHasNoDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioEngine* engine = AudioEngine::getInstance();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (engine->getMixer().clock() < 4096 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(engine->getMixer().clock(), 4096u);
    AudioEngine::destroyInstance();
    unsetenv("SDL_AUDIODRIVER");
}
