#pragma once
#include <functional>
#include <mutex>
#include <string>

namespace cocos2d {
class EventCustom;
class EventListenerCustom;
}  // namespace cocos2d

// The one place where texts from outside the game enter it: files and folders
// dropped on the window or opened from the desktop, "vireta://" addresses and
// the shutdown message of another instance. Each text is classified and
// either offered to the current screen as notification 13 or acted on here.
class Bridge {
public:
    static constexpr const char* kShutdownText = "Vireta_Shutdown";
    static constexpr const char* kScheme = "vireta://";

    static Bridge* getInstance();
    static void destroyInstance();

    // The online layer (above the shell) downloads a chart by id; without it
    // a download address only gets a log line.
    static void setDownloadHandler(std::function<void(int chartId)> handler);

    // Handler of the custom event "drop": only the first path is taken.
    void onDrop(cocos2d::EventCustom* event);
    // Classifies one text and acts on it.
    void dispatch(const std::string& text);

    std::string _platformName;
    int _deviceValue = 0;
    // Audio-buffer hint in sample frames; never set on the desktop.
    int _audioBufferHint = 0;

private:
    Bridge();
    ~Bridge();

    cocos2d::EventListenerCustom* _listener = nullptr;
    std::mutex _mutex;
};
