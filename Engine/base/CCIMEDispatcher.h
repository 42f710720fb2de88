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
    // Enter (KEY_KP_ENTER) and Tab presses while attached.
    virtual void keyPressed(EventKeyboard::KeyCode keyCode) {}
    virtual const std::string& getContentText();
};

// Routes text input to the attached delegate.
class IMEDispatcher {
public:
    static IMEDispatcher* sharedDispatcher();

    void dispatchInsertText(const char* text, size_t len);
    void dispatchDeleteBackward();
    void dispatchKeyPressed(EventKeyboard::KeyCode keyCode);
    bool isAnyDelegateAttachedWithIME() const { return _attached != nullptr; }

private:
    friend class IMEDelegate;

    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    bool attachDelegateWithIME(IMEDelegate* delegate);
    bool detachDelegateWithIME(IMEDelegate* delegate);

    std::vector<IMEDelegate*> _delegates;
    IMEDelegate* _attached = nullptr;
};

}  // namespace cocos2d
