/*
 * Builds a button widget from a nine-slice base, a highlight layer beneath it and a label on top
 * that is made only when first needed. The hover and leave responses registered in initWithSize
 * find their button through the response's owner and fade the highlight in or out. setHighlighted
 * lights it at once and lets it die away. create only runs the widget init, so initWithSize must
 * follow to build the layers.
 */
#include "GeneralButton.h"

#include "Animation/AnimationGroup.h"
#include "Input/EventDelegate.h"
#include "Layout/LayoutMetrics.h"
#include "Response/ResponseGroup.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"
#include "extension/Scale9Sprite.h"

using namespace cocos2d;

namespace {

// A layer of the button from its frame, or an empty nine-slice sprite when the frame is missing.
extension::Scale9Sprite* layer(const char* frameName, const Rect& insets, const Size& size) {
    // A missing frame yields an empty nine-slice sprite, so the button still builds.
    auto* sprite = extension::Scale9Sprite::createWithSpriteFrameName(frameName, insets);
    if (!sprite) sprite = extension::Scale9Sprite::create();
    sprite->setContentSize(size);
    sprite->setPosition(Vec2::ZERO);
    // Anchored at the origin with the button's size, so each layer covers the whole content box.
    sprite->setAnchorPoint(Vec2::ZERO);
    return sprite;
}

extension::Scale9Sprite* highlightOf(ResponseBase* response) {
    // Null when the response's owner is not a GeneralButton; the runs below then do nothing.
    auto* button = dynamic_cast<GeneralButton*>(response->_owner);
    return button ? button->getHighlight() : nullptr;
}

}  // namespace

GeneralButton* GeneralButton::create() {
    auto* button = new GeneralButton();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool GeneralButton::initWithSize(const Size& size, float fontSize) {
    _fontSize = fontSize;
    setContentSize(size);
    Rect insets = LayoutMetrics::getInstance()->getRect("UI_Button_Rect", 1.0f);
    // The base sits on z 1, the highlight under it on z 0, and the label on z 2 above both.
    addChild(layer("in-button0.png", insets, size), 1);
    _highlight = layer("in-button1.png", insets, size);
    // Starts invisible; only hover, leave and setHighlighted change its opacity.
    _highlight->setOpacity(0);
    addChild(_highlight, 0);
    setTouchEnabled(true);
    setEventTag(kTagGeneralButton);
    ResponseGroup* responses = getResponseGroup(true);
    responses->setHover(new ResponseHover());
    responses->setLeave(new ResponseLeave());
    return true;
}

void GeneralButton::setText(const std::string& text) {
    if (!_label) {
        // The label is made once, centred in the size at that moment; later calls change only its
        // text.
        _label = UIUtil::createText(_fontSize);
        _label->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
        _label->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(_label, 2);
    }
    _label->setString(text);
}

void GeneralButton::setHighlighted(bool highlighted) {
    Widget::setHighlighted(highlighted);
    if (!_highlight) return;
    AnimationGroup* group = _highlight->getAnimationGroup();
    // Stopping first leaves a single animation driving the opacity, so a running hover fade cannot
    // undo the flash.
    group->stopAll();
    if (highlighted) {
        _highlight->setOpacity(255);
        group->addFloatAt(kPropOpacity, 80, 680, 0, 255.0f, 0.0f);
    } else {
        _highlight->setOpacity(0);
    }
}

void GeneralButton::ResponseHover::run() {
    if (extension::Scale9Sprite* highlight = highlightOf(this)) {
        // Each fade replaces any fade still running, so moving in and out quickly does not stack
        // animations.
        highlight->getAnimationGroup()->stopAll();
        highlight->getAnimationGroup()->fadeIn(kHoverFadeMs, kAnimFromCurrent);
    }
}

void GeneralButton::ResponseLeave::run() {
    if (extension::Scale9Sprite* highlight = highlightOf(this)) {
        highlight->getAnimationGroup()->stopAll();
        highlight->getAnimationGroup()->fadeOut(kLeaveFadeMs, kAnimFromCurrent);
    }
}
