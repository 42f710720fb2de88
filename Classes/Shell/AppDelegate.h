#pragma once
#include <functional>

#include "math/Size.h"
#include "platform/CCApplication.h"

// The game's application object: it greets the log, reads the debug file,
// answers the engine's launch call by loading the resource package and
// running MainStage, and at the end releases every program singleton in an
// order that drains the task queues first and closes the log last.
class AppDelegate : public cocos2d::Application {
public:
    // Layers above the shell (online client, interface toolkit) add their
    // release to the end of the termination order.
    static void addReleaseHook(std::function<void()> release);

    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillTerminate() override;
    void applicationDidResizeWindow() override {}

    // Makes the standard data folders.
    static void createFolders();

    cocos2d::Size _visibleSize;
};

// Restart hook for exit reasons 1 and 2: the display change has already
// launched the new instance, and a shutdown message needs none.
void restartApplication();
