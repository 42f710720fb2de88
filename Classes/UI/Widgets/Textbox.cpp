/*
 * Shares one native EditBox among text boxes through a process-wide manager. focus lends the
 * manager's edit box to this box as its delegate, places it at the end of the drawn text and
 * starts input, and blur hands it back through detach. The edit box reports text and keys back to
 * this box. Each text change redraws the label, masks it in password mode, scrolls it so its end
 * stays visible, moves the caret, and calls the manager's key callback with KEY_NONE. Focus is
 * kept in two places: the manager's focused pointer, and each box's attached edit box, which
 * isFocused reads.
 */
#include "Textbox.h"

#include "2d/Sprite.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "actions/CCActionInstant.h"
#include "actions/CCActionInterval.h"

using namespace cocos2d;
using KeyCode = EventKeyboard::KeyCode;

namespace {
constexpr float kCaretGap = 5.0f;
bool isEnter(KeyCode code) { return code == KeyCode::KEY_ENTER || code == KeyCode::KEY_KP_ENTER; }
}  // namespace

TextboxManager* TextboxManager::getInstance() {
    // A function-local static, so there is a single manager, made on the first call.
    static TextboxManager manager;
    return &manager;
}

// Only hides and unhooks the edit box; _editBox stays set for the next focus.
void TextboxManager::releaseEditBox() {
    if (!_editBox) return;
    _editBox->setVisible(false);
    _editBox->setDelegate(nullptr);
    _editBox->closeKeyboard();
}

void TextboxManager::detach(Textbox* box) {
    // Calls for a box that lacks the focus are ignored, so destroying an unfocused box leaves the
    // edit box alone.
    if (!box || box != _focusedTextbox) return;
    _focusedTextbox = nullptr;
    releaseEditBox();
}

void TextboxManager::reset() {
    if (_focusedTextbox) _focusedTextbox->blur();
    releaseEditBox();
    _keyCallback = nullptr;
}

Textbox* Textbox::create() {
    auto* box = new Textbox();
    // Runs only Layout::init; initWithFontSize must follow before any method that uses _label.
    if (!box->Layout::init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// If this box still holds the focus, the edit box is unhooked so it keeps no delegate pointer to a
// destroyed box.
Textbox::~Textbox() { TextboxManager::getInstance()->detach(this); }

bool Textbox::initWithFontSize(float fontSize) {
    setClippingEnabled(true);
    _label = UIUtil::createText(fontSize);
    _label->setAnchorPoint(Vec2(0, 0.5f));
    _label->setPosition(Vec2(0, _contentSize.height / 2));
    addChild(_label);
    _caret = nullptr;
    _attachedEditBox = nullptr;
    _passwordMode = false;
    _keyCallback = nullptr;
    return true;
}

void Textbox::setTextColor(const Color4B& color) { _label->setTextColor(color); }

void Textbox::setCursorImage(const std::string& frameName, float height) {
    if (_caret) _caret->removeFromParentAndCleanup(true);
    _caret = Sprite::createWithSpriteFrameName(frameName);
    if (!_caret) return;
    // A negative height means the box's height; a frame under 0.0001 high is left unscaled.
    float target = height < 0 ? _contentSize.height : height;
    if (_caret->getContentSize().height >= 0.0001f) _caret->setScale(target / _caret->getContentSize().height);
    _caret->setPosition(Vec2(0, _contentSize.height / 2));
    // The blink action toggles visibility every 0.5 s, but an opacity of 0 hides it until focus
    // sets it to 255.
    _caret->setOpacity(0);
    _caret->runAction(RepeatForever::create(
        Sequence::create(Show::create(), DelayTime::create(0.5f), Hide::create(), DelayTime::create(0.5f), nullptr)));
    _caret->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(_caret);
}

void Textbox::placeEditBox() {
    if (!_attachedEditBox) return;
    Vec2 anchor = _label->convertToWorldSpace(_label->getAnchorPointInPoints());
    // Places the edit box at the world position of the text's right end: the label's left-middle
    // anchor plus its scaled width.
    _attachedEditBox->setPosition(anchor + Vec2(_label->getContentSize().width * _label->getScaleX(), 0));
}

void Textbox::focus() {
    TextboxManager* manager = TextboxManager::getInstance();
    // The other box is blurred before the manager points at this one, because detach acts only on
    // the box the manager holds as focused.
    if (manager->_focusedTextbox && manager->_focusedTextbox != this) manager->_focusedTextbox->blur();
    manager->_focusedTextbox = this;
    _attachedEditBox = manager->_editBox;
    if (_attachedEditBox) {
        placeEditBox();
        _attachedEditBox->setVisible(true);
        _attachedEditBox->setDelegate(this);
        _attachedEditBox->setText(_text.c_str());
        _attachedEditBox->setInputFlag(_passwordMode ? extension::EditBox::InputFlag::PASSWORD
                                                     : extension::EditBox::InputFlag::LOWERCASE_ALL_CHARACTERS);
        _attachedEditBox->touchDownAction();
    }
    // Now that the box is focused, this redraw also places the edit box again and calls the key
    // callback with KEY_NONE.
    editBoxTextChanged(nullptr, _text);
    if (_caret) _caret->setOpacity(255);
    // A box without its own callback leaves the manager's current callback in place.
    if (_keyCallback) manager->_keyCallback = _keyCallback;
}

void Textbox::blur() {
    if (!isFocused()) return;
    TextboxManager* manager = TextboxManager::getInstance();
    manager->detach(this);
    if (_caret) _caret->setOpacity(0);
    // Scrolls the text back so it starts at the left edge when not being edited.
    _label->setPositionX(0);
    _attachedEditBox = nullptr;
    if (_keyCallback) manager->_keyCallback = nullptr;
}

void Textbox::setPasswordMode(bool password) {
    _passwordMode = password;
    editBoxTextChanged(nullptr, _text);
}

void Textbox::setText(const std::string& text) {
    editBoxTextChanged(nullptr, text);
    if (!isFocused()) _label->setPositionX(0);
}

void Textbox::editBoxTextChanged(extension::EditBox* editBox, const std::string& text) {
    _text = text;
    // The mask has one '*' per byte, so a multi-byte UTF-8 character shows as several stars.
    _label->setString(_passwordMode ? std::string(text.size(), '*') : text);
    float w = _label->getContentSize().width * _label->getScaleX();
    float width = _contentSize.width;
    // With a box 100 wide and text 140 wide, x is -40, so the end of the text meets the right
    // edge; shorter text starts at 0.
    _label->setPositionX(w > width ? width - w : 0);
    // The caret sits kCaretGap (5) points after the end of the drawn text.
    if (_caret) _caret->setPositionX(_label->getPositionX() + w + kCaretGap);
    if (isFocused()) placeEditBox();
    TextboxManager* manager = TextboxManager::getInstance();
    if (manager->_keyCallback && manager->_focusedTextbox)
        manager->_keyCallback(manager->_focusedTextbox, KeyCode::KEY_NONE);
}

void Textbox::onKey(extension::EditBox* editBox, KeyCode code) {
    TextboxManager* manager = TextboxManager::getInstance();
    // The callback gets the key before Escape or Enter is handled, so it still sees this box
    // focused.
    if (manager->_keyCallback && manager->_focusedTextbox) manager->_keyCallback(manager->_focusedTextbox, code);
    if (code == KeyCode::KEY_ESCAPE) {
        blur();
    } else if (isEnter(code)) {
        // After Enter, the manager lets go of the box first, so the detach inside blur is then
        // ignored; blur still runs because _attachedEditBox is still set.
        if (isFocused() && _attachedEditBox) _attachedEditBox->detachWithIME();
        manager->detach(this);
        blur();
    }
}
