/*
 * Exercises the chat link against the test server: ClientTcp's framing, connect and reconnect
 * logic, and ChatManager's channels. Pure checks cover headers, backoff and protobuf messages. The
 * fixture observes session events by code and channel lines by text, and creates the ChatManager
 * singleton before any frame can arrive. Most tests sign in over HTTP first, since the TCP login
 * line carries the session key, then wait both for kChatConnected here and for the server state to
 * show the login. Only then do server commands such as join, say or drop reach this client. The
 * server state is read as JSON text and matched by substring.
 */
#include "OnlineFixture.h"

#include "Session.pb.h"
#include "TcpLayer.h"

#include <cstring>

namespace {

class ChatTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        Notification::getInstance()->addObserver(&events, kNotifyChatSession, [this](int code, void* data) {
            // Records every session event code, including frame codes such as kFrameQuitChannel
            // that the tests count.
            events.push_back(code);
            return false;
        });
        Notification::getInstance()->addObserver(&lines, kNotifyChatChannel, [this](int code, void* data) {
            // For channel notifications data is a ChatMessage, and only its text is kept.
            lines.push_back(static_cast<ChatMessage*>(data)->text);
            return true;
        });
        ChatManager::getInstance();
    }

    // Connected on both ends: the server has read the login line, so what it
    // sends from now on reaches this client.
    void signInAndConnect() {
        signIn();
        ClientTcp::getInstance()->connect();
        ASSERT_TRUE(pumpUntil([&] { return hasEvent(kChatConnected); }));
        ASSERT_TRUE(serverHasLogin());
    }

    bool serverHasLogin() {
        // Matches the exact text "connected": 1, so a second open connection would not match.
        return pumpUntil([&] { return server->stateJson().find("\"connected\": 1,") != std::string::npos; });
    }

    bool hasEvent(int code) const { return std::find(events.begin(), events.end(), code) != events.end(); }

    static vtproto::AddChat* line(const std::string& text) {
        auto* chat = new vtproto::AddChat();
        chat->set_msg(text);
        return chat;
    }

    std::vector<int> events;
    std::vector<std::string> lines;
};

TEST_F(ChatTest, TheLoginLineGoesFirstAndQueuedLinesFollowBeforeConnectedIsPosted) {
    signIn();
    auto* tcp = ClientTcp::getInstance();
    // send returns false while offline but keeps the frame pending. On connect the login line goes
    // first and the pending frame follows, and pendingCount is zero by the time kChatConnected is
    // posted.
    EXPECT_FALSE(tcp->send(kFrameAddChat, line("written while offline")));
    EXPECT_EQ(tcp->pendingCount(), 1u);
    tcp->connect();
    ASSERT_TRUE(pumpUntil([&] { return hasEvent(kChatConnected); }));
    EXPECT_TRUE(tcp->isConnected());
    EXPECT_EQ(tcp->pendingCount(), 0u);
    ASSERT_TRUE(pumpUntil([&] { return !lines.empty(); }));
    EXPECT_EQ(lines[0], "written while offline");
    std::string state = server->stateJson();
    // The login line the server saw holds uid 42, the session key and 197639, joined by commas.
    EXPECT_NE(state.find("\"42," + ViretaClientHttp::getInstance()->getSessionKey() + ",197639\""), std::string::npos);
    EXPECT_NE(state.find("written while offline"), std::string::npos);
}

TEST_F(ChatTest, ASentLineComesBackIntoTheDefaultChannel) {
    signInAndConnect();
    // The server echoes the line back with the sender's name and uid from the session. A line of
    // one's own in the default channel leaves unread false.
    EXPECT_TRUE(ClientTcp::getInstance()->send(kFrameAddChat, line("hello")));
    ASSERT_TRUE(pumpUntil([&] { return !lines.empty(); }));
    std::vector<ChatMessage*> recent;
    ChatManager::getInstance()->getDefaultChannel()->getRecent(recent, 50);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0]->text, "hello");
    EXPECT_EQ(recent[0]->senderName, "tester");
    EXPECT_EQ(recent[0]->senderId, 42);
    EXPECT_GT(recent[0]->time, 0);
    EXPECT_FALSE(ChatManager::getInstance()->unread);
}

TEST_F(ChatTest, ChannelsJoinReceiveAndQuitButTheDefaultChannelStays) {
    signInAndConnect();
    // The line for channel 9, which was never joined, is dropped. Quitting channel 0 still posts
    // kFrameQuitChannel but the default channel remains, so two quit events arrive and only "in
    // five" is seen.
    server->chat("join", {{"channel", "5"}, {"name", "Five"}});
    ASSERT_TRUE(pumpUntil([] { return ChatManager::getInstance()->getChannel(5) != nullptr; }));
    EXPECT_EQ(ChatManager::getInstance()->getChannel(5)->getName(), "Five");
    server->chat("say", {{"channel", "5"}, {"text", "in five"}});
    server->chat("say", {{"channel", "9"}, {"text", "nowhere"}});
    server->chat("quit", {{"channel", "5"}});
    server->chat("quit", {{"channel", "0"}});
    ASSERT_TRUE(pumpUntil([&] {
        return hasEvent(kFrameQuitChannel) && std::count(events.begin(), events.end(), kFrameQuitChannel) == 2;
    }));
    EXPECT_EQ(lines, std::vector<std::string>{"in five"});
    EXPECT_EQ(ChatManager::getInstance()->getChannel(5), nullptr);
    EXPECT_NE(ChatManager::getInstance()->getDefaultChannel(), nullptr);
}

TEST_F(ChatTest, AHeartbeatGoesOutWhenTwentySecondsPassWithoutAFrame) {
    signInAndConnect();
    auto* tcp = ClientTcp::getInstance();
    // 19 seconds and then 1.5 more cross the twenty-second idle mark, so exactly one heartbeat
    // goes out.
    tcp->update(19.0f);
    tcp->update(1.5f);
    ASSERT_TRUE(pumpUntil([&] { return server->stateJson().find("\"heartbeats\": 0") == std::string::npos; }));
    EXPECT_NE(server->stateJson().find("\"heartbeats\": 1"), std::string::npos);
}

TEST_F(ChatTest, ADropPostsLostAddsASystemLineAndBacksOff) {
    signInAndConnect();
    server->chat("drop");
    ASSERT_TRUE(pumpUntil([&] { return hasEvent(kChatDisconnected); }));
    auto* tcp = ClientTcp::getInstance();
    EXPECT_FALSE(tcp->isConnected());
    EXPECT_EQ(tcp->getAttempts(), 1);
    // After the first loss the reconnect deadline is 10000 ms past the clock, matching
    // backoffMs(1). A system line with senderId -1 is added to the default channel. update(10)
    // then advances the clock to that deadline, reconnects and resets attempts to 0.
    EXPECT_DOUBLE_EQ(tcp->getReconnectDeadline() - tcp->getClock(), 10000.0);
    std::vector<ChatMessage*> recent;
    ChatManager::getInstance()->getDefaultChannel()->getRecent(recent, 50);
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0]->senderId, -1);
    events.clear();
    tcp->update(10.0f);
    ASSERT_TRUE(pumpUntil([&] { return hasEvent(kChatConnected); }));
    EXPECT_EQ(tcp->getAttempts(), 0);
}

TEST_F(ChatTest, BrokenFramesCloseTheConnectionOrAreDroppedWithoutHarm) {
    // Each fault closes the link, and the loop reconnects when the previous fault left it down. No
    // chat-line event may come from the broken frames.
    for (const char* fault : {"oversized", "truncated"}) {
        SCOPED_TRACE(fault);
        events.clear();
        if (!ClientTcp::getInstance()->isConnected()) {
            if (!ViretaClientHttp::getInstance()->isOnline()) signIn();
            ClientTcp::getInstance()->connect();
            ASSERT_TRUE(pumpUntil([&] { return hasEvent(kChatConnected); }));
            ASSERT_TRUE(serverHasLogin());
        }
        server->chat(fault);
        ASSERT_TRUE(pumpUntil([&] { return hasEvent(kChatDisconnected); }));
        EXPECT_FALSE(hasEvent(kFrameChatLine));
    }
    events.clear();
    // Twenty seconds passes the reconnect deadline set after the last loss.
    ClientTcp::getInstance()->update(20.0f);
    ASSERT_TRUE(pumpUntil([&] { return hasEvent(kChatConnected); }));
    ASSERT_TRUE(serverHasLogin());
    // A line with bad UTF-8 is dropped without closing the link. The next line arrives and is the
    // only non-empty one.
    server->chat("bad_utf8");
    server->chat("say", {{"text", "after the bad one"}});
    ASSERT_TRUE(pumpUntil([&] { return !lines.empty() && lines.back() == "after the bad one"; }));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); }), 1);
    EXPECT_TRUE(ClientTcp::getInstance()->isConnected());
}

TEST_F(ChatTest, ASecondConnectWhileTheFirstIsUnderWayOpensNoSecondSocket) {
    signIn();
    // The second connect while the first is under way opens nothing new. After a further 0.2 s the
    // server still shows one connection, and kChatConnected is posted once.
    ClientTcp::getInstance()->connect();
    ClientTcp::getInstance()->connect();
    ASSERT_TRUE(pumpUntil([&] { return hasEvent(kChatConnected); }));
    ASSERT_TRUE(serverHasLogin());
    pumpFor(0.2);
    EXPECT_NE(server->stateJson().find("\"connected\": 1,"), std::string::npos);
    EXPECT_EQ(std::count(events.begin(), events.end(), kChatConnected), 1);
}

TEST_F(ChatTest, ARefusedLoginEmptiesTheLoginLine) {
    signInAndConnect();
    // A refusal clears the stored login line but keeps the socket open and posts no
    // kFrameLoginRefused event.
    server->chat("refuse");
    ASSERT_TRUE(pumpUntil([] { return ClientTcp::getInstance()->getLoginLine().empty(); }));
    EXPECT_TRUE(ClientTcp::getInstance()->isConnected());
    EXPECT_FALSE(hasEvent(kFrameLoginRefused));
}

TEST_F(ChatTest, AHostNameFailsEveryAttemptAtOnce) {
    auto* tcp = ClientTcp::getInstance();
    // ".invalid" is a reserved top-level domain that never resolves, so the attempt fails inside
    // connect and kChatAttemptFailed is already posted when it returns. setServer takes the port
    // from the text after the colon.
    tcp->setServer("chat.vireta.invalid:7000");
    tcp->setLoginInfo(1, "key");
    EXPECT_EQ(tcp->getPort(), 7000);
    tcp->connect();
    EXPECT_TRUE(hasEvent(kChatAttemptFailed));
    EXPECT_EQ(tcp->getAttempts(), 1);
}

TEST_F(ChatTest, ServerTextsGiveHostAndPort) {
    auto* tcp = ClientTcp::getInstance();
    // With no port, or an empty one after the colon, the port is 10086. An empty text keeps the
    // previous host and port.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"10.0.0.1", "10.0.0.1", 10086},
        {"10.0.0.2:", "10.0.0.2", 10086},
        {"10.0.0.3:7000", "10.0.0.3", 7000},
        {"", "10.0.0.3", 7000},
    };
    for (const auto& [text, host, port] : cases) {
        tcp->setServer(text);
        EXPECT_EQ(tcp->getHost(), host) << text;
        EXPECT_EQ(tcp->getPort(), port) << text;
    }
}

TEST_F(ChatTest, ReceivingAThousandLinesASecondStaysBoundedAndCheapOnTheMainThread) {
    signInAndConnect();
    server->chat("flood", {{"rate", "1000"}, {"seconds", "2"}});
    // worst holds the longest single update in seconds; largest holds the biggest default-channel
    // size seen.
    double worst = 0;
    size_t largest = 0;
    auto last = std::chrono::steady_clock::now();
    pumpUntil(
        [&] {
            auto now = std::chrono::steady_clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            auto start = std::chrono::steady_clock::now();
            // update is driven with the real time elapsed between polls, and only this call is
            // timed.
            ClientTcp::getInstance()->update(dt);
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            largest = std::max(largest, ChatManager::getInstance()->getDefaultChannel()->size());
            return lines.size() >= 2000;
        },
        10);
    EXPECT_EQ(lines.size(), 2000u);
    // All 2000 lines arrive, yet the channel never reaches kTrimAt, so its size stays bounded
    // throughout.
    EXPECT_LT(largest, ChatChannel::kTrimAt);
    // The per-frame cost is a benchmark figure (bench/Online); here it is only recorded.
    RecordProperty("worst_update_ms", std::to_string(worst * 1000));
}

TEST(ChatFrames, AHeartbeatIsElevenBytesAndAChatLineCarriesFlagOne) {
    char header[11];
    // writeHeader fills eleven bytes from an id, a frame code and a body length. Only byte 4 is
    // checked for kFrameNoReply.
    ClientTcp::writeHeader(header, 1, kFrameHeartbeat, 0);
    EXPECT_EQ(std::string(header, 11), std::string("\x01\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00", 11));
    ClientTcp::writeHeader(header, 0x01020304, kFrameAddChat, 300);
    EXPECT_EQ(std::string(header, 11), std::string("\x04\x03\x02\x01\x01\x04\x00\x2c\x01\x00\x00", 11));
    ClientTcp::writeHeader(header, 1, kFrameNoReply, 0);
    EXPECT_EQ(header[4], 0);
    vtproto::AddChat chat;
    chat.set_msg("hi");
    EXPECT_EQ(chat.SerializeAsString(), std::string("\x12\x02hi", 4));
}

TEST(ChatFrames, ANegativeResponseCodeIsATenByteVarint) {
    vtproto::SrvResponse response;
    response.set_result(-1);
    // Protobuf encodes a negative int32 as a ten-byte varint, so with one tag byte the message is
    // eleven bytes.
    EXPECT_EQ(response.SerializeAsString().size(), 11u);
}

TEST(ChatFrames, BackoffWaitsLongerAfterEachLossInARow) {
    // The waits in ms for attempts 1 to 10 run 10 s, 20 s and 30 s, then 60 s for attempts 4 to 8
    // and 300 s for 9 and 10. Attempt 0 waits nothing.
    const double expected[] = {10000, 20000, 30000, 60000, 60000, 60000, 60000, 60000, 300000, 300000};
    for (int attempt = 1; attempt <= 10; ++attempt) {
        EXPECT_EQ(ClientTcp::backoffMs(static_cast<uint8_t>(attempt)), expected[attempt - 1]) << attempt;
    }
    EXPECT_EQ(ClientTcp::backoffMs(0), 0);
}

TEST(ChatFrames, TheParserWaitsForWholeFramesAndRefusesHugeOnes) {
    char frame[11 + 4];
    // The header announces a 4-byte body. Ten bytes leave the header incomplete and fourteen leave
    // the body incomplete, so both give kWaitForMore, while 15 bytes return the whole frame
    // length. A body length of 0xFFFFFFF8 is answered with kCloseConnection.
    ClientTcp::writeHeader(frame, 1, 1009, 4);
    memcpy(frame + 11, "abcd", 4);
    EXPECT_EQ(ClientTcp::TCP_ReceiveData(0, frame, 10), ITCPLayer::kWaitForMore);
    EXPECT_EQ(ClientTcp::TCP_ReceiveData(0, frame, 14), ITCPLayer::kWaitForMore);
    EXPECT_EQ(ClientTcp::TCP_ReceiveData(0, frame, 15), 15);
    ClientTcp::writeHeader(frame, 1, 1003, 0xFFFFFFF8u);
    EXPECT_EQ(ClientTcp::TCP_ReceiveData(0, frame, 15), ITCPLayer::kCloseConnection);
}

TEST(ChatFrames, AChatLineThatIsNotUtf8FailsToParse) {
    vtproto::SrvAddChat chat;
    // Parsing fails on the invalid UTF-8 in the string field. In the second input the missing
    // sender leaves uid 0 and an empty username.
    EXPECT_FALSE(chat.ParseFromString(std::string("\x12\x02\xff\xfe", 4)));
    EXPECT_TRUE(chat.ParseFromString(std::string("\x12\x02ok\x30\x05", 6)));  // field 6 is skipped
    EXPECT_EQ(chat.sender().uid(), 0u);
    EXPECT_EQ(chat.sender().username(), "");
}

TEST(ChatChannels, TheHundredthLineLeavesTheFiftyNewest) {
    ChatChannel channel("c");
    // Adding the hundredth line leaves only the fifty newest, 51 to 100. getRecent with a limit of
    // 0 leaves the output empty, replacing its earlier contents.
    for (int i = 1; i <= 100; ++i) channel.addMessage(new ChatMessage{"", 1, std::to_string(i), 0});
    std::vector<ChatMessage*> recent;
    channel.getRecent(recent, 1000);
    ASSERT_EQ(recent.size(), 50u);
    EXPECT_EQ(recent.front()->text, "51");
    EXPECT_EQ(recent.back()->text, "100");
    channel.getRecent(recent, 0);
    EXPECT_TRUE(recent.empty());
}

}  // namespace
