/*
 * Checks ResultSession, which takes a finished play, its score and an optional play record, either
 * directly through take or from the GlobalCache hand-over. It compares the play with the stored
 * best and records it in LocalScoreManager, suggests a timing offset, hands the play back for a
 * retry or a replay, saves replay files, and follows the online submit reply codes. Clock, local
 * time, replay folder, chart reloading, online state and sending all come from the injected
 * Services, so each test fixes them. The last test covers formatIntegers on its own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ApiReplies.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "IntegerFormat.h"
#include "LocalScoreManager.h"
#include "MD5.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "ReplayFile.h"
#include "ResultFixtures.h"
#include "ResultSession.h"
#include "Score.h"
#include "TestEnvironment.h"
#include "VtChart.h"

namespace {

// One chart and a fresh session per test; each test uses a hash of its own so
// that the shared score store never mixes their records.
class ResultSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keys both the chart hash and the replay folder below.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        MD5 digest(name);
        _chart.record.set_hash(digest.hexdigest());
        _chart.record.set_version("Hard");
        _chart.title = "Sun";
        _chart.artist = "Moe";
        // A fixed clock lets the stored record's time be compared exactly with 1765500000.
        _services.now = [] { return 1765500000u; };
        // tm_year counts from 1900 and tm_mon from zero, so these fields give the stamp that the
        // replay save test expects in the file name.
        _services.localTime = [] {
            std::tm t{};
            t.tm_year = 126;
            t.tm_mon = 11;
            t.tm_mday = 12;
            t.tm_hour = 10;
            t.tm_min = 20;
            t.tm_sec = 5;
            return t;
        };
        // Each test gets its own fresh folder, so replay files from different tests cannot meet.
        _services.replayFolder = testenv::freshFolder("replay-" + name);
        // Retry and watch go through this reload, so setting _chart.loadResult to Unreadable makes
        // both of them fail.
        _services.reloadChart = [this](PlayInfo& play) { return play.chart->load(nullptr, false); };
    }
    void TearDown() override {
        // Drops the score store singleton and the play items left in the cache so that they do not
        // carry into the next test.
        LocalScoreManager::destroyInstance();
        GlobalCache::getInstance()->clearPlayItems();
    }

    // A play of `mode` with the given judgements (codes 0 to 7).
    PlayInfo* newPlay(int32_t mode = kModeKey) {
        // The play is allocated here and passed to a session or the cache; a test that gets it
        // back from the cache deletes it itself.
        auto* play = new PlayInfo();
        play->chart = &_chart;
        play->mode = mode;
        play->mods = kModLuck;
        play->judgeLevel = 2;
        return play;
    }
    PlainChart _chart;
    ResultSession::Services _services;
};

// A hand-over needs a play, the play's chart and a score; only the third item, the record, may be
// absent.
TEST_F(ResultSessionTest, IncompleteHandOverIsRefused) {
    GlobalCache* cache = GlobalCache::getInstance();
    struct Case {
        const char* name;
        bool play, chart, score;
    };
    for (const Case& c : {Case{"nothing", false, false, false}, Case{"no chart", true, false, true},
                          Case{"no score", true, true, false}}) {
        cache->clearPlayItems();
        PlayInfo* play = c.play ? newPlay() : nullptr;
        if (play && !c.chart) play->chart = nullptr;
        cache->pushPlayItem(play);
        // A null is pushed in place of a missing item so that the score always keeps the second
        // position.
        cache->pushPlayItem(c.score ? makeScore({0}) : nullptr);
        ResultSession session(_services);
        EXPECT_FALSE(session.takeHandOver(*cache)) << c.name;
    }
    cache->clearPlayItems();
    cache->pushPlayItem(newPlay());
    cache->pushPlayItem(makeScore({0}));
    ResultSession session(_services);
    EXPECT_TRUE(session.takeHandOver(*cache)) << "a missing record is allowed";
    EXPECT_EQ(session.record(), nullptr);
    EXPECT_EQ(session.chartHash(), _chart.record.hash());
}

TEST_F(ResultSessionTest, FirstPlayHasNoDifferencesAndIsRecordedThenComparedWithTheBest) {
    LocalScoreManager* store = LocalScoreManager::getInstance();
    ResultSession first(_services);
    // Code 0 counts as BEST and 6 as MISS, which gives the best 2 and miss 1 checked below; with
    // no stored best yet, every difference is zero.
    first.take(newPlay(), makeScore({0, 0, 2, 6}), nullptr);
    first.compareAndRecord(*store);
    for (int32_t d : first.differences()) EXPECT_EQ(d, 0);
    const LocalScore* best = store->getBest(first.chartHash(), kModeKey);
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->score, first.score()->getScore());
    EXPECT_EQ(best->best, 2u);
    EXPECT_EQ(best->miss, 1u);
    EXPECT_EQ(best->mod, uint32_t(kModLuck));
    EXPECT_EQ(best->time, 1765500000u);
    EXPECT_EQ(best->mode, 0);

    // Early and late variants count together.
    ResultSession second(_services);
    // Three 0s and one 1 make four BEST against the stored two, so the difference is +2. The
    // earlier COOL (code 2) and MISS are gone, giving -1 each. The score difference is the new
    // score minus the stored one.
    second.take(newPlay(), makeScore({1, 0, 0, 0}), nullptr);
    second.compareAndRecord(*store);
    const auto& d = second.differences();
    EXPECT_EQ(d[ResultSession::kDiffBest], 2);
    EXPECT_EQ(d[ResultSession::kDiffCool], -1);
    EXPECT_EQ(d[ResultSession::kDiffGood], 0);
    EXPECT_EQ(d[ResultSession::kDiffMiss], -1);
    EXPECT_EQ(d[ResultSession::kDiffScore],
              static_cast<int32_t>(second.score()->getScore()) - static_cast<int32_t>(first.score()->getScore()));
    // The first play's MISS broke its combo, so this full-BEST play has the longer combo.
    EXPECT_GT(d[ResultSession::kDiffCombo], 0);

    // Another mode has its own best.
    ResultSession other(_services);
    // The best is looked up by chart hash and mode, so a taiko play finds no key-mode best and all
    // its differences are zero.
    other.take(newPlay(kModeTaiko), makeScore({6}), nullptr);
    other.compareAndRecord(*store);
    for (int32_t v : other.differences()) EXPECT_EQ(v, 0);
}

TEST_F(ResultSessionTest, UnrecordablePlayIsNotStoredNorSubmitted) {
    LocalScoreManager* store = LocalScoreManager::getInstance();
    _services.isOnline = [] { return true; };
    int sent = 0;
    // The counter ++sent > 0 always accepts and counts each call to the service.
    _services.submit = [&](Score&, const PlayInfo&) { return ++sent > 0; };
    ResultSession session(_services);
    Score* score = makeScore({0, 0});
    score->setRecordable(false);
    session.take(newPlay(), score, nullptr);
    // An unrecordable score is neither stored nor offered for submitting, even when the game is
    // online.
    session.compareAndRecord(*store);
    EXPECT_EQ(store->getBest(session.chartHash(), kModeKey), nullptr);
    EXPECT_FALSE(session.canSubmit());
    session.submitScore();
    EXPECT_EQ(sent, 0);
}

TEST_F(ResultSessionTest, OffsetIsRoundedHalfAwayFromZeroAndAnswered) {
    struct Case {
        float mean;
        int32_t rounded;
        bool dialog;
    };
    // The mean is rounded half away from zero: 15.5 gives 16 and -15.5 gives -16. In these cases
    // the dialog appears at 16 but not at 15.
    for (const Case& c : {Case{15.4f, 15, false}, Case{15.5f, 16, true}, Case{-15.5f, -16, true},
                          Case{-15.4f, -15, false}, Case{0.f, 0, false}}) {
        ResultSession session(_services);
        session.take(newPlay(), makeScore({0}, c.mean), nullptr);
        EXPECT_EQ(session.suggestedOffset(), c.rounded) << c.mean;
        EXPECT_EQ(session.wantsOffsetDialog(), c.dialog) << c.mean;
    }

    GlobalConfigBase* config = GlobalConfigBase::getInstance();
    const int before = config->userOffset;
    for (int play = 0; play < 2; ++play) {
        ResultSession session(_services);
        session.take(newPlay(), makeScore({0}, 20.f), nullptr);
        // A global answer adds the suggestion to userOffset, so two plays of 20 add 40.
        session.answerOffset(ResultSession::kOffsetGlobal);
    }
    EXPECT_EQ(config->userOffset, before + 40);

    ResultSession chartAnswer(_services);
    chartAnswer.take(newPlay(), makeScore({0}, -30.f), nullptr);
    // A chart answer writes -30 into the chart record. The kOffsetNo answer after it changes
    // neither that value nor the global offset.
    chartAnswer.answerOffset(ResultSession::kOffsetChart);
    chartAnswer.answerOffset(ResultSession::kOffsetNo);
    EXPECT_EQ(_chart.record.offset(), -30);
    EXPECT_EQ(config->userOffset, before + 40);
    // TearDown does not destroy the config singleton, so the global offset is put back by hand.
    config->userOffset = before;
}

TEST_F(ResultSessionTest, RetryAndWatchHandThePlayOn) {
    GlobalCache* cache = GlobalCache::getInstance();
    {
        ResultSession session(_services);
        PlayInfo* play = newPlay();
        play->mods = kModAuto;
        play->playType = kPlayAuto;
        // A retry hands on the play alone, one cache item, and the session gives up its pointer to
        // it.
        session.take(play, makeScore({0}), makeRecord(3));
        ASSERT_TRUE(session.retry(*cache));
        size_t count = 0;
        EXPECT_EQ(cache->getPlayItem(0, &count), play);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(play->playType, kPlayAuto) << "validation keeps an auto play automatic";
        EXPECT_EQ(session.play(), nullptr);
        // Once the play has been given up, the session has nothing left to retry.
        EXPECT_FALSE(session.retry(*cache)) << "the play was given up";
        delete play;
    }
    {
        ResultSession session(_services);
        PlayInfo* play = newPlay();
        PlayRecord* record = makeRecord(3);
        session.take(play, makeScore({0}), record);
        // Watching hands on the play followed by the record and turns the play into a replay.
        ASSERT_TRUE(session.watchReplay(*cache));
        size_t count = 0;
        EXPECT_EQ(cache->getPlayItem(0, &count), play);
        EXPECT_EQ(cache->getPlayItem(1), record);
        EXPECT_EQ(count, 2u);
        EXPECT_EQ(play->playType, kPlayReplay);
        delete play;
        delete record;
    }
    {
        // A chart that no longer loads: nothing is handed on, the screen stays.
        _chart.loadResult = ChartLoad::Unreadable;
        cache->clearPlayItems();
        ResultSession session(_services);
        session.take(newPlay(), makeScore({0}), makeRecord(3));
        EXPECT_FALSE(session.retry(*cache));
        EXPECT_FALSE(session.watchReplay(*cache));
        EXPECT_EQ(cache->getPlayItem(0), nullptr);
        EXPECT_NE(session.play(), nullptr);
        EXPECT_NE(session.record(), nullptr);
    }
}

TEST_F(ResultSessionTest, ReplayIsSavedOnceUnderTheTimeOfSaving) {
    ResultSession session(_services);
    session.take(newPlay(), makeScore({0, 2, 6}), makeRecord(4));
    // Kind 2 marks success, and the file is named after the local-time stamp with the .vr
    // extension.
    const ResultSession::Message saved = session.saveReplay();
    EXPECT_EQ(saved.kind, 2);
    EXPECT_NE(saved.text.find("20261212-102005.vr"), std::string::npos);
    EXPECT_TRUE(session.replaySaved());
    // Once a replay is saved, any further save returns empty text and writes no file.
    EXPECT_TRUE(session.saveReplay().text.empty()) << "a second save does nothing";

    ReplayHeader header;
    PlayRecord read;
    // The header carries the chart hash, version and title, the mods, and the BEST and MISS counts
    // of {0, 2, 6}, one each.
    ASSERT_EQ(ReplayFile::load(_services.replayFolder + "20261212-102005.vr", header, read), kReplayOk);
    EXPECT_EQ(header.chartHash, session.chartHash());
    EXPECT_EQ(header.chartVersion, "Hard");
    EXPECT_EQ(header.title, "Sun");
    EXPECT_EQ(header.mods, uint32_t(kModLuck));
    EXPECT_EQ(header.best, 1u);
    EXPECT_EQ(header.miss, 1u);
    EXPECT_EQ(header.score, session.score()->getScore());
    EXPECT_EQ(read.getCells().size(), 4u);
}

TEST_F(ResultSessionTest, FailedReplaySaveIsAnErrorAndMayBeTriedAgain) {
    _services.replayFolder += "missing/";
    ResultSession session(_services);
    session.take(newPlay(), makeScore({0}), makeRecord(2));
    // Saving into a folder that does not exist gives kind 1, an error, and replaySaved stays
    // false.
    EXPECT_EQ(session.saveReplay().kind, 1);
    EXPECT_FALSE(session.replaySaved());
    std::filesystem::create_directories(_services.replayFolder);
    // The folder is fixed in the services copy; a new session sees it.
    ResultSession again(_services);
    again.take(newPlay(), makeScore({0}), makeRecord(2));
    EXPECT_EQ(again.saveReplay().kind, 2);

    ResultSession noRecord(_services);
    noRecord.take(newPlay(), makeScore({0}), nullptr);
    // Without a record there is nothing to save, so the message is empty.
    EXPECT_TRUE(noRecord.saveReplay().text.empty());
}

TEST_F(ResultSessionTest, NothingIsSentOffline) {
    int sent = 0;
    _services.submit = [&](Score&, const PlayInfo&) { return ++sent > 0; };
    ResultSession session(_services);
    // With no isOnline service set, the submit control is off and the send service is never
    // called.
    session.take(newPlay(), makeScore({0}), nullptr);
    EXPECT_FALSE(session.canSubmit());
    session.submitScore();
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(session.submission(), ResultSession::kNotSubmitted);
}

// Only a ranked play that is not a replay can be submitted.
TEST_F(ResultSessionTest, SubmitControlNeedsARankedOrdinaryPlay) {
    _services.isOnline = [] { return true; };
    ResultSession ordinary(_services);
    ordinary.take(newPlay(), makeScore({0}), nullptr);
    EXPECT_TRUE(ordinary.canSubmit());
    ResultSession unranked(_services);
    PlayInfo* play = newPlay();
    play->unranked = true;
    unranked.take(play, makeScore({0}), nullptr);
    EXPECT_FALSE(unranked.canSubmit());
    ResultSession replay(_services);
    play = newPlay();
    play->playType = kPlayReplay;
    replay.take(play, makeScore({0}), nullptr);
    EXPECT_FALSE(replay.canSubmit());
}

// The table maps each reply code to the submission state, the message kind, the chart's online
// status, and whether a later submit sends again. Only the network codes -999 and -1000 allow
// sending again. -3 refuses the chart, -4 keeps it, -5 finishes with an error, and the other codes
// just finish.
TEST_F(ResultSessionTest, SubmissionFollowsTheReplyCodes) {
    _services.isOnline = [] { return true; };
    int sent = 0;
    bool accept = true;
    _services.submit = [&](Score&, const PlayInfo&) {
        ++sent;
        return accept;
    };
    struct Case {
        int code;
        int state;
        int messageKind;
        uint32_t chartStatus;
        bool again;
    };
    const Case cases[] = {
        {1, ResultSession::kFinished, 0, 0, false},
        {-3, ResultSession::kRefused, 1, ResultSession::kChartOnlineRefused, false},
        {-4, ResultSession::kFinished, 0, ResultSession::kChartOnlineKept, false},
        {-5, ResultSession::kFinished, 1, 0, false},
        {-999, ResultSession::kNetworkFailed, 0, 0, true},
        {-1000, ResultSession::kNetworkFailed, 0, 0, true},
        {-998, ResultSession::kFinished, 0, 0, false},
        {-997, ResultSession::kFinished, 0, 0, false},
        {7, ResultSession::kFinished, 0, 0, false},
    };
    for (const Case& c : cases) {
        // All cases share one chart, so its status is reset before each case.
        _chart.record.set_status(0);
        ResultSession session(_services);
        session.take(newPlay(), makeScore({0}), nullptr);
        sent = 0;
        // When the send service returns false, the state stays kNotSubmitted, but the call still
        // counts in sent.
        accept = false;
        session.submitScore();
        EXPECT_EQ(session.submission(), ResultSession::kNotSubmitted) << "a refused submit sends nothing";
        accept = true;
        session.submitScore();
        EXPECT_EQ(session.submission(), ResultSession::kWaiting);
        // While a reply is awaited, a further submit sends nothing.
        session.submitScore();
        EXPECT_EQ(sent, 2) << "no second request while waiting";
        EXPECT_EQ(session.onSubmitReply(c.code, nullptr).kind, c.messageKind) << c.code;
        EXPECT_EQ(session.submission(), c.state) << c.code;
        EXPECT_EQ(_chart.record.status(), c.chartStatus) << c.code;
        session.submitScore();
        EXPECT_EQ(sent, c.again ? 3 : 2) << c.code;
    }
}

TEST_F(ResultSessionTest, SuccessfulReplyTellsRankOrScore) {
    _services.isOnline = [] { return true; };
    ResultSession session(_services);
    session.take(newPlay(), makeScore({0, 0, 0, 0}), nullptr);
    ReplyScoreSubmit reply;
    reply.cid = 4711;
    // Code 0 with a reply finishes the submission, marks the chart as kept online and stores the
    // reply's cid in the chart record.
    EXPECT_EQ(session.onSubmitReply(0, &reply).text, "Submit success");
    EXPECT_EQ(_chart.record.status(), ResultSession::kChartOnlineKept);
    EXPECT_EQ(_chart.record.cid(), 4711u);
    EXPECT_EQ(session.submission(), ResultSession::kFinished);
}

// formatIntegers fills %d conversions in order and turns %% into %. A format with any other
// conversion, a lone %, a different count of %d, or no conversion at all is left unchanged, and
// the values are appended after a space.
TEST(IntegerFormat, OnlyIntegerConversionsAreFilled) {
    struct Case {
        const char* text;
        std::initializer_list<long long> values;
        const char* expected;
    };
    const Case cases[] = {
        {"Rank %d", {3}, "Rank 3"},    {"Best %d (%d) 100%%", {800000, 50000}, "Best 800000 (50000) 100%"},
        {"Rank %s", {3}, "Rank %s 3"}, {"Rank %d %d", {3}, "Rank %d %d 3"},
        {"Rank", {3}, "Rank 3"},       {"%n%d", {3}, "%n%d 3"},
        {"50%", {1}, "50% 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatIntegers(c.text, c.values), c.expected) << c.text;
}

}  // namespace
