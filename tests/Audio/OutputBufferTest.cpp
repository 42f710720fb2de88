/*
 * Checks the buffer length and count the audio engine opens its output device with, for each
 * configuration case: none loaded, defaults, a valid pair, and values outside the accepted ranges.
 * A device subclass records what the mixer reports at start. Each case compares that record, the
 * engine's static dspBufferLength and dspBufferCount, and the "is outside" lines logged since the
 * case began.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "AudioEngine.h"
#include "AudioTestSupport.h"
#include "GlobalConfigBase.h"
#include "ManualDevice.h"

namespace {

// A manual device that keeps the buffering the engine opened it with.
class OpeningDevice : public sound::ManualDevice {
public:
    // These point at the test's locals and are written when the engine starts the device.
    unsigned* length;
    int* count;
    OpeningDevice(unsigned* l, int* c) : length(l), count(c) {}
    int start(sound::Mixer& mixer) override {
        *length = mixer.bufferLength();
        *count = mixer.bufferCount();
        return ManualDevice::start(mixer);
    }
};

struct BufferCase {
    const char* name;
    std::optional<std::pair<int, int>> configured;  // none: no configuration loaded
    unsigned length;
    int count;
    const char* logLine;  // null: nothing logged
};

TEST(OutputBufferTest, TheEngineOpensTheDeviceWithTheConfiguredBufferOrTheDefaults) {
    // Lengths outside 64..8192 fall back to 1024 and counts outside 1..8 fall back to 2, each with
    // a log line; 1 << 24 is 16777216.
    const BufferCase cases[] = {
        {"no configuration", std::nullopt, 1024, 2, nullptr},
        {"defaults", std::pair{1024, 2}, 1024, 2, nullptr},
        {"512 x 3", std::pair{512, 3}, 512, 3, nullptr},
        {"zero length", std::pair{0, 3}, 1024, 3, "dsp_buffer_length 0 is outside 64..8192; using 1024"},
        {"negative count", std::pair{256, -1}, 256, 2, "dsp_buffer_count -1 is outside 1..8; using 2"},
        {"huge length", std::pair{1 << 24, 2}, 1024, 2, "dsp_buffer_length 16777216 is outside 64..8192; using 1024"},
        {"huge count", std::pair{512, 1000}, 512, 2, "dsp_buffer_count 1000 is outside 1..8; using 2"},
    };
    Logger::getInstance()->setKeepHistory();
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the configuration lets the first case run with none loaded, and lets each later
        // case start from fresh values.
        GlobalConfigBase::destroyInstance();
        if (c.configured) {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            GlobalConfigBase* config = GlobalConfigBase::getInstance();
            config->dspBufferLength = c.configured->first;
            config->dspBufferCount = c.configured->second;
        }
        // Only log lines after this mark belong to this case's engine start.
        const size_t mark = Logger::getInstance()->copyHistory().size();
        unsigned length = 0;
        int count = 0;
        // The device must be set before getInstance, because getInstance builds the engine and
        // starts the device.
        AudioEngine::setOutputDevice(std::make_unique<OpeningDevice>(&length, &count));
        AudioEngine::getInstance();
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(AudioEngine::dspBufferLength, c.length);
        EXPECT_EQ(AudioEngine::dspBufferCount, c.count);
        std::string outOfRange;
        const auto lines = Logger::getInstance()->copyHistory();
        for (size_t i = mark; i < lines.size(); ++i)
            if (lines[i].find("is outside") != std::string::npos) outOfRange += lines[i];
        if (c.logLine)
            EXPECT_NE(outOfRange.find(c.logLine), std::string::npos) << outOfRange;
        else
            EXPECT_EQ(outOfRange, "");
        // Destroying the engine makes the next case open a new device with its own configuration.
        AudioEngine::destroyInstance();
    }
    GlobalConfigBase::destroyInstance();
}

}  // namespace
