#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cocos2d.h"

using namespace cocos2d;

namespace {

// Runs a headless scene and asks to close after a few frames.
class LoopApp : public Application {
public:
    explicit LoopApp(bool launches) : _launches(launches) {}

    bool applicationDidFinishLaunching() override {
        if (!_launches) return false;
        Director* director = Director::getInstance();
        director->setOpenGLView(GLView::createHeadless(Size(320, 240)));
        director->setAnimationInterval(1.0 / 60.0);
        Scene* scene = Scene::create();
        scene->schedule(
            [this](float) {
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
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.frames, 3);
    EXPECT_EQ(app.terminated, 1);
    EXPECT_EQ(app.getAnimationIntervalMs(), 16);
    Director::getInstance()->end();
    Director::getInstance()->mainLoop();
    PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(Application, FailedLaunchRunsNothing) {
    LoopApp app(false);
    EXPECT_EQ(app.run(), 1);
    EXPECT_EQ(app.terminated, 0);
}

TEST(Application, LanguageCodesMapToTheLanguageTable) {
    const std::pair<const char*, LanguageType> cases[] = {
        {"zh", LanguageType::CHINESE}, {"tw", LanguageType::TRADITIONAL_CHINESE}, {"th", LanguageType::THAI},
        {"pt", LanguageType::PORTUGUESE}, {"pl", LanguageType::POLISH}, {"xx", LanguageType::ENGLISH}};
    for (const auto& [code, language] : cases) EXPECT_EQ(Application::languageForCode(code), language) << code;
    EXPECT_EQ(static_cast<int>(LanguageType::THAI), 16);
    EXPECT_EQ(static_cast<int>(LanguageType::TRADITIONAL_CHINESE), 15);
}

}  // namespace
