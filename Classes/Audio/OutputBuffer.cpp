#include "OutputBuffer.h"

#include <mutex>

#include "GlobalConfigBase.h"
#include "InstanceSlot.h"
#include "Logger.h"

namespace {

int checked(const char* key, int value, int low, int high, int fallback) {
    if (value >= low && value <= high) return value;
    Logger::getInstance()->error("Audio", "%s %d is outside %d..%d; using %d", key, value, low, high, fallback);
    return fallback;
}

}  // namespace

OutputBuffer OutputBuffer::configured() {
    OutputBuffer buffer;
    // The engine may start before anything loads the configuration (or in a
    // process that never does); it does not load one itself.
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    const GlobalConfigBase* config = InstanceSlot<GlobalConfigBase>::existing();
    if (!config) return buffer;
    buffer.length = static_cast<unsigned>(
        checked("dsp_buffer_length", config->dspBufferLength, kMinLength, kMaxLength, kDefaultLength));
    buffer.count = checked("dsp_buffer_count", config->dspBufferCount, kMinCount, kMaxCount, kDefaultCount);
    return buffer;
}
