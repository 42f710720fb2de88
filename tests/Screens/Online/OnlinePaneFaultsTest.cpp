// The hub's online panes against a hostile or missing server: replies of the
// wrong shape, missing members, wrong types, invalid UTF-8, huge lists,
// pictures that do not decode, slow replies and dropped connections, and no
// server at all. Every case ends with a usable pane that shows what it has, a
// placeholder or one message; no case crashes or holds up a frame.
#include "ChatMsgSprite.h"
#include "QuestRequests.h"
#include "SubChat.h"
#include "SubQuest.h"
#include "SubServerNews.h"

#include "OnlineHubFixture.h"

#include "ChatManager.h"
#include "ClientDownload.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Images/AsyncImage.h"
#include "OnlineLayer.h"
#include "ServerNotice.h"
#include "StageReplies.h"

#include "ui/UIListView.h"

#include <chrono>
#include <filesystem>

using namespace cocos2d;
using namespace QuestRequests;

namespace {

// A port nothing listens on.
constexpr const char* kNoServer = "http://127.0.0.1:9/";

class OnlinePaneFaultsTest : public OnlineHubTest {
protected:
    void SetUp() override {
        OnlineHubTest::SetUp();
        quests = pane<SubQuest>();
        news = pane<SubServerNews>();
        chat = pane<SubChat>();
        ASSERT_TRUE(quests && news && chat);
    }

    void TearDown() override {
        OnlineLayer::release();
        OnlineHubTest::TearDown();
    }

    // Frames until the condition holds; false after the time-out. The longest
    // frame's wall time is kept: nothing the panes do may hold one up.
    bool timedFramesUntil(const std::function<bool()>& condition, double seconds = 30) {
        return framesUntil(
            [&] {
                const auto start = std::chrono::steady_clock::now();
                frame(0.02);
                longestFrame = std::max(
                    longestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                return condition();
            },
            seconds);
    }

    // Opens the quest board and waits until the spinner has gone.
    void openQuests() {
        post(HubEvent::kOpenQuest);
        ASSERT_TRUE(timedFramesUntil([this] { return !quests->spinner()->isVisible(); }));
        frame();
    }
    void closeQuests() {
        post(HubEvent::kCloseQuest);
        settle();
    }
    // The board's placeholder text, empty while it is hidden.
    std::string questNote() const { return quests->note()->isVisible() ? quests->note()->getString() : ""; }
    size_t questRows() const { return quests->list()->getItems().size(); }

    // Points every online role at a port nothing listens on, with a session set.
    void loseTheServer() {
        setenv(ServerConfig::kOverrideVariable, kNoServer, 1);
        ServerConfig::destroyInstance();
        ViretaClientHttp* client = ViretaClientHttp::getInstance();
        client->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
        client->setSession("session", 42);
    }

    SubQuest* quests = nullptr;
    SubServerNews* news = nullptr;
    SubChat* chat = nullptr;
    double longestFrame = 0;
};

// A frame that waited on the network would last the whole wait (3 s for the
// slow server); busy machines still draw these in well under a second.
constexpr double kHeldFrame = 1.0;

TEST_F(OnlinePaneFaultsTest, QuestListsOfAnyShapeLeaveAUsableBoard) {
    ASSERT_TRUE(signIn());
    const std::string failed = I18nManager::lookup(kTextQuestsFailed);
    const std::string none = I18nManager::lookup(kTextNoQuests);
    const struct {
        const char* what;
        std::string data;
        size_t rows;
        std::string note;
    } cases[] = {
        {"an object", R"({"not": "a list"})", 0, failed},
        {"null", "null", 0, failed},
        {"an empty list", "[]", 0, none},
        {"items that are no objects", R"([1, "two", null, [3]])", 0, none},
        {"an item without members", "[{}]", 1, ""},
        {"members of the wrong types",
         R"([{"id": "7", "ptid": [], "name": 12, "require": {}, "award": null, "status": "1", "percent": 1e12}])", 1,
         ""},
        {"invalid UTF-8",
         "[{\"id\": 1, \"status\": 1, \"percent\": 250, \"name\": \"\xff\xfe\", \"require\": \"abc\xe6\x97\","
         " \"award\": \"\xc3\"}]",
         1, ""},
    };
    for (const auto& c : cases) {
        server->setReplyData("quests", c.data);
        openQuests();
        EXPECT_TRUE(quests->isShown()) << c.what;
        EXPECT_EQ(questRows(), c.rows) << c.what;
        EXPECT_EQ(questNote(), c.note) << c.what;
        closeQuests();
        EXPECT_FALSE(quests->isShown()) << c.what;
    }
    EXPECT_LT(longestFrame, kHeldFrame);
    // The board alone says what went wrong.
    EXPECT_EQ(messageCount(I18nManager::lookup(StageReplies::kTextNetworkError)), 0);
    EXPECT_EQ(messageCount(I18nManager::lookup(StageReplies::kTextOffline)), 0);
}

TEST_F(OnlinePaneFaultsTest, ASlowListHoldsNoFrameAndADroppedOneIsSaidOnce) {
    ASSERT_TRUE(signIn());
    server->setFault("slow_ms", 3000);
    // Slow: the board waits with its spinner, frames go on.
    openQuests();
    EXPECT_EQ(questRows(), 4u);
    closeQuests();
    // Closed while the answer is on its way: the late list goes to nobody.
    post(HubEvent::kOpenQuest);
    settle();
    EXPECT_TRUE(quests->spinner()->isVisible());
    closeQuests();
    timedFramesUntil([] { return ViretaClientHttp::getInstance()->queuedCount() == 0; });
    EXPECT_FALSE(quests->isShown());
    EXPECT_LT(longestFrame, kHeldFrame);

    server->clearFaults();
    server->setFault("api_reset");
    openQuests();
    EXPECT_EQ(questRows(), 0u);
    EXPECT_EQ(questNote(), I18nManager::lookup(kTextQuestsFailed));
    EXPECT_EQ(messageCount(I18nManager::lookup(StageReplies::kTextNetworkError)), 1);
    press(EventKeyboard::KeyCode::KEY_ESCAPE);
    settle();
    EXPECT_FALSE(quests->isShown()) << "the board still closes";
    server->clearFaults();
    openQuests();
    EXPECT_EQ(questRows(), 4u) << "and lists the quests once the server answers again";
    EXPECT_EQ(questNote(), "");
}

TEST_F(OnlinePaneFaultsTest, NewsOfTheWrongShapeAndHugeNewsListsLeaveAUsableBoard) {
    auto fetchNews = [this](const std::string& data) {
        ServerNotice::destroyInstance();
        if (!data.empty()) server->setReplyData("config", data);
        bool answered = false;
        Notification::getInstance()->addObserver(this, kNotifyApiReply, [&answered](int type, void*) {
            answered = answered || type == kApiConfig;
            return false;
        });
        ViretaClientHttp::getInstance()->request(kApiConfig, "", nullptr);
        EXPECT_TRUE(timedFramesUntil([&answered] { return answered; }));
        Notification::getInstance()->removeObservers(this);
        // A closed board is rebuilt with the news it finds.
        post(HubEvent::kCloseNews);
        settle();
        news->onCachePurge();
        post(HubEvent::kOpenNews);
        settle();
    };
    const struct {
        const char* what;
        std::string data;
        size_t entries;
    } cases[] = {
        {"news that is no list", R"({"news": {"id": 1}})", 1},
        {"entries of every wrong kind", "{\"news\": [1, null, {\"title\": 5}, {\"title\": \"\xff bad\", \"link\": 7}]}",
         4},
    };
    for (const auto& c : cases) {
        fetchNews(c.data);
        ASSERT_NE(news->list(), nullptr) << c.what;
        EXPECT_TRUE(news->isShown()) << c.what;
        EXPECT_EQ(news->list()->getItems().size(), c.entries) << c.what;
    }
    server->clearFaults();
    server->setFault("news_count", 20000);
    fetchNews("");
    EXPECT_EQ(news->list()->getItems().size(), SubServerNews::kMaxEntries) << "a huge list is cut";
    EXPECT_LT(longestFrame, kHeldFrame);
}

TEST_F(OnlinePaneFaultsTest, ChatLinesOfAnyContentAndPicturesThatDoNotDecodeLeaveAUsableBoard) {
    OnlineLayer::join();
    std::filesystem::create_directories(GlobalConfigBase::getPath(GlobalConfigBase::kCacheFolder));
    server->setFault("picture_garbage");
    post(HubEvent::kOpenChat);
    settle();
    const std::string picture = server->baseUrl() + "pic/1.png";
    const std::string texts[] = {
        "\xff\xfe not UTF-8 \xe6\x97", std::string(64 * 1024, 'w'), "[99999999999999999999]", "[-1]",
        "[" + picture + "]",
    };
    const size_t before = chat->list()->getItems().size();
    for (const std::string& text : texts) {
        ChatMessage line{"\xc3 name", 42, text, 1700000000};
        chat->onChatUpdate(0, &line);
    }
    ASSERT_EQ(chat->list()->getItems().size(), before + std::size(texts));
    // The picture and the avatar come down, do not decode, and their placeholders stay.
    ASSERT_TRUE(timedFramesUntil([&] { return AsyncImage::isCached(picture); }));
    settle();
    EXPECT_GE(server->hits("picture"), 2) << "the picture and the avatar were fetched";
    auto* last = static_cast<ChatMsgSprite*>(chat->list()->getItems().back());
    EXPECT_EQ(last->getLink(), picture);
    auto* shown = dynamic_cast<AsyncImage*>(last->getChildByTag(1));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(Director::getInstance()->getTextureCache()->getTextureForKey(AsyncImage::cacheFile(picture)), nullptr)
        << "the bytes never became a picture";
    post(HubEvent::kCloseChat);
    settle();
    EXPECT_FALSE(chat->isShown());
    EXPECT_LT(longestFrame, kHeldFrame);
}

TEST_F(OnlinePaneFaultsTest, WithoutAServerEveryBoardSaysSoOnceAndStaysUsable) {
    loseTheServer();
    const std::string networkError = I18nManager::lookup(StageReplies::kTextNetworkError);

    openQuests();
    EXPECT_EQ(questNote(), I18nManager::lookup(kTextQuestsFailed));
    EXPECT_EQ(messageCount(networkError), 1);
    closeQuests();
    EXPECT_FALSE(quests->isShown());

    post(HubEvent::kOpenNews);
    settle();
    ASSERT_EQ(news->list()->getItems().size(), 1u);
    post(HubEvent::kCloseNews);
    settle();

    post(HubEvent::kOpenChat);
    settle();
    const size_t before = chat->list()->getItems().size();
    chat->sendText("anyone there?");
    EXPECT_EQ(chat->list()->getItems().size(), before + 1) << "the line is shown and kept for later";
    post(HubEvent::kCloseChat);
    settle();

    // Opening the quests again tries again, and says so again, once.
    openQuests();
    EXPECT_EQ(messageCount(networkError), 2);
    EXPECT_LT(longestFrame, kHeldFrame);
}

}  // namespace
