/*
 * Tests ServerConfig with only its built-in server list, together with ServerNotice parsing. The
 * fixture unsets the override variable and frees the HTTP client, notice, config and engine HTTP
 * singletons, and clears the main-thread queue, both before and after each test. Each getInstance
 * therefore starts again from the built-in entries. The tests cover the entry list, failed latency
 * probes, start-up requests that fail quickly, selecting the backup or a stored URL, the
 * environment override, and hosts and news taken from a notice document.
 */
#include "OnlineFixture.h"

#include "GlobalConfigBase.h"
#include "JsonUtil.h"
#include "ServerNotice.h"

#include <chrono>

namespace {

// The built-in servers, with no override in the environment.
class BuiltInServersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The override variable is cleared first, so a base URL left by useCleanTestServer cannot
        // point the roles at the test server.
        unsetenv(ServerConfig::kOverrideVariable);
        OnlineFixtureReset();
    }
    void TearDown() override { OnlineFixtureReset(); }
    static void OnlineFixtureReset() {
        ViretaClientHttp::destroyInstance();
        ServerNotice::destroyInstance();
        ServerConfig::destroyInstance();
        cocos2d::network::HttpClient::destroyInstance();
        MainThreadQueue::getInstance().clear();
    }
};

TEST_F(BuiltInServersTest, BuiltInEntriesSitUnderTheReservedDomain) {
    auto* config = ServerConfig::getInstance();
    ASSERT_EQ(config->entryCount(), 5u);
    for (size_t i = 0; i < config->entryCount(); ++i) {
        std::string host = cocos2d::network::HttpClient::hostOf(config->entryAt(i)->baseUrl);
        EXPECT_TRUE(cocos2d::network::HttpClient::isReservedHost(config->entryAt(i)->baseUrl)) << host;
        // Each base URL ends in '/', so relative paths such as "n/3" can be joined to it directly,
        // as the news-link check below does.
        EXPECT_EQ(config->entryAt(i)->baseUrl.back(), '/');
    }
    // Until a server is selected, the API role uses the main entry.
    EXPECT_EQ(config->getServer(kRoleApi)->name, ServerConfig::kMainName);
}

TEST_F(BuiltInServersTest, ProbesOfUnreachableServersStoreAFailure) {
    auto* config = ServerConfig::getInstance();
    // A latency of 0 means the entry has not been probed yet. The wait lasts until both of the
    // first two entries hold a result, which for unreachable hosts is -1.
    EXPECT_EQ(config->entryAt(0)->latency, 0);
    ASSERT_TRUE(pumpUntil([&] { return config->entryAt(0)->latency != 0 && config->entryAt(1)->latency != 0; }, 5));
    EXPECT_EQ(config->entryAt(0)->latency, -1);
    EXPECT_EQ(config->entryAt(1)->latency, -1);
}

// The start-up requests against the built-in servers, which do not exist:
// each ends within moments instead of waiting for time-outs.
TEST_F(BuiltInServersTest, StartUpWithoutAReachableServerNeverHangs) {
    std::vector<int> codes;
    // The observer is keyed on codes and is removed at the end of the test, so it does not outlive
    // the local vector it writes to.
    Notification::getInstance()->addObserver(&codes, kNotifyApiReply, [&](int, void* data) {
        codes.push_back(static_cast<ApiRequest*>(data)->code);
        return false;
    });
    auto start = std::chrono::steady_clock::now();
    auto* client = ViretaClientHttp::getInstance();
    client->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
    client->setSession("0123456789abcdef0123456789abcdef", 42);
    client->request(kApiCheck, "", nullptr);
    client->request(kApiConfig, "", nullptr);
    ASSERT_TRUE(pumpUntil([&] { return codes.size() == 2; }, 5));
    // Both start-up requests end as transfer failures, and the client is left offline.
    EXPECT_EQ(codes, (std::vector<int>{kApiTransferFailed, kApiTransferFailed}));
    EXPECT_FALSE(client->isOnline());
    // The singletons are destroyed before the clock is read, so the two-second limit also covers
    // tearing down whatever transfers were still open.
    ViretaClientHttp::destroyInstance();
    cocos2d::network::HttpClient::destroyInstance();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
    Notification::getInstance()->removeObservers(&codes);
}

TEST_F(BuiltInServersTest, SelectingTheBackupChangesOnlyTheApiRole) {
    auto* config = ServerConfig::getInstance();
    std::string web = config->getServerUrl(kRoleWeb);
    // The backup is entry 1. Only the API role moves, and selecting an unknown name keeps the
    // previous choice.
    config->selectServer(ServerConfig::kBackupName);
    EXPECT_EQ(config->getServer(kRoleApi), config->entryAt(1));
    EXPECT_EQ(config->getServerUrl(kRoleWeb), web);
    config->selectServer("no such server");
    EXPECT_EQ(config->getServer(kRoleApi), config->entryAt(1));
}

TEST_F(BuiltInServersTest, AStoredBaseUrlPointsEveryRoleAtIt) {
    auto* config = ServerConfig::getInstance();
    // A URL is accepted where a server name is expected. Every role then uses it with a trailing
    // '/' added, and the upload URL appends "vt-chart" to it.
    config->selectServer("http://127.0.0.1:9/api");
    for (uint8_t role : {kRoleApi, kRoleWeb, kRoleImage, kRoleChartFiles}) {
        EXPECT_EQ(config->getServerUrl(role), "http://127.0.0.1:9/api/");
    }
    EXPECT_EQ(config->getUploadUrl(), "http://127.0.0.1:9/api/vt-chart");
}

TEST_F(BuiltInServersTest, TheEnvironmentOutranksAStoredChoice) {
    // The override is set before getInstance, and it wins over the later selection for every role.
    setenv(ServerConfig::kOverrideVariable, "http://127.0.0.1:7/", 1);
    auto* config = ServerConfig::getInstance();
    config->selectServer(ServerConfig::kBackupName);
    EXPECT_EQ(config->getServerUrl(kRoleApi), "http://127.0.0.1:7/");
    EXPECT_EQ(config->getServerUrl(kRoleChartFiles), "http://127.0.0.1:7/");
    unsetenv(ServerConfig::kOverrideVariable);
}

TEST_F(BuiltInServersTest, NoticeHostsJoinTheListAndFlagsRaiseOnce) {
    rapidjson::Document document;
    // The document carries a platform version and a plain version, one news item with a relative
    // link, and one extra host entry.
    JsonUtil::parse(document, R"({"code":0,"data":{"version-mac":"9.9","version":"1.0","song":7,
        "news":[{"id":3,"link":"/n/3"}],"host":[{"type":0,"name":"Local","host":"http://127.0.0.1:5/"}]}})");
    {
        // The GlobalConfigBase fields are written only under configMutex, because parse updates
        // them too.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->int0 = 3;
        GlobalConfigBase::getInstance()->hasNews = false;
    }
    auto* notice = ServerNotice::getInstance();
    notice->parse(document);
    EXPECT_EQ(notice->latestVersion(), "9.9");
    ASSERT_EQ(notice->news.size(), 1u);
    EXPECT_EQ(notice->news[0].link, ServerConfig::getInstance()->getServerUrl(kRoleWeb) + "n/3");
    auto servers = ServerConfig::getInstance()->listServers(kRoleApi);
    // The notice's "Local" host is added after the two built-in entries that serve the API role.
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers[2]->name, "Local");
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    EXPECT_FALSE(GlobalConfigBase::getInstance()->hasNews);
    // The song count from the notice lands in ccount, and the latest version is the version-mac
    // value rather than the plain "version".
    EXPECT_EQ(GlobalConfigBase::getInstance()->ccount, 7);
    EXPECT_EQ(GlobalConfigBase::getInstance()->latestVersion, "9.9");

    rapidjson::Document notAnObject;
    // Here data is an array rather than an object, and parsing it leaves the earlier news
    // untouched.
    JsonUtil::parse(notAnObject, R"({"code":0,"data":[1]})");
    notice->parse(notAnObject);
    EXPECT_EQ(notice->news.size(), 1u);
}

}  // namespace
