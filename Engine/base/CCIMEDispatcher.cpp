/*
 * Keeps the registry of live IME delegates and the one delegate attached to receive text,
 * deletions and keys. Each delegate adds itself to the shared dispatcher when constructed and
 * removes itself when destroyed. Attaching asks the current delegate whether it may detach and the
 * new one whether it may attach, and both default answers are no, so a subclass must override them
 * to take input.
 */
#include "base/CCIMEDispatcher.h"

#include <algorithm>

namespace cocos2d {

IMEDelegate::IMEDelegate() { IMEDispatcher::sharedDispatcher()->addDelegate(this); }

// Removing also clears the attachment, so no input reaches a destroyed delegate.
IMEDelegate::~IMEDelegate() { IMEDispatcher::sharedDispatcher()->removeDelegate(this); }

bool IMEDelegate::attachWithIME() { return IMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool IMEDelegate::detachWithIME() { return IMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }

const std::string& IMEDelegate::getContentText() {
    // A function-local static, so the returned reference outlives the call.
    static const std::string empty;
    return empty;
}

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
    static IMEDispatcher instance;
    return &instance;
}

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end()) _delegates.push_back(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    _delegates.erase(std::remove(_delegates.begin(), _delegates.end(), delegate), _delegates.end());
    if (_attached == delegate) _attached = nullptr;
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || std::find(_delegates.begin(), _delegates.end(), delegate) == _delegates.end()) return false;
    if (_attached == delegate) return true;
    if (_attached && !_attached->canDetachWithIME()) return false;
    if (!delegate->canAttachWithIME()) return false;
    // The attachment switches before either callback runs, so both callbacks already see the new
    // delegate as attached.
    IMEDelegate* old = _attached;
    _attached = delegate;
    if (old) old->didDetachWithIME();
    delegate->didAttachWithIME();
    return true;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || _attached != delegate || !delegate->canDetachWithIME()) return false;
    _attached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void IMEDispatcher::dispatchInsertText(const char* text, size_t len) {
    if (_attached && text && len > 0) _attached->insertText(text, len);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (_attached) _attached->deleteBackward();
}

void IMEDispatcher::dispatchKeyPressed(EventKeyboard::KeyCode keyCode) {
    if (_attached) _attached->keyPressed(keyCode);
}

}  // namespace cocos2d
