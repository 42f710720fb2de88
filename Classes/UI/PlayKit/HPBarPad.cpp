/*
 * Eases a shown value toward a clamped target and renders it as a row of overlapping cells whose
 * right-hand part is lit. setValue sets the target. Each frame update eases the shown value and
 * relights the cells only when the lit count changes. create only initializes the node, so
 * init(cells, height) must follow to build the cells and start the updates.
 */
#include "HPBarPad.h"

#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"

using namespace cocos2d;

namespace {
constexpr float kOverlap = 0.75f;  // cells advance by three quarters of their spacing
}

void HPBarBase::setValue(float value, bool atOnce) {
    _target = std::clamp(value, 0.0f, 1.0f);
    if (atOnce) _shown = _target;
}

void HPBarBase::ease(float elapsedMs) {
    const float step = elapsedMs / kSweepMs;
    if (_shown < _target)
        _shown = std::min(_target, _shown + step);
    else if (_shown > _target)
        _shown = std::max(_target, _shown - step);
}

HPBarPad* HPBarPad::create() {
    auto* bar = new HPBarPad();
    if (!bar->Node::init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool HPBarPad::init(int cells, float height) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    _litFrame = cache->getSpriteFrameByName("play-hp-0.png");
    _emptyFrame = cache->getSpriteFrameByName("play-hp-1.png");
    if (!_litFrame || !_emptyFrame || cells <= 0) return true;
    const Size& cell = _litFrame->getOriginalSize();
    const float scale = height / cell.height;
    // Example: a 40 by 20 cell at height 20 has scale 1 and spacing 20; cells advance 15, so ten
    // cells span 150.
    const float spacing = scale * cell.width * 0.5f;
    setContentSize(Size(cells * spacing * kOverlap, height));
    float x = spacing / 2;
    for (int i = 0; i < cells; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrame(_emptyFrame);
        sprite->setScale(scale);
        sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
        sprite->setPosition(x, height / 2);
        addChild(sprite);
        _cells.push_back(sprite);
        x += spacing * kOverlap;
    }
    _count = cells;
    _lit = 0;
    scheduleUpdate();
    return true;
}

void HPBarPad::update(float dt) {
    if (_count == 0) return;
    ease(dt * 1000.0f);
    const int lit = std::max(0, static_cast<int>(std::floor(_count * _shown)));
    if (lit == _lit) return;
    // The last lit cells are the lit ones: 10 cells at shown 0.45 light cells 6 to 9.
    for (int i = 0; i < _count; ++i) _cells[i]->setSpriteFrame(i >= _count - lit ? _litFrame : _emptyFrame);
    _lit = lit;
}
