/*
 * Draws a formatted number as a row of sprites, one per character, using frames named by a prefix
 * and an index. render formats the current value, reuses or adds one digit sprite per drawable
 * character, hides the rest and sizes the widget to the row. DynamicNumberSprite moves its value
 * toward a target one step every kStepMs milliseconds of update time and renders after each step.
 * create runs only the widget init, so init(prefix, height) must follow to load the frames.
 */
#include "NumberSprite.h"

#include <cstdio>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"

using namespace cocos2d;

namespace {
template<class T> T* createWidget() {
    auto* widget = new T();
    // Naming Widget::init bypasses the class's own init(prefix, height), which hides it.
    if (!widget->Widget::init()) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}
}  // namespace

NumberSprite* NumberSprite::create() { return createWidget<NumberSprite>(); }

NumberSprite::~NumberSprite() {
    for (SpriteFrame* frame : _frames)
        if (frame) frame->release();
}

bool NumberSprite::init(const std::string& prefix, float height) {
    _height = height;
    setContentSize(Size(height, height));
    auto* cache = SpriteFrameCache::getInstance();
    for (int i = 0; i < kFrameCount; ++i) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%d.png", i);
        SpriteFrame* frame = cache->getSpriteFrameByName(prefix + suffix);
        // The new frame is retained before the old one is released, so running init again with the
        // same frames keeps them alive. A missing frame stays null, and render skips it.
        if (frame) frame->retain();
        if (_frames[i]) _frames[i]->release();
        _frames[i] = frame;
    }
    float frameHeight = _frames[0] ? _frames[0]->getRect().size.height : 0.0f;
    // Scales the frames to the given height using frame 0: a 40-pixel frame at height 20 gives
    // 0.5. Without frame 0, the scale stays 1.
    _scale = frameHeight > 0 ? height / frameHeight : 1.0f;
    return true;
}

void NumberSprite::setFormat(const std::string& format, int mode) {
    _format = format;
    _mode = mode;
}

void NumberSprite::setNumber(int value, unsigned rounding) {
    _value = value;
    _rounding = rounding;
    render();
}

void NumberSprite::setColor(const Color3B& color) {
    _digitColor = color;
    // Kept so that digits made later take the same colour.
    for (Sprite* digit : _digits) digit->setColor(color);
    Widget::setColor(color);
}

void NumberSprite::render() {
    _text = formatNumber(_format, _mode, _value, _rounding);
    // Every character advances by the width of frame 0 times _advance, so the row is evenly spaced
    // whatever each frame's own width.
    float w = _frames[0] ? _frames[0]->getRect().size.width * _scale : 0.0f;
    float x = 0.0f;
    size_t used = 0;
    for (char c : _text) {
        int index = numberFrameIndex(c);
        // Characters with no frame, such as printf's padding spaces, are dropped and take no
        // space.
        if (index < 0 || !_frames[index]) continue;
        Sprite* digit;
        if (used < _digits.size()) {
            digit = _digits[used];
            digit->setVisible(true);
        } else {
            digit = Sprite::create();
            digit->setAnchorPoint(Vec2::ZERO);
            digit->setScale(_scale);
            digit->setColor(_digitColor);
            addChild(digit);
            _digits.push_back(digit);
        }
        digit->setSpriteFrame(_frames[index]);
        digit->setPosition(x, 0.0f);
        x += _advance * w;
        ++used;
    }
    // Extra sprites left from a longer earlier text are hidden, not removed, so they can be
    // reused.
    for (size_t i = used; i < _digits.size(); ++i) _digits[i]->setVisible(false);
    // The width ends at the full width of the last glyph. Example: three glyphs with w 10 and
    // advance 0.8 give x 24 and a width of 2 + 24 = 26, which is the last glyph's start of 16 plus
    // 10.
    setContentSize(Size(w * (1.0f - _advance) + x, _height));
}

DynamicNumberSprite* DynamicNumberSprite::create() { return createWidget<DynamicNumberSprite>(); }

bool DynamicNumberSprite::init(const std::string& prefix, float height) {
    if (!NumberSprite::init(prefix, height)) return false;
    scheduleUpdate();
    return true;
}

void DynamicNumberSprite::setNumber(int value, unsigned rounding, bool startNow) {
    _rounding = rounding;
    rollTo(startNow, value);
}

void DynamicNumberSprite::rollTo(bool startNow, double target) {
    _redrawNow = startNow;
    if (target != _target) {
        // Spreads the distance over _duration in steps of kStepMs. Example: going from 0 to 100
        // with _duration ten times kStepMs gives steps of 10; a zero duration jumps in one step.
        // Repeating the current target keeps the current step.
        _step = _duration > 0 ? (target - _value) * kStepMs / _duration : target - _value;
        _target = target;
    }
    if (startNow) {
        // Forces one step and a render now instead of waiting for the countdown.
        update(0.0f);
        _redrawNow = false;
    }
}

void DynamicNumberSprite::reset() {
    // Shrinks back to the empty size and renders 0 at once.
    setContentSize(Size(_height, _height));
    _value = _step = _target = 0.0;
    _redrawNow = true;
    update(0.0f);
}

void DynamicNumberSprite::update(float seconds) {
    // Stays idle once the target is reached, unless a redraw is forced.
    if (_value == _target && !_redrawNow) return;
    _countdown -= seconds * 1000.0;
    // Takes only one step per update. The countdown grows by kStepMs per step, so after a long
    // frame it stays negative and the next frames each step at once until it catches up.
    if (_countdown >= 0 && !_redrawNow) return;
    _value += _step;
    // An overshoot, or a zero step, lands exactly on the target so that the check above can stop
    // the updates.
    if ((_step > 0 && _value > _target) || (_step < 0 && _value < _target) || _step == 0) _value = _target;
    render();
    _countdown += kStepMs;
    _redrawNow = false;
}
