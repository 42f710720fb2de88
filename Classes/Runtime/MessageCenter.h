#pragma once
#include <atomic>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Bits of a message's type.
enum MessageType : uint32_t {
    kMessageBar = 0x1,     // bottom bar (toast); shown only when the type is exactly 1
    kMessageDialog = 0x2,  // dialog; a copy is kept in the history
    kMessageRings = 0x4,   // the dialog shows its light rings
    kMessageLargeText = 0x8,
    kMessageSmallText = 0x10,
    kMessageHistoryOnly = 0x20,  // never shown, only kept in the history
};

// One message for the player.
struct VtMsgPack {
    std::string text;   // the text, or a dialog's title
    int32_t param = 0;  // bar messages: 0 information, 1 error, 2 success
    uint32_t type = 0;
    std::string text2;  // a dialog's body
    std::string text3;
    float seconds = 0;  // display time of a bar message
    time_t time = 0;    // set when posted

    // The history copy: the same texts, param, type and time; no display time.
    VtMsgPack* clone() const;
};

template<class T> class InstanceSlot;

// The program-wide queue of messages for the player. Any thread may post;
// the current stage's pop-up layer takes one message at a time. Dialogs and
// history-only messages are also kept in a history with an unread count.
class MessageCenter {
public:
    static MessageCenter* getInstance();
    static void destroyInstance();

    // Takes ownership of the message.
    void post(VtMsgPack* message);
    // The oldest queued message or null; the caller owns it.
    VtMsgPack* pop();
    size_t pendingCount();
    int takeUnreadCount() { return _unread.exchange(0); }
    bool hasUnread() const { return _unread > 0; }
    // A copy of the history's messages, oldest first.
    std::vector<VtMsgPack> history();

    // While set, no pop-up layer takes a message (during a play).
    std::atomic<bool> paused{false};

private:
    friend class InstanceSlot<MessageCenter>;

    MessageCenter() = default;
    ~MessageCenter();

    std::mutex _mutex;
    std::deque<VtMsgPack*> _queue;
    std::vector<std::unique_ptr<VtMsgPack>> _history;
    std::atomic<int> _unread{0};
};
