/*
 * Tests how a stage reacts to finished API replies: which bar message appears, whether the session
 * ends, which follow-up requests get queued, and how pulled server notices turn into queued
 * messages. The fixture points the HTTP client at a closed local port and signs in kSignedInUser
 * both in the client and in the global config, so a reply that ends the session shows as userId
 * falling to 0. reply() builds an ApiRequest on the stack and calls the current stage's
 * onServerReply directly. One test instead posts the reply notification, to see which stage
 * receives it.
 */
#include "ApiReplies.h"
#include "ApiRequest.h"
#include "I18nManager.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "OnlineLayer.h"
#include "StageFrameFixture.h"
#include "StageReplies.h"
#include "ViretaClientHttp.h"

namespace {

// Any non-zero id would do; it must differ from the 0 left after a logout.
constexpr int kSignedInUser = 42;

// Finished API requests handed to the current stage as notification 4 would;
// the API client talks only to a closed local port.
class StageRepliesTest : public StageFrameTest {
protected:
    void SetUp() override {
        StageFrameTest::SetUp();
        ViretaClientHttp* client = ViretaClientHttp::getInstance();
        client->setBaseUrl("http://127.0.0.1:9/");
        client->setSession("token", kSignedInUser);
        // userId lives in the shared global config, so it is written under configMutex.
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->userId = kSignedInUser;
    }

    void TearDown() override {
        OnlineLayer::release();
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            // Logging out here means the next test does not start signed in.
            GlobalConfigBase::getInstance()->logout();
        }
        StageFrameTest::TearDown();
    }

    // The pack defaults to nullptr for replies without a body. The request lives only for the
    // call, and the result is what onServerReply returns.
    bool reply(int type, int code, ReplyPack* pack = nullptr) {
        ApiRequest request;
        request.type = type;
        request.code = code;
        request.reply = pack;
        return current()->onServerReply(type, &request);
    }

    static int userId() {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        return GlobalConfigBase::getInstance()->userId;
    }

    // The text and colour of the bar on screen, or "" when none.
    std::pair<std::string, cocos2d::Color3B> shownBar() const {
        auto bars = overlays<NotifyBar>();
        // Black is only a filler colour used when no bar is shown.
        if (bars.empty()) return {"", cocos2d::Color3B::BLACK};
        return {barText(bars[0]), bars[0]->getBackGroundColor()};
    }
};

struct ReplyCase {
    const char* name;
    int type;
    int code;
    std::string message;  // "" for none; a number is a language text id
    // True when the reply should leave userId at 0.
    bool signedOut;
};

const cocos2d::Color3B kErrorColour(239, 102, 102);
const cocos2d::Color3B kSuccessColour(65, 144, 231);

class ReplyTable : public StageRepliesTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTable, EachReplyShowsItsMessageAndKeepsOrEndsTheSession) {
    const ReplyCase& c = GetParam();
    EXPECT_FALSE(reply(c.type, c.code)) << "the panes see every reply too";
    std::string expected = c.message;
    // A message starting with a digit is a text id: "1019" becomes I18nManager::lookup(1019).
    // "Login failed: 17" starts with a letter and is compared as written.
    if (!expected.empty() && std::isdigit(static_cast<unsigned char>(expected[0])))
        expected = I18nManager::lookup(std::stoi(expected));
    auto [text, colour] = shownBar();
    EXPECT_EQ(text, expected);
    // Only "Online" is shown in the success colour; every other message uses the error colour.
    if (!expected.empty()) EXPECT_EQ(colour, expected == "Online" ? kSuccessColour : kErrorColour);
    EXPECT_EQ(userId(), c.signedOut ? 0 : kSignedInUser);
}

// A cancelled request and an offline session check stay silent. Login codes -2 and 17 and the
// session code -3 all sign the user out. A logout signs out without a message. An unrelated
// request with a non-zero code changes nothing.
INSTANTIATE_TEST_SUITE_P(StageRepliesTest, ReplyTable,
                         ::testing::Values(ReplyCase{"Cancelled", kApiCheck, kApiCancelled, "", false},
                                           ReplyCase{"NetworkFailure", kApiPull, kApiTransferFailed, "1019", false},
                                           ReplyCase{"OfflineSessionCheckIsSilent", kApiCheck, kApiOffline, "", false},
                                           ReplyCase{"OfflineScore", kApiSubmitScore, kApiOffline, "1000", false},
                                           ReplyCase{"SessionExpired", kApiCheck, -3, "2006", true},
                                           ReplyCase{"WrongPassword", kApiLogin, -2, "2005", true},
                                           ReplyCase{"OtherLoginFailure", kApiLogin, 17, "Login failed: 17", true},
                                           ReplyCase{"LoggedIn", kApiLogin, 0, "Online", false},
                                           ReplyCase{"LoggedOut", kApiLogout, 0, "", true},
                                           ReplyCase{"OtherRequest", kApiRankList, 5, "", false}),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(StageRepliesTest, ASessionThatIsConfirmedPullsTheNotices) {
    ViretaClientHttp* client = ViretaClientHttp::getInstance();
    const size_t before = client->queuedCount();
    // A confirmed session check queues one request.
    reply(kApiCheck, 0);
    EXPECT_EQ(client->queuedCount(), before + 1) << "request 10 after the login";
    reply(kApiSubmitScore, 0);
    EXPECT_EQ(client->queuedCount(), before + 2) << "and after a score";
    // A score reply with a non-zero code queues nothing more.
    reply(kApiSubmitScore, 3);
    EXPECT_EQ(client->queuedCount(), before + 2);
}

TEST_F(StageRepliesTest, ServerNoticesBecomeMessagesByTheirKind) {
    // Paused so the notices stay queued and can be popped in order instead of going on screen.
    MessageCenter::getInstance()->paused = true;
    ReplyMainPack pack;
    const std::pair<int, uint32_t> kinds[] = {
        {StageReplies::kNoticeDialog, kMessageDialog | kMessageRings},
        {StageReplies::kNoticePicture, kMessageDialog | kMessageRings | kMessageLargeText},
        {StageReplies::kNoticeHistoryOnly, kMessageHistoryOnly},
        {0, kMessageBar},
    };
    // Every notice carries the same picture and link, so the test can check that they land in
    // text2 and text3.
    for (auto [kind, type] : kinds) {
        auto notice = std::make_unique<MainPackMessage>();
        notice->type = static_cast<uint8_t>(kind);
        notice->text = "notice " + std::to_string(kind);
        notice->picture = "pic.png";
        notice->link = "vireta://x";
        pack.messages.push_back(std::move(notice));
    }
    reply(kApiPull, 0, &pack);
    std::vector<VtMsgPack> history = MessageCenter::getInstance()->history();
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().text, "notice 3");
    EXPECT_EQ(history.back().type, kMessageHistoryOnly) << "kept in the history, never shown";
    // Messages pop in table order with the history-only notice skipped; the bar notice also gets
    // the success param and 2 s.
    for (auto [kind, type] : kinds) {
        if (type == kMessageHistoryOnly) continue;
        std::unique_ptr<VtMsgPack> message(MessageCenter::getInstance()->pop());
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text, "notice " + std::to_string(kind));
        EXPECT_EQ(message->type, type);
        EXPECT_EQ(message->text2, "pic.png");
        EXPECT_EQ(message->text3, "vireta://x");
        if (type == kMessageBar) {
            EXPECT_EQ(message->param, kMessageSuccess);
            EXPECT_FLOAT_EQ(message->seconds, 2.0f);
        }
    }
    // Only the three shown kinds were queued, so the queue is now empty.
    EXPECT_EQ(MessageCenter::getInstance()->pop(), nullptr);
}

TEST_F(StageRepliesTest, OnlyTheNewestStageTakesRepliesThisWay) {
    Stage* first = current();
    // prepareSwitch builds the pending stage while the first one is still current.
    main->prepareSwitch(kStageSongSelect, kSwitchBack);
    Stage* second = main->getPendingStage();
    ApiRequest request;
    request.type = kApiLogin;
    request.code = -2;
    // Posted as a notification rather than through reply(), so the delivery itself is under test.
    Notification::getInstance()->postNotification(kNotifyApiReply, kApiLogin, &request);
    // The login failure ends the session once.
    EXPECT_EQ(userId(), 0);
    auto barsOn = [](Stage* stage) {
        int count = 0;
        for (cocos2d::Node* child : stage->getChildren()) count += dynamic_cast<NotifyBar*>(child) != nullptr;
        return count;
    };
    EXPECT_EQ(barsOn(first), 0);
    // Only the pending, newer stage shows the bar.
    EXPECT_EQ(barsOn(second), 1);
}

}  // namespace
