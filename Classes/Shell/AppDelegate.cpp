/*
 * Runs the application's life cycle for the cocos2d engine. The constructor starts the clock,
 * seeds the global random generator, sets the time locale and applies the debug file before
 * anything launches. The launch call loads the resource package, creates the folders, sets up the
 * screen metrics and the director from the configuration, then runs MainStage and polls for stop
 * signals. Going to the background pauses drawing and the audio mixer, coming back resumes them,
 * and each posts a notification. Termination releases the singletons in a fixed order, runs the
 * hooks registered through addReleaseHook right after the online layer closes, and destroys the
 * logger last.
 */
#include "AppDelegate.h"

#include <clocale>
#include <ctime>
#include <exception>
#include <memory>
#include <vector>

#include "AESUtil.h"
#include "AudioEngine.h"
#include "BindingManager.h"
#include "Bridge.h"
#include "ChartManager.h"
#include "DBManager.h"
#include "DebugFile.h"
#include "Widgets/DropSprite.h"
#include "ExitReason.h"
#include "FileSystemUtil.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "GlobalRandom.h"
#include "Input/EventDelegate.h"
#include "KeySoundManager.h"
#include "Layout/LayoutMetrics.h"
#include "Logger.h"
#include "MD5Generator.h"
#include "MainStage.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "OnlineLayer.h"
#include "PackingUtil.h"
#include "PreviewManager.h"
#include "PlatformPaths.h"
#include "SampleCache.h"
#include "SampleManager.h"
#include "ScreenMetrics.h"
#include "StopSignals.h"
#include "SwitchUtil.h"
#include "ThreadingUtil.h"
#include "TimeUtil.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

constexpr const char* kGamePackage = "skin-mac.bin";

// Built on first use, so a hook can be added at any time before termination; hooks then run in the
// order they were added.
std::vector<std::function<void()>>& releaseHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// Reasons 1 and 2 share the restart farewell; any reason not listed here, kExitNormal included,
// gets the default one.
const char* farewellFor(int32_t reason) {
    if (reason == kExitDisplayChanged || reason == kExitShutdownMessage) return "Be right back";
    if (reason == kExitOptionsCommand) return "チートモードに突入！(๑´ڡ`๑)ﾃﾍﾍﾟﾛ";
    return "See you next time";
}

// One line once the first frame has been drawn: start-up time shows in the log.
void logFirstFrame() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // The listener pointer lives in a shared_ptr that the lambda captures by copy. It is still
    // null when the lambda is built and is filled in once addCustomEventListener returns, so the
    // first call after drawing can remove its own listener and the line is logged once.
    auto listener = std::make_shared<EventListenerCustom*>(nullptr);
    *listener = dispatcher->addCustomEventListener(Director::EVENT_AFTER_DRAW, [listener](EventCustom*) {
        Logger::getInstance()->log("Start", "First frame");
        Director::getInstance()->getEventDispatcher()->removeEventListener(*listener);
    });
}

}  // namespace

void AppDelegate::addReleaseHook(std::function<void()> release) { releaseHooks().push_back(std::move(release)); }

AppDelegate::AppDelegate() {
    TimeUtil::init();
    // The seed is whole seconds, so two launches within the same second draw the same sequence.
    globalRandom.seed32(static_cast<uint32_t>(std::time(nullptr)));
    // An empty locale name selects the environment's locale, and only for time formatting.
    std::setlocale(LC_TIME, "");
    Logger::getInstance()->log("General", "(^o^)/");
    // Read in the constructor, so the logger switches and audio buffer values it sets are already
    // in place when applicationDidFinishLaunching runs.
    DebugFile::read();
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::createFolders() {
    for (int id :
         {GlobalConfigBase::kSongFolder, GlobalConfigBase::kCacheFolder, GlobalConfigBase::kSkinFolder,
          GlobalConfigBase::kScreenshotFolder, GlobalConfigBase::kReplayFolder, GlobalConfigBase::kTemporaryFolder})
        FileSystemUtil::isDirectory(GlobalConfigBase::getPath(id), true);
}

bool AppDelegate::applicationDidFinishLaunching() {
    try {
        const std::string package = platform::resourceFolder() + kGamePackage;
        // A package that fails to load is only logged, and the launch goes on without it.
        if (PackingUtil::getInstance()->load(package, true) != 0) {
            Logger::getInstance()->error("Packing", "Cannot Load Game Resource!");
            Logger::getInstance()->error("Packing", "%s", PackingUtil::getInstance()->getErrorLog(true).c_str());
        } else {
            Logger::getInstance()->log("Packing", "Loaded %s", package.c_str());
        }
        createFolders();
        Director* director = Director::getInstance();
        director->setProjection(Director::Projection::_3D);
        initScreenMetrics();
        decorations::setRandomSource([] { return globalRandom.next(); });
        // Called only so that the instance is created during launch, after the screen metrics.
        LayoutMetrics::getInstance();
        bool showFps = false;
        bool touch = false;
        bool unlimited = false;
        {
            // The settings are copied into locals under configMutex, so the lock is held only for
            // the three reads.
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            GlobalConfigBase* config = GlobalConfigBase::getInstance();
            showFps = config->showFps;
            touch = config->touchEnable;
            unlimited = config->fpsUnlimit;
        }
        director->_measureFps = showFps;
        director->setCursorVisible(false);
        // "fps_unlimit" off waits for the display's refresh before each swap.
        if (GLView* view = director->getOpenGLView()) view->setSwapInterval(unlimited ? 0 : 1);
        _visibleSize = director->getVisibleSize();
        // Frames are requested at 60 per second; with a swap interval of 1 the display refresh
        // also paces them.
        director->setAnimationInterval(1.0 / 60.0);
        // Touch mode turns the mouse off, and the mouse is on only when touch is off.
        director->setMouseEnabled(!touch);
        director->updateTouchMode(touch);
        OnlineLayer::join();
        MainStage* scene = MainStage::create();
        // A null scene throws, and the catch below turns it into a logged error and a false
        // return, the same path as any other exception during launch.
        if (!scene) throw std::runtime_error("the main scene could not be built");
        director->runWithScene(scene);
        // Every 0.1 s on the main thread, a platform stop request becomes a normal exit; the key
        // "signals" with this object as target identifies the timer.
        director->getScheduler()->schedule(
            [](float) {
                if (platform::stopRequested()) requestExit(kExitNormal);
            },
            this, 0.1f, false, "signals");
        Logger::getInstance()->log("Start", "Welcome to Vireta");
        logFirstFrame();
        return true;
    } catch (const std::exception& error) {
        Logger::getInstance()->error("Start", "%s", error.what());
        return false;
    }
}

void AppDelegate::applicationDidEnterBackground() {
    cocos2d::log("app enter back");
    // Code 1 on kNotifyBackground means the app went to the background; the foreground call posts
    // 0 on the same key.
    Notification::getInstance()->postNotification(kNotifyBackground, 1, nullptr);
    Director::getInstance()->stopAnimation();
    // Drawing stops before the mixer is suspended; on return, drawing starts again before the
    // mixer resumes.
    AudioEngine::getInstance()->mixerSuspend();
}

void AppDelegate::applicationWillEnterForeground() {
    cocos2d::log("app enter front");
    Notification::getInstance()->postNotification(kNotifyBackground, 0, nullptr);
    Director::getInstance()->startAnimation();
    AudioEngine::getInstance()->mixerResume();
}

void AppDelegate::applicationWillTerminate() {
    Logger::getInstance()->log("General", "%s", farewellFor(exitReason));
    // The task queues go first: every task still queued (scans, imports,
    // uploads, configuration saves) runs while everything it uses is alive.
    ThreadingUtil::destroyInstance();
    // Then the network: transfers are aborted before anything a reply would reach is freed.
    OnlineLayer::release();
    // The hooks run after the network is closed and before the managers, audio and configuration
    // are destroyed.
    for (auto& release : releaseHooks()) release();
    PreviewManager::destroyInstance();
    SampleManager::destroyInstance();
    KeySoundManager::destroyInstance();
    AudioEngine::destroyInstance();
    PackingUtil::destroyInstance();
    ChartManagerImpl::destroyInstance();
    BindingManager::destroyInstance();
    MD5Generator::destroyInstance();
    SwitchUtil::destroyInstance();
    // Writes "config.json" once more, on this thread, with the final settings.
    GlobalConfigBase::destroyInstance();
    AESUtil::destroyInstance();
    GlobalCache::destroyInstance();
    SampleCache::destroyInstance();
    Bridge::destroyInstance();
    DBManager::destroyInstance();
    // The event delegate is a plain global pointer, so it is deleted and cleared here by hand.
    delete globalEventDelegate;
    globalEventDelegate = nullptr;
    // The last log line is written before the logger itself is destroyed.
    Logger::getInstance()->log("General", "(*_*)/~");
    Logger::destroyInstance();
    // Only reasons 1 and 2 call the restart hook, and only after every singleton is gone.
    if (exitReason == kExitDisplayChanged || exitReason == kExitShutdownMessage) restartApplication();
}

void restartApplication() {}
