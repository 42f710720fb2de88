/*
 * Keeps one global SwitchUtil, created on demand. It forwards texts to the bridge by way of a
 * worker task queue and then the main thread.
 */
#include "SwitchUtil.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Bridge.h"
#include "MainThreadQueue.h"
#include "ThreadingUtil.h"

namespace {

SwitchUtil* g_switchUtil = nullptr;
constexpr unsigned kMaxDelayMs = 1000;
constexpr int kUploadQueue = 3;

}  // namespace

void SwitchUtil::createInstance() {
    // Repeated calls keep the first instance.
    if (!g_switchUtil) g_switchUtil = new SwitchUtilCommon();
}

SwitchUtil* SwitchUtil::getInstance() { return g_switchUtil; }

void SwitchUtil::destroyInstance() {
    delete g_switchUtil;
    g_switchUtil = nullptr;
}

void SwitchUtil::dispatchMessage(const std::string& text, unsigned delayMs) {
    if (text.empty()) return;
    delayMs = std::min(delayMs, kMaxDelayMs);
    // The text is copied to the heap because the task runs after this call returns; the task
    // deletes the copy.
    auto* copy = new std::string(text);
    int result = ThreadingUtil::getInstance()->post(
        [delayMs](void* data) {
            auto* message = static_cast<std::string*>(data);
            if (!message) return;
            // The delay sleeps the worker thread, not the main one; a request for 5000 ms was
            // already clamped to 1000 above.
            if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            MainThreadQueue::getInstance().post([message] {
                if (Bridge* bridge = Bridge::getInstance()) bridge->dispatch(*message);
                // Deleted on the main thread after dispatch, even when no bridge exists.
                delete message;
            });
        },
        copy, kUploadQueue);
    // On a non-zero result the copy is freed here rather than by the task.
    if (result != 0) delete copy;
}
