/*
 * Provides composite and property interval actions. Sequence, Spawn, Repeat and RepeatForever
 * retain their inner actions and drive them by calling startWithTarget, update or step, and stop
 * themselves, mapping their own progress onto each child's. After each child update they check
 * whether _target was cleared, because a child can stop the composite in the middle of an update.
 * Property actions read the node's value in startWithTarget and write start plus delta times
 * progress in update, so they work from the state at start. Factories build through createAndInit
 * with the init arguments.
 */
#include "actions/CCActionInterval.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>

#include "2d/CCNode.h"

namespace cocos2d {

namespace {

std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args) {
    std::vector<FiniteTimeAction*> actions;
    // Reads arguments until a null pointer, so the variadic list must end with nullptr.
    for (FiniteTimeAction* a = first; a; a = va_arg(args, FiniteTimeAction*)) actions.push_back(a);
    return actions;
}

template<class T> T* make(const std::vector<FiniteTimeAction*>& actions) { return createAndInit<T>(actions); }

uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    // Truncates toward zero: 0 to 255 at t 0.5 gives 127, and so does 255 to 0.
    return static_cast<uint8_t>(from + (static_cast<int>(to) - from) * t);
}

}  // namespace

// ---- ActionList ----

ActionList::~ActionList() {
    // Releases once for each retain in holdActions, counting duplicates.
    for (FiniteTimeAction* a : _actions) a->release();
}

bool ActionList::holdActions(const std::vector<FiniteTimeAction*>& actions) {
    // An empty list or any null entry fails before anything is retained.
    if (actions.empty() || std::find(actions.begin(), actions.end(), nullptr) != actions.end()) return false;
    _actions = actions;
    for (FiniteTimeAction* a : _actions) a->retain();
    return true;
}

// ---- Sequence ----

Sequence* Sequence::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> actions = collect(first, args);
    va_end(args);
    return make<Sequence>(actions);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) { return make<Sequence>(actions); }

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return make<Sequence>({one, two});
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!holdActions(actions)) return false;
    float total = 0.0f;
    for (FiniteTimeAction* a : _actions) {
        // _starts holds each child's start time. Durations 1, 0 and 2 give starts 0, 1 and 1 and a
        // total of 3.
        _starts.push_back(total);
        total += a->getDuration();
    }
    return initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    // Children are started lazily in update, one at a time.
    _currentStarted = false;
}

void Sequence::stop() {
    // Only the current child that was started and not yet stopped needs stopping; earlier children
    // were stopped as they finished.
    if (_current < _actions.size() && _currentStarted) _actions[_current]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    // Each pass starts the current child if needed and feeds it local progress. It moves to the
    // next child only once that child's time has passed, so one large step can finish several
    // children in order. Example: durations 1 and 2 and t 0.5 give now 1.5. Child 0 gets 1 and is
    // stopped, then child 1 gets 0.25.
    float now = t * _duration;
    Node* target = _target;
    while (_current < _actions.size()) {
        FiniteTimeAction* action = _actions[_current];
        if (!_currentStarted) {
            action->startWithTarget(target);
            _currentStarted = true;
        }
        float start = _starts[_current];
        float duration = action->getDuration();
        // A t of 1 or more forces each remaining child to finish, even if rounding in t times
        // _duration falls short.
        bool passed = now >= start + duration || t >= 1.0f;
        action->update(passed || duration <= 0.0f ? 1.0f : (now - start) / duration);
        // The inner action may have stopped this sequence (a callback that stops all actions).
        if (!_target) return;
        // A zero-length child gets 1 and is finished at once, and the loop continues.
        if (!passed && duration > 0.0f) return;
        action->stop();
        ++_current;
        _currentStarted = false;
    }
}

// ---- Spawn ----

Spawn* Spawn::create(FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    std::vector<FiniteTimeAction*> actions = collect(first, args);
    va_end(args);
    return make<Spawn>(actions);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return make<Spawn>(actions); }

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) { return make<Spawn>({one, two}); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!holdActions(actions)) return false;
    float longest = 0.0f;
    // The spawn lasts as long as its longest child.
    for (FiniteTimeAction* a : _actions) longest = std::max(longest, a->getDuration());
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Every child starts together, and _finished tracks which ones have already been stopped.
    _finished.assign(_actions.size(), false);
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
    // Finished children were stopped in update, so they are not stopped twice.
    for (size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i]) _actions[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    float now = t * _duration;
    for (size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) continue;
        float duration = _actions[i]->getDuration();
        // Local progress is elapsed time over the child's own duration, capped at 1. Durations 2
        // and 4 at t 0.25 give now 1, so the children get 0.5 and 0.25. A child that reaches 1 is
        // stopped and never updated again.
        float local = (duration <= 0.0f || t >= 1.0f) ? 1.0f : std::min(1.0f, now / duration);
        _actions[i]->update(local);
        if (local >= 1.0f && _target) {
            _actions[i]->stop();
            _finished[i] = true;
        }
    }
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) { return createAndInit<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    if (!action) return false;
    _inner = action;
    _inner->retain();
    _times = times;
    // Zero times gives a zero duration, which initWithDuration raises to FLT_EPSILON.
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

Repeat::~Repeat() { CC_SAFE_RELEASE(_inner); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _total = 0;
    // With zero times the inner action is never started.
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::stop() {
    // When _total reaches _times, every round has already been stopped.
    if (_total < _times) _inner->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    // now counts rounds in units of the inner duration. Times 3 at t 0.5 gives 1.5: round one gets
    // 1, is stopped and restarts, then the inner action gets 0.5.
    float now = t >= 1.0f ? static_cast<float>(_times) : t * static_cast<float>(_times);
    Node* target = _target;
    while (_total < _times && now >= static_cast<float>(_total + 1)) {
        _inner->update(1.0f);
        if (!_target) return;
        _inner->stop();
        ++_total;
        // The last round is not restarted, which matches the _total < _times check in stop().
        if (_total < _times) _inner->startWithTarget(target);
    }
    if (_total < _times) _inner->update(now - static_cast<float>(_total));
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAndInit<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    _inner = action;
    _inner->retain();
    return initWithDuration(action->getDuration());
}

RepeatForever::~RepeatForever() { CC_SAFE_RELEASE(_inner); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// Works through step rather than update, so the inner action keeps its own timing in seconds.
void RepeatForever::step(float dt) {
    Node* target = _target;
    _inner->step(dt);
    if (!_target || !_inner->isDone()) return;
    // Carry the time past the end into the next round.
    float over = _inner->getElapsed() - _inner->getDuration();
    // Overshoot longer than a whole round is reduced modulo the duration: 2.5 over a duration of 1
    // becomes 0.5, dropping the skipped rounds.
    if (over > _inner->getDuration()) over = std::fmod(over, _inner->getDuration());
    _inner->stop();
    _inner->startWithTarget(target);
    _inner->step(0.0f);
    // The step(0) may have stopped this action, so the target is checked again.
    if (_target) _inner->step(over);
}

// ---- DelayTime ----

DelayTime* DelayTime::create(float duration) {
    // Update does nothing, so only the duration counts.
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    a->autorelease();
    return a;
}

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition) {
    return createAndInit<MoveBy>(duration, deltaPosition);
}

bool MoveBy::init(float duration, const Vec2& deltaPosition) {
    _positionDelta = deltaPosition;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both are needed: _startPosition anchors the motion, and _previousPosition detects moves made
    // by others.
    _startPosition = _previousPosition = target->getPosition();
}

void MoveBy::update(float t) {
    if (!_target) return;
    // Another action moved the node since our last step: follow it.
    _startPosition += _target->getPosition() - _previousPosition;
    Vec2 next = _startPosition + _positionDelta * t;
    _target->setPosition(next);
    _previousPosition = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createAndInit<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    _endPosition = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // The delta is taken from the position at start. Because update follows outside moves, the
    // node ends at the end position plus any such shifts.
    _positionDelta = _endPosition - target->getPosition();
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale) { return createAndInit<ScaleTo>(duration, scale, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    // The two-axis form sets the z target to 1, not the current z.
    return createAndInit<ScaleTo>(duration, scaleX, scaleY, 1.0f);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY, float scaleZ) {
    _end = Vec3(scaleX, scaleY, scaleZ);
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = Vec3(target->getScaleX(), target->getScaleY(), target->getScaleZ());
    _delta = _end - _start;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_start.x + _delta.x * t);
    _target->setScaleY(_start.y + _delta.y * t);
    _target->setScaleZ(_start.z + _delta.z * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return createAndInit<ScaleBy>(duration, scale, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAndInit<ScaleBy>(duration, scaleX, scaleY, 1.0f);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // _end holds factors. A start of 2 with factor 3 gives a delta of 4, ending at 6.
    _delta = Vec3(_start.x * _end.x, _start.y * _end.y, _start.z * _end.z) - _start;
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float angle) { return createAndInit<RotateTo>(duration, angle); }

bool RotateTo::init(float duration, float angle) {
    _end = angle;
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Takes the short way round. From 350 to 10 the raw delta is -340, which becomes 20, so the
    // node turns 20 degrees forward and ends at 370.
    _start = std::fmod(target->getRotation(), 360.0f);
    _delta = std::fmod(_end, 360.0f) - _start;
    if (_delta > 180.0f) _delta -= 360.0f;
    if (_delta < -180.0f) _delta += 360.0f;
}

void RotateTo::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return createAndInit<RotateBy>(duration, Vec3(0.0f, 0.0f, deltaAngle));
}

RotateBy* RotateBy::create(float duration, const Vec3& deltaAngle3D) {
    return createAndInit<RotateBy>(duration, deltaAngle3D);
}

bool RotateBy::init(float duration, const Vec3& deltaAngle3D) {
    _delta = deltaAngle3D;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Adds the delta to the rotation at start without wrapping, so 720 means two full turns.
    _start = target->getRotation3D();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation3D(_start + _delta * t);
}

// ---- FadeTo / FadeIn / FadeOut ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAndInit<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    _toOpacity = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Fading starts from the current opacity, whatever it is.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(lerpByte(_fromOpacity, _toOpacity, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    // Fades to 255 from the opacity at start.
    a->init(duration, 255);
    a->autorelease();
    return a;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->init(duration, 0);
    a->autorelease();
    return a;
}

// ---- TintTo ----

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createAndInit<TintTo>(duration, red, green, blue);
}

bool TintTo::init(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    _to = Color3B(red, green, blue);
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t) {
    if (!_target) return;
    // Each channel is interpolated separately and truncated, as in lerpByte.
    _target->setColor(Color3B(lerpByte(_from.r, _to.r, t), lerpByte(_from.g, _to.g, t), lerpByte(_from.b, _to.b, t)));
}

// ---- Blink ----

Blink* Blink::create(float duration, int blinks) { return createAndInit<Blink>(duration, blinks); }

bool Blink::init(float duration, int blinks) {
    // Zero or negative blinks fail init.
    if (blinks <= 0) return false;
    _times = blinks;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::stop() {
    // Stopping puts back the visibility saved at start, however the blinking left it.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

void Blink::update(float t) {
    // Once elapsed reaches the duration, the final update changes nothing; stop() then sets the
    // saved visibility.
    if (!_target || isDone()) return;
    float slice = 1.0f / static_cast<float>(_times);
    // Each of the _times slices hides the node in its first half and shows it in its second. With
    // 2 blinks the slice is 0.5: at t 0.1 the node is hidden, and at t 0.3 it is visible.
    _target->setVisible(std::fmod(t, slice) > slice / 2.0f);
}

}  // namespace cocos2d
