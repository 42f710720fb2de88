/*
 * Runs one node's animations on two timelines, one read against interfaceClock and one against
 * playClock; a flag on each animation picks its timeline. Each timeline stays sorted by start
 * time, so update can stop at the first animation not yet started. update applies value animations
 * and removes finished ones after running their _onFinish. Show and hide events are written only
 * by applyVisibility, which then runs update. The group owns each inserted animation and deletes
 * it on removal, replacement, finish or stopAll.
 */
#include "AnimationGroup.h"

#include <cmath>
#include <limits>

#include "2d/CCNode.h"
#include "AnimationClocks.h"

double interfaceClock = 0.0;
double playClock = 0.0;

namespace cocos2d {

namespace {

// A clock time truncated toward zero to whole ms, kept inside int.
int truncateMs(double ms) {
    // The negated test also sends NaN to the int minimum; 1.5e10 clamps to the int maximum and
    // 12.9 truncates to 12.
    if (!(ms > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (ms >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(std::trunc(ms));
}

bool isVisibilityEvent(const AnimationBase* a) { return a->_property == kPropHide || a->_property == kPropShow; }

// Every program that uses timelines links this file, so the node hooks are in
// place before the first node asks for a group.
[[maybe_unused]] const bool g_hooksInstalled = (installNodeGroups(), true);

}  // namespace

AnimationGroup::~AnimationGroup() { stopAll(); }

double AnimationGroup::clockFor(int flags) { return (flags & kAnimPlayClock) ? playClock : interfaceClock; }

// Reads the node's current value of the same property into _from, so the animation continues from
// where the node is. Types and properties without a matching case keep their given start.
void AnimationGroup::startFromCurrent(AnimationBase* animation) const {
    Node* n = _owner;
    if (auto* f = dynamic_cast<AnimationFloat*>(animation)) {
        switch (f->_property) {
            case kPropPositionX: f->_from = n->getPositionX(); break;
            case kPropPositionY: f->_from = n->getPositionY(); break;
            case kPropRotation: f->_from = n->getRotation3D().z; break;
            case kPropOpacity: f->_from = static_cast<float>(n->getOpacity()); break;
            case kPropScaleX: f->_from = n->getScaleX(); break;
            case kPropScaleY: f->_from = n->getScaleY(); break;
            case kPropSkewX: f->_from = n->getSkewX(); break;
            case kPropSkewY: f->_from = n->getSkewY(); break;
            case kPropWidth: f->_from = n->getScaledSize().width; break;
            case kPropHeight: f->_from = n->getScaledSize().height; break;
            default: break;
        }
    } else if (auto* v = dynamic_cast<AnimationVec2*>(animation)) {
        switch (v->_property) {
            case kPropPosition: v->_from = n->getPosition(); break;
            case kPropScale: v->_from = Vec2(n->getScaleX(), n->getScaleY()); break;
            case kPropSkew: v->_from = Vec2(n->getSkewX(), n->getSkewY()); break;
            case kPropSize: {
                Size s = n->getScaledSize();
                v->_from = Vec2(s.width, s.height);
                break;
            }
            default: break;
        }
    } else if (auto* c = dynamic_cast<AnimationColor3*>(animation)) {
        if (c->_property == kPropColor) c->_from = n->getColor();
    }
}

// Deletes every animation of that property on one timeline, using the iterator that erase returns
// so none is skipped.
void AnimationGroup::removeFrom(std::deque<AnimationBase*>& timeline, int property) {
    for (auto it = timeline.begin(); it != timeline.end();) {
        if ((*it)->_property == property) {
            delete *it;
            it = timeline.erase(it);
        } else {
            ++it;
        }
    }
}

// Takes ownership; null is ignored.
void AnimationGroup::insert(AnimationBase* animation) {
    if (!animation) return;
    if (isVisibilityEvent(animation)) _hasVisibilityEvents = true;
    if (animation->_flags & kAnimFromCurrent) startFromCurrent(animation);
    auto& timeline = timelineFor(animation->_flags);
    // Replacement clears only the timeline this animation joins, and does so before placing it.
    if (animation->_flags & kAnimReplace) removeFrom(timeline, animation->_property);
    int start = animation->_startTime;
    // Equal starts go after those already there, so insertion order breaks ties: with starts 0,
    // 100, 100 and 300, a new 100 goes just before 300.
    if (timeline.empty() || start >= timeline.back()->_startTime) {
        timeline.push_back(animation);
    } else if (start < timeline.front()->_startTime) {
        timeline.push_front(animation);
    } else {
        // After the last animation whose start is not above the new one.
        auto it = timeline.end();
        while (it != timeline.begin() && (*(it - 1))->_startTime > start) --it;
        timeline.insert(it, animation);
    }
}

// Start and end are taken as offsets from the chosen clock: at clock 5000.4 a start of 100 becomes
// 5100.
void AnimationGroup::addAnimation(AnimationBase* animation) {
    if (!animation) return;
    double clock = clockFor(animation->_flags);
    animation->_startTime = truncateMs(animation->_startTime + clock);
    animation->_endTime = truncateMs(animation->_endTime + clock);
    insert(animation);
}

void AnimationGroup::addFloat(int property, int duration, int flags, float from, float to) {
    // Starts at the clock's current whole ms and lasts duration ms.
    int start = truncateMs(clockFor(flags));
    insert(new AnimationFloat(property, start, start + duration, flags, from, to));
}

void AnimationGroup::addFloatAt(int property, int start, int end, int flags, float from, float to) {
    addAnimation(new AnimationFloat(property, start, end, flags, from, to));
}

void AnimationGroup::addVec2(int property, int duration, const Vec2& from, const Vec2& to, int flags) {
    int start = truncateMs(clockFor(flags));
    insert(new AnimationVec2(property, start, start + duration, from, to, flags));
}

void AnimationGroup::addVec2At(int property, int start, int end, const Vec2& from, const Vec2& to, int flags) {
    addAnimation(new AnimationVec2(property, start, end, from, to, flags));
}

void AnimationGroup::addMove(int duration, const Vec2& from, const Vec2& to, int flags) {
    addVec2(kPropPosition, duration, from, to, flags);
}

void AnimationGroup::fadeIn(int duration, int flags) { addFloat(kPropOpacity, duration, flags, 0.0f, 255.0f); }

void AnimationGroup::fadeOut(int duration, int flags) { addFloat(kPropOpacity, duration, flags, 255.0f, 0.0f); }

void AnimationGroup::hideAfter(int delay, int flags) {
    // The hide event is due delay ms from now on the chosen clock.
    insert(new AnimationNone(kPropHide, truncateMs(clockFor(flags) + delay), flags));
}

void AnimationGroup::removeSameProperty(const AnimationBase* animation) {
    if (!animation) return;
    removeFrom(timelineFor(animation->_flags), animation->_property);
}

void AnimationGroup::removeProperty(int property) {
    // Clears the property from both timelines, whereas removeSameProperty uses only the
    // animation's own timeline.
    removeFrom(_playTimeline, property);
    removeFrom(_uiTimeline, property);
}

void AnimationGroup::stopAll() {
    for (AnimationBase* a : _uiTimeline) delete a;
    for (AnimationBase* a : _playTimeline) delete a;
    _uiTimeline.clear();
    _playTimeline.clear();
    // Cleared so that applyVisibility skips its scan until a new show or hide event is inserted.
    _hasVisibilityEvents = false;
}

void AnimationGroup::updateTimeline(std::deque<AnimationBase*>& timeline, double clock) {
    int now = truncateMs(clock);
    // Uses an index instead of iterators because erase shifts later entries; i advances only past
    // kept ones.
    for (size_t i = 0; i < timeline.size();) {
        AnimationBase* a = timeline[i];
        // Compared with the exact clock, so an animation starting at 100 still waits while the
        // clock reads 99.9.
        if (static_cast<double>(a->_startTime) > clock) break;
        // Show and hide events are only checked for finishing here; applyVisibility writes them.
        if (!isVisibilityEvent(a)) a->apply(now, _owner);
        if (a->isFinished(now)) {
            // Erased before the callback runs, so anything the callback does to this timeline no
            // longer sees the finished entry.
            timeline.erase(timeline.begin() + static_cast<std::ptrdiff_t>(i));
            if (a->_onFinish) {
                // A callback that removes the node must not free it (and this group) during its own visit.
                _owner->retain();
                // The matching release is deferred until the autorelease pool drains after the
                // frame.
                _owner->autorelease();
                a->_onFinish();
            }
            delete a;
        } else {
            ++i;
        }
    }
}

void AnimationGroup::update() {
    // The interface timeline always runs before the play timeline.
    if (_uiTimeline.empty() && _playTimeline.empty()) return;
    updateTimeline(_uiTimeline, interfaceClock);
    updateTimeline(_playTimeline, playClock);
}

void AnimationGroup::applyVisibility() {
    if (!_hasVisibilityEvents || (_uiTimeline.empty() && _playTimeline.empty())) return;
    bool applied = false;
    int uiNow = truncateMs(interfaceClock);
    for (AnimationBase* a : _uiTimeline)
        if (isVisibilityEvent(a) && a->apply(uiNow, _owner)) applied = true;
    int playNow = truncateMs(playClock);
    for (AnimationBase* a : _playTimeline)
        if (isVisibilityEvent(a) && a->apply(playNow, _owner)) applied = true;
    // The follow-up update removes the events that are due and runs their _onFinish.
    if (applied) update();
}

}  // namespace cocos2d
