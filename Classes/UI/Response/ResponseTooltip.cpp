/*
 * Builds the tooltip once: a wrapped label inside a translucent black box. The box is kept
 * retained while it has no parent. move attaches the box to the root of the owner's tree on first
 * use and places it just below and to the right of the pointer; cancel only hides it. The
 * destructor detaches the box and drops the retain.
 */
#include "ResponseTooltip.h"

#include "2d/LayerColor.h"
#include "Text/SharpText.h"
#include "Util/UIUtilText.h"

using namespace cocos2d;

ResponseTooltip::ResponseTooltip(const std::string& text, float fontSize, float width) {
    SharpText* label = UIUtil::createText(fontSize);
    label->setTextAreaSize(Size(width, 0));
    label->setString(text);
    // The label sits 3 points in from the box's bottom-left corner, and the box adds 5 points to
    // the label's scaled size, leaving a margin on each side.
    label->setPosition(3, 3);
    label->setAnchorPoint(Vec2::ZERO);
    const Size& size = label->getContentSize();
    _box = LayerColor::create(Color4B(0, 0, 0, 200), size.width * label->getScaleX() + 5,
                              size.height * label->getScaleY() + 5);
    // A top-left anchor that is honoured for positioning makes the position the box's top-left
    // corner, so the +5, -5 offset in move puts it right of and below the pointer.
    _box->setAnchorPoint(Vec2(0, 1));
    _box->ignoreAnchorPointForPosition(false);
    _box->addChild(label);
    _box->setVisible(false);
    _box->retain();
}

ResponseTooltip::~ResponseTooltip() {
    _box->removeFromParent();
    _box->release();
}

void ResponseTooltip::move(const Vec2& point) {
    if (!_owner) return;
    if (!_box->getParent()) {
        Node* top = _owner;
        while (top->getParent()) top = top->getParent();
        top->addChild(_box, kBoxZOrder);
    }
    _box->setPosition(_owner->convertToWorldSpace(point) + Vec2(5, -5));
    _box->setVisible(true);
}

void ResponseTooltip::cancel() { _box->setVisible(false); }
