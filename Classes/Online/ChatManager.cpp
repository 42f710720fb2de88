/*
 * Chat history per channel and the singleton that fills it. Server chat messages become lines,
 * which are appended to their channel if that channel was joined and then posted to listeners. A
 * lost session adds a system line to the default channel. Channels and lines are owned through
 * unique pointers, so quitting a channel frees its history.
 */
#include "ChatManager.h"

#include "I18nManager.h"
#include "Notification.h"
#include "Session.pb.h"

namespace {
ChatManager* s_instance = nullptr;
}

void ChatChannel::addMessage(ChatMessage* message) {
    _history.emplace_back(message);
    // Trims only on reaching exactly 100 lines, leaving 50; pointers from getRecent to the erased
    // lines are then dangling.
    if (_history.size() == kTrimAt) _history.erase(_history.begin(), _history.begin() + kTrimCount);
}

void ChatChannel::getRecent(std::vector<ChatMessage*>& out, size_t n) const {
    out.clear();
    // An n larger than the history returns every line.
    size_t first = _history.size() > n ? _history.size() - n : 0;
    for (size_t i = first; i < _history.size(); ++i) out.push_back(_history[i].get());
}

ChatManager* ChatManager::getInstance() {
    if (!s_instance) s_instance = new ChatManager();
    return s_instance;
}

void ChatManager::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

ChatManager::ChatManager() {
    _channels[0] = std::make_unique<ChatChannel>("");
    Notification::getInstance()->addObserver(this, kNotifyChatSession,
                                             [this](int code, void* data) { return onSessionEvent(code, data); });
}

// Removes the observer whose lambda captures this before the object is destroyed.
ChatManager::~ChatManager() { Notification::getInstance()->removeObservers(this); }

ChatChannel* ChatManager::getChannel(int32_t id) const {
    auto it = _channels.find(id);
    return it == _channels.end() ? nullptr : it->second.get();
}

void ChatManager::joinChannel(int32_t id, const std::string& name) {
    // A duplicate join keeps the existing channel with its name and history.
    if (_channels.count(id)) return;
    _channels[id] = std::make_unique<ChatChannel>(name);
}

void ChatManager::quitChannel(int32_t id) {
    // The chat panes always show the default channel: the server cannot remove it.
    if (id == 0) return;
    _channels.erase(id);
}

void ChatManager::announce(int32_t channel, ChatMessage* line) {
    // A false result from the post sets unread.
    if (!Notification::getInstance()->postNotification(kNotifyChatChannel, channel, line)) unread = true;
}

void ChatManager::onChatMessage(const google::protobuf::MessageLite* message) {
    auto* chat = dynamic_cast<const vtproto::SrvAddChat*>(message);
    if (!chat) return;
    int32_t id = static_cast<int32_t>(chat->channel());
    ChatChannel* channel = getChannel(id);
    // Lines for channels that were not joined are dropped.
    if (!channel) return;
    auto* line = new ChatMessage();
    line->text = chat->msg();
    line->senderName = chat->sender().username();
    line->senderId = static_cast<int32_t>(chat->sender().uid());
    line->time = chat->time();
    channel->addMessage(line);
    announce(id, line);
}

bool ChatManager::onSessionEvent(int code, void*) {
    // Only code -2 adds the line, and the result is false in every case.
    if (code != -2) return false;
    ChatChannel* channel = getDefaultChannel();
    if (!channel) return false;
    auto* line = new ChatMessage();
    line->senderId = -1;
    line->text = I18nManager::lookup(kConnectionLostText);
    channel->addMessage(line);
    announce(0, line);
    return false;
}
