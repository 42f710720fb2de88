// The program: reads the command line, opens the window "Vireta" at the
// configured size and runs the frame loop until the window closes.
#include <mutex>

#include "AppDelegate.h"
#include "Bridge.h"
#include "GlobalConfigBase.h"
#include "IncomingText.h"
#include "Logger.h"
#include "StopSignals.h"
#include "WindowMode.h"
#include "cocos2d.h"

using namespace cocos2d;

int main(int argc, char** argv) {
    platform::watchStopSignals();
    const platform::LaunchArguments arguments = platform::readLaunchArguments(argc, argv, platform::workingFolder());

    AppDelegate app;
    for (const std::string& refused : arguments.refused)
        Logger::getInstance()->error("Start", "Ignored argument: %s", refused.c_str());

    int mode = WindowMode::kDefault;
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        mode = WindowMode::normalise(GlobalConfigBase::getInstance()->window);
    }
    GLView* view = nullptr;
    if (mode == WindowMode::kFullScreen) {
        view = GLView::createWithFullScreen("Vireta");
    } else {
        Size size = WindowMode::sizeOf(mode);
        view = GLView::createWithRect("Vireta", Rect(0, 0, size.width, size.height), 1.0f);
    }
    if (!view) {
        Logger::getInstance()->error("Graphic", "Failed to create OpenGL view");
        return 0;
    }
    Director* director = Director::getInstance();
    director->setOpenGLView(view);
    if (mode != WindowMode::kFullScreen) {
        director->fitWindowToScreen(view);
        director->centerWindow(view);
    }
    const Size frame = view->getFrameSize();
    view->setDesignResolutionSize(frame.width, frame.height, ResolutionPolicy::SHOW_ALL);
    Bridge::getInstance()->_platformName = "MacOS";

    // Files and addresses of the command line reach the bridge in the first
    // frame, when the first screen exists.
    for (const std::string& text : arguments.texts)
        director->getScheduler()->performFunctionInCocosThread([text] { Bridge::getInstance()->dispatch(text); });
    return app.run();
}
