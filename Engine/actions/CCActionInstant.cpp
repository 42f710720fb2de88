/*
 * Instant actions do their work in update, which ActionInstant::step calls with 1 on the first
 * step. Each checks that it still has a target, and CallFunc checks that it has a function. create
 * autoreleases every new action.
 */
#include "actions/CCActionInstant.h"

#include "2d/CCNode.h"

namespace cocos2d {

namespace {
template<class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
}  // namespace

Show* Show::create() { return autoreleased(new Show()); }

void Show::update(float t) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::update(float t) {
    if (_target) _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp) {
    auto* action = new RemoveSelf();
    action->_cleanup = isNeedCleanUp;
    return autoreleased(action);
}

void RemoveSelf::update(float t) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(const std::function<void()>& function) {
    auto* action = new CallFunc();
    action->_function = function;
    return autoreleased(action);
}

void CallFunc::update(float t) {
    if (_function) _function();
}

}  // namespace cocos2d
