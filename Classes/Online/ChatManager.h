#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace google::protobuf {
class MessageLite;
}

// One chat line; sender user id -1 and time 0 mark a system line.
struct ChatMessage {
    std::string senderName;
    int32_t senderId = 0;
    std::string text;
    int64_t time = 0;
};

// One channel's recent lines, oldest first. Reaching 100 lines frees the 50 oldest.
class ChatChannel {
public:
    static constexpr size_t kTrimAt = 100;
    static constexpr size_t kTrimCount = 50;

    explicit ChatChannel(std::string name) : _name(std::move(name)) {}
    virtual ~ChatChannel() = default;
    // Takes ownership.
    void addMessage(ChatMessage* message);
    // The last n lines, oldest first; the channel keeps them.
    void getRecent(std::vector<ChatMessage*>& out, size_t n) const;
    size_t size() const { return _history.size(); }
    const std::string& getName() const { return _name; }

private:
    std::vector<std::unique_ptr<ChatMessage>> _history;
    std::string _name;
};

// The signed-in player's chat channels. Channel 0, the default channel,
// exists from the start and is never removed by the server. New lines are
// announced on notification key 10; an unheard line raises the unread flag.
class ChatManager {
public:
    static constexpr int kConnectionLostText = 2033;

    static ChatManager* getInstance();
    static void destroyInstance();

    ChatChannel* getChannel(int32_t id) const;
    ChatChannel* getDefaultChannel() const { return getChannel(0); }
    void joinChannel(int32_t id, const std::string& name);
    void quitChannel(int32_t id);
    void onChatMessage(const google::protobuf::MessageLite* message);
    bool onSessionEvent(int code, void* data);
    size_t channelCount() const { return _channels.size(); }

    bool unread = false;

    ChatManager(const ChatManager&) = delete;
    ChatManager& operator=(const ChatManager&) = delete;

private:
    ChatManager();
    ~ChatManager();
    void announce(int32_t channel, ChatMessage* line);

    std::map<int32_t, std::unique_ptr<ChatChannel>> _channels;
};
