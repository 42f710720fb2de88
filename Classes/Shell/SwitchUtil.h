#pragma once
#include <string>

// Hands a text to the bridge later, from a worker thread: the text waits on
// task queue 3 for the delay and is then classified on the main thread (the
// notification centre and the song library are main-thread only).
class SwitchUtil {
public:
    static void createInstance();
    static SwitchUtil* getInstance();
    static void destroyInstance();

    virtual ~SwitchUtil() = default;
    // A platform hook without arguments; nothing on the desktop.
    virtual void platformHook() = 0;
    // Empty texts are ignored; the delay is limited to 1000 ms.
    void dispatchMessage(const std::string& text, unsigned delayMs);
};

class SwitchUtilCommon : public SwitchUtil {
public:
    void platformHook() override {}
};
