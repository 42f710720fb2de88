#pragma once
#include <vector>

#include "events/CCEvent.h"

namespace cocos2d {

class Touch;

// A phase of one or more touches.
class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode code) { _eventCode = code; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

// Touches of a touch screen under a desktop window system. Declared for
// completeness; no window on this platform produces it.
class EventWinTouch : public Event {
public:
    EventWinTouch() : Event(Type::WIN_TOUCH) { _touches.reserve(10); }

    std::vector<Touch*> _touches;
};

}  // namespace cocos2d
