#pragma once
#include <string>

#include "2d/CCNode.h"
#include "base/CCIMEDispatcher.h"
#include "events/CCEventKeyboard.h"

namespace cocos2d {

class EventListenerTouchOneByOne;
class Label;
class LayerColor;

namespace extension {

class EditBox;
class Scale9Sprite;

// Hears what happens in an edit box.
class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* editBox) {}
    virtual void editBoxEditingDidEnd(EditBox* editBox) {}
    // The whole text after every change.
    virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {}
    virtual void editBoxReturn(EditBox* editBox) = 0;
    // Enter (KEY_KP_ENTER, after editBoxReturn), Tab (KEY_TAB) and Escape
    // (KEY_ESCAPE) while editing: the delegate decides what they do.
    virtual void onKey(EditBox* editBox, EventKeyboard::KeyCode keyCode) {}
};

// A one-line text field drawn by the engine and fed by the window's character
// and key input while it is attached to the IME: the caret keys, Home and End,
// Backspace and Delete edit; Ctrl+A selects all, Ctrl+C, Ctrl+X and Ctrl+V
// copy, cut and paste through the system clipboard; with the password flag
// the text shows as dots. While attached, the stage's key listeners do not
// see the keys typed into it.
class EditBox : public Node, public IMEDelegate {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS,
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO };

    static EditBox* create(const Size& size, Scale9Sprite* normalBackground = nullptr);

    EditBox();
    ~EditBox() override;
    bool initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground);

    void setDelegate(EditBoxDelegate* delegate) { _delegate = delegate; }
    EditBoxDelegate* getDelegate() const { return _delegate; }

    void setText(const char* text);
    const char* getText() const { return _utf8.c_str(); }
    void setPlaceHolder(const char* text);
    const char* getPlaceHolder() const { return _placeholder.c_str(); }
    void setFontSize(int size);
    void setFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color3B& color);
    // Code points; a negative value (the default) means no limit.
    void setMaxLength(int maxLength) { _maxLength = maxLength; }
    int getMaxLength() const { return _maxLength; }
    // PASSWORD shows the text as dots; INITIAL_CAPS_ALL_CHARACTERS and
    // LOWERCASE_ALL_CHARACTERS show it plainly again; the others change nothing.
    void setInputFlag(InputFlag flag);
    bool isPasswordMode() const { return _password; }
    // Accepted for the interface's sake: a desktop keyboard has one layout.
    void setInputMode(InputMode mode) { _inputMode = mode; }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }

    // Starts editing (attaches to the IME); the delegate hears it begin.
    void touchDownAction();
    void openKeyboard();
    // Ends editing; the delegate hears the end and then the return.
    void closeKeyboard();
    bool isEditing() const { return _editing; }

    // The caret as a code-point index, and the selected range [start, end).
    size_t getCursorPosition() const { return _caret; }
    size_t getSelectionStart() const { return std::min(_anchor, _caret); }
    size_t getSelectionEnd() const { return std::max(_anchor, _caret); }

    void setContentSize(const Size& size) override;
    void onExit() override;

    // IMEDelegate: the IME's current delegate, and leaving it.
    bool attachWithIME() override;
    bool detachWithIME() override;

protected:
    bool canAttachWithIME() override { return true; }
    void didAttachWithIME() override;
    bool canDetachWithIME() override { return true; }
    void didDetachWithIME() override;
    void insertText(const char* text, size_t len) override;
    void deleteBackward() override;
    void keyPressed(EventKeyboard::KeyCode keyCode) override;
    const std::string& getContentText() override { return _utf8; }

private:
    // Replaces the selection with the text (cut to the length limit).
    void replaceSelection(const std::u32string& text);
    void moveCaret(size_t position, bool extend);
    bool deleteSelection();
    void changed();
    void refresh();
    void blink(float dt);

    EditBoxDelegate* _delegate = nullptr;
    std::u32string _text;
    std::string _utf8;
    std::string _placeholder;
    size_t _caret = 0;
    size_t _anchor = 0;
    int _maxLength = -1;
    bool _password = false;
    bool _editing = false;
    InputMode _inputMode = InputMode::ANY;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    int _fontSize = 20;
    Color3B _fontColor = Color3B::WHITE;
    Color3B _placeholderColor = Color3B::GRAY;

    Scale9Sprite* _background = nullptr;
    Label* _label = nullptr;
    Label* _placeholderLabel = nullptr;
    LayerColor* _caretNode = nullptr;
    LayerColor* _selection = nullptr;
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

}  // namespace extension
}  // namespace cocos2d
