#pragma once
#include <string>

namespace cocos2d {

// The hooks through which the engine talks to the game's application object.
class ApplicationProtocol {
public:
    // The engine's platform numbering.
    enum class Platform { OS_WINDOWS, OS_LINUX, OS_MACOSX };

    virtual ~ApplicationProtocol() = default;

    // Builds the first scene; false ends the program before any frame.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    // Seconds per frame of the run loop.
    virtual void setAnimationInterval(double interval) = 0;
    virtual Platform getTargetPlatform() = 0;
    // Called once after the run loop has ended.
    virtual void applicationWillTerminate() {}
    // Called after the window changed size and the design resolution was re-applied.
    virtual void applicationDidResizeWindow() {}
    // Opens the address with the desktop's default handler; true when it was handed over.
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace cocos2d
