/*
 * Plays sprite-frame animations stored as states. addState retains a state's frames and gives the
 * sprite its first frame. play resets the clock of one state and shows the sprite. update, which
 * runs each engine frame once start is called, turns elapsed milliseconds into a frame index, and
 * refreshFrame maps that index onto a frame, looping or ending the state. _current, _elapsed,
 * _frameIndex and _interval are shared by these methods and describe the state played last.
 */
#include "StateAnimator.h"

#include <cmath>
#include <cstdio>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"

using namespace cocos2d;

namespace {
constexpr float kDefaultInterval = 10.0f;
}

// Balances the retain that addState gives each frame; clearing _states in onExit runs this for
// every state.
StateAnimator::State::~State() {
    for (SpriteFrame* frame : frames) frame->release();
}

// Names are formatted into a 128-byte buffer, and a name missing from the cache is skipped: prefix
// "fx" with range 1..4 and no fx-3.png gives three frames. The frames are not retained until the
// state is passed to addState.
std::unique_ptr<StateAnimator::State> makeFrameState(const char* prefix, int first, int last, float intervalMs,
                                                     int loopCount) {
    auto state = std::make_unique<StateAnimator::State>();
    state->interval = intervalMs;
    state->loopCount = loopCount;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    char name[128];
    for (int i = first; i <= last; ++i) {
        std::snprintf(name, sizeof name, "%s-%d.png", prefix, i);
        if (SpriteFrame* frame = cache->getSpriteFrameByName(name)) state->frames.push_back(frame);
    }
    return state;
}

StateAnimator* StateAnimator::create() {
    auto* animator = new StateAnimator();
    if (!animator->init()) {
        delete animator;
        return nullptr;
    }
    animator->autorelease();
    return animator;
}

bool StateAnimator::init() {
    if (!Sprite::init()) return false;
    setVisible(false);
    return true;
}

void StateAnimator::onExit() {
    Sprite::onExit();
    // Destroying the states releases their frames, so _lastFrame would otherwise point at a frame
    // that may be gone.
    _states.clear();
    _lastFrame = nullptr;
}

void StateAnimator::addState(std::unique_ptr<State> state) {
    if (!state || state->frames.empty()) return;
    for (SpriteFrame* frame : state->frames) frame->retain();
    state->frameCount = static_cast<int>(state->frames.size());
    // A negative interval falls back to the default of 10 ms per frame.
    if (state->interval < 0) state->interval = kDefaultInterval;
    const bool first = _states.empty();
    _states.push_back(std::move(state));
    // Re-initialising the sprite with the first frame can change its visibility, so the value from
    // before is restored afterwards.
    if (first) {
        const bool visible = isVisible();
        initWithSpriteFrame(_states.front()->frames.front());
        setVisible(visible);
    }
}

StateAnimator::State* StateAnimator::getState(size_t index) const {
    return index < _states.size() ? _states[index].get() : nullptr;
}

void StateAnimator::start() { scheduleUpdate(); }

void StateAnimator::play(size_t index, float offsetMs) {
    State* state = getState(index);
    if (!state) return;
    _current = index;
    _interval = state->interval;
    state->playing = true;
    _elapsed = 0;
    _frameIndex = 0;
    setVisible(true);
    // A positive offset goes through update as seconds, so with a 10 ms interval an offset of 25
    // ms starts on frame 2.
    if (offsetMs > 0)
        update(offsetMs / 1000.0f);
    else
        refreshFrame();
}

// These two calls act only while the state played last is the expected one, so a later play of
// another state is not overridden.
void StateAnimator::playIfCurrent(size_t index, size_t current) {
    if (_current == current) play(index);
}

void StateAnimator::playOrHide(size_t index, size_t current) {
    if (getState(index) && _current == current)
        play(index);
    else
        setVisible(false);
}

void StateAnimator::stop() {
    if (State* state = getState(_current)) state->playing = false;
    setVisible(false);
}

void StateAnimator::update(float dt) {
    // dt arrives in seconds, while intervals are stored in milliseconds.
    _elapsed += dt * 1000.0f;
    // A zero interval would make every frame index infinite: show the first frame.
    _frameIndex = _interval > 0 ? static_cast<int>(std::floor(_elapsed / _interval)) : 0;
    refreshFrame();
}

void StateAnimator::refreshFrame() {
    State* state = getState(_current);
    if (!state || !state->playing || _frameIndex < 0) return;
    const int i = _frameIndex;
    const int count = state->frameCount;
    SpriteFrame* frame = nullptr;
    // Past the last frame, loopCount -1 wraps for ever and loopCount n >= 2 wraps for n passes:
    // with 4 frames and loopCount 3, indices 4..11 show frame i % 4, and index 12 ends the state.
    if (i < count)
        frame = state->frames[i];
    else if (state->loopCount == -1 || (state->loopCount >= 2 && i < count * state->loopCount))
        frame = state->frames[i % count];
    // Only a change of frame reaches setSpriteFrame, so ticks within one interval do no work.
    if (frame != _lastFrame) {
        _lastFrame = frame;
        if (frame) setSpriteFrame(frame);
    }
    if (frame) return;
    // A null frame means the state has run out: it stops, and the sprite hides unless keepVisible
    // is set.
    state->playing = false;
    _lastFrame = nullptr;
    if (!state->keepVisible) setVisible(false);
}
