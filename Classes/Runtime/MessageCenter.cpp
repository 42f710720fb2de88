/*
 * Keeps a mutex-guarded FIFO of owned message pointers plus a history of owned copies; post()
 * stamps the time and routes by type bits, and pop() hands ownership back to the caller.
 */
#include "MessageCenter.h"

#include "InstanceSlot.h"

VtMsgPack* VtMsgPack::clone() const {
    auto* copy = new VtMsgPack(*this);
    copy->seconds = 0;
    return copy;
}

MessageCenter* MessageCenter::getInstance() { return InstanceSlot<MessageCenter>::get(); }

void MessageCenter::destroyInstance() { InstanceSlot<MessageCenter>::release(); }

MessageCenter::~MessageCenter() {
    // Only messages never popped are freed here; the history's unique pointers free themselves.
    for (VtMsgPack* message : _queue) delete message;
}

void MessageCenter::post(VtMsgPack* message) {
    if (!message) return;
    std::lock_guard<std::mutex> lock(_mutex);
    message->time = time(nullptr);
    // The message itself moves into the history and never enters the queue, so the history owns it
    // from here.
    if (message->type & kMessageHistoryOnly) {
        _history.emplace_back(message);
        ++_unread;
        return;
    }
    _queue.push_back(message);
    if (message->type & kMessageDialog) {
        // The queued message leaves with pop(), so the history keeps its own clone.
        _history.emplace_back(message->clone());
        ++_unread;
    }
}

VtMsgPack* MessageCenter::pop() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_queue.empty()) return nullptr;
    VtMsgPack* message = _queue.front();
    _queue.pop_front();
    return message;
}

size_t MessageCenter::pendingCount() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _queue.size();
}

std::vector<VtMsgPack> MessageCenter::history() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<VtMsgPack> copy;
    for (const auto& message : _history) copy.push_back(*message);
    return copy;
}
