/*
 * A one-line label that owns a retained SharpText child, places it at the anchor's point of its
 * box, and wraps its drawing in two custom render commands that set a scissor to the box and then
 * restore the earlier one. Setters only change the child and mark the state dirty. A step
 * scheduled every kStepSeconds measures the text against the box, which switches clipping on or
 * off, and in marquee mode slides the child sideways, reversing at either side. Clipping and
 * scrolling therefore follow a change at the next step, not inside the setters.
 */
#include "RollText.h"

#include <epoxy/gl.h>

#include "SharpText.h"
#include "base/CCDirector.h"
#include "platform/CCGLView.h"
#include "renderer/Renderer.h"

using namespace cocos2d;

RollText* RollText::create() {
    auto* text = new RollText();
    if (!text->init()) {
        delete text;
        return nullptr;
    }
    text->autorelease();
    return text;
}

RollText::~RollText() {
    if (_inner) _inner->release();
}

bool RollText::init() {
    if (!Widget::init()) return false;
    _inner = SharpText::create();
    if (!_inner) return false;
    // Retained on top of being a child, so _inner stays valid for the setters and the destructor
    // even if it is removed from this widget; the destructor drops this extra reference.
    _inner->retain();
    _inner->setAnchorPoint(Vec2(0.5f, 1.0f));
    _inner->setTextHorizontalAlignment(TextHAlignment::CENTER);
    addChild(_inner);
    // The box keeps the size given through setSize instead of following its content.
    ignoreContentAdaptWithSize(false);
    updateTextPosition();
    // Both commands capture this and are queued only in visit; endScissor reads the same flags so
    // that it undoes what beginScissor did.
    _beginCommand.func = [this] { beginScissor(); };
    _endCommand.func = [this] { endScissor(); };
    // Runs for the widget's lifetime; scrollStep returns at once unless some change has marked the
    // state dirty.
    schedule([this](float dt) { scrollStep(dt); }, kStepSeconds, "roll_text");
    return true;
}

ui::Widget* RollText::createCloneInstance() { return RollText::create(); }

void RollText::copySpecialProperties(ui::Widget* model) {
    auto* other = dynamic_cast<RollText*>(model);
    if (!other) return;
    setSize(other->getContentSize());
    // Copied per axis, since setTextScale sets both axes at once.
    _inner->setScale(other->_inner->getScaleX(), other->_inner->getScaleY());
    setFontName(other->_inner->getFontName(), other->_fontSize);
    _inner->setTextHorizontalAlignment(other->_inner->getTextHorizontalAlignment());
    _inner->setTextVerticalAlignment(other->_inner->getTextVerticalAlignment());
    _inner->setTextColor(other->_inner->getTextColor());
    _scrollMode = other->_scrollMode;
}

void RollText::updateTextPosition() {
    if (!_inner) return;
    // Example: a 200 x 40 box with anchor (0.5, 0.5) puts the text at (100, 20); marking dirty
    // makes the next step measure again and decide clipping anew.
    _inner->setPosition(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    _dirty = true;
}

void RollText::setString(const std::string& text) {
    _inner->setString(text);
    _dirty = true;
}

void RollText::setFontName(const std::string& fontName, float size) {
    _inner->setFontName(fontName);
    _inner->setFontSize(size);
    _fontSize = size;
    _dirty = true;
}

void RollText::setTextScale(float scale) {
    _inner->setScale(scale);
    _dirty = true;
}

void RollText::setTextHorizontalAlignment(TextHAlignment alignment) {
    _inner->setTextHorizontalAlignment(alignment);
    _dirty = true;
}

void RollText::setTextVerticalAlignment(TextVAlignment alignment) {
    _inner->setTextVerticalAlignment(alignment);
    _dirty = true;
}

void RollText::setScrollMode(int mode) {
    _scrollMode = mode;
    _dirty = true;
}

void RollText::setSize(const Size& size) {
    Widget::setContentSize(size);
    if (_inner) _inner->setContentSize(size);
    // The text stands at the anchor's place in the box, which moves with the box.
    updateTextPosition();
}

void RollText::setPosition(const Vec2& position) {
    Widget::setPosition(position);
    _dirty = true;
}

void RollText::setAnchorPoint(const Vec2& anchor) {
    Widget::setAnchorPoint(anchor);
    if (_inner) _inner->setAnchorPoint(anchor);
    updateTextPosition();
}

void RollText::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Hidden: no scissor commands are queued, but the base visit still runs.
    if (!isVisible()) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The begin command goes before the children's commands and the end command after them, both
    // at this node's global Z, so the scissor covers the inner text's drawing.
    _beginCommand.init(_globalZOrder);
    renderer->addCommand(&_beginCommand);
    Widget::visit(renderer, parentTransform, parentFlags);
    _endCommand.init(_globalZOrder);
    renderer->addCommand(&_endCommand);
}

void RollText::beginScissor() {
    GLView* view = Director::getInstance()->getOpenGLView();
    // With no overflow found at the last step the scissor is left alone; endScissor skips under
    // the same test.
    if (!_clipActive || !view) return;
    // The anchor's world position minus the anchor offset gives the box's lower left: anchor at
    // world (300, 100) in a 200 x 40 box with anchor (0.5, 0.5) gives a scissor from (200, 80),
    // 200 x 40.
    Vec2 anchor = convertToWorldSpace(Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y));
    // Saved so endScissor can restore the rectangle of an enclosing clip.
    _scissorWasOn = view->isScissorEnabled();
    if (_scissorWasOn) _previousScissor = view->getScissorRect();
    glEnable(GL_SCISSOR_TEST);
    view->setScissorInPoints(anchor.x - _contentSize.width * _anchorPoint.x,
                             anchor.y - _contentSize.height * _anchorPoint.y, _contentSize.width, _contentSize.height);
}

void RollText::endScissor() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!_clipActive || !view) return;
    // Inside a clipping ancestor the ancestor's rectangle comes back; otherwise clipping ends.
    if (_scissorWasOn)
        view->setScissorInPoints(_previousScissor.origin.x, _previousScissor.origin.y, _previousScissor.size.width,
                                 _previousScissor.size.height);
    else
        glDisable(GL_SCISSOR_TEST);
}

void RollText::scrollStep(float seconds) {
    if (!_dirty) return;
    double w = static_cast<double>(_inner->getContentSize().width) * _inner->getScaleX();
    // Width is the child's content width times its x scale. Overflow needs 1.5 font sizes of
    // slack: a 200-wide box at font size 10 clips only text wider than 215.
    bool overflow = w > static_cast<double>(_contentSize.width) + 1.5 * _fontSize;
    _clipActive = overflow;
    // Still mode, or text that fits, clears dirty and stops the work until the next change.
    // Marquee mode leaves dirty set, so the text moves on every step.
    if (_scrollMode == kStill || !overflow) {
        _dirty = false;
        return;
    }
    // A mode that is neither still nor marquee keeps dirty set and only updates the clip flag.
    if (_scrollMode != kMarquee) return;
    Vec2 p = _inner->getPosition();
    // Speed is in units per millisecond: one 0.05 s step at 0.01 moves 0.5 units.
    float d = seconds * 1000.0f * _scrollSpeed;
    // Moving right, it turns once x reaches 0; moving left, it turns once x + w falls short of the
    // box width. The new sign takes effect on the next step, because d was already computed with
    // the old one.
    if ((_scrollSpeed > 0 && p.x >= 0) || (d < 0 && _contentSize.width > w + p.x)) _scrollSpeed = -_scrollSpeed;
    p.x += d;
    _inner->setPosition(p);
}
