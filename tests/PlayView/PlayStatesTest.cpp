// The play stage's states: pause and the resume countdown, the back key,
// the keys of the pause panel, the skip of a long intro, the low-gauge
// warning, the application going to the background and a failed play.
#include "events/CCEventKeyboard.h"
#include "JudgeCodes.h"
#include "LaneModeLayer.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "StageFixture.h"
#include "StageHud.h"

namespace {

using Key = cocos2d::EventKeyboard::KeyCode;
constexpr int kEscape = static_cast<int>(Key::KEY_ESCAPE);
constexpr int kEnter = static_cast<int>(Key::KEY_ENTER);

LaneModeLayer& lanes(StagePlay* stage) { return *static_cast<LaneModeLayer*>(stage->getLayer()); }

using PlayStates = StageFixture;

TEST_F(PlayStates, ResumingAnEndedPlayGoesBackToTheEndWithoutACountdown) {
    auto chart = CodeChart::generated(4, 20, 150);
    StagePlay* stage = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    playToEnd(stage);
    frame(stage);
    EXPECT_EQ(stage->getResultBannerCount(), 1);
    stage->togglePause();
    EXPECT_EQ(stage->getState(), PlayState::Countdown);
    EXPECT_EQ(stage->getSavedState(), PlayState::Ended);
    stage->togglePause();
    EXPECT_EQ(stage->getState(), PlayState::Ended);
    for (int i = 0; i < 60; ++i) frame(stage);
    EXPECT_EQ(stage->getResultBannerCount(), 1);  // the end is shown once
    stage->releaseKey(kEnter);
    stage->releaseKey(kEnter);
    EXPECT_EQ(stage->getLeave(), StagePlay::Leave::Results);
    HandedOver results = handedOver();
    EXPECT_TRUE(results.score && results.score->isFullCombo());
}

TEST_F(PlayStates, BackPressedTwiceApartPausesThenResumesWhereThePlayStood) {
    auto chart = CodeChart::generated(4, 40, 200);
    StagePlay* stage = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    playUntil(stage, 2000);
    stage->pressKey(kEscape);
    ASSERT_EQ(stage->getState(), PlayState::Countdown);
    const double held = stage->getJudgeTime();
    const size_t judged = lanes(stage).judgements().size();
    for (int i = 0; i < 13; ++i) frame(stage);  // 208 ms later
    stage->pressKey(kEscape);
    EXPECT_EQ(stage->getLeave(), StagePlay::Leave::Stay);
    ASSERT_EQ(stage->getState(), PlayState::Resuming);
    // The countdown runs on the held clock; nothing is judged meanwhile.
    int frames = 0;
    for (; frames < 1000; ++frames) {
        frame(stage);
        if (stage->getState() != PlayState::Resuming) break;
        EXPECT_NEAR(stage->getJudgeTime(), held, 0.5);
        EXPECT_EQ(lanes(stage).judgements().size(), judged);
    }
    EXPECT_NEAR(frames * 16, StagePlay::kResumeCountdown, 16);
    // The frame that ends the countdown plays on from the held time.
    EXPECT_EQ(stage->getState(), PlayState::Running);
    EXPECT_NEAR(stage->getJudgeTime(), held + 16, 0.5);
    playToEnd(stage);
    EXPECT_TRUE(stage->getLayer()->score().isFullCombo());
}

TEST_F(PlayStates, ThePausePanelKeysResumeRetryAndQuit) {
    struct Case {
        Key key;
        int32_t state;  // after the key
        StagePlay::Leave leave;
    };
    const Case cases[] = {
        {Key::KEY_1, PlayState::Resuming, StagePlay::Leave::Stay},
        {Key::KEY_2, PlayState::Running, StagePlay::Leave::Stay},
        {Key::KEY_3, PlayState::Idle, StagePlay::Leave::Hub},
    };
    for (const Case& c : cases) {
        auto chart = CodeChart::generated(4, 40, 200);
        StagePlay* stage = start(info(chart.get(), 2, kModAuto));
        ASSERT_TRUE(stage);
        playUntil(stage, 3000);
        stage->releaseKey(static_cast<int>(c.key));  // not paused: nothing
        EXPECT_EQ(stage->getState(), PlayState::Running);
        stage->togglePause();
        stage->releaseKey(static_cast<int>(c.key));
        EXPECT_EQ(stage->getState(), c.state) << static_cast<int>(c.key);
        EXPECT_EQ(stage->getLeave(), c.leave) << static_cast<int>(c.key);
        if (c.key == Key::KEY_2) {
            EXPECT_TRUE(lanes(stage).judgements().empty());
            EXPECT_LT(stage->getJudgeTime(), 0);  // from the lead-in again
        }
    }
}

TEST_F(PlayStates, TheSkipNumberShowsForAFirstNoteAfterThreeSeconds) {
    for (int32_t first : {3000, 3001}) {
        auto chart = std::make_unique<CodeChart>(4);
        chart->tap(0, first);
        StagePlay* stage = start(info(chart.get(), 2, kModAuto));
        ASSERT_TRUE(stage);
        frame(stage);
        EXPECT_EQ(stage->getHud()->isSkipShown(), first > 3000) << first;
        playUntil(stage, -1000);
        stage->releaseKey(kEnter);
        frame(stage);
        // Skipped to two seconds before the note, or not at all.
        EXPECT_NEAR(stage->getJudgeTime(), first > 3000 ? first - 2000 : -1000, 40) << first;
        EXPECT_FALSE(stage->getHud()->isSkipShown());
    }
}

TEST_F(PlayStates, TheLowGaugeWarningComesAndGoesWithTheGauge) {
    // 20 notes let pass (the gauge falls to nothing), then 20 hit on time
    // (it climbs back to 0.24).
    for (int32_t mods : std::vector<int32_t>{0, kModOrigin}) {
        CodeChart chart(4);
        for (int i = 0; i < 40; ++i) chart.tap(i % 4, 1000 + 150 * i);
        StagePlay* stage = start(info(&chart, 2, mods));
        ASSERT_TRUE(stage);
        stepTo(stage, 1000 + 150 * 20);
        EXPECT_LT(stage->getLayer()->score().getGauge(), 0.15f);
        EXPECT_EQ(stage->isGaugeWarningShown(), mods == 0) << mods;
        for (int i = 20; i < 40; ++i) {
            stepTo(stage, 1000 + 150 * i);
            stage->pressKey(lanes(stage).keyBinding()[i % 4]);
            stage->releaseKey(lanes(stage).keyBinding()[i % 4]);
        }
        playToEnd(stage);
        EXPECT_GT(stage->getLayer()->score().getGauge(), 0.15f);
        EXPECT_FALSE(stage->isGaugeWarningShown()) << mods;
    }
}

TEST_F(PlayStates, GoingToTheBackgroundPausesAndComingBackDoesNotResume) {
    auto chart = CodeChart::generated(4, 40, 200);
    StagePlay* stage = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    playUntil(stage, 1500);
    Notification* centre = Notification::getInstance();
    centre->postNotification(kNotifyBackground, 1, nullptr);
    EXPECT_EQ(stage->getState(), PlayState::Countdown);
    EXPECT_EQ(stage->getSavedState(), PlayState::Running);
    centre->postNotification(kNotifyBackground, 0, nullptr);
    EXPECT_EQ(stage->getState(), PlayState::Countdown);
    centre->postNotification(kNotifyBackground, 1, nullptr);  // already paused: stays so
    EXPECT_EQ(stage->getState(), PlayState::Countdown);
    EXPECT_EQ(stage->getSavedState(), PlayState::Running);

    // Behind the introduction: paused, and resuming goes back to it.
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->introMask = 0;
    }
    StagePlay* intro = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(intro);
    ASSERT_EQ(intro->getState(), PlayState::Intro);
    centre->postNotification(kNotifyBackground, 1, nullptr);
    EXPECT_EQ(intro->getState(), PlayState::Countdown);
    EXPECT_EQ(intro->getSavedState(), PlayState::Intro);
    intro->togglePause();
    EXPECT_EQ(intro->getState(), PlayState::Intro);
}

TEST_F(PlayStates, AFoolsDayPlayFailsWhenTheGaugeRunsOutAndARetryPlaysAgain) {
    for (bool fool : {false, true}) {
        auto chart = CodeChart::generated(4, 60, 100);
        auto play = info(chart.get(), 2, 0);
        play->fool = fool;
        StagePlay* stage = start(std::move(play));
        ASSERT_TRUE(stage);
        playUntil(stage, 1000 + 100 * 30);  // nothing pressed: the gauge is gone by the 20th miss
        EXPECT_EQ(stage->isFailed(), fool);
        const size_t judged = lanes(stage).judgements().size();
        if (!fool) {
            playToEnd(stage);
            EXPECT_EQ(lanes(stage).judgements().size(), 60u);
            continue;
        }
        EXPECT_LT(judged, 30u);  // the play stopped where the gauge ran out
        for (int i = 0; i < 100; ++i) frame(stage);
        EXPECT_EQ(lanes(stage).judgements().size(), judged);
        EXPECT_NE(stage->getState(), PlayState::Ended);
        stage->restart();
        EXPECT_FALSE(stage->isFailed());
        EXPECT_EQ(stage->getState(), PlayState::Running);
        playUntil(stage, 1500);
        EXPECT_GT(lanes(stage).judgements().size(), 0u);
    }
}

// The pause panel's speed buttons move the chart's stored speed level only
// within the levels there are, however often they are pressed.
TEST_F(PlayStates, SpeedChangesKeepTheStoredLevelWithinRange) {
    auto chart = CodeChart::generated(4, 20, 150);
    StagePlay* stage = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    chart->setSpeed(18);
    EXPECT_EQ(stage->changeSpeed(1), 19);
    for (int i = 0; i < 5; ++i) stage->changeSpeed(1);
    EXPECT_EQ(chart->getSpeed(), 20);
    EXPECT_EQ(stage->changeSpeed(-100), -30);
    EXPECT_EQ(stage->changeSpeed(-1), -30);
    EXPECT_EQ(chart->getSpeed(), -30);
}

}  // namespace
