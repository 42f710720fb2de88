#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Dialogs/RichDialog.h"
#include "GlobalConfigBase.h"
#include "Logger.h"
#include "MainStage.h"
#include "StageFixture.h"
#include "StageIds.h"
#include "TestEnvironment.h"
#include "events/CCEventKeyboard.h"

namespace {

using Key = cocos2d::EventKeyboard::KeyCode;

// A screen that only says which one it is, for the hub, the results and the start.
class MarkStage : public Stage {
public:
    static MarkStage* create(int id) {
        auto* stage = new MarkStage();
        stage->_id = id;
        if (!stage->init()) {
            delete stage;
            return nullptr;
        }
        stage->autorelease();
        return stage;
    }
    int _id = 0;
};

// The play stage inside the main scene: entered by stage id 2 from the hand-over
// list, left to the hub (1) or the results (3) with what they read.
struct StageFlow : StageFixture {
    MainStage* main = nullptr;

    void SetUp() override {
        StageFixture::SetUp();
        for (int id : {kStageSongSelect, kStageResult, kStageStart})
            MainStage::registerStage(id, [id] { return MarkStage::create(id); });
        MainStage::registerStage(kStagePlay, [] { return StagePlay::create(); });
        main = MainStage::create();
        ASSERT_NE(main, nullptr);
        run(main);
    }
    // Hands the play over as the hub does and switches to the play stage.
    StagePlay* enter(std::unique_ptr<PlayInfo> play) {
        GlobalCache::getInstance()->clearPlayItems();
        GlobalCache::getInstance()->pushPlayItem(play.release());
        main->switchTo(kStagePlay);
        return dynamic_cast<StagePlay*>(main->getCurrentStage());
    }
    int currentId() const {
        auto* mark = dynamic_cast<MarkStage*>(main->getCurrentStage());
        return mark ? mark->_id : (dynamic_cast<StagePlay*>(main->getCurrentStage()) ? kStagePlay : 0);
    }
};

TEST_F(StageFlow, APlayToItsEndHandsPlayScoreAndRecordToTheResults) {
    auto chart = CodeChart::generated(4, 30, 120);
    StagePlay* play = enter(info(chart.get(), 2, kModAuto));
    ASSERT_NE(play, nullptr);
    playToEnd(play);
    frame(play);  // the end is shown in the frame after the last judgement
    play->releaseKey(static_cast<int>(Key::KEY_ENTER));
    EXPECT_EQ(currentId(), kStageResult);
    HandedOver results = handedOver();
    ASSERT_TRUE(results.info && results.score && results.record);
    EXPECT_EQ(results.info->chart, chart.get());
    EXPECT_TRUE(results.score->isFullCombo());
}

TEST_F(StageFlow, EscapeTwiceGoesBackToTheHubAndFreesThePlay) {
    auto chart = CodeChart::generated(4, 30, 120);
    StagePlay* play = enter(info(chart.get(), 2, kModAuto));
    ASSERT_NE(play, nullptr);
    playUntil(play, 500);
    play->pressKey(static_cast<int>(Key::KEY_ESCAPE));
    frame(play);
    play->pressKey(static_cast<int>(Key::KEY_ESCAPE));
    EXPECT_EQ(currentId(), kStageSongSelect);
    size_t items = 99;
    GlobalCache::getInstance()->getPlayItem(0, &items);
    EXPECT_EQ(items, 0u);
}

// A play that cannot start leaves the hub where it was, with the reason in the
// log: the stage refuses it before anything is built.
TEST_F(StageFlow, BadInputStaysOnTheHubWithTheReasonLogged) {
    const std::string folder = testenv::freshFolder("StageFlowBadInput");
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CodeChart>()> chart;
        int32_t replayMode;  // -1: no replay
        const char* logged;
    };
    const Case cases[] = {
        {"no notes", [] { return std::make_unique<CodeChart>(4); }, -1, "The chart is not loaded or has no notes"},
        {"only notes of another mode",
         [] {
             auto chart = std::make_unique<CodeChart>(4);
             chart->fruit(256, 1000, 2000);  // a spinner: nothing for the key columns
             return chart;
         },
         -1, "The chart has no notes of this play mode"},
        {"a replay of another mode", [] { return CodeChart::generated(4, 30, 120); }, kModeCatch,
         "The replay is of another play mode"},
    };
    Logger::getInstance()->setKeepHistory();
    for (const Case& c : cases) {
        main->switchTo(kStageSongSelect);
        std::unique_ptr<CodeChart> chart = c.chart();
        chart->setFolder(folder);
        GlobalCache::getInstance()->clearPlayItems();
        GlobalCache::getInstance()->pushPlayItem(info(chart.get(), 2, 0).release());
        if (c.replayMode >= 0) {
            auto* replay = new PlayRecord();
            replay->setMode(c.replayMode);
            GlobalCache::getInstance()->pushPlayItem(replay);
        }
        main->switchTo(kStagePlay);
        EXPECT_EQ(currentId(), kStageSongSelect) << c.name;
        for (int i = 0; i < 3; ++i) HeadlessDirector::frame();  // the hub runs on
        const std::vector<std::string> lines = Logger::getInstance()->copyHistory();
        const bool found =
            std::any_of(lines.end() - std::min<size_t>(lines.size(), 10), lines.end(),
                        [&](const std::string& line) { return line.find(c.logged) != std::string::npos; });
        EXPECT_TRUE(found) << c.name << ": no \"" << c.logged << "\" in the log";
    }
}

// Music the chart names but that is missing or cannot be read: the play goes
// on without it, on a silent track as long as the chart, with the reason logged.
TEST_F(StageFlow, MissingOrUnreadableMusicPlaysSilentlyWithTheReasonLogged) {
    const std::string folder = testenv::freshFolder("StageFlowMusic");
    std::ofstream(folder + "noise.ogg") << "not a sound at all";
    Logger::getInstance()->setKeepHistory();
    for (const auto& [file, logged] : {std::pair{"absent.ogg", "The music file is missing: absent.ogg"},
                                       std::pair{"noise.ogg", "The music file cannot be read"}}) {
        auto chart = CodeChart::generated(4, 30, 120);
        chart->setFolder(folder);
        chart->record.set_main_audio(file);
        StagePlay* play = enter(info(chart.get(), 2, kModAuto));
        ASSERT_NE(play, nullptr) << file;
        const std::vector<std::string> lines = Logger::getInstance()->copyHistory();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(logged) != std::string::npos;
        })) << file;
        playToEnd(play);
        EXPECT_TRUE(play->getLayer()->score().isFullCombo()) << file;
    }
}

// The quit dialog: "stay" keeps playing, "quit" leaves to the hub.
TEST_F(StageFlow, TheQuitDialogAsksFirst) {
    auto chart = CodeChart::generated(4, 30, 120);
    StagePlay* play = enter(info(chart.get(), 2, kModAuto));
    ASSERT_NE(play, nullptr);
    play->togglePause();
    play->quit(true);
    auto* dialog = dynamic_cast<RichDialog*>(play->_dialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getTag(), StagePlay::kQuitDialogTag);
    play->onDialogClosed(dialog, 1);
    EXPECT_EQ(currentId(), kStagePlay);
    play->quit(true);
    play->onDialogClosed(play->_dialog, 0);
    EXPECT_EQ(currentId(), kStageSongSelect);
}

// A mode's introduction shows once in the configuration's life: the play waits
// behind it until Enter, then starts; the next play starts at once.
TEST_F(StageFlow, TheIntroductionShowsOnceAndEnterStartsThePlay) {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->introMask = 0;
    }
    auto chart = CodeChart::generated(4, 30, 120);
    StagePlay* play = enter(info(chart.get(), 2, kModAuto));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getState(), PlayState::Intro);
    const double before = play->getJudgeTime();
    for (int i = 0; i < 20; ++i) frame(play);
    EXPECT_EQ(play->getJudgeTime(), before);  // nothing moves behind the mask
    play->releaseKey(static_cast<int>(Key::KEY_ENTER));
    EXPECT_EQ(play->getState(), PlayState::Running);
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        EXPECT_EQ(GlobalConfigBase::getInstance()->introMask, 1u);  // the key mode's bit
    }
    StagePlay* next = enter(info(chart.get(), 2, kModAuto));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getState(), PlayState::Running);
}

// The offsets of the configuration: the judge offset is "user_offset" and the
// display offset adds "graphic_offset", both times the rate; a learning play
// writes its learnt judge offset back divided by the rate.
TEST_F(StageFlow, OffsetsFollowTheRateAndALearningPlayWritesItsOffsetBack) {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        config->userOffset = 20;
        config->graphicOffset = 10;
        config->dynamicOffset = true;
    }
    auto chart = CodeChart::generated(4, 30, 120);
    StagePlay* play = enter(info(chart.get(), 2, kModRush));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->getJudgeOffset(), 30);    // 20 x 1.5
    EXPECT_EQ(play->getDisplayOffset(), 45);  // 30 x 1.5
    EXPECT_TRUE(play->isLearningOffset());
    EXPECT_TRUE(play->getPlayInfo()->unranked);
    main->switchTo(kStageSongSelect);  // the play stage exits
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    EXPECT_EQ(GlobalConfigBase::getInstance()->userOffset, 20);  // 30 / 1.5
}

}  // namespace
