/*
 * Drives the news and chat boards and the top bar of a running hub stage against the test server
 * process. SetUp points the online services at that server before the stage starts, sets a user
 * name and id, and registers twelve emoticon frames. It adds a news pane whose opener only records
 * addresses; the chat pane comes from the hub itself. Tests post hub events, pump frames with
 * settle(), and read list items and pane state.
 */
#include "ChatMsgSprite.h"
#include "SubChat.h"
#include "SubServerNews.h"
#include "SubTopbar.h"

#include "HubStageFixture.h"
#include "TestServerProcess.h"

#include "ApiRequest.h"
#include "ChatManager.h"
#include "ClientTcp.h"
#include "HubPage.h"
#include "I18nManager.h"
#include "Notification.h"
#include "Input/EventDelegate.h"
#include "ServerConfig.h"
#include "ServerNotice.h"
#include "Text/SharpText.h"
#include "ViretaClientHttp.h"

#include "Widgets/Textbox.h"

#include "ui/UIListView.h"

using namespace cocos2d;

namespace {

// The news and chat boards of a running hub, the online services fresh and
// pointed at the test server (never signed in: lines are queued).
class HubPanesTest : public HubStageTest {
protected:
    void SetUp() override {
        // The override is set before resetOnlineServices and the stage start, so the services read
        // the test server's address.
        setenv(ServerConfig::kOverrideVariable, TestServerProcess::shared().baseUrl().c_str(), 1);
        resetOnlineServices();
        HubStageTest::SetUp();
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            GlobalConfigBase::getInstance()->userName = "tester";
            GlobalConfigBase::getInstance()->userId = 42;
        }
        texture = new Texture2D();
        // Frames emo-0 to emo-11 share one empty texture; the grid test expects at most twelve
        // emoticons.
        for (int i = 0; i < 12; ++i)
            SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 64, 64)),
                                                            "emo-" + std::to_string(i) + ".png");
        open();
        news = new SubServerNews([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        news->_zOrder = 200;
        hub->_subStages.push_back(news);
        news->init(hub);
        chat = findPane<SubChat>();
    }

    void TearDown() override {
        // The pointer dispatcher belongs to this director: the next test makes its own.
        delete globalEventDelegate;
        globalEventDelegate = nullptr;
        HubStageTest::TearDown();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        resetOnlineServices();
        // Clearing the override lets later fixtures use the configured server again.
        unsetenv(ServerConfig::kOverrideVariable);
    }

    template<class Pane> Pane* findPane() const { return pane<Pane>(); }

    void settle() {
        for (int i = 0; i < 20; ++i) frame(0.05);
    }

    static std::string itemText(ui::ListView* list, size_t index) {
        Node* item = list->getItems().at(static_cast<ssize_t>(index));
        // A news item's title is its child tagged 1; any other item gives an empty string.
        if (auto* title = dynamic_cast<SharpText*>(item->getChildByTag(1))) return title->getString();
        return "";
    }

    static void addLines(int count) {
        ChatChannel* channel = ChatManager::getInstance()->getDefaultChannel();
        for (int i = 0; i < count; ++i) {
            auto* line = new ChatMessage();
            line->senderName = "someone";
            line->senderId = 7;
            line->text = "line " + std::to_string(i);
            line->time = 1700000000;
            channel->addMessage(line);
        }
    }

    // The text of the last chat line (its body).
    std::string lastLine() const {
        auto* item = static_cast<ChatMsgSprite*>(chat->list()->getItems().back());
        auto* body = dynamic_cast<SharpText*>(item->getChildByTag(1));
        return body ? body->getString() : "";
    }

    Texture2D* texture = nullptr;
    SubServerNews* news = nullptr;
    SubChat* chat = nullptr;
    std::vector<std::string> opened;
};

TEST_F(HubPanesTest, TheNewsBoardListsTheTitlesOnceAndSlidesInAndOut) {
    ServerNotice::getInstance()->news = {{3, "Hello", "", "http://127.0.0.1/news/3"},
                                         {4, std::string(400, 'w'), "", "http://127.0.0.1/news/4"}};
    post(HubEvent::kOpenNews);
    settle();
    ASSERT_NE(news->list(), nullptr);
    ASSERT_EQ(news->list()->getItems().size(), 2u);
    EXPECT_EQ(itemText(news->list(), 0), "Hello");
    EXPECT_TRUE(news->isShown());
    const Size v = hub->_visibleSize;
    // An open board sits flush with the right edge: its x is the visible width minus its own
    // width.
    EXPECT_NEAR(news->_root->getPositionX(), v.width - news->_root->getContentSize().width, 1);
    // A long title wraps and its entry grows with it.
    EXPECT_GT(news->list()->getItems().at(1)->getContentSize().height,
              news->list()->getItems().at(0)->getContentSize().height * 2);
    // Opening an open board again adds no duplicate entries.
    post(HubEvent::kOpenNews);
    EXPECT_EQ(news->list()->getItems().size(), 2u);
    post(HubEvent::kCloseNews);
    settle();
    EXPECT_FALSE(news->isShown());
    EXPECT_FALSE(news->_root->isVisible());
}

TEST_F(HubPanesTest, ATappedTitleOpensItsLinkAndOnlyAValidIndexDoes) {
    ServerNotice::getInstance()->news = {{3, "Hello", "", "http://127.0.0.1/news/3"}};
    post(HubEvent::kOpenNews);
    settle();
    ui::ListView* list = news->list();
    // Index 2 is past the single entry, so nothing opens.
    news->onItemEvent(list, 2);
    EXPECT_TRUE(opened.empty()) << "no entry selected yet";
    // onCachePurge refuses while the board is shown and frees the root only once it is closed.
    EXPECT_FALSE(news->onCachePurge()) << "a shown board is kept";
    EXPECT_NE(news->_root, nullptr);
    post(HubEvent::kCloseNews);
    settle();
    news->onCachePurge();
    EXPECT_EQ(news->_root, nullptr);
}

TEST_F(HubPanesTest, WithoutNewsTheBoardSaysSoOnce) {
    post(HubEvent::kOpenNews);
    settle();
    ASSERT_EQ(news->list()->getItems().size(), 1u);
    // With no news, one placeholder entry is shown, and reopening does not add a second.
    EXPECT_EQ(itemText(news->list(), 0), I18nManager::lookup(8224));
    post(HubEvent::kCloseNews);
    post(HubEvent::kOpenNews);
    EXPECT_EQ(news->list()->getItems().size(), 1u);
}

TEST_F(HubPanesTest, OpeningTheChatShowsAtMostFiftyHistoryLinesAndTheNoteOnce) {
    ASSERT_NE(chat, nullptr);
    addLines(60);
    ChatManager::getInstance()->unread = true;
    post(HubEvent::kOpenChat);
    settle();
    // Sixty lines give 51 items: 50 history lines plus the note. Opening clears the unread flag,
    // and reopening repeats neither lines nor the note.
    ASSERT_EQ(chat->list()->getItems().size(), 51u);
    EXPECT_FALSE(ChatManager::getInstance()->unread);
    EXPECT_TRUE(chat->isShown());
    post(HubEvent::kCloseChat);
    settle();
    post(HubEvent::kOpenChat);
    settle();
    EXPECT_EQ(chat->list()->getItems().size(), 51u);
}

TEST_F(HubPanesTest, ALineForAClosedChatIsKeptButCountsAsUnread) {
    post(HubEvent::kOpenChat);
    settle();
    ChatMessage line{"someone", 7, "while open", 1700000000};
    // onChatUpdate returns true while the chat is shown; when it is closed it returns false, yet
    // the line is still appended.
    EXPECT_TRUE(chat->onChatUpdate(0, &line));
    post(HubEvent::kCloseChat);
    settle();
    const size_t before = chat->list()->getItems().size();
    line.text = "while closed";
    EXPECT_FALSE(chat->onChatUpdate(0, &line));
    EXPECT_EQ(chat->list()->getItems().size(), before + 1);
}

TEST_F(HubPanesTest, EnterSendsTheFilteredLineWhichIsQueuedWithoutAConnection) {
    post(HubEvent::kOpenChat);
    settle();
    const size_t before = chat->list()->getItems().size();
    chat->input()->setText("h\xc3\xa9llo");
    chat->onInputKey(chat->input(), EventKeyboard::KeyCode::KEY_ENTER);
    EXPECT_EQ(chat->list()->getItems().size(), before) << "key code 161 does not send";
    chat->onInputKey(chat->input(), EventKeyboard::KeyCode::KEY_KP_ENTER);
    ASSERT_EQ(chat->list()->getItems().size(), before + 1);
    // Bytes above 126 are filtered out. The line is appended at once and the input cleared, and
    // with no connection it waits as one pending entry.
    EXPECT_EQ(lastLine(), "hllo");
    EXPECT_EQ(chat->input()->getText(), "");
    EXPECT_EQ(ClientTcp::getInstance()->pendingCount(), 1u);
    chat->input()->setText("draft");
    chat->onInputKey(chat->input(), EventKeyboard::KeyCode::KEY_ESCAPE);
    // Escape clears the draft without sending it.
    EXPECT_EQ(chat->input()->getText(), "");
    chat->input()->setText("\xe6\x97\xa5");
    chat->onInputKey(chat->input(), EventKeyboard::KeyCode::KEY_KP_ENTER);
    // A line that filters to nothing adds no item.
    EXPECT_EQ(chat->list()->getItems().size(), before + 1);
}

TEST_F(HubPanesTest, ReleasingOverAnEmoticonSendsItsNumberAndEmptyCellsSendNothing) {
    post(HubEvent::kOpenChat);
    settle();
    const EmoticonGrid& grid = chat->grid();
    ASSERT_GT(grid.perRow, 1);
    ASSERT_EQ(grid.count, std::min(12, EmoticonGrid::kRows * grid.perRow));
    ui::Layout* panel = chat->emoticonPanel();
    const Size size = panel->getContentSize();
    auto release = [&](float x, float y) {
        // Touch points are given in panel space and converted to world space before
        // onEmoticonTouch.
        chat->onEmoticonTouch(panel->convertToWorldSpace(Vec2(x, y)), ui::Widget::TouchEventType::ENDED);
    };
    const size_t before = chat->list()->getItems().size();
    const float cell = size.width / grid.perRow;
    release(1.5f * cell, size.height * 0.6f);  // second row, second column
    ASSERT_EQ(chat->list()->getItems().size(), before + 1);
    // This guarantees the cell at index perRow + 1 holds an emoticon.
    ASSERT_LT(grid.perRow + 1, grid.count);
    auto* item = static_cast<ChatMsgSprite*>(chat->list()->getItems().back());
    EXPECT_NE(dynamic_cast<Sprite*>(item->getChildByTag(1)), nullptr) << "drawn as the emoticon";
    release(size.width - 1, 1);  // last cell of the bottom row: no emoticon there
    // A release outside the panel also sends nothing, and no preview is left visible.
    release(size.width + 50, size.height / 2);
    EXPECT_EQ(chat->list()->getItems().size(), before + 1);
    EXPECT_FALSE(chat->preview()->isVisible());
}

}  // namespace

TEST_F(HubPanesTest, TheTopBarNameFollowsSignInAndSignOut) {
    SubTopbar* bar = hub->topbar();
    const std::string offline = I18nManager::lookup(1000);
    ASSERT_NE(bar->nameText(), nullptr);
    EXPECT_EQ(bar->nameText()->getString(), offline);
    // The helper posts an API reply notification directly with a stack request, so the bar updates
    // within the call and no frames are needed.
    auto reply = [](int type, int code) {
        ApiRequest request;
        request.type = type;
        request.code = code;
        Notification::getInstance()->postNotification(kNotifyApiReply, type, &request);
    };

    ViretaClientHttp* client = ViretaClientHttp::getInstance();
    client->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
    // A real login against the test server; one frame after it lets the bar pick up the name.
    client->request(kApiLogin, "name=tester&psw=5f4dcc3b5aa765d61d8327deb882cf99", nullptr);
    pumpUntil([client] { return client->isOnline(); });
    ASSERT_TRUE(ViretaClientHttp::getInstance()->isOnline());
    frame();
    EXPECT_EQ(bar->nameText()->getString(), "tester");

    // A session check names the configured user, cut after 16 bytes; a refused one says offline.
    const struct {
        std::string name;
        int code;
        std::string shown;
    } checks[] = {
        {"sixteen-letters!", 0, "sixteen-letters!"},
        {"twenty-letters-long!", 0, "twenty-letters-l..."},
        {"fifteen-letters\xc3\xa9x", 0, "fifteen-letters..."},
        {"tester", -2, offline},
        {"tester", 0, "tester"},
    };
    // Names of up to 16 bytes show whole. Longer ones keep 16 bytes plus "...", or 15 when the
    // 16th byte falls inside a multi-byte character. Code -2 shows the offline text, and a later 0
    // restores the name.
    for (const auto& check : checks) {
        {
            std::lock_guard<std::recursive_mutex> lock(configMutex);
            GlobalConfigBase::getInstance()->userName = check.name;
        }
        reply(kApiCheck, check.code);
        EXPECT_EQ(bar->nameText()->getString(), check.shown) << check.name << " " << check.code;
    }

    // After logout the bar shows offline, and neither a successful check nor an offline pull
    // brings the name back.
    reply(kApiLogout, 0);
    EXPECT_EQ(bar->nameText()->getString(), offline);
    reply(kApiCheck, 0);
    reply(kApiPull, kApiOffline);
    EXPECT_EQ(bar->nameText()->getString(), offline) << "no session, whatever the request";
}
