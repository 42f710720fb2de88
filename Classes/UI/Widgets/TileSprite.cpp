/*
 * Covers a node's content size with copies of one sprite frame in two ways. TileSprite builds a
 * grid on each setTile call, growing up or down from the anchor's edge. TileDirectionSprite keeps
 * a retained frame and a pool of retained tile sprites that layoutTiles reuses; it scales each
 * copy to fill the cross axis and crops the last copy to the exact length. Both give up on layouts
 * that would need more than kMaxTiles copies.
 */
#include "TileSprite.h"

#include <cmath>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"

using namespace cocos2d;

TileSprite* TileSprite::create() {
    auto* node = new TileSprite();
    node->init();
    node->autorelease();
    return node;
}

void TileSprite::setTile(const std::string& frameName, float scale) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return;
    const Size& original = frame->getOriginalSizeInPixels();
    float tw = original.width * scale, th = original.height * scale;
    if (!(tw > 0.0f && th > 0.0f)) return;
    // Content of 100x50 with 32x32 tiles gives 4 columns and 2 rows, 8 tiles, and the last column
    // sticks out by 28.
    double cols = std::ceil(_contentSize.width / tw), rows = std::ceil(_contentSize.height / th);
    // A zero width gives no columns, so nothing is added.
    if (cols < 1.0 || cols * rows > kMaxTiles) return;
    // An anchor y of 0 stacks rows up from the bottom; any other anchor hangs them down from the
    // top edge.
    bool upward = _anchorPoint.y == 0.0f;
    for (int i = 0; i < static_cast<int>(cols); ++i) {
        for (int j = 0; j < static_cast<int>(rows); ++j) {
            Sprite* tile = Sprite::createWithSpriteFrame(frame);
            tile->setScale(scale);
            // Copies the node's opacity as it is at the time of the call.
            tile->setOpacity(getOpacity());
            if (upward) {
                tile->setAnchorPoint(Vec2(0, 0));
                tile->setPosition(i * tw, j * th);
            } else {
                tile->setAnchorPoint(Vec2(0, 1));
                tile->setPosition(i * tw, _contentSize.height - j * th);
            }
            addChild(tile);
        }
    }
}

TileDirectionSprite* TileDirectionSprite::create() {
    auto* node = new TileDirectionSprite();
    node->init();
    node->setCascadeOpacityEnabled(true);
    node->autorelease();
    return node;
}

TileDirectionSprite::~TileDirectionSprite() {
    // The pool sprites carry their own retain, so they survive removeAllChildren between layouts.
    for (Sprite* tile : _tiles) tile->release();
    if (_frame) _frame->release();
}

void TileDirectionSprite::setFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // Retaining the new frame before releasing the old one keeps it alive when the same name is
    // set again.
    if (frame) frame->retain();
    if (_frame) _frame->release();
    _frame = frame;
    if (_frame) _frameRect = _frame->getRect();
}

void TileDirectionSprite::layoutTiles() {
    if (!_frame) return;
    // Children are removed, but the pooled sprites remain held by their own retain and are added
    // again below.
    removeAllChildren();
    const Size& original = _frame->getOriginalSizeInPixels();
    float length, k, copy;
    if (_horizontal) {
        length = _contentSize.width;
        // k fits the frame to the cross axis: with a content height of 20 and a 40x10 frame, k is
        // 2, a copy is 80 long, and the gap is _spacing * 2.
        k = original.height > 0 ? _contentSize.height / original.height : 0.0f;
        copy = original.width * k;
    } else {
        length = _contentSize.height;
        k = original.width > 0 ? _contentSize.width / original.width : 0.0f;
        copy = original.height * k;
    }
    float gap = _spacing * k;
    // A copy of no length would never reach the end.
    if (!(length > 0.0f) || !(copy > 0.0f) || length / (copy + std::fmax(gap, 0.0f)) > kMaxTiles) return;
    float p = 0.0f;
    for (size_t i = 0; p < length; ++i) {
        if (i == _tiles.size()) {
            Sprite* tile = Sprite::createWithSpriteFrame(_frame);
            tile->setAnchorPoint(Vec2::ZERO);
            tile->retain();
            _tiles.push_back(tile);
        }
        Sprite* tile = _tiles[i];
        // Resets the full frame, in case an earlier layout left this pooled sprite cropped.
        tile->setSpriteFrame(_frame);
        addChild(tile);
        tile->setScale(k);
        if (_horizontal)
            tile->setPositionX(p);
        else
            tile->setPositionY(p);
        p += copy + gap;
        // With a length of 50, copies 20 long and no gap, copies start at 0, 20 and 40; p reaches
        // 60, so f = 1 - 10/20 = 0.5 and the last copy is cut to half.
        if (p > length) {
            // The gap after the last copy is taken back, so only the copy's own overshoot is cut;
            // when that leaves no overshoot, f is capped at 1 and the copy stays whole.
            p -= gap;
            float f = std::fmin(1.0f, 1.0f - (p - length) / copy);
            Rect cut = _frameRect;
            if (_horizontal) {
                cut.size.width *= f;
            } else {
                // Texture y grows downward, so moving the origin down drops the top of the image
                // and keeps the part at the copy's anchored bottom edge.
                cut.origin.y += (1.0f - f) * cut.size.height;
                cut.size.height *= f;
            }
            tile->setTextureRect(cut, _frame->isRotated(), cut.size);
            return;
        }
        if (copy + gap <= 0.0f) return;  // a negative gap as long as a copy would stand still
    }
}
