#pragma once
#include <string>

#include "2d/CCNode.h"
#include "math/Rect.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
class Texture2D;
}  // namespace cocos2d

// A sprite cut into three slices along one axis: a fixed start cap, a middle
// that stretches and a fixed end cap. Insets are the start and end of the
// middle along the axis; (0, 0) means thirds. A vertical sprite's start cap
// is the top of the image. The slices are three sprites of the frame's
// texture; colour and opacity cascade to them.
class Scale3Sprite : public cocos2d::Node {
public:
    static Scale3Sprite* create(bool vertical);
    ~Scale3Sprite() override;

    bool initWithSpriteFrame(cocos2d::SpriteFrame* frame, const cocos2d::Vec2& insets);
    bool initWithSpriteFrameName(const std::string& name, const cocos2d::Vec2& insets);
    void setSpriteFrame(cocos2d::SpriteFrame* frame);
    const cocos2d::Size& getOriginalSize() const { return _originalSize; }
    const cocos2d::Size& getPreferredSize() const { return _preferredSize; }
    void setPreferredSize(const cocos2d::Size& size);
    const cocos2d::Vec2& getCapInsets() const { return _givenInsets; }
    void setCapInsets(const cocos2d::Vec2& insets);
    float getInsetStart() const { return _insetStart; }
    void setInsetStart(float v);
    float getInsetEnd() const { return _insetEnd; }
    void setInsetEnd(float v);
    // Content size = size / the node's scale, per axis.
    void setScaledContentSize(const cocos2d::Size& size);

    void setContentSize(const cocos2d::Size& size) override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;

    const cocos2d::Vec2& getInsetsInUse() const { return _insets; }
    cocos2d::Sprite* getSlice(int i) const { return _slices[i]; }
    // Lays the slices out for the content size (done before drawing when needed).
    void updatePositions();

private:
    bool rebuild(cocos2d::Texture2D* texture, const cocos2d::Rect& rect, bool rotated, const cocos2d::Vec2& insets);
    void applyInsetPair();

    bool _vertical = false;
    cocos2d::Texture2D* _texture = nullptr;
    cocos2d::Sprite* _slices[3] = {nullptr, nullptr, nullptr};  // start, middle, end
    cocos2d::Rect _spriteRect;
    bool _rotated = false;
    cocos2d::Size _originalSize;
    cocos2d::Size _preferredSize;
    cocos2d::Vec2 _givenInsets;
    cocos2d::Vec2 _insets;
    float _insetStart = 0.0f;
    float _insetEnd = 0.0f;
    bool _slicesDirty = true;
};
