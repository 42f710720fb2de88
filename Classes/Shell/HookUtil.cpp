/*
 * Keeps a hooked flag and turns counted key holds into keyboard events dispatched through the
 * director.
 */
#include "HookUtil.h"

#include "base/CCDirector.h"
#include "events/CCEventDispatcher.h"
#include "events/CCEventKeyboard.h"

HookUtil* HookUtil::getInstance() {
    static HookUtil instance;
    return &instance;
}

void HookUtil::hook() { _hooked = true; }

void HookUtil::hook(bool keep) {
    if (!keep) _hooked = true;
}

void HookUtil::unhook() { _hooked = false; }

void HookUtil::unhook(bool keep) {
    if (!keep) _hooked = false;
}

// The count only moves between 0 and 1. Repeated presses therefore dispatch one press, and only
// the release that follows dispatches a release.
void HookUtil::sendKey(KeyCounter& counter, bool pressed) {
    if (pressed) {
        if (counter.count > 0) return;
        ++counter.count;
    } else {
        if (counter.count <= 0) return;
        --counter.count;
    }
    dispatchKey(counter.keyCode, pressed);
}

void HookUtil::dispatchKey(int keyCode, bool pressed) {
    cocos2d::EventKeyboard event(static_cast<cocos2d::EventKeyboard::KeyCode>(keyCode), pressed);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}
