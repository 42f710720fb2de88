/*
 * Base fixture for the online tests. SetUp attaches to a clean test server, points the HTTP client
 * at the API role from ServerConfig, and records every finished API request as a Finished entry.
 * TearDown resets the online services and unsets the override variable, so the next test reads its
 * configuration afresh. signIn logs in and then clears finished, so waitForReplies counts only the
 * replies that come after the login.
 */
#pragma once
#include <gtest/gtest.h>

#include "AccountInfo.h"
#include "ApiRequest.h"
#include "ChatManager.h"
#include "ClientDownload.h"
#include "ClientTcp.h"
#include "ClientUpload.h"
#include "HttpClient.h"
#include "MainThreadQueue.h"
#include "OnlineChartLoader.h"
#include "Notification.h"
#include "ServerConfig.h"
#include "ServerNotice.h"
#include "TestServerProcess.h"
#include "ViretaClientHttp.h"

#include <cstdlib>
#include <vector>

// Every online singleton fresh for each test, pointed at the shared test
// server through VIRETA_SERVER.
class OnlineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        server = &useCleanTestServer();
        Notification::getInstance()->addObserver(this, kNotifyApiReply, [this](int code, void* data) {
            auto* request = static_cast<ApiRequest*>(data);
            // Stores the type, request id, result code and HTTP status, and whether a reply object
            // was built, for each finished request.
            finished.push_back({code, request->id, request->code, request->httpStatus, request->reply != nullptr});
            return false;
        });
        ViretaClientHttp::getInstance()->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
    }

    void TearDown() override {
        resetAll();
        unsetenv(ServerConfig::kOverrideVariable);
    }

    static void resetAll() { resetOnlineServices(); }

    struct Finished {
        int type;
        int id;
        int code;
        int httpStatus;
        bool hasReply;
    };

    // Signs in as the test service's account.
    void signIn() {
        ViretaClientHttp::getInstance()->request(kApiLogin, "name=tester&psw=5f4dcc3b5aa765d61d8327deb882cf99",
                                                 nullptr);
        // Waits until the client reports online, then drops the login reply from finished.
        ASSERT_TRUE(pumpUntil([] { return ViretaClientHttp::getInstance()->isOnline(); }));
        finished.clear();
    }

    bool waitForReplies(size_t count, double seconds = 10) {
        // Waits for at least count entries, so extra replies do not fail the wait.
        return pumpUntil([&] { return finished.size() >= count; }, seconds);
    }

    // How often the server has served a route so far.
    int serverHits(const std::string& route) { return server->hits(route); }

    TestServerProcess* server = nullptr;
    std::vector<Finished> finished;
};
