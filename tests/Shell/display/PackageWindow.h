#pragma once
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "GameProcess.h"
#include "GlobalConfigBase.h"
#include "Layout/LayoutMetrics.h"
#include "PackingUtil.h"
#include "ScreenMetrics.h"
#include "ScreenWindow.h"
#include "StageIds.h"
#include "TestEnvironment.h"

// A real 1280 x 720 window with the game's own resource package loaded and a
// fresh data folder; a test starts the main scene with its first stage. The
// window is on an X server of the test's own, so that it never covers the
// windows of input tests running beside it. One such window per process (the
// engine's programs belong to the first context): ctest runs every test in a
// process of its own.
class PackageWindowTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        folder = testenv::freshFolder("PackageWindow");
        setenv("VIRETA_HOME", folder.c_str(), 1);
        std::ofstream(folder + "config.json") << "{}";
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
        display = std::make_unique<PrivateDisplay>();
        if (display->name().empty()) GTEST_SKIP() << "no X server of its own";
        setenv("DISPLAY", display->name().c_str(), 1);
        if (!openWindow("package window")) GTEST_SKIP() << "no GL window";
        initScreenMetrics();
    }

    void TearDown() override {
        if (director) {
            closeWindow();
            LayoutMetrics::destroyInstance();
            GlobalConfigBase::destroyInstance();
        }
        PackingUtil::destroyInstance();
        display.reset();
    }

    void start(MainStage::StageCreator first) {
        MainStage::registerStage(kStageStart, std::move(first));
        startMain();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    std::string folder;
    std::unique_ptr<PrivateDisplay> display;
};
