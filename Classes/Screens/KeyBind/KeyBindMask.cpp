/*
 * Runs the shared binding flow. init sizes the dimmed overlay and adds its texts, and initKey
 * hooks the keyboard and has the subclass draw its places. Each press goes through onKey, which
 * stores the code at _index and moves to nextPlace until endPlace, where complete saves and
 * removes the overlay. Subclasses change only the drawing, the highlighting and the place order;
 * _keySprites and _lit are indexed by place.
 */
#include "KeyBindMask.h"

#include "Artwork.h"
#include "BindingManager.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "SampleManager.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

constexpr GLubyte kBackgroundOpacity = 200;
constexpr float kTitleHeight = 0.85f;
constexpr float kHintScale = 0.7f;
constexpr float kRowLine = 0.3f;
constexpr float kKeyShare = 0.06f;

}  // namespace

KeyBindMask* KeyBindMask::create() { return makeEmpty<KeyBindMask>(); }

KeyBindMask::~KeyBindMask() {
    if (_keyboard) {
        _eventDispatcher->removeEventListener(_keyboard);
        _keyboard->release();
    }
}

bool KeyBindMask::init(int row, int keyCount) {
    const Size visible = Director::getInstance()->getVisibleSize();
    // The visible size sets _width and _height, and every subclass layout scales from them.
    setContentSize(visible);
    _width = visible.width;
    _height = visible.height;
    setBackGroundColorType(BackGroundColorType::SOLID);
    setBackGroundColor(Color3B::BLACK);
    setBackGroundColorOpacity(kBackgroundOpacity);
    setTouchEnabled(true);

    const float large = LayoutMetrics::getInstance()->getValue("LargeFont_H");
    SharpText* title = UIUtil::createText(large);
    title->setString(I18nManager::lookup(kTitleText));
    title->setAnchorPoint(Vec2(0.5f, 0.5f));
    title->setPosition(Vec2(0.5f * _width, kTitleHeight * _height));
    addChild(title);
    SharpText* hint = UIUtil::createText(kHintScale * large);
    hint->setString(I18nManager::lookup(kHintText));
    hint->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The hint sits 1.2 large-font heights below the title.
    hint->setPosition(Vec2(0.5f * _width, kTitleHeight * _height - 1.2f * large));
    addChild(hint);

    _keyCount = keyCount;
    _index = 0;
    _row = row;
    // Cleared here, so a callback must be set after init.
    _onClose = nullptr;
    initKey();
    return true;
}

void KeyBindMask::initKey() {
    if (!_keyboard) {
        _keyboard = EventListenerKeyboard::create();
        // Retained so the listener outlives autorelease and the destructor can remove and release
        // it.
        _keyboard->retain();
        _keyboard->onKeyPressed = [this](EventKeyboard::KeyCode key, Event* event) {
            auto* keyEvent = static_cast<EventKeyboard*>(event);
            // The repeat flag lets auto-repeat be ignored, and propagation stops only when the
            // press was consumed.
            if (onKey(static_cast<int>(key), keyEvent && keyEvent->_isRepeat) && event) event->stopPropagation();
        };
        // No key release reaches the screen behind while the overlay is open.
        _keyboard->onKeyReleased = [](EventKeyboard::KeyCode, Event* event) {
            if (event) event->stopPropagation();
        };
        // A negative fixed priority runs before the scene-graph listeners of the screen behind.
        _eventDispatcher->addEventListenerWithFixedPriority(_keyboard, kKeyboardPriority);
    }
    buildKeys();
    // _lit gets one entry per element built, null entries included, so it stays indexed by place.
    _lit.assign(_keySprites.size(), false);
    setHighlight(0, true);
    // The row is emptied at the start, so earlier bindings never mix with new ones.
    BindingManager::getInstance()->clearRow(static_cast<unsigned>(_row));
}

void KeyBindMask::buildKeys() {
    const float keyWidth = layoutOr("Key_Note_W", kKeyShare);
    for (int i = 0; i < _keyCount; ++i) {
        Node* key = element("key-key.png", keyWidth);
        key->setScale(scaleToWidth(key, keyWidth));
        key->setAnchorPoint(Vec2(0, 1));
        // Keys are centred, with each top-left corner on the row line. With a 1000-wide screen and
        // 60-wide keys, 7 keys start at 290 and the last ends at 710.
        key->setPosition(0.5f * _width - _keyCount * keyWidth / 2 + i * keyWidth, kRowLine * _height);
        addChild(key);
        _keySprites.push_back(key);
    }
}

void KeyBindMask::setHighlight(int place, bool on) {
    if (place < 0 || place >= static_cast<int>(_keySprites.size())) return;
    _lit[place] = on;
    showFrame(_keySprites[place], on ? "key-key-down.png" : "key-key.png");
}

bool KeyBindMask::isHighlighted(int place) const {
    return place >= 0 && place < static_cast<int>(_lit.size()) && _lit[place];
}

bool KeyBindMask::onKey(int code, bool repeat) {
    // Repeats and presses after completion are not consumed, so they reach the screen behind.
    if (repeat || _completed) return false;
    BindingManager* bindings = BindingManager::getInstance();
    // A code already in the row is consumed without being stored, so a row never binds one key
    // twice.
    if (bindings->containsKey(static_cast<unsigned>(_row), code)) return true;
    if (code == kEscapeCode) {
        // Escape before the first key is left for the screen behind.
        if (nothingEntered()) return false;
        restart();
        return true;
    }
    // This guards against storing past the last place.
    if (_index < 0 || _index >= endPlace()) return true;
    store(code);
    return true;
}

void KeyBindMask::restart() {
    BindingManager::getInstance()->clearRow(static_cast<unsigned>(_row));
    setHighlight(_index, false);
    _index = 0;
    setHighlight(0, true);
}

void KeyBindMask::store(int code) {
    setHighlight(_index, false);
    SampleManager::getInstance()->playEffect(kHitEffect);
    BindingManager::getInstance()->setKey(static_cast<unsigned>(_row), _index, code);
    // nextPlace may skip places, and reaching endPlace completes the row.
    _index = nextPlace(_index);
    if (_index < endPlace())
        setHighlight(_index, true);
    else
        complete();
}

void KeyBindMask::complete() {
    // Set first so that no further key is stored once the row is full.
    _completed = true;
    BindingManager::getInstance()->save();
    // The overlay may be released when it leaves its parent: keep it for the callback.
    retain();
    if (_onClose) _onClose(0);
    removeFromParentAndCleanup(true);
    release();
}

float KeyBindMask::layoutOr(const char* name, float widthShare) const {
    const float value = LayoutMetrics::getInstance()->getValue(name);
    // A missing or zero layout value falls back to a share of the width: 0.06 of a 1280-wide
    // screen gives 76.8.
    return value > 0 ? value : widthShare * _width;
}

Node* KeyBindMask::element(const std::string& frame, float placeholderSize) {
    return Artwork::picture(frame, Size(placeholderSize, placeholderSize));
}

void KeyBindMask::showFrame(Node* node, const std::string& frame) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    // Nodes that are not sprites keep their look. A frame missing from the cache leaves the
    // current one in place.
    if (!sprite) return;
    if (SpriteFrame* spriteFrame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
        sprite->setSpriteFrame(spriteFrame);
}

float KeyBindMask::scaleToWidth(Node* node, float width) {
    const float own = node->getContentSize().width;
    // A node with zero width keeps scale 1 instead of dividing by zero.
    return own > 0 ? width / own : 1.0f;
}

float KeyBindMask::scaleToHeight(Node* node, float height) {
    const float own = node->getContentSize().height;
    return own > 0 ? height / own : 1.0f;
}
