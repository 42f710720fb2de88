/*
 * Creates autoreleased sprite frames that retain their texture. Every factory goes through
 * initWithTexture(), which fails on a null texture, so every frame it returns has a texture.
 */
#include "2d/SpriteFrame.h"

#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "base/CCDirector.h"

namespace cocos2d {

SpriteFrame* SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    // Unlike sprites, a frame gets no placeholder: a missing image gives nullptr.
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // The short form describes an unrotated, untrimmed frame: zero offset, and original size equal
    // to the rect's size.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* frame = new SpriteFrame();
    if (!frame->initWithTexture(texture, rect, rotated, offset, originalSize)) {
        delete frame;
        return nullptr;
    }
    frame->autorelease();
    return frame;
}

SpriteFrame::~SpriteFrame() { CC_SAFE_RELEASE(_texture); }

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    if (!texture) return false;
    setTexture(texture);
    _rect = rect;
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    return true;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
}

// The copy shares the same texture and takes its own reference to it.
SpriteFrame* SpriteFrame::clone() const { return createWithTexture(_texture, _rect, _rotated, _offset, _originalSize); }

}  // namespace cocos2d
