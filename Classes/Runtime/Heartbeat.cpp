/*
 * Hands out numbered tickets and announces them in order, one per scheduler callback every 0.033
 * s, as heartbeat notifications whose code is the ticket. The schedule under the "hb" key runs
 * only while _done is below _total: request starts it from idle, and tick removes it once every
 * ticket is out.
 */
#include "Heartbeat.h"

#include "InstanceSlot.h"
#include "Notification.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace {
const char* const kTickKey = "hb";
constexpr float kTickInterval = 0.033f;

cocos2d::Scheduler* scheduler() { return cocos2d::Director::getInstance()->getScheduler(); }
}  // namespace

Heartbeat* Heartbeat::getInstance() { return InstanceSlot<Heartbeat>::get(); }

void Heartbeat::destroyInstance() { InstanceSlot<Heartbeat>::release(); }

Heartbeat::~Heartbeat() {
    // A destroyed heartbeat must not be ticked by a schedule it left behind.
    if (_done != _total) scheduler()->unschedule(kTickKey, this);
}

int Heartbeat::request(int n) {
    // With _total at 5, request(3) returns 6 and leaves _total at 8.
    const int first = _total + 1;
    if (_done == _total) {
        scheduler()->schedule([this](float dt) { tick(dt); }, this, kTickInterval, cocos2d::kRepeatForever, 0.0f, false,
                              kTickKey);
    }
    if (n > 0) _total += n;
    return first;
}

void Heartbeat::tick(float) {
    if (_done < _total) {
        ++_done;
        Notification::getInstance()->postNotification(kNotifyHeartbeat, _done, nullptr);
    }
    if (_done == _total) scheduler()->unschedule(kTickKey, this);
}
