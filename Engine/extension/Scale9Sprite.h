#pragma once
#include <string>

#include "2d/CCNode.h"
#include "base/CCProtocols.h"
#include "renderer/RenderCommand.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

class GLProgramState;
class SpriteFrame;
class Texture2D;

namespace extension {

// A frame stretched to any size in nine slices: the corners keep their size,
// the edges stretch along one axis, the centre along both. The cap insets
// name the centre slice in the frame's own pixels (x and y from the frame's
// top-left corner); an empty rectangle takes the middle third. When the size
// is smaller than the corners, the corners shrink in proportion. The node's
// displayed colour and opacity tint every slice. Without nine-slice scaling
// the whole frame stretches as one picture.
class Scale9Sprite : public Node, public BlendProtocol {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName,
                                                   const Rect& capInsets = Rect::ZERO);

    Scale9Sprite();
    ~Scale9Sprite() override;

    // A missing frame or file shows the placeholder texture (logged).
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    virtual bool initWithFile(const std::string& file, const Rect& capInsets);

    // Keeps the cap insets and the size.
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    // The drawn size (the same as the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return _contentSize; }
    // The frame's size.
    const Size& getOriginalSize() const { return _originalSize; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setFlippedX(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return _flippedY; }
    Texture2D* getTexture() const { return _texture; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // The slices as quads (for tests and the renderer); rebuilt when stale.
    const std::vector<V3F_C4B_T2F_Quad>& getQuads();

protected:
    void updateColor() override;

private:
    void setFrame(Texture2D* texture, const Rect& rect, bool rotated);
    void buildQuads();
    // Texture coordinates of a point of the frame (pixels from its top-left corner).
    Tex2F texCoordOf(float fx, float fy) const;

    Texture2D* _texture = nullptr;
    GLProgramState* _programState = nullptr;
    BlendFunc _blendFunc;
    Rect _frameRect;
    bool _frameRotated = false;
    Size _originalSize;
    Rect _capInsets;
    bool _scale9Enabled = true;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _quadsDirty = true;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _command;
};

}  // namespace extension
}  // namespace cocos2d
