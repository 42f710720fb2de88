#include <gtest/gtest.h>

#include <memory>

#include "AudioEngine.h"
#include "ManualDevice.h"

namespace {

// A device that reports no buffer of its own (the manual one, the null one):
// the mixed block is the step the play clock follows.
TEST(DeviceBuffer, WithoutAReportedBufferTheMixedBlockIsTheStep) {
    AudioEngine::destroyInstance();
    AudioEngine::setOutputDevice(std::make_unique<sound::ManualDevice>());
    AudioEngine* engine = AudioEngine::getInstance();
    EXPECT_GT(engine->getDeviceBufferMs(), 0);
    EXPECT_DOUBLE_EQ(engine->getDeviceBufferMs(), engine->getDspBufferLength(true));
    AudioEngine::destroyInstance();
}

}  // namespace
