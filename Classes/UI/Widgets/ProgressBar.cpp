/*
 * Holds a fraction that eases toward its target, and two ways of drawing it. ProgressBar::update
 * moves _shown toward _target by the elapsed share of a full sweep. Each subclass calls it from
 * its own update and then redraws: ProgressBarDot swaps dot frames only when the lit count
 * changes, and ProgressBarLine crops its one sprite's texture rect to the shown width. Both read
 * the content size inside init, so it must be set first, and ProgressBarLine schedules updates
 * only when its frame is found.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"

using namespace cocos2d;

bool ProgressBar::init() {
    if (!Node::init()) return false;
    _shown = _target = 0.0f;
    return true;
}

void ProgressBar::setPercent(bool showNow, float fraction) {
    // NaN or infinity becomes 0 before clamping, so 1.7 gives 1 and -0.2 gives 0.
    _target = std::clamp(std::isfinite(fraction) ? fraction : 0.0f, 0.0f, 1.0f);
    if (showNow) _shown = _target;
}

void ProgressBar::update(float seconds) {
    // At 60 fps a frame gives 16.67 / 2500 ≈ 0.0067, so a move from 0 to 1 takes 2.5 s; min and
    // max stop it exactly on the target, with no overshoot.
    float d = seconds * 1000.0f / kFullSweepMs;
    if (_shown < _target)
        _shown = std::min(_target, _shown + d);
    else if (_shown > _target)
        _shown = std::max(_target, _shown - d);
}

namespace {

template<class T> T* createAutoreleased() {
    auto* node = new T();
    node->autorelease();
    return node;
}

// Returns the frame already retained, so the caller owns one reference (the dot destructor drops
// it), or null when the name is not in the cache.
SpriteFrame* retainedFrame(const std::string& prefix, int index) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%d.png", index);
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(prefix + suffix);
    if (frame) frame->retain();
    return frame;
}

}  // namespace

ProgressBarDot* ProgressBarDot::create() { return createAutoreleased<ProgressBarDot>(); }

ProgressBarDot::~ProgressBarDot() {
    if (_frameOn) _frameOn->release();
    if (_frameOff) _frameOff->release();
}

bool ProgressBarDot::init(const std::string& prefix, int count, float gap) {
    if (!ProgressBar::init()) return false;
    // A negative count makes no dots.
    _count = std::max(0, count);
    _frameOn = retainedFrame(prefix, 0);
    _frameOff = retainedFrame(prefix, 1);
    // Fits the frame height to the node height: with content 20 and frame 40, the scale is 0.5.
    if (_frameOn && _frameOn->getRect().size.height > 0)
        _scale = getContentSize().height / _frameOn->getRect().size.height;
    if (gap < 0.0001f) gap = getContentSize().width * _scale;
    for (int i = 0; i < _count; ++i) {
        Sprite* dot = _frameOff ? Sprite::createWithSpriteFrame(_frameOff) : Sprite::create();
        dot->setScale(_scale);
        dot->setAnchorPoint(Vec2::ZERO);
        // Positions are i * scale * gap: with scale 0.5 and gap 30, the dots sit at x 0, 15, 30.
        dot->setPosition(static_cast<float>(i) * _scale * gap, 0.0f);
        addChild(dot);
        _dots.push_back(dot);
    }
    scheduleUpdate();
    return true;
}

void ProgressBarDot::update(float seconds) {
    // With no dots, the shown value is not advanced either.
    if (_count == 0) return;
    ProgressBar::update(seconds);
    // The count is rounded down: with 5 dots and 0.5 shown, 2 are lit.
    int count = std::max(0, static_cast<int>(std::floor(static_cast<float>(_count) * _shown)));
    // _lastCount starts at 0 and the dots are made with the off frame, so nothing is swapped until
    // at least one dot is lit.
    if (count == _lastCount) return;
    for (int i = 0; i < _count; ++i) {
        // The lit dots are the last ones: with 5 dots and 2 lit, indices 3 and 4 get the on frame.
        SpriteFrame* frame = i >= _count - count ? _frameOn : _frameOff;
        if (frame) _dots[i]->setSpriteFrame(frame);
    }
    _lastCount = count;
}

ProgressBarLine* ProgressBarLine::create() { return createAutoreleased<ProgressBarLine>(); }

bool ProgressBarLine::init(const std::string& frameName) {
    if (!ProgressBar::init()) return false;
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // A missing frame still counts as a successful init, but no update is scheduled.
    if (!frame) return true;
    _line = Sprite::createWithSpriteFrame(frame);
    const Size& size = _line->getContentSize();
    if (size.width > 0 && size.height > 0)
        _line->setScale(getContentSize().width / size.width, getContentSize().height / size.height);
    _line->setPosition(Vec2::ZERO);
    _line->setAnchorPoint(Vec2::ZERO);
    addChild(_line);
    // Keeps the full rect, so each update crops from the whole image and not from the previous
    // crop.
    _fullRect = frame->getRect();
    _rotated = frame->isRotated();
    scheduleUpdate();
    return true;
}

void ProgressBarLine::update(float seconds) {
    ProgressBar::update(seconds);
    if (!_line) return;
    // With a width of 200 and 0.25 shown, the rect is 50 wide from the same origin.
    Rect cropped(_fullRect.origin.x, _fullRect.origin.y, _fullRect.size.width * _shown, _fullRect.size.height);
    // The shown part keeps its own size, so it is drawn from the left end and not centred.
    _line->setTextureRect(cropped, _rotated, cropped.size);
}
