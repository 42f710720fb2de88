// The program: reads the command line, hands it to a game already running on
// the same data folder (and ends), or opens the window "Vireta" at the
// configured size and runs the frame loop until the window closes.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "AppDelegate.h"
#include "AudioGuide/AudioGuideStage.h"
#include "Bridge.h"
#include "DesktopServices.h"
#include "GlobalConfigBase.h"
#include "IncomingText.h"
#include "KeyBindOverlay.h"
#include "KeyBindMask.h"
#include "Logger.h"
#include "MainStage.h"
#include "OnlinePanes.h"
#include "PlatformPaths.h"
#include "SingleInstance.h"
#include "StageSongSelect.h"
#include "StageIds.h"
#include "StagePlay.h"
#include "StageScoreResult.h"
#include "StopSignals.h"
#include "WindowMode.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

constexpr float kInstancePollSeconds = 0.1f;
// A relaunched game waits this long for the old one to let go of the socket.
constexpr int kRelaunchWaitTenths = 50;

bool becomeTheRunningGame(platform::SingleInstance& instance, const std::string& socket) {
    if (instance.listen(socket)) return true;
    if (!std::getenv(platform::kRelaunchVariable)) return false;
    for (int i = 0; i < kRelaunchWaitTenths; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (instance.listen(socket)) return true;
    }
    return false;
}

// Texts from a later start, checked again here: they come from outside.
void takeHandedOverTexts(platform::SingleInstance& instance) {
    for (const std::string& text : instance.poll()) {
        const std::string checked = platform::checkIncomingText(text, "");
        if (checked.empty()) {
            Logger::getInstance()->error("Start", "Ignored handed-over text of %zu bytes", text.size());
            continue;
        }
        Logger::getInstance()->log("Start", "Handed over: %s", checked.c_str());
        Bridge::getInstance()->dispatch(checked);
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::watchStopSignals();
    const platform::LaunchArguments arguments = platform::readLaunchArguments(argc, argv, platform::workingFolder());

    // One game per data folder: a later start hands its files and addresses
    // over and ends before it touches the first one's files.
    platform::SingleInstance instance;
    const std::string socket = platform::SingleInstance::socketPath(platform::writableFolder());
    if (!socket.empty() && !becomeTheRunningGame(instance, socket) &&
        platform::SingleInstance::handOver(socket, arguments.texts)) {
        std::fprintf(stderr, "vireta: handed over to the running game\n");
        return 0;
    }

    AppDelegate app;
    // The screens of the layers above the shell.
    MainStage::registerStage(kStageAudioGuide, [] { return AudioGuideStage::create(); });
    OnlinePanes::install();
    MainStage::registerStage(kStagePlay, [] { return StagePlay::create(); });
    PlayModeLayerBase::setKeyBindOverlayFactory(
        [](int mode, int row, int keyCount) -> MaskBase* { return createKeyBindOverlay(mode, row, keyCount); });
    MainStage::registerStage(kStageResult, [] { return StageScoreResult::create(); });
    StageSongSelect::registerStage();
    for (const std::string& refused : arguments.refused)
        Logger::getInstance()->error("Start", "Ignored argument: %s", refused.c_str());
    if (!instance.isListening()) Logger::getInstance()->error("Start", "No single-instance socket");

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
    // frame, when the first screen exists; later starts' texts as they come.
    Scheduler* scheduler = director->getScheduler();
    for (const std::string& text : arguments.texts)
        scheduler->performFunctionInCocosThread([text] { Bridge::getInstance()->dispatch(text); });
    if (instance.isListening())
        scheduler->schedule([&instance](float) { takeHandedOverTexts(instance); }, &instance, kInstancePollSeconds,
                            false, "instance");
    return app.run();
}
