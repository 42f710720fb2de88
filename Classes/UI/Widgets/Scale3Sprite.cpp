/*
 * Cuts one texture region into three slice sprites and lays them out along one axis so that only
 * the middle stretches. Every change of frame or insets goes through rebuild, which drops the old
 * slices, retains the texture and cuts new ones. Setters that must keep the shown size save the
 * content size first and restore it afterwards. Layout is deferred: rebuild and setContentSize
 * only mark the slices dirty, and visit runs updatePositions before drawing.
 */
#include "Scale3Sprite.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

Scale3Sprite* Scale3Sprite::create(bool vertical) {
    auto* sprite = new Scale3Sprite();
    sprite->_vertical = vertical;
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->setCascadeColorEnabled(true);
    sprite->setCascadeOpacityEnabled(true);
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->autorelease();
    return sprite;
}

Scale3Sprite::~Scale3Sprite() {
    for (Sprite* slice : _slices)
        if (slice) slice->release();
    // Each slice holds an extra retain from rebuild besides being a child, so it is released here.
    if (_texture) _texture->release();
}

bool Scale3Sprite::initWithSpriteFrame(SpriteFrame* frame, const Vec2& insets) {
    if (!frame) return false;
    return rebuild(frame->getTexture(), frame->getRect(), frame->isRotated(), insets);
}

bool Scale3Sprite::initWithSpriteFrameName(const std::string& name, const Vec2& insets) {
    return initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), insets);
}

bool Scale3Sprite::rebuild(Texture2D* texture, const Rect& frameRect, bool rotated, const Vec2& given) {
    for (Sprite*& slice : _slices) {
        if (!slice) continue;
        slice->removeFromParent();
        slice->release();
        slice = nullptr;
    }
    // With a null texture the old slices are already gone but the other state is kept, and the
    // result is false.
    if (!texture) return false;
    // Retaining before releasing keeps the texture alive when the same texture is passed again, as
    // setCapInsets does.
    texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _givenInsets = given;
    _rotated = rotated;
    Rect rect = frameRect;
    // An empty rect stands for the whole texture.
    if (rect.equals(Rect::ZERO)) rect = Rect(Vec2::ZERO, texture->getContentSize());
    _spriteRect = rect;
    _originalSize = _preferredSize = rect.size;
    float extent = _vertical ? rect.size.height : rect.size.width;
    // With the default thirds, a width of 90 gives insets (30, 60): the start is 0..30, the middle
    // 30..60, and the end 60..90.
    _insets = given.equals(Vec2::ZERO) ? Vec2(extent / 3.0f, extent * 2.0f / 3.0f) : given;
    float w = rect.size.width, h = rect.size.height, s = _insets.x, t = _insets.y;
    Rect parts[3];
    if (_vertical) {
        parts[0] = Rect(0, 0, w, s);
        parts[1] = Rect(0, s, w, t - s);
        parts[2] = Rect(0, t, w, h - t);
    } else {
        parts[0] = Rect(0, 0, s, h);
        parts[1] = Rect(s, 0, t - s, h);
        parts[2] = Rect(t, 0, w - t, h);
    }
    for (int i = 0; i < 3; ++i) {
        Rect inTexture;
        if (rotated) {
            // A frame stored turned: its x runs down the atlas from the right edge of the stored rect.
            inTexture = Rect(rect.origin.x + rect.size.height - parts[i].origin.y - parts[i].size.height,
                             rect.origin.y + parts[i].origin.x, parts[i].size.width, parts[i].size.height);
        } else {
            inTexture = Rect(rect.origin.x + parts[i].origin.x, rect.origin.y + parts[i].origin.y, parts[i].size.width,
                             parts[i].size.height);
        }
        _slices[i] = Sprite::createWithTexture(texture, inTexture, rotated);
        _slices[i]->retain();
        _slices[i]->setAnchorPoint(Vec2::ZERO);
        addChild(_slices[i]);
    }
    // Rebuild resets the size to the frame's size; the setters that keep the shown size restore it
    // right after.
    Node::setContentSize(rect.size);
    _slicesDirty = true;
    return true;
}

void Scale3Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    Size shown = _contentSize;
    rebuild(frame->getTexture(), frame->getRect(), frame->isRotated(), _givenInsets);
    // Rebuild resized the node to the new frame, so the size shown before is put back.
    setContentSize(shown);
    // Clears the inset pair, so later setInsetStart or setInsetEnd calls start from zero.
    _insetStart = _insetEnd = 0.0f;
}

void Scale3Sprite::setPreferredSize(const Size& size) {
    setContentSize(size);
    _preferredSize = size;
}

void Scale3Sprite::setCapInsets(const Vec2& insets) {
    Size shown = _contentSize;
    rebuild(_texture, _spriteRect, _rotated, insets);
    setContentSize(shown);
}

void Scale3Sprite::applyInsetPair() {
    // A (0, 0) pair means thirds; a pair with one non-zero value, such as (10, 0), is passed on as
    // it is.
    setCapInsets(_insetStart == 0.0f && _insetEnd == 0.0f ? Vec2::ZERO : Vec2(_insetStart, _insetEnd));
}

void Scale3Sprite::setInsetStart(float v) {
    _insetStart = v;
    applyInsetPair();
}

void Scale3Sprite::setInsetEnd(float v) {
    _insetEnd = v;
    applyInsetPair();
}

void Scale3Sprite::setScaledContentSize(const Size& size) {
    // A zero scale is treated as 1 so that the division stays finite; with scale 2 and a width of
    // 100, the content width is 50.
    float sx = getScaleX() != 0.0f ? getScaleX() : 1.0f, sy = getScaleY() != 0.0f ? getScaleY() : 1.0f;
    setContentSize(Size(size.width / sx, size.height / sy));
}

void Scale3Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    _slicesDirty = true;
}

void Scale3Sprite::updatePositions() {
    _slicesDirty = false;
    if (!_slices[0]) return;
    Size start = _slices[0]->getContentSize(), middle = _slices[1]->getContentSize(),
         end = _slices[2]->getContentSize();
    if (_vertical) {
        // The middle scale is the space left after both caps: content 150, caps of 30 and a middle
        // of 30 give 3; a middle of no height gives 0.
        float scale = middle.height > 0 ? (_contentSize.height - start.height - end.height) / middle.height : 0.0f;
        _slices[1]->setScaleY(scale);
        _slices[2]->setPosition(0, 0);
        _slices[1]->setPosition(0, end.height);
        // The layout runs bottom up (end, middle, start), so the start cap lands on top: with
        // those numbers it is at 30 + 30 * 3 = 120.
        _slices[0]->setPosition(0, end.height + middle.height * scale);
    } else {
        // The horizontal layout runs left to right: the end cap sits after the stretched middle,
        // at start.width + middle.width * scale.
        float scale = middle.width > 0 ? (_contentSize.width - start.width - end.width) / middle.width : 0.0f;
        _slices[1]->setScaleX(scale);
        _slices[0]->setPosition(0, 0);
        _slices[1]->setPosition(start.width, 0);
        _slices[2]->setPosition(start.width + middle.width * scale, 0);
    }
}

void Scale3Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Lays the slices out once per change, just before the children are drawn.
    if (_slicesDirty) updatePositions();
    Node::visit(renderer, parentTransform, parentFlags);
}
