/*
 * An image widget for one modifier, with a child overlay that marks it as selected or, in closable
 * mode, shows a close mark over a dimmed icon. setup must run after create to load the frames,
 * scale the icon and make the overlay; without it, the selection and close calls do nothing.
 * Touches intercepted from child widgets go to the icon's own touch callback when one is set.
 */
#include "ModIcon.h"

#include "actions/CCActionInterval.h"

using namespace cocos2d;

namespace {
const char* const kOverlayFrame = "mod-down.png";
const char* const kCloseFrame = "button-close.png";
constexpr float kPopSeconds = 0.15f;
}  // namespace

ModIcon* ModIcon::create() {
    auto* icon = new ModIcon();
    if (!icon->init()) {
        delete icon;
        return nullptr;
    }
    icon->autorelease();
    return icon;
}

bool ModIcon::setup(const std::string& frameName, int modId, float width) {
    loadTexture(frameName, TextureResType::PLIST);
    // Scaling the whole icon makes its shown width equal to width; the overlay, as a child, scales
    // with it.
    if (_contentSize.width > 0) setScale(width / _contentSize.width);
    _overlay = ui::ImageView::create(kOverlayFrame, TextureResType::PLIST);
    _overlay->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
    _overlay->setAnchorPoint(Vec2(0.5f, 0.5f));
    _overlay->setVisible(false);
    addChild(_overlay);
    // Stored in 8 bits, so ids above 255 wrap: 300 becomes 44.
    _modId = static_cast<uint8_t>(modId);
    _selected = _closable = false;
    return true;
}

void ModIcon::setSelected(bool selected, bool animated) {
    // While closable, the overlay shows the close mark, so selection is ignored.
    if (_closable || !_overlay) return;
    if (!animated) {
        _overlay->setVisible(selected);
        _selected = selected;
        return;
    }
    // Animated calls act only on a real change. Selecting pops the overlay from 1.2 down to 1.0 in
    // 0.15 s; deselecting stops the pop and hides the overlay at once.
    if (selected && !_selected) {
        _selected = true;
        _overlay->setVisible(true);
        _overlay->setScale(1.2f);
        // Stops an earlier pop so that two scale actions never run together.
        _overlay->stopAllActions();
        _overlay->runAction(ScaleTo::create(kPopSeconds, 1.0f));
    } else if (!selected && _selected) {
        _selected = false;
        _overlay->stopAllActions();
        _overlay->setVisible(false);
    }
}

void ModIcon::setClosable(bool closable) {
    if (!_overlay) return;
    // An opacity of 180 out of 255 dims the icon while it is closable.
    setOpacity(closable ? 180 : 255);
    _overlay->loadTexture(closable ? kCloseFrame : kOverlayFrame, TextureResType::PLIST);
    _overlay->setVisible(closable);
    _closable = closable;
}

void ModIcon::interceptTouchEvent(TouchEventType event, ui::Widget* sender, Touch* touch) {
    // Touches on the overlay count as touches on the icon.
    if (_touchEventCallback)
        _touchEventCallback(this, event);
    else
        ImageView::interceptTouchEvent(event, sender, touch);
}

ToggleImage* ToggleImage::create(const std::string& onFrame, const std::string& offFrame) {
    auto* image = new ToggleImage();
    if (!image->init()) {
        delete image;
        return nullptr;
    }
    image->_onImage = onFrame;
    image->_offImage = offFrame;
    // Starts on, showing the on frame; both names are kept for setOn.
    image->_state = true;
    image->loadTexture(onFrame, TextureResType::PLIST);
    image->autorelease();
    return image;
}

void ToggleImage::setOn(bool on) {
    loadTexture(on ? _onImage : _offImage, TextureResType::PLIST);
    _state = on;
}
