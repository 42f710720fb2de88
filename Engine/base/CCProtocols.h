#pragma once
#include "base/ccTypes.h"

namespace cocos2d {

class Texture2D;

// A node drawn with a blend function that its owner may change.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

// A node drawn from one texture.
class TextureProtocol : public BlendProtocol {
public:
    virtual Texture2D* getTexture() const = 0;
    virtual void setTexture(Texture2D* texture) = 0;
};

}  // namespace cocos2d
