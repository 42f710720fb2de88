/*
 * Tests ScoreSubmitter against the shared test server. SetUp copies the chart fixture into a fresh
 * folder, loads it, gives it cid 77, builds a four-note score and links both through a PlayInfo in
 * key mode. It also registers an observer that keeps the score carried by each submit reply. One
 * test sends an ordinary signed-in play and checks the reply and the server's stored state, and
 * another checks the request body's layout. The rest check that auto, replay, unranked, empty,
 * offline and edited-chart plays produce no request at all.
 */
#include "OnlineFixture.h"

#include "ApiReplies.h"
#include "ChartReaderRegistry.h"
#include "GlobalCache.h"
#include "PlayInfo.h"
#include "Score.h"
#include "ScoreSubmitter.h"
#include "TestEnvironment.h"
#include "VtChart.h"

#include <filesystem>
#include <fstream>

namespace {

class ScoreSubmitTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        std::string folder = testenv::freshFolder("submit");
        path = folder + "key.vc";
        // The chart is copied rather than loaded in place, because one test appends to the file
        // and must not alter the shared fixture.
        std::filesystem::copy_file(std::string(VIRETA_FIXTURES) + "/chart/song/key.vc", path);
        chart.reset(ChartReaderRegistry::instance().createForPath(path));
        ASSERT_TRUE(chart);
        ASSERT_EQ(chart->load(path.c_str(), false), 0);
        chart->record.set_cid(77);
        play.chart = chart.get();
        play.mode = kModeKey;
        play.judgeLevel = 2;
        score.setNoteCount(4);
        for (int code : {0, 0, 2, 6}) score.addResult(code);
        score.finish();
        // The observer is keyed on the replies vector. It records only replies to submit requests
        // whose reply object is a ReplyScoreSubmit, and ignores every other API reply.
        Notification::getInstance()->addObserver(&replies, kNotifyApiReply, [this](int type, void* data) {
            auto* request = static_cast<ApiRequest*>(data);
            if (type == kApiSubmitScore && request->reply) {
                auto* reply = dynamic_cast<ReplyScoreSubmit*>(request->reply);
                if (reply) replies.push_back(reply->score);
            }
            return false;
        });
    }

    void TearDown() override {
        play.chart = nullptr;
        OnlineFixture::TearDown();
    }

    std::string path;
    std::unique_ptr<VtChart> chart;
    PlayInfo play;
    Score score;
    std::vector<int> replies;
};

TEST_F(ScoreSubmitTest, AnOrdinaryPlayIsSentAndTheServerVerifiesItsBody) {
    signIn();
    ASSERT_GT(score.getScore(), 0u);
    std::string digest = chart->getHashDigest().toHex();
    // Seeds a cache entry named after the chart digest with the suffix "_0". The expectation after
    // the submit shows that a successful submit removes it.
    GlobalCache::getInstance()->setObject((digest + "_0").c_str(), new int(1), GlobalCache::kOwned, 600);
    ScoreSubmitter submitter;
    EXPECT_TRUE(submitter.submit(score, play));
    EXPECT_EQ(GlobalCache::getInstance()->getObject((digest + "_0").c_str()), nullptr);
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(finished[0].type, kApiSubmitScore);
    EXPECT_EQ(finished[0].code, 0);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], static_cast<int>(score.getScore()));
    // The server records each accepted play as "digest:score", so finding that text proves the
    // server took this play's body.
    EXPECT_NE(server->stateJson().find(digest + ":" + std::to_string(score.getScore())), std::string::npos);
}

TEST_F(ScoreSubmitTest, TheBodyCarriesTheMessageLengthAndUrlSafeText) {
    ScoreSubmitter submitter;
    std::string digest = chart->getHashDigest().toHex();
    // The body has the form "score=<encoded text>&n=<length>...&v=2". Everything below is read
    // back out of that shape.
    std::string body = submitter.buildBody(score, play, chart.get(), digest, 1700000000);
    ASSERT_EQ(body.rfind("score=", 0), 0u);
    size_t n = body.find("&n=");
    ASSERT_NE(n, std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 4), "&v=2");
    // The encoded text starts after the 6 characters of "score=" and ends where "&n=" begins.
    std::string encoded = body.substr(6, n - 6);
    EXPECT_EQ(encoded.find_first_of("+/"), std::string::npos);
    EXPECT_EQ(encoded.size() % 4, 0u);
    std::string plain = submitter.plainLine();
    EXPECT_EQ(plain.rfind("platform=1&map=" + digest + "&score=", 0), 0u);
    EXPECT_NE(plain.find("&cid=77&ver=197639"), std::string::npos);
    // Reading starts 3 characters past "&n=", and atoi stops at the next non-digit. A length above
    // 32 means the plain line carries more than its 32-character digest, and base64 yields at most
    // 3 bytes per 4 characters; for example, 64 characters decode to at most 48 bytes.
    int length = atoi(body.c_str() + n + 3);
    EXPECT_GT(length, 32);
    // The formatted line plus its 32-character digest fit the 16-byte blocks of the cipher.
    EXPECT_LE(static_cast<size_t>(length), encoded.size() * 3 / 4);
}

TEST_F(ScoreSubmitTest, PlaysThatMayNotBeRankedAreNeverSent) {
    signIn();
    struct Case {
        const char* name;
        int playType;
        bool unranked;
    };
    for (const Case& c :
         {Case{"auto", kPlayAuto, false}, Case{"replay", kPlayReplay, false}, Case{"unranked", kPlayNormal, true}}) {
        play.playType = c.playType;
        play.unranked = c.unranked;
        ScoreSubmitter submitter;
        EXPECT_FALSE(submitter.submit(score, play)) << c.name;
    }
    play.playType = kPlayNormal;
    play.unranked = false;
    Score empty;
    ScoreSubmitter submitter;
    EXPECT_FALSE(submitter.submit(empty, play));
    // Pumping for a moment gives any request that was started time to finish, so an empty finished
    // list shows that none was sent.
    pumpFor(0.1);
    EXPECT_TRUE(finished.empty());
}

TEST_F(ScoreSubmitTest, OfflineNothingIsSent) {
    ScoreSubmitter submitter;
    // There is no signIn here, so the client has no session.
    EXPECT_FALSE(submitter.submit(score, play));
    EXPECT_TRUE(finished.empty());
}

TEST_F(ScoreSubmitTest, AChartEditedAfterItWasHashedIsNotSubmitted) {
    signIn();
    // The digest is computed before the file changes. Appending a newline afterwards makes the
    // file on disk differ from what was hashed.
    chart->getHashDigest();
    std::ofstream(path, std::ios::app) << "\n";
    ScoreSubmitter submitter;
    EXPECT_FALSE(submitter.submit(score, play));
    pumpFor(0.1);
    EXPECT_TRUE(finished.empty());
}

}  // namespace
