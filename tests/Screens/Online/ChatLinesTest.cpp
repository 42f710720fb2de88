/*
 * Tests the chat input filter, the emoticon grid's hit testing, sending own lines through the test
 * server, and the chat bubble's layout. ChatSendTest sets a fixed user name and id and records the
 * text of every chat-channel notification that carries a message. ChatMsgSpriteTest keeps one
 * retained bubble, 400 wide at font size 20, with a single emoticon frame, and refills it with
 * different lines.
 */
#include "ChatMsgSprite.h"
#include "ChatSend.h"

#include "HeadlessDirector.h"
#include "OnlineFixture.h"

#include "GlobalConfigBase.h"
#include "Text/SharpText.h"

#include <mutex>

using namespace cocos2d;

namespace {

TEST(ChatFilterTest, OnlyBytesOneTo126AreKept) {
    const struct {
        std::string typed;
        std::string sent;
    } cases[] = {
        {"hello", "hello"},
        {"h\xc3\xa9llo", "hllo"},
        {"\xe6\x97\xa5\xe6\x9c\xac", ""},
        {std::string("a\0b", 3), "ab"},
        {"\x01~\x7f", "\x01~"},
        {"", ""},
    };
    // "a\0b" is built with an explicit length so the NUL byte is really inside the string and gets
    // dropped; 0x7f is dropped while 0x01 and '~' (126) stay.
    for (const auto& c : cases) EXPECT_EQ(ChatSend::filterText(c.typed), c.sent) << c.typed;
}

TEST(EmoticonGridTest, TouchesMapToTheCellUnderThemWithTheTopRowFirst) {
    EmoticonGrid grid{10, 40};
    const float w = 300, h = 160;  // cells of 30 x 40
    const struct {
        float x, y;
        int index;
    } cases[] = {
        {1, 159, 0},  {299, 159, 9}, {15, 100, 10},  {295, 100, 19}, {15, 60, 20}, {15, 1, 30},
        {299, 1, 39}, {-1, 100, -1}, {300, 100, -1}, {15, 160, -1},  {15, -5, -1}, {1e9f, 100, -1},
    };
    // Ten per row and 40 emoticons give 4 rows of 40. y grows upward, so y=159 is the top row (0
    // to 9), y=100 the second, y=60 the third and y=1 the bottom (30 to 39). Points on or past the
    // right or top edge, or below zero, give -1.
    for (const auto& c : cases) EXPECT_EQ(grid.indexAt(c.x, c.y, w, h), c.index) << c.x << "," << c.y;
}

TEST(EmoticonGridTest, CellsAfterTheLastEmoticonHaveNone) {
    EmoticonGrid grid{10, 25};
    // With 25 emoticons, x=135 is column 4 and y=60 the third row, index 24. x=165 would be index
    // 25, past the last, and y=20 lands in the fourth row at 30, so both give -1.
    EXPECT_EQ(grid.indexAt(135, 60, 300, 160), 24);
    EXPECT_EQ(grid.indexAt(165, 60, 300, 160), -1);
    EXPECT_EQ(grid.indexAt(15, 20, 300, 160), -1);
    // perRowFor never returns less than 1, even when the width is under one cell or the second
    // argument is 0.
    EXPECT_EQ(EmoticonGrid::perRowFor(300, 10), 10);
    EXPECT_EQ(EmoticonGrid::perRowFor(20, 10), 1);
    EXPECT_EQ(EmoticonGrid::perRowFor(300, 0), 1);
}

// Own lines against the test server's chat session.
class ChatSendTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->userName = "tester";
        GlobalConfigBase::getInstance()->userId = 42;
        // Only notifications that carry a message are recorded.
        Notification::getInstance()->addObserver(this, kNotifyChatChannel, [this](int, void* data) {
            if (data) echoes.push_back(static_cast<ChatMessage*>(data)->text);
            return true;
        });
    }

    std::vector<std::string> defaultChannel() {
        std::vector<ChatMessage*> recent;
        // Reads up to 100 recent lines of the default channel as plain texts.
        ChatManager::getInstance()->getDefaultChannel()->getRecent(recent, 100);
        std::vector<std::string> texts;
        for (ChatMessage* line : recent) texts.push_back(line->text);
        return texts;
    }

    std::vector<std::string> echoes;
};

TEST_F(ChatSendTest, WithoutAConnectionTheLineIsQueuedAndShownAtOnce) {
    const ChatMessage* own = ChatSend::sendLine("h\xc3\xa9llo");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->text, "hllo");
    EXPECT_EQ(own->senderName, "tester");
    EXPECT_EQ(own->senderId, 42);
    EXPECT_GT(own->time, 0);
    // With no connection, the line waits in the TCP client's queue but is already in the channel.
    EXPECT_EQ(ClientTcp::getInstance()->pendingCount(), 1u);
    EXPECT_EQ(defaultChannel(), std::vector<std::string>{"hllo"});
    EXPECT_TRUE(echoes.empty()) << "an own line posts no key 10";

    // A line that filters to nothing is not sent: the result is null, and no pending entry or
    // channel line is added.
    EXPECT_EQ(ChatSend::sendLine("\xe6\x97\xa5\xe6\x9c\xac"), nullptr);
    EXPECT_EQ(ClientTcp::getInstance()->pendingCount(), 1u);
    EXPECT_EQ(defaultChannel().size(), 1u);
}

TEST_F(ChatSendTest, ASentLineReachesTheServerAndItsEchoComesBack) {
    signIn();
    ClientTcp::getInstance()->connect();
    ASSERT_TRUE(pumpUntil([] { return ClientTcp::getInstance()->isConnected(); }));
    ASSERT_NE(ChatSend::sendLine("good evening"), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !echoes.empty(); }));
    EXPECT_EQ(echoes[0], "good evening");
    EXPECT_NE(server->stateJson().find("good evening"), std::string::npos);
    // The channel holds the line twice: the local copy added on send and the server's echo.
    EXPECT_EQ(defaultChannel(), (std::vector<std::string>{"good evening", "good evening"}));
}

class ChatMsgSpriteTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        texture = new Texture2D();
        // A 40 by 40 frame named emo-3.png makes "[3]" resolvable, while other numbers have no
        // frame.
        SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 40, 40)),
                                                        "emo-3.png");
        bubble = ChatMsgSprite::create();
        // The retain keeps the created bubble alive until TearDown releases it.
        bubble->retain();
        bubble->_width = 400;
        bubble->_fontSize = 20;
    }
    void TearDown() override {
        bubble->release();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        HeadlessDirector::TearDown();
    }

    static ChatMessage line(const std::string& text, int sender = 42) {
        ChatMessage message;
        message.senderName = "tester";
        message.senderId = sender;
        message.text = text;
        message.time = 1700000000;
        return message;
    }

    // The message body is the child tagged 1: a Sprite for an emoticon, a SharpText otherwise.
    Node* body() const { return bubble->getChildByTag(1); }

    Texture2D* texture = nullptr;
    ChatMsgSprite* bubble = nullptr;
};

TEST_F(ChatMsgSpriteTest, ABracketedWordWithItsFrameIsAnEmoticonTwoFontHeightsHigh) {
    bubble->setMessage(line("[3]"));
    auto* emoticon = dynamic_cast<Sprite*>(body());
    ASSERT_NE(emoticon, nullptr);
    EXPECT_FLOAT_EQ(emoticon->getContentSize().height * emoticon->getScaleY(), 40);
    // At font size 20, the height is 0.85 plus 2.1 font heights: 17 + 42 = 59.
    EXPECT_FLOAT_EQ(bubble->getContentSize().height, 0.85f * 20 + 2.1f * 20);
    EXPECT_EQ(bubble->getChildrenCount(), 4);
    EXPECT_TRUE(bubble->getLink().empty());
}

TEST_F(ChatMsgSpriteTest, BracketsWithoutAFrameOrAroundOtherWordsStayText) {
    // Only a whole message that is a framed bracketed word or a bracketed web address is special.
    // A missing frame, empty brackets, extra words or a non-web scheme stay literal text with no
    // link.
    for (const char* text : {"[9]", "[]", "see [3]", "[ftp://host/a.png]"}) {
        bubble->setMessage(line(text));
        auto* shown = dynamic_cast<SharpText*>(body());
        ASSERT_NE(shown, nullptr) << text;
        EXPECT_EQ(shown->getString(), text);
        EXPECT_TRUE(bubble->getLink().empty()) << text;
    }
}

TEST_F(ChatMsgSpriteTest, ABracketedWebAddressIsAPictureAndTheLink) {
    bubble->setMessage(line("[https://127.0.0.1/pic.png]"));
    EXPECT_EQ(bubble->getLink(), "https://127.0.0.1/pic.png");
    // A picture takes 8.15 font heights: 17 + 163 = 180 at size 20.
    EXPECT_FLOAT_EQ(bubble->getContentSize().height, 0.85f * 20 + 8.15f * 20);
}

TEST_F(ChatMsgSpriteTest, SystemAndNoteLinesAreOneColouredLine) {
    const struct {
        int sender;
        Color4B colour;
    } cases[] = {{-1, Color4B(239, 102, 102, 255)}, {0, Color4B(222, 211, 3, 255)}};
    // Senders -1 and 0 each draw a single text child in their own colour, and the bubble is
    // exactly that text's scaled height.
    for (const auto& c : cases) {
        bubble->setMessage(line("connection lost", c.sender));
        ASSERT_EQ(bubble->getChildrenCount(), 1);
        auto* text = dynamic_cast<SharpText*>(bubble->getChildren().at(0));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getTextColor(), c.colour);
        EXPECT_FLOAT_EQ(bubble->getContentSize().height, text->getContentSize().height * text->getScaleY());
    }
}

TEST_F(ChatMsgSpriteTest, RefillingReplacesEverythingAndLongTextsWrap) {
    bubble->setMessage(line("short"));
    const float oneLine = bubble->getContentSize().height;
    bubble->setMessage(line(std::string(300, 'w')));
    // The child count stays at 4, so refilling replaces the old children. The 300 characters wrap
    // to more than a font height taller while the width stays 400.
    EXPECT_EQ(bubble->getChildrenCount(), 4);
    EXPECT_GT(bubble->getContentSize().height, oneLine + 20);
    EXPECT_FLOAT_EQ(bubble->getContentSize().width, 400);
}

TEST_F(ChatMsgSpriteTest, ClonesKeepWidthAndFontSize) {
    auto* copy = dynamic_cast<ChatMsgSprite*>(bubble->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->_width, 400);
    EXPECT_FLOAT_EQ(copy->_fontSize, 20);
}

}  // namespace
