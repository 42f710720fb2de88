#pragma once
#include <functional>
#include <string>

#include "extension/CCEditBox.h"
#include "ui/UILayout.h"

namespace cocos2d {
class Sprite;
}
class SharpText;
class Textbox;

// Lends the one shared native edit box to the text box that has the focus.
class TextboxManager {
public:
    using KeyCallback = std::function<void(Textbox*, cocos2d::EventKeyboard::KeyCode)>;

    static TextboxManager* getInstance();
    // Only for the focused box: hides the edit box, clears its delegate, closes its keyboard.
    void detach(Textbox* box);
    // Blurs the focused box and empties the key callback (screens call it when they are left).
    void reset();

    cocos2d::extension::EditBox* _editBox = nullptr;
    Textbox* _focusedTextbox = nullptr;
    KeyCallback _keyCallback;

private:
    void releaseEditBox();
};

// The one-line text field of the desktop screens: it draws its text and a
// blinking caret; the keys come from the shared edit box while it has the focus.
class Textbox : public cocos2d::ui::Layout, public cocos2d::extension::EditBoxDelegate {
public:
    static Textbox* create();
    ~Textbox() override;

    // Set the content size first.
    bool initWithFontSize(float fontSize);
    void setTextColor(const cocos2d::Color4B& color);
    // A negative height means the box's height.
    void setCursorImage(const std::string& frameName, float height);
    void focus();
    void blur();
    bool isFocused() const { return _attachedEditBox != nullptr; }
    void setPasswordMode(bool password);
    void setText(const std::string& text);
    std::string getText() const { return _text; }

    void editBoxEditingDidEnd(cocos2d::extension::EditBox* editBox) override {}
    void editBoxTextChanged(cocos2d::extension::EditBox* editBox, const std::string& text) override;
    void editBoxReturn(cocos2d::extension::EditBox* editBox) override {}
    void onKey(cocos2d::extension::EditBox* editBox, cocos2d::EventKeyboard::KeyCode keyCode) override;

    SharpText* getLabel() const { return _label; }
    cocos2d::Sprite* getCaret() const { return _caret; }

    TextboxManager::KeyCallback _keyCallback;

private:
    void placeEditBox();

    std::string _text;
    SharpText* _label = nullptr;
    cocos2d::Sprite* _caret = nullptr;
    cocos2d::extension::EditBox* _attachedEditBox = nullptr;
    bool _passwordMode = false;
};
