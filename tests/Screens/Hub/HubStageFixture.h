#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../../Chart/ChartTestSupport.h"
#include "AudioEngine.h"
#include "ChartManager.h"
#include "DBManager.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "HeadlessDirector.h"
#include "Layout/LayoutMetrics.h"
#include "MainStage.h"
#include "MainThreadQueue.h"
#include "OnlineChartLoader.h"
#include "ManualDevice.h"
#include "Notification.h"
#include "PreviewManager.h"
#include "SampleManager.h"
#include "StageIds.h"
#include "StageSongSelect.h"
#include "SubMainList.h"
#include "TestEnvironment.h"
#include "ThreadingUtil.h"

// The stage the hub starts plays in: it only records that it was made.
class PlayProbeStage : public Stage {
public:
    static inline int made = 0;
    static PlayProbeStage* create() {
        auto* stage = new PlayProbeStage();
        stage->init();
        stage->autorelease();
        ++made;
        return stage;
    }
};

// The hub as the first stage of a MainStage on a headless director, over a
// library of own-format songs in a fresh data folder; audio on a manual device.
class HubStageTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        const char* home = getenv("VIRETA_HOME");
        _hadHome = home != nullptr;
        _oldHome = home ? home : "";
        folder = testenv::freshFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("VIRETA_HOME", folder.c_str(), 1);
        AudioEngine::setOutputDevice(std::make_unique<sound::ManualDevice>());
        AudioEngine::getInstance();
        ChartManagerImpl::destroyInstance();
        PlayProbeStage::made = 0;
        MainStage::registerStage(kStageStart, [] { return StageSongSelect::create(); });
        MainStage::registerStage(kStagePlay, [] { return PlayProbeStage::create(); });
    }

    void TearDown() override {
        HeadlessDirector::TearDown();
        // The hub's online list made the catalogue; the next test's hub gets a fresh one.
        OnlineChartLoaderCore::destroyInstance();
        GlobalCache::getInstance()->clearPlayItems();
        ThreadingUtil::destroyInstance();
        MainThreadQueue::getInstance().clear();
        ChartManagerImpl::destroyInstance();
        DBManager::destroyInstance();
        GlobalConfigBase::destroyInstance();
        PreviewManager::destroyInstance();
        SampleManager::destroyInstance();
        LayoutMetrics::destroyInstance();
        AudioEngine::destroyInstance();
        if (_hadHome)
            setenv("VIRETA_HOME", _oldHome.c_str(), 1);
        else
            unsetenv("VIRETA_HOME");
    }

    // A song folder "<name>/" of own-format key charts with the title.
    void addSong(const std::string& name, const std::string& title, int charts) {
        const std::string path = folder + "beatmap/" + name + "/";
        std::filesystem::create_directories(path);
        for (int i = 0; i < charts; ++i)
            charttest::writeFile(path + "c" + std::to_string(i) + ".vc",
                                 charttest::keyChart(title, "V" + std::to_string(i), 8 + 40 * i));
    }

    // Starts the game on the songs added so far; the hub is the first stage.
    void open() {
        {
            ChartManager library;
            library->addFolder(folder + "beatmap/");
            library->scanFolder(folder + "beatmap/", false);
            library->updateList();
        }
        main = MainStage::create();
        ASSERT_NE(main, nullptr);
        run(main);
        hub = dynamic_cast<StageSongSelect*>(main->getCurrentStage());
        ASSERT_NE(hub, nullptr);
        frame(0.05);
    }

    template<class Pane> Pane* pane() const {
        for (SubStage* p : hub->_subStages)
            if (auto* found = dynamic_cast<Pane*>(p)) return found;
        return nullptr;
    }

    void press(cocos2d::EventKeyboard::KeyCode key) {
        cocos2d::EventKeyboard event(key, true);
        hub->onKeyPressed(key, &event);
    }

    static void post(int code, void* data = nullptr) { StageSongSelect::post(code, data); }

    std::string folder;
    MainStage* main = nullptr;
    StageSongSelect* hub = nullptr;

private:
    std::string _oldHome;
    bool _hadHome = false;
};
