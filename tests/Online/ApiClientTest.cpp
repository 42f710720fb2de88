/*
 * Drives the HTTP API client singleton against the fixture's local server and checks each
 * request's outcome as recorded in finished, in finishing order. It also checks the state each
 * request leaves in the account, chat-client, notice and config singletons. request returns an id
 * above zero for a queued request, or 0 when the request fails inside the call, in which case the
 * failure is already in finished. Faults set with setFault shape the server's replies, and
 * serverHits counts how often a path was reached, which gives the number of attempts.
 * Free-standing tests cover URL encoding, the loopback TLS switch and PING requests.
 */
#include "OnlineFixture.h"

#include "AccountInfo.h"
#include "GlobalConfigBase.h"
#include "ServerNotice.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

class ApiClientTest : public OnlineFixture {};

TEST_F(ApiClientTest, LoginSignsInFillsTheAccountAndNamesTheChatServer) {
    auto* client = ViretaClientHttp::getInstance();
    // A positive id means the request was queued; the reply arrives later and is awaited through
    // waitForReplies.
    int id = client->request(kApiLogin, "name=tester&psw=5f4dcc3b5aa765d61d8327deb882cf99", nullptr);
    EXPECT_GT(id, 0);
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(finished[0].code, 0);
    EXPECT_EQ(finished[0].httpStatus, 200);
    EXPECT_TRUE(client->isOnline());
    EXPECT_EQ(client->getUserId(), "42");
    // The 32-character session key is reused below as the config token and inside the chat login
    // line.
    EXPECT_EQ(client->getSessionKey().size(), 32u);
    EXPECT_EQ(AccountInfo::getInstance()->uid, 42);
    EXPECT_EQ(AccountInfo::getInstance()->name, "tester");
    EXPECT_EQ(ClientTcp::getInstance()->getHost(), "127.0.0.1");
    EXPECT_EQ(ClientTcp::getInstance()->getPort(), server->chatPort());
    // The chat login line joins the user id, the session key and a fixed trailing field with
    // commas.
    EXPECT_EQ(ClientTcp::getInstance()->getLoginLine(), "42," + client->getSessionKey() + ",197639");
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    EXPECT_EQ(GlobalConfigBase::getInstance()->getToken(), client->getSessionKey());
}

TEST_F(ApiClientTest, WrongPasswordKeepsThePlayerSignedOut) {
    auto* client = ViretaClientHttp::getInstance();
    client->request(kApiLogin, "name=tester&psw=00000000000000000000000000000000", nullptr);
    ASSERT_TRUE(waitForReplies(1));
    // A rejected login finishes with code -1 and does not put the client online.
    EXPECT_EQ(finished[0].code, -1);
    EXPECT_FALSE(client->isOnline());
}

TEST_F(ApiClientTest, SessionCheckConfirmsAStoredSessionAndLogoutEndsIt) {
    signIn();
    auto* client = ViretaClientHttp::getInstance();
    std::string key = client->getSessionKey();
    // Recreating the singleton drops the in-memory session, so the base URL and the stored key
    // must be set again by hand, as on a fresh start.
    ViretaClientHttp::destroyInstance();
    client = ViretaClientHttp::getInstance();
    client->setBaseUrl(server->baseUrl());
    client->setSession(key, 42);
    // setSession alone leaves the state at kSessionSet; only after the check request does the
    // client count as online.
    EXPECT_EQ(client->getState(), ViretaClientHttp::kSessionSet);
    client->request(kApiCheck, "", nullptr);
    ASSERT_TRUE(waitForReplies(1));
    EXPECT_EQ(finished[0].code, 0);
    EXPECT_TRUE(client->isOnline());

    client->request(kApiLogout, "", nullptr);
    ASSERT_TRUE(waitForReplies(2));
    EXPECT_EQ(finished[1].code, 0);
    client->logout();
    EXPECT_EQ(client->getState(), ViretaClientHttp::kSignedOut);
    EXPECT_TRUE(client->getSessionKey().empty());
}

TEST_F(ApiClientTest, WithoutASessionKeyedTypesFailBeforeTheCallReturnsWhileConfigIsSent) {
    auto* client = ViretaClientHttp::getInstance();
    // Without a session, a check fails inside the call: it returns 0, and finished already holds
    // the kApiOffline result with id 0, before any wait.
    EXPECT_EQ(client->request(kApiCheck, "", new ApiRequestTag{1, 2, "a", "b"}), 0);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].code, kApiOffline);
    EXPECT_EQ(finished[0].id, 0);
    // Config needs no session and is queued normally.
    EXPECT_GT(client->request(kApiConfig, "", nullptr), 0);
    ASSERT_TRUE(waitForReplies(2));
    EXPECT_EQ(finished[1].type, kApiConfig);
    EXPECT_EQ(finished[1].code, 0);
    // The server state must record one config request under the key config:MacOS.
    EXPECT_NE(server->stateJson().find("\"config:MacOS\": 1"), std::string::npos);
}

TEST_F(ApiClientTest, NoticeAndMainPackFillTheNoticeAndTheAccount) {
    signIn();
    auto* client = ViretaClientHttp::getInstance();
    client->request(kApiConfig, "", nullptr);
    // Config is queued first, so the pull's reply is finished[1].
    client->request(kApiPull, "plat=1&mode=0", nullptr);
    ASSERT_TRUE(waitForReplies(2));
    EXPECT_EQ(finished[1].type, kApiPull);
    EXPECT_TRUE(finished[1].hasReply);
    auto* notice = ServerNotice::getInstance();
    EXPECT_EQ(notice->latestVersion(), "3.4.8");
    ASSERT_EQ(notice->news.size(), 1u);
    // The news link must start with the server's own base URL.
    EXPECT_EQ(notice->news[0].link, server->baseUrl() + "news/3");
    EXPECT_EQ(ServerConfig::getInstance()->listServers(kRoleApi).back()->name, "Local");
    EXPECT_EQ(AccountInfo::getInstance()->level, 3);
    EXPECT_EQ(AccountInfo::getInstance()->gold, 12);
    EXPECT_EQ(AccountInfo::getInstance()->playCount, 9);
}

TEST_F(ApiClientTest, OfflineModeFailsEveryTypeAtOnceAndPostsACancelledLogout) {
    auto* client = ViretaClientHttp::getInstance();
    // Switching offline at once posts a logout that finishes with kApiCancelled, before any wait.
    client->setOffline(true);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].type, kApiLogout);
    EXPECT_EQ(finished[0].code, kApiCancelled);
    // Each type tried afterwards fails inside the call, returning 0 and posting kApiOffline.
    for (int type : {kApiLogin, kApiConfig, kApiSongList}) {
        EXPECT_EQ(client->request(type, "", nullptr), 0);
        EXPECT_EQ(finished.back().type, type);
        EXPECT_EQ(finished.back().code, kApiOffline);
    }
    client->setOffline(false);
    // Going back online does not bring the session back.
    EXPECT_EQ(client->getState(), ViretaClientHttp::kSignedOut);
}

TEST_F(ApiClientTest, AnUnlistedTypeIsNoRequest) {
    // Types 3 and 50 are not request types: the call returns 0 and, unlike the offline failures,
    // nothing is posted even after 50 ms.
    EXPECT_EQ(ViretaClientHttp::getInstance()->request(3, "", nullptr), 0);
    EXPECT_EQ(ViretaClientHttp::getInstance()->request(50, "", nullptr), 0);
    pumpFor(0.05);
    EXPECT_TRUE(finished.empty());
}

TEST_F(ApiClientTest, RequestsGetConsecutiveIdsAndFinishInOrder) {
    signIn();
    auto* client = ViretaClientHttp::getInstance();
    int first = client->request(kApiSongList, "word=", nullptr);
    int second = client->request(kApiChartList, "sid=1", nullptr);
    // Ids rise by one per request, and both requests are still queued right after the calls
    // return.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(client->queuedCount(), 2u);
    ASSERT_TRUE(waitForReplies(2));
    EXPECT_EQ(finished[0].id, first);
    EXPECT_EQ(finished[1].id, second);
    EXPECT_TRUE(finished[0].hasReply);
    EXPECT_TRUE(finished[1].hasReply);
}

// One injected server fault: the name and value passed to setFault, the result code the request
// must finish with, and how many hits the chart list path must get.
struct FaultCase {
    const char* fault;
    long value;
    int expectedCode;
    int expectedAttempts;
};

// Replies that are not JSON end after one attempt; failed transfers and
// non-200 successes go out three times.
TEST_F(ApiClientTest, FaultyRepliesGiveTheirResultCodesAfterTheRightNumberOfAttempts) {
    const FaultCase cases[] = {
        {"api_malformed", 1, kApiNotJson, 1},
        {"api_status", 500, kApiTransferFailed, 3},
        {"api_status", 202, 0, 3},
    };
    signIn();
    // Hit counts are compared case by case: if before is 10, the 500 case must leave the count at
    // 13.
    int before = serverHits("list2");
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(std::string(c.fault) + "=" + std::to_string(c.value));
        // Faults are cleared first, so each case runs with only its own fault.
        server->clearFaults();
        server->setFault(c.fault, c.value);
        finished.clear();
        ViretaClientHttp::getInstance()->request(kApiChartList, "sid=2", nullptr);
        ASSERT_TRUE(waitForReplies(1));
        EXPECT_EQ(finished[0].code, c.expectedCode);
        int hits = serverHits("list2");
        EXPECT_EQ(hits - before, c.expectedAttempts);
        before = hits;
    }
}

TEST_F(ApiClientTest, CancellingAQueuedRequestFinishesItWhenItReachesTheHead) {
    signIn();
    // A 200 ms delay keeps the song list at the head of the queue while the chart list is
    // cancelled behind it.
    server->setFault("slow_ms", 200);
    auto* client = ViretaClientHttp::getInstance();
    int before = serverHits("list2");
    client->request(kApiSongList, "word=", nullptr);
    client->request(kApiChartList, "sid=3", nullptr);
    client->cancelByType(kApiChartList);
    ASSERT_TRUE(waitForReplies(2));
    EXPECT_EQ(finished[0].code, 0);
    EXPECT_EQ(finished[1].type, kApiChartList);
    EXPECT_EQ(finished[1].code, kApiCancelled);
    // The chart list path was never hit, so the cancelled request finished without a transfer.
    EXPECT_EQ(serverHits("list2"), before);
}

TEST_F(ApiClientTest, AReservedServerFailsAtOnceWithoutALookup) {
    auto* client = ViretaClientHttp::getInstance();
    // .invalid is a reserved top-level name that never resolves; the failure must arrive in under
    // 2 s.
    client->setBaseUrl("https://vireta.invalid/");
    auto start = Clock::now();
    client->request(kApiConfig, "", nullptr);
    ASSERT_TRUE(waitForReplies(1, 5));
    EXPECT_EQ(finished[0].code, kApiTransferFailed);
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
}

TEST_F(ApiClientTest, ASlowServerNeverBlocksTheCallerAndShutdownDoesNotWaitForIt) {
    signIn();
    server->setFault("slow_ms", 5000);
    auto start = Clock::now();
    ViretaClientHttp::getInstance()->request(kApiSongList, "word=", nullptr);
    // Far below the server's 5 s delay: the call does not wait for the reply.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
    pumpFor(0.2);
    // Still nothing after 0.2 s, since the reply is 5 s away.
    EXPECT_TRUE(finished.empty());
    start = Clock::now();
    // Tearing down both singletons while the transfer hangs must take under 2.5 s, half the server
    // delay.
    ViretaClientHttp::destroyInstance();
    cocos2d::network::HttpClient::destroyInstance();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.5);
}

TEST(ApiUrlEncode, KeepsTheFourMarksAndEncodesEverythingElse) {
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a+b"},           {"x&y=z", "x%26y%3Dz"}, {"\xC3\xA9", "%C3%A9"},
        {"Az09*-._", "Az09*-._"}, {"/~", "%2F%7E"},       {"", ""},
    };
    // Letters, digits and * - . _ pass unchanged, a space becomes +, and every other byte becomes
    // %XX in upper case. So the two UTF-8 bytes of é give %C3%A9, and both / and ~ are escaped.
    for (const auto& [text, encoded] : cases) EXPECT_EQ(ViretaClientHttp::urlEncode(text), encoded) << text;
}

}  // namespace

namespace {

TEST(HttpTls, TheTestSwitchSkipsVerificationOnlyForLoopbackHosts) {
    using cocos2d::network::HttpClient;
    // Verification is on by default, even for loopback.
    EXPECT_TRUE(HttpClient::verifiesTls("https://127.0.0.1:8443/"));
    HttpClient::setUnverifiedLoopbackTls(true);
    EXPECT_FALSE(HttpClient::verifiesTls("https://127.0.0.1:8443/cgi/"));
    EXPECT_FALSE(HttpClient::verifiesTls("https://localhost/"));
    EXPECT_FALSE(HttpClient::verifiesTls("https://[::1]:9/"));
    EXPECT_TRUE(HttpClient::verifiesTls("https://vireta.invalid/"));
    EXPECT_TRUE(HttpClient::verifiesTls("https://127.0.0.1.vireta.invalid/"));
    EXPECT_TRUE(HttpClient::verifiesTls("https://user@10.0.0.1/"));
    // Reset so the switch does not carry over into later tests in the process.
    HttpClient::setUnverifiedLoopbackTls(false);
}

}  // namespace

namespace {

class PingTest : public OnlineFixture {
protected:
    // The response code of one PING to the URL.
    int64_t ping(const std::string& url, bool* succeeded) {
        // The callback never sets -100, so that value shows the reply never arrived.
        int64_t code = -100;
        bool done = false;
        auto* request = new cocos2d::network::HttpRequest();
        request->setRequestType(cocos2d::network::HttpRequest::Type::PING);
        request->setUrl(url);
        // The callback writes into ping's locals, which pumpUntil then waits on through done.
        request->setResponseCallback([&](cocos2d::network::HttpClient*, cocos2d::network::HttpResponse* response) {
            code = response->getResponseCode();
            *succeeded = response->isSucceed();
            done = true;
        });
        cocos2d::network::HttpClient::getInstance()->send(request, false);
        request->release();
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return code;
    }
};

TEST_F(PingTest, APingMeasuresTheServerAndAnUnreachableOneGivesMinusOne) {
    bool succeeded = false;
    // The PING's response code carries the round-trip time in milliseconds, so it must lie between
    // 0 and 5000.
    int64_t ms = ping(server->baseUrl(), &succeeded);
    EXPECT_TRUE(succeeded);
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 5000);
    // An unreachable server gives -1 and reports failure.
    EXPECT_EQ(ping("http://127.0.0.1:1/", &succeeded), -1);
    EXPECT_FALSE(succeeded);
}

}  // namespace
