#pragma once
#include <string>

#include "base/Ref.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {

class Texture2D;

// A rectangle of a texture drawn as a sprite: its place in the texture,
// whether it is stored turned 90 degrees clockwise, and, for frames whose
// transparent border was trimmed, the offset of the trimmed rectangle's
// centre from the original's and the original size. Textures are drawn one
// texture pixel per point, so the point and pixel forms are equal.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& filename, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize);

    const Rect& getRect() const { return _rect; }
    const Rect& getRectInPixels() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Vec2& getOffsetInPixels() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    const Size& getOriginalSizeInPixels() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }

    Texture2D* getTexture() const { return _texture; }
    // Retains the new texture and releases the old one.
    void setTexture(Texture2D* texture);

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;

    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace cocos2d
