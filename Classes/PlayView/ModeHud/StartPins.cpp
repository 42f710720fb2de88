/*
 * Keeps a pool of pin sprites that grows only when an attempt places more pins than any earlier
 * one. clear rewinds the count so the next place calls reuse the pins in order. update derives one
 * opacity and one offset from the play time for all placed pins.
 */
#include "StartPins.h"

#include <algorithm>

#include "2d/Sprite.h"

using cocos2d::Sprite;
using cocos2d::Vec2;

namespace {
// How far the time has gone from a to b, 0..1.
double progress(double t, double a, double b) { return std::clamp((t - a) / (b - a), 0.0, 1.0); }
}  // namespace

void StartPins::clear() {
    for (Sprite* pin : _pins) pin->setVisible(false);
    _placed = 0;
}

Sprite* StartPins::place(const Vec2& position, float height, int z) {
    if (!_parent) return nullptr;
    if (_placed == _pins.size()) {
        Sprite* pin = Sprite::createWithSpriteFrameName("play-pin.png");
        if (!pin) return nullptr;
        pin->setAnchorPoint(Vec2(0.5f, 0));
        _parent->addChild(pin, z);
        _pins.push_back(pin);
        _places.emplace_back();
    }
    Sprite* pin = _pins[_placed];
    pin->setScaledHeight(height);
    pin->setPosition(position);
    pin->setLocalZOrder(z);
    pin->setOpacity(0);
    pin->setVisible(true);
    // The resting y and the actual scaled height are stored for update's slide.
    _places[_placed] = {position.y, pin->getScaledSize().height};
    ++_placed;
    return pin;
}

void StartPins::update(double playMs) {
    const double in = progress(playMs, kInStart, kInEnd);
    const double out = progress(playMs, kOutStart, kOutEnd);
    // For example, at -1250 ms in is 0.5 and out is 0, so opacity is 128.
    const auto opacity = static_cast<uint8_t>(255 * (in - out) + 0.5);
    for (size_t i = 0; i < _placed; ++i) {
        Sprite* pin = _pins[i];
        if (playMs >= kHideAt) {
            pin->setVisible(false);
            continue;
        }
        const Pin& place = _places[i];
        // The pin starts one height above its place and lands there as in reaches 1. It then sinks
        // one height below as out reaches 1.
        pin->setPositionY(static_cast<float>(place.y + place.height * (1 - in) - place.height * out));
        pin->setOpacity(opacity);
    }
}
