/*
 * Builds full-screen dark layers: Mask shows a centred text, IntroMask a scaled picture or a
 * scripted scene, and NotifyMask an optional picture, rotating rings and a text. Each is made by
 * create(), which runs only the base Layout init, and then needs its own init call to fill it.
 * setTouchEnabled adds the touch hint and the dismissal. NotifyMask registers a keyboard listener
 * at fixed priority -99999 that stops every key event, and removes it in its destructor.
 */
#include "Masks.h"

#include "2d/Sprite.h"
#include "I18nManager.h"
#include "Images/AsyncImage.h"
#include "Layout/LayoutMetrics.h"
#include "Script/UIS.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "actions/CCActionInterval.h"
#include "base/CCDirector.h"
#include "events/CCEventDispatcher.h"
#include "events/CCEventListeners.h"
#include "ui/UIImageView.h"

using namespace cocos2d;

namespace {

// Runs only the base Layout::init, not any init the subclass overloads, so the caller must follow
// with the subclass's own init. On failure the object is deleted and null returned; otherwise it
// is autoreleased.
template<class T> T* createLayout() {
    auto* layout = new T();
    if (!layout->Layout::init()) {
        delete layout;
        return nullptr;
    }
    layout->autorelease();
    return layout;
}

// Sizes the layout and fills it with black at the given opacity out of 255. The masks here use 200
// or 233.
void darken(ui::Layout* layout, const Size& size, uint8_t opacity) {
    layout->setContentSize(size);
    layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(Color3B::BLACK);
    layout->setBackGroundColorOpacity(opacity);
}

// The caller adds the returned label as a child.
SharpText* hint(float fontSize, const Vec2& position, const Vec2& anchor) {
    SharpText* label = UIUtil::createText(fontSize);
    label->setString(I18nManager::lookup(kTextTouchToContinue));
    label->setPosition(position);
    label->setAnchorPoint(anchor);
    return label;
}

}  // namespace

Mask* Mask::create() { return createLayout<Mask>(); }

bool Mask::init(const Size& size, const std::string& text, float fontSize) {
    darken(this, size, 200);
    SharpText* label = UIUtil::createText(fontSize);
    label->setString(text);
    label->setPosition(Vec2(size.width / 2, size.height / 2));
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(label);
    return true;
}

void Mask::setTouchEnabled(bool enabled) {
    if (enabled) {
        float font = LayoutMetrics::getInstance()->getValue("NormalFont_H");
        // With anchor (0.5, 0), the hint's bottom edge sits three font heights above the layer's
        // bottom.
        addChild(hint(font, Vec2(_contentSize.width * 0.5f, 3 * font), Vec2(0.5f, 0.0f)));
        // Only the end of a touch dismisses the mask; a cancelled touch leaves it in place.
        addTouchEventListener([this](Ref*, TouchEventType type) {
            if (type == TouchEventType::ENDED) removeFromParent();
        });
    }
    // When touch is disabled nothing new is added, but a hint and listener from an earlier enable
    // stay in place.
    Layout::setTouchEnabled(enabled);
}

IntroMask* IntroMask::create() { return createLayout<IntroMask>(); }

bool IntroMask::initWithImage(const Size& size, const std::string& imageFile, float fontSize) {
    _fontSize = fontSize;
    darken(this, size, 233);
    Sprite* picture = Sprite::create(imageFile);
    // A missing or zero-sized picture is skipped, leaving only the dark layer, and init still
    // succeeds.
    if (picture && picture->getContentSize().width > 0 && picture->getContentSize().height > 0) {
        const Size& p = picture->getContentSize();
        // Takes the smaller of two scales: 85% of the width, or the height left after reserving
        // five font heights, so the aspect ratio is kept. Example: layer 1000x800, font 20,
        // picture 500x500 gives min(1.7, 1.4) = 1.4.
        picture->setScale(std::min(0.85f * size.width / p.width, (size.height - 5 * fontSize) / p.height));
        // The anchor is at the top centre, so the picture hangs from a point three font heights
        // below the top edge.
        picture->setPosition(size.width * 0.5f, size.height - 3 * fontSize);
        picture->setAnchorPoint(Vec2(0.5f, 1.0f));
        addChild(picture);
    }
    return true;
}

bool IntroMask::initWithScript(const Size& size, const std::string& scriptPath) {
    // The script brings its own pictures; the touch hint uses the picture variant's text size.
    _fontSize = LayoutMetrics::getInstance()->getValue("NormalFont_H") * 1.2f;
    darken(this, size, 233);
    UIS script;
    // A script that fails to load makes init return false after the layer is already darkened.
    if (!script.load(scriptPath)) return false;
    script.createGroup("", this, false);
    return true;
}

void IntroMask::setTouchEnabled(bool enabled) {
    if (!enabled) {
        Layout::setTouchEnabled(false);
        return;
    }
    // The hint is added at once, but touch stays off until the scheduled callback fires.
    addChild(hint(_fontSize, Vec2(_contentSize.width * 0.5f, 1.5f * _fontSize), Vec2(0.5f, 0.5f)));
    // An early touch must not dismiss the introduction by accident.
    scheduleOnce([this](float) { Layout::setTouchEnabled(true); }, kTouchDelay, "intro_m");
}

NotifyMask* NotifyMask::create() { return createLayout<NotifyMask>(); }

// Removes the keyboard listener from the global dispatcher and drops the retain taken in init.
// Without this, the dispatcher would keep swallowing keys after the mask is gone.
NotifyMask::~NotifyMask() {
    if (_keyboardListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_keyboardListener);
        _keyboardListener->release();
    }
}

// Large wins when both bits are set. Fitted ignores imageSize and uses 70% of the visible height.
// Example: imageSize 200 gives 300 when large and 200 when neither bit is set.
float NotifyMask::pictureHeight(float imageSize, uint32_t type) {
    if (type & kNotifyLargePicture) return imageSize * 1.5f;
    if (type & kNotifyFittedPicture) return 0.7f * Director::getInstance()->getVisibleSize().height;
    return imageSize;
}

bool NotifyMask::init(float fontSize, const std::string& text, float imageSize, const std::string& image,
                      uint32_t type) {
    _keyboardListener = EventListenerKeyboard::create();
    // Both handlers stop propagation, and the negative fixed priority makes this listener run
    // ahead of scene-graph listeners, so no key reaches anything under the mask.
    _keyboardListener->onKeyPressed = [](EventKeyboard::KeyCode, Event* e) { e->stopPropagation(); };
    _keyboardListener->onKeyReleased = [](EventKeyboard::KeyCode, Event* e) { e->stopPropagation(); };
    // Retained so that the destructor can still remove and release it.
    _keyboardListener->retain();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_keyboardListener, -99999);

    Size visible = Director::getInstance()->getVisibleSize();
    darken(this, visible, 200);
    setTouchEnabled(true);
    addTouchEventListener([this](Ref*, TouchEventType event) {
        if (event != TouchEventType::ENDED) return;
        // The retain keeps the mask alive through the close callback and its own removal from the
        // parent. The close callback always receives 0.
        retain();
        if (_onClose) _onClose(0);
        removeFromParentAndCleanup(true);
        release();
    });
    float h = pictureHeight(imageSize, type);
    Vec2 centre(visible.width / 2, visible.height / 2);
    if (type & kNotifyRings) {
        for (int i = 0; i < 2; ++i) {
            ui::ImageView* ring = ui::ImageView::create("lighting.png");
            float ringHeight = ring->getContentSize().height;
            // Scales each ring so that its height is 2.5 times the picture height. An image with
            // zero height keeps scale 1.
            if (ringHeight > 0) ring->setScale(2.5f * h / ringHeight);
            ring->setColor(Color3B(239, 102, 102));
            ring->setPosition(centre);
            if (auto* sprite = dynamic_cast<Sprite*>(ring->getVirtualRenderer()))
                sprite->setBlendFunc(BlendFunc::ADDITIVE);
            if (i == 1) {
                ring->setOpacity(220);
                ring->setRotation(-90);
            }
            // The two rings turn in opposite directions, at 15 s and 16 s per turn.
            ring->runAction(RepeatForever::create(RotateBy::create(i == 0 ? 15.0f : 16.0f, i == 0 ? 360.0f : -360.0f)));
            addChild(ring);
        }
    }
    if (!image.empty()) {
        AsyncImage* picture = AsyncImage::create();
        // Large and plain pictures are fitted to height h. A fitted picture is instead bounded by
        // a box 1.25h wide and h high.
        if (type & kNotifyLargePicture || !(type & kNotifyFittedPicture))
            picture->_fitSize = Size(0, h);
        else
            picture->_maxSize = Size(1.25f * h, h);
        picture->load(image);
        picture->setPosition(centre);
        picture->setAnchorPoint(Vec2(0.5f, 0.5f));
        // Z order 2 keeps the picture above the rings, which are added at the default order 0.
        addChild(picture, 2);
    }
    if (!text.empty()) {
        SharpText* label = UIUtil::createText(fontSize);
        label->setString(text);
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The picture is centred with height h, so the text's centre sits two font heights above
        // the picture's top edge. Example: visible height 720, h 200, font 24 gives 48 + 360 + 100
        // = 508.
        label->setPosition(visible.width / 2, 2 * fontSize + 0.5f * visible.height + 0.5f * h);
        addChild(label);
    }
    // The hint uses 80% of the message font and sits three font heights above the bottom.
    addChild(hint(0.8f * fontSize, Vec2(0.5f * visible.width, 3 * fontSize), Vec2(0.5f, 0.5f)));
    return true;
}
