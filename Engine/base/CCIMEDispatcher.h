#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "events/CCEventKeyboard.h"

namespace cocos2d {

// Receives text input while attached to the IME (one delegate at a time).
class IMEDelegate {
public:
    virtual ~IMEDelegate();

    virtual bool attachWithIME();
    virtual bool detachWithIME();

protected:
    friend class IMEDispatcher;

    IMEDelegate();
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}
    virtual void insertText(const char* text, size_t len) {}
    virtual void deleteBackward() {}
    // Every other key pressed (or repeated) while attached: Enter
    // (KEY_KP_ENTER), Tab, Escape, the caret keys, Delete, and letters held
    // with Ctrl (IMEDispatcher::getKeyModifiers tells the modifiers).
    virtual void keyPressed(EventKeyboard::KeyCode keyCode) {}
    virtual const std::string& getContentText();
};

// Routes text input to the attached delegate.
class IMEDispatcher {
public:
    // Modifier bits of the key being dispatched.
    enum KeyModifier { MODIFIER_SHIFT = 1, MODIFIER_CONTROL = 2, MODIFIER_ALT = 4 };

    static IMEDispatcher* sharedDispatcher();

    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();
    void dispatchKeyPressed(EventKeyboard::KeyCode keyCode);
    bool isAnyDelegateAttachedWithIME() const { return _attached != nullptr; }
    // Set by the window before it dispatches a key.
    void setKeyModifiers(int modifiers) { _modifiers = modifiers; }
    int getKeyModifiers() const { return _modifiers; }

private:
    friend class IMEDelegate;

    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

    std::vector<IMEDelegate*> _delegates;
    IMEDelegate* _attached = nullptr;
    int _modifiers = 0;
};

}  // namespace cocos2d
