/*
 * Tests the Application run loop with a headless view, the mapping from language codes to
 * LanguageType, and openURL. LoopApp's launch builds a scene whose scheduled callback asks the
 * director to close on the third frame. After that, run returns and applicationWillTerminate is
 * called. The OpenURL fixture puts a stub handler first on PATH and reads back the argument it
 * received.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "TestEnvironment.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

// Runs a headless scene and asks to close after a few frames.
class LoopApp : public Application {
public:
    // launches decides whether applicationDidFinishLaunching sets up the scene or returns false.
    explicit LoopApp(bool launches) : _launches(launches) {}

    bool applicationDidFinishLaunching() override {
        if (!_launches) return false;
        Director* director = Director::getInstance();
        director->setOpenGLView(GLView::createHeadless(Size(320, 240)));
        director->setAnimationInterval(1.0 / 60.0);
        Scene* scene = Scene::create();
        scene->schedule(
            [this](float) {
                // Asking to close on frame 3 ends the loop, so frames stays at 3.
                if (++frames == 3) Director::getInstance()->_closeWindowInNextLoop = true;
            },
            "count");
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void applicationWillTerminate() override { ++terminated; }

    int frames = 0;
    int terminated = 0;

private:
    bool _launches;
};

TEST(Application, RunLoopsUntilTheCloseRequestThenTerminatesOnce) {
    LoopApp app(true);
    EXPECT_EQ(Application::getInstance(), &app);
    // Launch succeeds, so run returns 0 after the loop and calls applicationWillTerminate exactly
    // once.
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.frames, 3);
    EXPECT_EQ(app.terminated, 1);
    // 1/60 s is about 16.67 ms and is reported as 16.
    EXPECT_EQ(app.getAnimationIntervalMs(), 16);
    // Ending the director, running one more loop and clearing the pool tear down this scene, so
    // later tests do not see it.
    Director::getInstance()->end();
    Director::getInstance()->mainLoop();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(Application, FailedLaunchRunsNothing) {
    LoopApp app(false);
    // A false launch makes run return 1 and skips applicationWillTerminate.
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(app.terminated, 0);
}

TEST(Application, LanguageCodesMapToTheLanguageTable) {
    const std::pair<const char*, LanguageType> cases[] = {
        {"zh", LanguageType::CHINESE}, {"tw", LanguageType::TRADITIONAL_CHINESE},
        {"th", LanguageType::THAI},    {"pt", LanguageType::PORTUGUESE},
        {"pl", LanguageType::POLISH},  {"xx", LanguageType::ENGLISH}};
    // An unknown code such as "xx" falls back to English; the enum values of Thai and traditional
    // Chinese are also checked by number.
    for (const auto& [code, language] : cases) EXPECT_EQ(Application::languageForCode(code), language) << code;
    EXPECT_EQ(static_cast<int>(LanguageType::THAI), 16);
    EXPECT_EQ(static_cast<int>(LanguageType::TRADITIONAL_CHINESE), 15);
}

// Puts a stub "xdg-open" that records its argument first on the PATH.
class OpenURL : public ::testing::Test {
protected:
    void SetUp() override {
        folder = testenv::freshFolder("open-url");
        // The stub writes to opened.tmp and then renames it to opened, so the reader never sees a
        // half-written file.
        std::ofstream(folder + "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << folder << "opened.tmp\"\n"
                                           << "mv \"" << folder << "opened.tmp\" \"" << folder << "opened\"\n";
        chmod((folder + "xdg-open").c_str(), 0755);
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Prepending the folder makes this stub the first xdg-open found; TearDown restores the
        // old PATH.
        setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }

    // The argument the stub received, or "" when it did not run within 5 s.
    std::string opened() const {
        // 500 tries 10 ms apart make up the 5 s limit.
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(folder + "opened");
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    std::string folder;
    std::string oldPath;
    LoopApp app{false};
};

TEST_F(OpenURL, AddressReachesTheHandlerAsOneUntouchedArgument) {
    // The address holds shell syntax, quotes and a space, and must still arrive byte for byte as
    // one argument.
    const std::string url = "https://example.invalid/song/7?a=1&b=$(touch x) 'q'";
    EXPECT_TRUE(app.openURL(url));
    EXPECT_EQ(opened(), url);
}

TEST_F(OpenURL, EmptyAddressOrMissingHandlerIsRefused) {
    EXPECT_FALSE(app.openURL(""));
    // With PATH set to a folder that has no xdg-open, there is no handler to run, so openURL
    // fails.
    setenv("PATH", testenv::freshFolder("no-handler").c_str(), 1);
    EXPECT_FALSE(app.openURL("https://example.invalid/"));
}

}  // namespace
