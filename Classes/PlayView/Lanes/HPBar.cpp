/*
 * Draws a gauge by scrolling two stacked copies of one tile upward and cutting each to a window
 * from the bar's bottom edge to the eased value's height. init retains the frame and builds the
 * hidden tiles, and addTo puts them under a parent. update, called each frame, advances the
 * scroll, wraps it, and recomputes each tile's texture rect and position.
 */
#include "HPBar.h"

#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"

using namespace cocos2d;

HPBar::~HPBar() {
    for (Sprite* tile : _tiles)
        if (tile) {
            tile->removeFromParent();
            // The tiles were retained in init, so they outlive their parent until they are
            // released here.
            tile->release();
        }
    if (_frame) _frame->release();
}

bool HPBar::init(SpriteFrame* frame, const Vec2& position, const Vec2& anchor, const Size& size, float offset) {
    if (!frame || _frame || size.width <= 0 || size.height <= 0) return false;
    const Rect& rect = frame->getRect();
    if (rect.size.width <= 0 || rect.size.height <= 0) return false;
    _frame = frame;
    _frame->retain();
    _position = position;
    _size = size;
    _originX = position.x;
    // The lower tile starts one bar height below the bottom edge, so that together with the upper
    // tile the two cover the bar.
    _scroll = position.y - size.height + offset;
    for (size_t i = 0; i < _tiles.size(); ++i) {
        Sprite* tile = Sprite::createWithSpriteFrame(frame);
        tile->retain();
        tile->setAnchorPoint(anchor);
        // Stretched tall: without the inset the atlas's neighbouring pixels show as a seam between the tiles.
        tile->setHalfTexelInset(true);
        // Because this scale stays fixed, a texture rect cut to a share of the frame's height
        // shows the same share of the bar's height.
        tile->setScale(size.width / rect.size.width, size.height / rect.size.height);
        tile->setPosition(_originX, _scroll + i * size.height);
        tile->setVisible(false);
        _tiles[i] = tile;
    }
    return true;
}

void HPBar::addTo(Node* parent, int z) {
    for (Sprite* tile : _tiles)
        if (tile) parent->addChild(tile, z);
}

void HPBar::update(float elapsedMs) {
    ease(elapsedMs);
    if (!_frame) return;
    const float h = _size.height;
    const float bottom = _position.y;
    _scroll += elapsedMs * kScrollPerMs;
    // Keeps the lower tile's bottom in [bottom - h, bottom). Example: with h 100 and bottom 0, a
    // scroll of 5 becomes -100 + fmod(105, 100) = -95.
    if (_scroll >= bottom) _scroll = bottom - h + std::fmod(_scroll - (bottom - h), h);
    const float top = bottom + _shown * h;
    const Rect& frame = _frame->getRect();
    const float t = frame.size.height;
    for (size_t i = 0; i < _tiles.size(); ++i) {
        Sprite* tile = _tiles[i];
        const float y = _scroll + i * h;
        // The part of the tile inside the window from the bottom edge to the top.
        const float low = std::max(y, bottom);
        const float high = std::min(y + h, top);
        if (_shown < kHiddenBelow || y >= top || y < bottom - h || high <= low) {
            tile->setVisible(false);
            continue;
        }
        // The texture runs downward: the tile's top is the frame's first row.
        const Rect part(frame.origin.x, frame.origin.y + (y + h - high) / h * t, frame.size.width,
                        (high - low) / h * t);
        tile->setTextureRect(part);
        tile->setPosition(_originX, low);
        tile->setVisible(true);
    }
}
