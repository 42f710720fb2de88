// The desktop result screen inside the running MainStage on a headless
// director, built from a hand-over the test puts into the global cache as
// the play stage does at the end of a play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ApiReplies.h"
#include "ApiRequest.h"
#include "AudioEngine.h"
#include "AudioSound.h"
#include "Dialogs/RichDialog.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "HeadlessDirector.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "LocalScoreManager.h"
#include "MD5.h"
#include "MainStage.h"
#include "ManualDevice.h"
#include "Notification.h"
#include "PackingUtil.h"
#include "ResultFixtures.h"
#include "SampleCache.h"
#include "SampleManager.h"
#include "StageIds.h"
#include "StageScoreResult.h"
#include "SubChartReview.h"
#include "TestEnvironment.h"
#include "Text/SharpText.h"
#include "ui/UIText.h"

using namespace cocos2d;

namespace {

// Stands in for the song list and the play stage the result screen leaves to.
class ElsewhereStage : public Stage {
public:
    static ElsewhereStage* create(int id) {
        auto* stage = new ElsewhereStage();
        stage->init();
        stage->setTag(id);
        stage->autorelease();
        return stage;
    }
};

class ResultScreenTest : public HeadlessDirector {
protected:
    // Each test gets its own home folder, and the old VIRETA_HOME is saved so TearDown can restore
    // it. The chart hash comes from the test name, so each test stores its local scores under a
    // different hash. The audio engine renders into a manual device that tests can pull samples
    // from.
    void SetUp() override {
        HeadlessDirector::SetUp();
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        _oldHome = std::getenv("VIRETA_HOME") ? std::getenv("VIRETA_HOME") : "";
        folder = testenv::freshFolder("result-screen-" + name);
        setenv("VIRETA_HOME", folder.c_str(), 1);
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
        I18nManager::getInstance();
        auto manual = std::make_unique<sound::ManualDevice>();
        device = manual.get();
        AudioEngine::setOutputDevice(std::move(manual));
        AudioEngine::getInstance();
        chart.record.set_hash(MD5(name).hexdigest());
        chart.record.set_version("Hard");
        chart.title = "Sun";
        chart.artist = "Moe";
        replayFolder = folder + "replay/";
        std::filesystem::create_directories(replayFolder);
        // The result screen takes its services from this source. Online state is read from the
        // fixture at call time, submit only counts calls and reports success, reloading calls
        // PlainChart::load (which returns loadResult), and replays go to the test's folder.
        // TearDown puts the live services back.
        StageResultBase::servicesSource() = [this] {
            ResultSession::Services services;
            services.isOnline = [this] { return online; };
            services.submit = [this](Score&, const PlayInfo&) { return ++submissions, true; };
            services.reloadChart = [](PlayInfo& play) { return play.chart->load(nullptr, false); };
            services.replayFolder = replayFolder;
            return services;
        };
        for (int id : {kStageSongSelect, kStagePlay})
            MainStage::registerStage(id, [id] { return ElsewhereStage::create(id); });
        MainStage::registerStage(kStageResult, [] { return StageScoreResult::create(); });
        main = MainStage::create();
        ASSERT_NE(main, nullptr);
        run(main);
    }

    // The director is torn down before the singletons the screen used are destroyed; then cached
    // hand-over items are dropped and the home variable is restored.
    void TearDown() override {
        HeadlessDirector::TearDown();
        StageResultBase::servicesSource() = [] { return StageResultBase::liveServices(); };
        GlobalCache::getInstance()->clearPlayItems();
        LocalScoreManager::destroyInstance();
        SampleManager::destroyInstance();
        SampleCache::destroyInstance();
        AudioEngine::destroyInstance();
        I18nManager::destroyInstance();
        LayoutMetrics::destroyInstance();
        GlobalConfigBase::destroyInstance();
        PackingUtil::destroyInstance();
        setenv("VIRETA_HOME", _oldHome.c_str(), 1);
    }

    // The play points at the fixture's chart, so chart.loadResult decides whether a reload
    // succeeds; judge level 2 and key mode are fixed.
    PlayInfo* newPlay(int32_t playType = kPlayNormal, int32_t mods = 0) {
        auto* play = new PlayInfo();
        play->chart = &chart;
        play->mode = kModeKey;
        play->mods = mods;
        play->judgeLevel = 2;
        play->playType = playType;
        return play;
    }

    // Hands the play over and switches to the result stage; the screen or null.
    StageScoreResult* open(PlayInfo* play, Score* score, PlayRecord* record) {
        GlobalCache* cache = GlobalCache::getInstance();
        cache->clearPlayItems();
        cache->pushPlayItem(play);
        cache->pushPlayItem(score);
        cache->pushPlayItem(record);
        main->switchTo(kStageResult);
        frame();
        return dynamic_cast<StageScoreResult*>(main->getCurrentStage());
    }

    int currentId() const {
        Stage* stage = main->getCurrentStage();
        return dynamic_cast<ElsewhereStage*>(stage) ? stage->getTag() : -1;
    }

    // Sends the key straight to the screen's handler, then runs one frame so that a stage switch
    // or dialog change the key scheduled has taken effect.
    void press(StageScoreResult* screen, EventKeyboard::KeyCode key, bool repeat = false) {
        EventKeyboard event(key, true);
        event._isRepeat = repeat;
        screen->onKeyPressed(key, &event);
        frame();
    }

    static std::string text(SharpText* label) { return label ? label->getString() : "<none>"; }

    std::string folder;
    std::string replayFolder;
    PlainChart chart;
    sound::ManualDevice* device = nullptr;
    MainStage* main = nullptr;
    // Flipping this before open decides whether the screen submits at once; submissions counts
    // calls to the submit service.
    bool online = false;
    int submissions = 0;

private:
    std::string _oldHome;
};

TEST_F(ResultScreenTest, ShowsScoreAccuracyComboCountsAndBars) {
    // Eight notes: five BEST (one late), one COOL, one GOOD, one MISS.
    StageScoreResult* screen = open(newPlay(), makeScore({0, 0, 0, 0, 1, 2, 4, 6}), makeRecord(3));
    // Codes 0 to 6 fold into four shown counts: four BEST plus the late one (code 1) make 5, and
    // COOL, GOOD and MISS make 1 each.
    ASSERT_NE(screen, nullptr);
    Score* score = screen->session().score();
    EXPECT_EQ(text(screen->_scoreText), std::to_string(score->getScore()));
    char accuracy[16];
    std::snprintf(accuracy, sizeof accuracy, "%.1f%%", score->computeAccuracy());
    EXPECT_EQ(text(screen->_accuracyText), accuracy);
    EXPECT_EQ(text(screen->_comboText), std::to_string(score->getMaxCombo()));
    const char* counts[4] = {"5", "1", "1", "1"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text(screen->_countTexts[i]), counts[i]) << i;
    // Bars are as long as their share of the judged notes.
    EXPECT_NEAR(screen->_bars[0]->getContentSize().width, 5 * screen->_bars[1]->getContentSize().width, 0.01);
    EXPECT_EQ(text(screen->_onlineRank), "N/A");
    // With no player name, the label shows the translated text with id 1017.
    EXPECT_EQ(text(screen->_playerText), I18nManager::lookup(1017));
    EXPECT_EQ(screen->_scoreDifference, nullptr) << "a first play has no best to compare with";
    EXPECT_EQ(screen->_fullCombo, nullptr);
    EXPECT_NE(screen->_gradeImage, nullptr);
    EXPECT_NE(screen->_exportButton, nullptr);
    EXPECT_NE(screen->_watchButton, nullptr);
    ASSERT_NE(screen->_reviewButton, nullptr);
    // The review button exists from the start but stays hidden until a submission reply arrives.
    EXPECT_FALSE(screen->_reviewButton->isVisible());
    // The play was stored before the screen could be left.
    const LocalScore* best = LocalScoreManager::getInstance()->getBest(screen->session().chartHash(), kModeKey);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->score, score->getScore());
}

TEST_F(ResultScreenTest, ScoreDifferenceToTheBestIsShownOnlyWhenItIsNotZero) {
    struct Case {
        std::initializer_list<int> codes;
        const char* shown;
    };
    // The first play (two BEST, two MISS) becomes the best; each later play is compared with the best so far.
    ASSERT_NE(open(newPlay(), makeScore({0, 0, 6, 6}), nullptr), nullptr);
    // Equal scores show no label; three BEST beat the stored best and show "+"; one BEST falls
    // below it and shows "-".
    const Case cases[] = {{{0, 0, 6, 6}, nullptr}, {{0, 0, 0, 6}, "+"}, {{0, 6, 6, 6}, "-"}};
    for (const Case& c : cases) {
        // Leaving for the hub between plays makes each open build a new screen, which compares
        // with the best stored by the plays before it.
        main->switchTo(kStageSongSelect);
        frame();
        StageScoreResult* screen = open(newPlay(), makeScore(c.codes), nullptr);
        ASSERT_NE(screen, nullptr);
        if (!c.shown) {
            EXPECT_EQ(screen->_scoreDifference, nullptr);
            continue;
        }
        ASSERT_NE(screen->_scoreDifference, nullptr);
        const std::string shown = text(screen->_scoreDifference);
        const int32_t difference = screen->session().differences()[ResultSession::kDiffScore];
        // A positive difference gets an explicit plus sign; a negative one carries the minus from
        // to_string.
        EXPECT_EQ(shown, (difference > 0 ? "+" : "") + std::to_string(difference));
        EXPECT_EQ(shown.substr(0, 1), c.shown);
    }
}

TEST_F(ResultScreenTest, MeanOffsetAboveOneMillisecondIsShownRounded) {
    struct Case {
        float mean;
        const char* shown;
    };
    // Only a magnitude above 1 ms is shown, rounded to a whole number: 1.5 shows "2" and -7.4
    // shows "-7", while exactly +1 or -1 shows nothing.
    for (const Case& c : {Case{1.0f, nullptr}, Case{-1.0f, nullptr}, Case{1.5f, "2"}, Case{-7.4f, "-7"}}) {
        StageScoreResult* screen = open(newPlay(), makeScore({0, 2}, c.mean), nullptr);
        ASSERT_NE(screen, nullptr);
        if (c.shown)
            EXPECT_EQ(text(screen->_offsetText), c.shown) << c.mean;
        else
            EXPECT_EQ(screen->_offsetText, nullptr) << c.mean;
        main->switchTo(kStageSongSelect);
        frame();
    }
}

TEST_F(ResultScreenTest, AutoPlayHasNoExportWatchOrSubmissionButEStillSavesItsReplay) {
    // Online is turned on so that the missing submission comes from the play being auto, not from
    // being offline.
    online = true;
    Score* score = makeScore({0, 0, 0});
    score->setRecordable(false);
    StageScoreResult* screen = open(newPlay(kPlayAuto, kModAuto), score, makeRecord(4));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(text(screen->_playerText), "Auto");
    EXPECT_EQ(screen->_exportButton, nullptr);
    EXPECT_EQ(screen->_watchButton, nullptr);
    EXPECT_EQ(submissions, 0);
    // Auto play's single mod bit gives exactly one mod icon.
    ASSERT_EQ(screen->_modIcons.size(), 1u);
    // E saves the replay even though there is no export button; exactly one .vr file must appear.
    press(screen, EventKeyboard::KeyCode::KEY_E);
    EXPECT_TRUE(screen->session().replaySaved());
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(replayFolder))
        files += entry.path().extension() == ".vr";
    EXPECT_EQ(files, 1);
}

TEST_F(ResultScreenTest, ResultMusicPlaysForTheGoodGradesOnly) {
    struct Case {
        std::initializer_list<int> codes;
        bool music;
    };
    // All BEST is grade 1; one BEST and one GOOD of two notes stays under 80 %.
    for (const Case& c : {Case{{0, 0, 0, 0}, true}, Case{{0, 4}, false}}) {
        StageScoreResult* screen = open(newPlay(), makeScore(c.codes), nullptr);
        ASSERT_NE(screen, nullptr);
        // The grade is only printed to help explain a failure; the cases choose the codes so that
        // one gets music and one does not.
        const int grade = screen->session().score()->getGrade();
        if (!c.music) {
            // -1 is the screen's value for "no result music".
            EXPECT_EQ(screen->resultMusic(), -1) << "grade " << grade;
        } else {
            AudioSound* music = AudioEngine::getInstance()->getSound(screen->resultMusic());
            ASSERT_NE(music, nullptr) << "grade " << grade;
            ASSERT_NE(music->getChannel(), nullptr);
            EXPECT_TRUE(music->getChannel()->isPlaying());
            float loudest = 0;
            // Half a second of frames at the mixer rate must contain a sample louder than 0.01, so
            // the music is actually mixed, not only marked as playing.
            for (float sample : device->render(AudioEngine::mixerRate / 2))
                loudest = std::max(loudest, std::fabs(sample));
            EXPECT_GT(loudest, 0.01f) << "the music is heard";
        }
        main->switchTo(kStageSongSelect);
        frame();
    }
}

TEST_F(ResultScreenTest, PlayWithoutRecordHasNoWatchButton) {
    StageScoreResult* screen = open(newPlay(), makeScore({0, 2}), nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->_watchButton, nullptr);
    // Calling watchReplay directly without a record must be ignored, even though the button is
    // missing.
    screen->watchReplay();
    frame();
    EXPECT_EQ(main->getCurrentStage(), screen) << "nothing to watch";
}

TEST_F(ResultScreenTest, EscapeClosesTheOffsetDialogWithoutChangeThenLeavesForTheHub) {
    GlobalConfigBase::getInstance()->userOffset = 5;
    // A mean offset of 21.6 ms is large enough to open the offset dialog on arrival.
    StageScoreResult* screen = open(newPlay(), makeScore({0, 2}, 21.6f), nullptr);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->offsetDialog(), nullptr);
    EXPECT_EQ(screen->offsetDialog()->getTag(), StageResultBase::kOffsetDialogTag);
    // A repeated key press must not close the dialog; only a fresh press does.
    press(screen, EventKeyboard::KeyCode::KEY_ESCAPE, true);
    EXPECT_NE(screen->offsetDialog(), nullptr) << "key repeats are ignored";
    press(screen, EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(screen->offsetDialog(), nullptr);
    EXPECT_EQ(main->getCurrentStage(), screen);
    // Closing with Escape keeps the user offset at 5.
    EXPECT_EQ(GlobalConfigBase::getInstance()->userOffset, 5);
    // With no dialog left, Backspace leaves for the hub.
    press(screen, EventKeyboard::KeyCode::KEY_BACKSPACE);
    EXPECT_EQ(currentId(), kStageSongSelect);
}

TEST_F(ResultScreenTest, BackCanBeTriedAgainWhenTheHubCannotBeMade) {
    StageScoreResult* screen = open(newPlay(), makeScore({0, 2}), nullptr);
    ASSERT_NE(screen, nullptr);
    // The hub factory now returns null, so going back fails and the screen must stay.
    MainStage::registerStage(kStageSongSelect, [] { return static_cast<Stage*>(nullptr); });
    press(screen, EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(main->getCurrentStage(), screen);
    // Once the factory works again, the same key must still be able to leave, so a failed attempt
    // does not block later ones.
    MainStage::registerStage(kStageSongSelect, [] { return ElsewhereStage::create(kStageSongSelect); });
    press(screen, EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(currentId(), kStageSongSelect);
}

TEST_F(ResultScreenTest, OffsetDialogAnswerChangesTheChosenOffset) {
    GlobalConfigBase::getInstance()->userOffset = 5;
    StageScoreResult* screen = open(newPlay(), makeScore({0, 2}, -18.0f), nullptr);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->offsetDialog(), nullptr);
    // Choosing the global answer adds the mean to the user offset: 5 + (-18) = -13; the dialog
    // closes as well.
    screen->onDialogClosed(screen->offsetDialog(), ResultSession::kOffsetGlobal);
    EXPECT_EQ(GlobalConfigBase::getInstance()->userOffset, -13);
    EXPECT_EQ(screen->offsetDialog(), nullptr);
}

TEST_F(ResultScreenTest, SubmissionRepliesShowTheRankAndTheReviewButton) {
    online = true;
    StageScoreResult* screen = open(newPlay(), makeScore({0, 0, 2}), makeRecord(2));
    ASSERT_NE(screen, nullptr);
    // Being online at open time makes the screen submit once at once and wait for the reply.
    EXPECT_EQ(submissions, 1) << "sent at once when online";
    EXPECT_EQ(screen->session().submission(), ResultSession::kWaiting);

    ApiRequest request;
    request.type = StageResultBase::kSubmitRequest;
    auto reply = std::make_unique<ReplyScoreSubmit>();
    reply->rank = 12;
    request.reply = reply.get();
    // Code 1 shows the review button but brings no rank; code 0 fills the rank label with 12.
    request.code = 1;
    screen->onServerReply(request.type, &request);
    EXPECT_TRUE(screen->_reviewButton->isVisible());
    EXPECT_EQ(text(screen->_onlineRank), "N/A") << "code 1 brings no rank";
    request.code = 0;
    screen->onServerReply(request.type, &request);
    EXPECT_EQ(text(screen->_onlineRank), "12");
}

TEST_F(ResultScreenTest, OnlyARecordablePlayGetsTheReviewPane) {
    StageScoreResult* screen = open(newPlay(), makeScore({0, 2}), makeRecord(2));
    ASSERT_NE(screen, nullptr);
    SubChartReview* pane = screen->reviewPane();
    ASSERT_NE(pane, nullptr);
    // The pane is made for a recordable play, but its chart id stays 0 until a submission reply
    // names it.
    EXPECT_EQ(pane->_chartId, 0) << "known only from the submission";
    EXPECT_FALSE(pane->isShown());

    Score* score = makeScore({0, 0});
    score->setRecordable(false);
    // A replay with a non-recordable score gets no review pane at all.
    screen = open(newPlay(kPlayReplay), score, makeRecord(2));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->reviewPane(), nullptr);
}

TEST_F(ResultScreenTest, SubmissionReplyGivesTheReviewPaneItsChartAndStateAndEscapeHidesItFirst) {
    online = true;
    StageScoreResult* screen = open(newPlay(), makeScore({0, 0, 2}), makeRecord(2));
    ASSERT_NE(screen, nullptr);
    SubChartReview* pane = screen->reviewPane();
    ASSERT_NE(pane, nullptr);

    ApiRequest request;
    request.type = StageResultBase::kSubmitRequest;
    auto reply = std::make_unique<ReplyScoreSubmit>();
    reply->cid = 4071;
    reply->review.like = true;
    reply->review.donated = 12;
    request.reply = reply.get();
    // Code -3 is a refusal, so the reply's chart id and review must not reach the pane.
    request.code = -3;
    screen->onServerReply(request.type, &request);
    EXPECT_EQ(pane->_chartId, 0) << "a refused submission tells the pane nothing";

    request.code = 1;
    screen->onServerReply(request.type, &request);
    EXPECT_EQ(pane->_chartId, 4071);
    ASSERT_NE(pane->likeIcon(), nullptr);
    ASSERT_NE(pane->dislikeIcon(), nullptr);
    ASSERT_NE(pane->goldText(), nullptr);
    // The icon tags encode the review state from the reply: 5 on the like icon because the chart
    // is already liked, and 2 on the dislike icon.
    EXPECT_EQ(pane->likeIcon()->getTag(), 5) << "liked: pressing withdraws the like";
    EXPECT_EQ(pane->dislikeIcon()->getTag(), 2);
    EXPECT_EQ(pane->goldText()->getString(), "12");
    EXPECT_FALSE(pane->isShown());

    // The review button's notification shows it; Escape hides it before leaving.
    Notification::getInstance()->postNotification(SubChartReview::kNotification, 0, nullptr);
    frame();
    EXPECT_TRUE(pane->isShown());
    press(screen, EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_FALSE(pane->isShown());
    EXPECT_EQ(main->getCurrentStage(), screen);
    // Twenty frames of 0.05 s let the hide finish before the next Escape, which must then leave
    // for the hub.
    for (int i = 0; i < 20; ++i) frame(0.05);
    press(screen, EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_EQ(currentId(), kStageSongSelect);
}

TEST_F(ResultScreenTest, RetryAndWatchHandThePlayToThePlayStage) {
    StageScoreResult* screen = open(newPlay(), makeScore({0, 2}), makeRecord(3));
    ASSERT_NE(screen, nullptr);
    // Watching hands two items to the play stage: the play, switched to replay type, and a record
    // with the 3 cells.
    screen->watchReplay();
    frame();
    EXPECT_EQ(currentId(), kStagePlay);
    GlobalCache* cache = GlobalCache::getInstance();
    size_t count = 0;
    auto* play = static_cast<PlayInfo*>(cache->getPlayItem(0, &count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(play->playType, kPlayReplay);
    EXPECT_EQ(static_cast<PlayRecord*>(cache->getPlayItem(1))->getCells().size(), 3u);
    // The test owns what was handed over, so it frees the record itself and clears the cache
    // before reusing the play.
    delete static_cast<PlayRecord*>(cache->getPlayItem(1));
    cache->clearPlayItems();

    // The play handed to the play stage is opened again, still of replay type.
    screen = open(play, makeScore({0, 2}), nullptr);
    ASSERT_NE(screen, nullptr);
    screen->retry();
    frame();
    EXPECT_EQ(currentId(), kStagePlay);
    // Retrying hands over only the same play, with its type reset to normal; the test then deletes
    // it.
    ASSERT_EQ(cache->getPlayItem(0, &count), play);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(play->playType, kPlayNormal);
    delete play;
    cache->clearPlayItems();
}

TEST_F(ResultScreenTest, FailedChartReloadKeepsTheScreen) {
    // Every reload through the services now fails.
    chart.loadResult = -1;
    StageScoreResult* screen = open(newPlay(), makeScore({0, 2}), makeRecord(3));
    ASSERT_NE(screen, nullptr);
    // Both retry and watch need a reload; with it failing, the screen stays and keeps its play.
    screen->retry();
    screen->watchReplay();
    frame();
    EXPECT_EQ(main->getCurrentStage(), screen);
    EXPECT_NE(screen->session().play(), nullptr);
}

TEST_F(ResultScreenTest, IncompleteHandOverGoesBackToTheHub) {
    // A null score makes the hand-over incomplete: no screen is returned, the hub is shown and the
    // cache is left empty.
    EXPECT_EQ(open(newPlay(), nullptr, nullptr), nullptr);
    EXPECT_EQ(currentId(), kStageSongSelect);
    EXPECT_EQ(GlobalCache::getInstance()->getPlayItem(0), nullptr);
}

}  // namespace
