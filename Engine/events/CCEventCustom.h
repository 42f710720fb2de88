/*
 * The event name doubles as the listener id the dispatcher routes by; the payload pointer is only
 * stored and returned, never owned or freed.
 */
#pragma once
#include <string>

#include "events/CCEvent.h"

namespace cocos2d {

// A named event with an untyped payload.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    const std::string& getEventName() const { return _eventName; }

private:
    void* _userData = nullptr;
    std::string _eventName;
};

}  // namespace cocos2d
