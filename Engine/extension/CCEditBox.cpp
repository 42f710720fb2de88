/*
 * Implements the one-line edit box. The text is held as UTF-32 code points, so the caret, the
 * selection anchor and the length limit all count code points, and a UTF-8 copy is kept beside it
 * for getText, the IME and the delegate. A tap inside the box attaches it to the IME, which then
 * feeds insertText, deleteBackward and keyPressed; these edit through replaceSelection,
 * deleteSelection and moveCaret. Text edits end in changed, which rebuilds the UTF-8 copy, lays
 * out the labels, caret and highlight through refresh, and tells the delegate. Detaching stops the
 * caret blink and notifies the delegate.
 */
#include "extension/CCEditBox.h"

#include <algorithm>

#include "2d/Label.h"
#include "2d/LayerColor.h"
#include "base/CCDirector.h"
#include "events/CCEventDispatcher.h"
#include "events/CCEventListeners.h"
#include "events/CCTouch.h"
#include "extension/Scale9Sprite.h"
#include "platform/CCGLView.h"

namespace cocos2d {
namespace extension {

namespace {

// Gap between the box's left edge and the first character; both labels, the caret and the
// selection are offset by it.
constexpr float kPadding = 6.0f;
constexpr float kCaretWidth = 2.0f;
// Interval of the scheduled blink callback: the caret toggles visibility every half second.
constexpr float kBlinkSeconds = 0.5f;
// Repeated once per code point in password mode, both for the label and for measuring caret
// positions, so the widths match what is shown.
const char* const kMask = "\u25cf";

// Decodes UTF-8 by the lead byte: below 0x80 is one byte, 110xxxxx two, 1110xxxx three and
// 11110xxx four. Any other lead byte, or a sequence cut off by the end, is skipped one byte at a
// time. For example, C3 A9 gives extra = 1 and code = 0xC3 & 0x1f = 0x03, then (0x03 << 6) | 0x29
// = 0xE9.
std::u32string toUtf32(const char* text, size_t len) {
    std::u32string out;
    for (size_t i = 0; i < len;) {
        auto c = static_cast<unsigned char>(text[i]);
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : 4;
        if (extra == 4 || (extra > 0 && i + extra >= len)) {
            ++i;  // a broken byte is skipped
            continue;
        }
        char32_t code = extra == 0 ? c : c & (0x3f >> extra);
        bool ok = true;
        for (size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            // A non-continuation byte spoils the sequence; only its lead byte is dropped, so the
            // following bytes are decoded afresh.
            if ((next & 0xc0) != 0x80) ok = false;
            code = (code << 6) | (next & 0x3f);
        }
        i += ok ? extra + 1 : 1;
        if (ok) out += code;
    }
    return out;
}

// Encodes each code point in one to four bytes by range: below 0x80, 0x800 and 0x10000 take one,
// two and three bytes, and the rest take four.
std::string toUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// One line: line breaks and other control characters never enter the text.
std::u32string printable(std::u32string text) {
    // Removes the C0 controls and DEL, which covers newline, tab and carriage return whether typed
    // or pasted.
    text.erase(std::remove_if(text.begin(), text.end(), [](char32_t c) { return c < 0x20 || c == 0x7f; }), text.end());
    return text;
}

GLView* view() { return Director::getInstance()->getOpenGLView(); }

}  // namespace

// On a failed init the half-built box is deleted directly; only a finished box goes to the
// autorelease pool.
EditBox* EditBox::create(const Size& size, Scale9Sprite* normalBackground) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, normalBackground)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

EditBox::EditBox() = default;

EditBox::~EditBox() {
    // The listener was registered against this node in init; removing it stops the dispatcher from
    // calling its lambdas, which capture this.
    if (_touchListener) _eventDispatcher->removeEventListener(_touchListener);
}

bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normalBackground) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    if (normalBackground) {
        _background = normalBackground;
        _background->setAnchorPoint(Vec2::ZERO);
        addChild(_background, -1);
    }
    _selection = LayerColor::create(Color4B(0x38, 0xc8, 0xff, 0x60));
    _selection->setVisible(false);
    addChild(_selection, 0);
    _label = Label::createWithSystemFont("", "", static_cast<float>(_fontSize));
    _label->setAnchorPoint(Vec2(0, 0.5f));
    addChild(_label, 1);
    _placeholderLabel = Label::createWithSystemFont("", "", static_cast<float>(_fontSize));
    _placeholderLabel->setAnchorPoint(Vec2(0, 0.5f));
    _placeholderLabel->setTextColor(Color4B(_placeholderColor));
    addChild(_placeholderLabel, 1);
    _caretNode = LayerColor::create(Color4B::WHITE);
    _caretNode->setVisible(false);
    addChild(_caretNode, 2);

    // A one-by-one listener claims a touch only when onTouchBegan returns true, so only a touch
    // that began inside the box reaches onTouchEnded and opens the keyboard.
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->onTouchBegan = [this](Touch* touch, Event*) {
        if (!isVisible()) return false;
        Vec2 local = convertToNodeSpace(touch->getLocation());
        const Size& s = getContentSize();
        return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
    };
    _touchListener->onTouchEnded = [this](Touch*, Event*) { touchDownAction(); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    // Called last so that refresh finds the labels and caret already created and lays them out for
    // the given size.
    setContentSize(size);
    return true;
}

void EditBox::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (_background) _background->setContentSize(size);
    if (_label) refresh();
}

void EditBox::onExit() {
    // Ends editing before leaving the scene, so the caret stops blinking and the delegate hears
    // the end.
    if (_editing) detachWithIME();
    Node::onExit();
}

void EditBox::setText(const char* text) {
    // A null text clears the box. The text is decoded, stripped of controls and cut to the limit,
    // and the caret goes to the end with no selection. Unlike keyboard edits this does not call
    // changed, so the delegate hears nothing.
    _text = printable(toUtf32(text ? text : "", text ? std::char_traits<char>::length(text) : 0));
    if (_maxLength >= 0 && _text.size() > static_cast<size_t>(_maxLength)) _text.resize(_maxLength);
    _utf8 = toUtf8(_text);
    _caret = _anchor = _text.size();
    refresh();
}

void EditBox::setPlaceHolder(const char* text) {
    _placeholder = text ? text : "";
    refresh();
}

void EditBox::setFontSize(int size) {
    _fontSize = size;
    _label->setSystemFontSize(static_cast<float>(size));
    _placeholderLabel->setSystemFontSize(static_cast<float>(size));
    refresh();
}

void EditBox::setFontColor(const Color3B& color) {
    _fontColor = color;
    _label->setTextColor(Color4B(color));
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    _placeholderColor = color;
    _placeholderLabel->setTextColor(Color4B(color));
}

void EditBox::setInputFlag(InputFlag flag) {
    if (flag == InputFlag::PASSWORD)
        _password = true;
    else if (flag == InputFlag::INITIAL_CAPS_ALL_CHARACTERS || flag == InputFlag::LOWERCASE_ALL_CHARACTERS)
        _password = false;
    refresh();
}

void EditBox::touchDownAction() { openKeyboard(); }

void EditBox::openKeyboard() { attachWithIME(); }

void EditBox::closeKeyboard() { detachWithIME(); }

bool EditBox::attachWithIME() {
    bool attached = IMEDelegate::attachWithIME();
    if (attached && view()) view()->setIMEKeyboardState(true);
    return attached;
}

bool EditBox::detachWithIME() {
    bool detached = IMEDelegate::detachWithIME();
    if (detached && view()) view()->setIMEKeyboardState(false);
    return detached;
}

void EditBox::didAttachWithIME() {
    // Guards against a second attach, so the blink is not scheduled twice and the delegate hears
    // the begin once.
    if (_editing) return;
    _editing = true;
    _caret = _anchor = _text.size();
    schedule([this](float dt) { blink(dt); }, kBlinkSeconds, "caret");
    refresh();
    if (_delegate) _delegate->editBoxEditingDidBegin(this);
}

void EditBox::didDetachWithIME() {
    if (!_editing) return;
    _editing = false;
    unschedule("caret");
    // Collapses the selection onto the caret, so the highlight goes while getCursorPosition keeps
    // its value.
    _anchor = _caret;
    refresh();
    if (_delegate) {
        _delegate->editBoxEditingDidEnd(this);
        _delegate->editBoxReturn(this);
    }
}

void EditBox::insertText(const char* text, size_t len) {
    std::u32string typed = printable(toUtf32(text, len));
    if (!typed.empty()) replaceSelection(typed);
}

void EditBox::deleteBackward() {
    if (deleteSelection()) return;
    if (_caret == 0) return;
    // Removes the single code point before the caret; a selection is removed by deleteSelection
    // above instead.
    _text.erase(_caret - 1, 1);
    _caret = _anchor = _caret - 1;
    changed();
}

void EditBox::keyPressed(EventKeyboard::KeyCode keyCode) {
    using Key = EventKeyboard::KeyCode;
    // Modifiers are read from the IME dispatcher at the moment of the key, since the key code
    // carries none.
    const int modifiers = IMEDispatcher::sharedDispatcher()->getKeyModifiers();
    const bool control = (modifiers & IMEDispatcher::MODIFIER_CONTROL) != 0;
    const bool shift = (modifiers & IMEDispatcher::MODIFIER_SHIFT) != 0;
    const bool alt = (modifiers & IMEDispatcher::MODIFIER_ALT) != 0;
    // Exactly Ctrl: the editing shortcuts.
    if (control && !shift && !alt) {
        switch (keyCode) {
            case Key::KEY_A:
                // Anchor at 0 and caret at the end select everything, leaving the caret at the
                // selection's end.
                _anchor = 0;
                _caret = _text.size();
                refresh();
                return;
            case Key::KEY_C:
            case Key::KEY_X:
                if (getSelectionEnd() > getSelectionStart() && view()) {
                    std::u32string part = _text.substr(getSelectionStart(), getSelectionEnd() - getSelectionStart());
                    // A password never leaves the box.
                    if (!_password) view()->setClipboardString(toUtf8(part));
                    // Cut deletes only what was copied, so in password mode Ctrl+X changes
                    // nothing.
                    if (keyCode == Key::KEY_X && !_password) deleteSelection();
                }
                return;
            case Key::KEY_V:
                if (view()) {
                    std::string pasted = view()->getClipboardString();
                    // Pasted text goes through insertText, so control characters are stripped and
                    // the length limit applies as when typing.
                    insertText(pasted.c_str(), pasted.size());
                }
                return;
            default: break;
        }
    }
    switch (keyCode) {
        case Key::KEY_KP_ENTER:
            if (_delegate) {
                // Enter does not end editing here; the delegate hears the return and the key, and
                // decides whether to close the keyboard.
                _delegate->editBoxReturn(this);
                _delegate->onKey(this, keyCode);
            }
            return;
        case Key::KEY_TAB:
        case Key::KEY_ESCAPE:
            if (_delegate) _delegate->onKey(this, keyCode);
            return;
        case Key::KEY_LEFT_ARROW:
            // Without Shift, a selection collapses to its left end instead of moving one step:
            // with anchor 2 and caret 5, the caret lands on 2.
            if (!shift && getSelectionEnd() > getSelectionStart())
                moveCaret(getSelectionStart(), false);
            else
                moveCaret(_caret > 0 ? _caret - 1 : 0, shift);
            return;
        case Key::KEY_RIGHT_ARROW:
            if (!shift && getSelectionEnd() > getSelectionStart())
                moveCaret(getSelectionEnd(), false);
            else
                moveCaret(std::min(_caret + 1, _text.size()), shift);
            return;
        case Key::KEY_HOME:
        case Key::KEY_KP_HOME:
        case Key::KEY_UP_ARROW: moveCaret(0, shift); return;
        case Key::KEY_END:
        case Key::KEY_DOWN_ARROW: moveCaret(_text.size(), shift); return;
        case Key::KEY_DELETE:
            // Removes the selection if there is one, else the code point after the caret; at the
            // end of the text it does nothing.
            if (deleteSelection() || _caret >= _text.size()) return;
            _text.erase(_caret, 1);
            changed();
            return;
        default: return;
    }
}

void EditBox::moveCaret(size_t position, bool extend) {
    _caret = position;
    // With extend the anchor stays put, so the selection spans from the old anchor to the new
    // caret.
    if (!extend) _anchor = position;
    refresh();
}

bool EditBox::deleteSelection() {
    const size_t start = getSelectionStart(), end = getSelectionEnd();
    if (end <= start) return false;
    _text.erase(start, end - start);
    _caret = _anchor = start;
    changed();
    return true;
}

void EditBox::replaceSelection(const std::u32string& text) {
    const size_t start = getSelectionStart(), end = getSelectionEnd();
    std::u32string inserted = text;
    if (_maxLength >= 0) {
        // Room is the limit minus the text left once the selection is removed, and never goes
        // negative. For example, with limit 5, text 4 and selection 1, room is 5 - min(5, 3) = 2,
        // so only two code points go in.
        const size_t room =
            static_cast<size_t>(_maxLength) - std::min<size_t>(_maxLength, _text.size() - (end - start));
        if (inserted.size() > room) inserted.resize(room);
    }
    // Inserting nothing over an empty selection does nothing and the delegate hears no change; an
    // empty insert over a selection still deletes it.
    if (inserted.empty() && end == start) return;
    _text.replace(start, end - start, inserted);
    _caret = _anchor = start + inserted.size();
    changed();
}

void EditBox::changed() {
    _utf8 = toUtf8(_text);
    refresh();
    if (_delegate) _delegate->editBoxTextChanged(this, _utf8);
}

// Toggles visibility on each tick; once editing has ended the caret is forced hidden.
void EditBox::blink(float dt) { _caretNode->setVisible(_editing && !_caretNode->isVisible()); }

void EditBox::refresh() {
    const Size& size = getContentSize();
    std::string shown;
    if (_password)
        for (size_t i = 0; i < _text.size(); ++i) shown += kMask;
    else
        shown = _utf8;
    _label->setString(shown);
    _label->setPosition(kPadding, size.height * 0.5f);
    _placeholderLabel->setString(_placeholder);
    _placeholderLabel->setPosition(kPadding, size.height * 0.5f);
    _placeholderLabel->setVisible(_text.empty());

    // Caret and selection sit at the width of the text before them.
    auto widthOf = [this](size_t count) {
        if (count == 0) return 0.0f;
        std::string part;
        if (_password)
            for (size_t i = 0; i < count; ++i) part += kMask;
        else
            part = toUtf8(_text.substr(0, count));
        auto* measure = Label::createWithSystemFont(part, "", static_cast<float>(_fontSize));
        return measure->getContentSize().width;
    };
    const float lineHeight = static_cast<float>(_fontSize) * 1.2f;
    // Centres the line vertically: with font size 20 the line is 24 high, so in a box 40 high the
    // caret and selection start at y = 8.
    const float y = (size.height - lineHeight) * 0.5f;
    _caretNode->setContentSize(Size(kCaretWidth, lineHeight));
    _caretNode->setPosition(kPadding + widthOf(_caret), y);
    _caretNode->setVisible(_editing);
    const size_t start = getSelectionStart(), end = getSelectionEnd();
    // Shown only while editing, though its size and position are still updated whenever a
    // selection exists.
    _selection->setVisible(_editing && end > start);
    if (end > start) {
        const float x0 = widthOf(start);
        _selection->setContentSize(Size(widthOf(end) - x0, lineHeight));
        _selection->setPosition(kPadding + x0, y);
    }
}

}  // namespace extension
}  // namespace cocos2d
