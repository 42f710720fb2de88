#include <string>
#include <vector>

#include "Dialogs/RichDialog.h"
#include "GlobalConfigBase.h"
#include "MainStage.h"
#include "StageFixture.h"
#include "StageIds.h"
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

TEST_F(StageFlow, AChartWithoutNotesStaysOnTheHub) {
    main->switchTo(kStageSongSelect);
    auto empty = std::make_unique<CodeChart>(4);
    EXPECT_EQ(enter(info(empty.get(), 2, 0)), nullptr);
    EXPECT_EQ(currentId(), kStageSongSelect);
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
