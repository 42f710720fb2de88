// A whole play in a real window: a chart played in auto play by the play
// stage reaches the result screen, whose score, rank and counts are those of
// the play; watching its replay reaches the same numbers; the saved replay
// file plays back the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <array>
#include <memory>

#include "AudioEngine.h"
#include "CodeChart.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "LocalScoreManager.h"
#include "ManualDevice.h"
#include "PackingUtil.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "ReplayFile.h"
#include "SampleManager.h"
#include "ScreenWindow.h"
#include "StageIds.h"
#include "StagePlay.h"
#include "StageScoreResult.h"
#include "TestEnvironment.h"
#include "Text/SharpText.h"

using namespace cocos2d;

namespace {

// What a result screen showed.
struct Shown {
    std::string score, accuracy, combo;
    std::array<std::string, 4> counts;
    int grade = -1;
    bool operator==(const Shown&) const = default;
};

class ResultEndToEndTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        folder = testenv::freshFolder("ResultEndToEnd");
        setenv("VIRETA_HOME", folder.c_str(), 1);
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
        I18nManager::getInstance();
        auto manual = std::make_unique<sound::ManualDevice>();
        device = manual.get();
        AudioEngine::setOutputDevice(std::move(manual));
        AudioEngine::getInstance();
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            GlobalConfigBase* config = GlobalConfigBase::getInstance();
            config->introMask = ~0u;  // every mode's introduction already seen
            config->userOffset = config->graphicOffset = 0;
            config->dynamicOffset = false;
        }
        chart = CodeChart::generated(4, 24, 150);
        chart->record.set_hash("00112233445566778899aabbccddeeff");
        chart->record.set_version("Normal 4K");
        chart->title = "Harbour Lights";
        chart->artist = "Ina Vale";
        StageResultBase::servicesSource() = [this] {
            ResultSession::Services services;
            services.reloadChart = [](PlayInfo& play) { return play.chart->load(nullptr, false); };
            services.replayFolder = folder;
            return services;
        };
        if (!openWindow("play to results")) GTEST_SKIP() << "no GL window";
        MainStage::registerStage(kStagePlay, [] { return StagePlay::create(); });
        MainStage::registerStage(kStageResult, [] { return StageScoreResult::create(); });
        startMain();
    }

    void TearDown() override {
        StageResultBase::servicesSource() = [] { return StageResultBase::liveServices(); };
        closeWindow();
        GlobalCache::getInstance()->clearPlayItems();
        LocalScoreManager::destroyInstance();
        SampleManager::destroyInstance();
        AudioEngine::destroyInstance();
        I18nManager::destroyInstance();
        LayoutMetrics::destroyInstance();
        GlobalConfigBase::destroyInstance();
        PackingUtil::destroyInstance();
    }

    // One frame with the audio that plays meanwhile.
    void step() {
        device->render(AudioEngine::mixerRate / 60);
        frame();
    }

    // Runs the play stage to the end of its chart and leaves it with Enter,
    // as the player does; the result screen that follows, or null.
    StageScoreResult* playToResults() {
        auto* play = dynamic_cast<StagePlay*>(main->getCurrentStage());
        if (!play) return nullptr;
        for (int i = 0; i < 60 * 30 && play->getState() != PlayState::Ended; ++i) step();
        // The end is reached on the frame after the state changed.
        step();
        EventKeyboard enter(EventKeyboard::KeyCode::KEY_ENTER, false);
        play->onKeyReleased(EventKeyboard::KeyCode::KEY_ENTER, &enter);
        for (int i = 0; i < 10; ++i) step();
        return dynamic_cast<StageScoreResult*>(main->getCurrentStage());
    }

    static Shown shown(StageScoreResult* screen) {
        Shown s{screen->_scoreText->getString(), screen->_accuracyText->getString(), screen->_comboText->getString()};
        for (int i = 0; i < 4; ++i) s.counts[i] = screen->_countTexts[i]->getString();
        s.grade = screen->session().score()->getGrade();
        return s;
    }

    std::string folder;
    sound::ManualDevice* device = nullptr;
    std::unique_ptr<CodeChart> chart;
};

}  // namespace

TEST_F(ResultEndToEndTest, AutoPlayReachesTheResultsAndItsReplayAndFileShowTheSameNumbers) {
    auto* info = new PlayInfo();
    info->chart = chart.get();
    info->mode = kModeKey;
    info->judgeLevel = 2;
    info->setMod(kModAuto);
    info->playType = kPlayAuto;
    GlobalCache::getInstance()->clearPlayItems();
    GlobalCache::getInstance()->pushPlayItem(info);
    main->switchTo(kStagePlay);
    ASSERT_NE(dynamic_cast<StagePlay*>(main->getCurrentStage()), nullptr);

    StageScoreResult* screen = playToResults();
    ASSERT_NE(screen, nullptr);
    const Shown first = shown(screen);
    EXPECT_EQ(first.counts[0], "24") << "auto play hits every note BEST";
    EXPECT_EQ(first.counts[3], "0");
    EXPECT_EQ(first.grade, 1);
    EXPECT_EQ(screen->_playerText->getString(), "Auto");
    capture();
    save(std::string(VIRETA_SHOT_FOLDER) + "/result-after-auto-play.png");

    // The replay of that play, then the same play from its saved file.
    screen->saveReplay();
    ASSERT_TRUE(screen->session().replaySaved());
    screen->watchReplay();
    screen = playToResults();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(shown(screen), first) << "watching the replay";

    std::string saved;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ReplayFile::kExtension) saved = entry.path().string();
    ASSERT_FALSE(saved.empty());
    ReplayHeader header;
    auto record = std::make_unique<PlayRecord>();
    ASSERT_EQ(ReplayFile::load(saved, header, *record), kReplayOk);
    EXPECT_EQ(std::to_string(header.score), first.score);
    auto* fromFile = new PlayInfo();
    fromFile->chart = chart.get();
    fromFile->mode = static_cast<int32_t>(header.mode);
    // Without the Auto bit, so that the file's input record drives the play.
    fromFile->mods = static_cast<int32_t>(header.mods) & ~kModAuto;
    fromFile->judgeLevel = static_cast<int32_t>(header.judgeLevel);
    fromFile->playType = kPlayReplay;
    GlobalCache::getInstance()->clearPlayItems();
    GlobalCache::getInstance()->pushPlayItem(fromFile);
    GlobalCache::getInstance()->pushPlayItem(record.release());
    main->switchTo(kStagePlay);
    screen = playToResults();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->session().play()->playType, kPlayReplay);
    EXPECT_EQ(shown(screen), first) << "playing the saved file";
}
