#pragma once
#include <deque>

#include "AnimationBase.h"

namespace cocos2d {

class Node;

// A node's timeline of property animations: one queue per clock (interface
// and play), each sorted by start time. The node's draw traversal calls
// applyVisibility before its visibility test and update after it.
class AnimationGroup {
public:
    explicit AnimationGroup(Node* owner) : _owner(owner) {}
    virtual ~AnimationGroup();
    AnimationGroup(const AnimationGroup&) = delete;
    AnimationGroup& operator=(const AnimationGroup&) = delete;

    // Takes an animation whose times are already on its clock.
    void insert(AnimationBase* animation);
    // Takes an animation whose times are relative to now on its clock.
    void addAnimation(AnimationBase* animation);
    void addFloat(int property, int duration, int flags, float from, float to);
    void addFloatAt(int property, int start, int end, int flags, float from, float to);
    void addVec2(int property, int duration, const Vec2& from, const Vec2& to, int flags);
    void addVec2At(int property, int start, int end, const Vec2& from, const Vec2& to, int flags);
    void addMove(int duration, const Vec2& from, const Vec2& to, int flags);
    void fadeIn(int duration, int flags);
    void fadeOut(int duration, int flags);
    void hideAfter(int delay, int flags);

    // Deletes, from that animation's timeline, every animation of its property.
    void removeSameProperty(const AnimationBase* animation);
    // Deletes every animation of the property from both timelines.
    void removeProperty(int property);
    void stopAll();

    void applyVisibility();
    void update();

    Node* getOwner() const { return _owner; }
    bool hasVisibilityEvents() const { return _hasVisibilityEvents; }
    const std::deque<AnimationBase*>& uiTimeline() const { return _uiTimeline; }
    const std::deque<AnimationBase*>& playTimeline() const { return _playTimeline; }

    // The current time of the clock an animation with these flags runs on.
    static double clockFor(int flags);

private:
    std::deque<AnimationBase*>& timelineFor(int flags) {
        return (flags & kAnimPlayClock) ? _playTimeline : _uiTimeline;
    }
    void startFromCurrent(AnimationBase* animation) const;
    void updateTimeline(std::deque<AnimationBase*>& timeline, double clock);
    static void removeFrom(std::deque<AnimationBase*>& timeline, int property);

    Node* _owner;
    bool _hasVisibilityEvents = false;
    std::deque<AnimationBase*> _uiTimeline;
    std::deque<AnimationBase*> _playTimeline;
};

// Installs the node hooks that give every node its animation and response
// groups. Done on first use of a group; calling it again is harmless.
void installNodeGroups();

}  // namespace cocos2d
