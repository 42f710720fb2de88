#pragma once
#include <string>

#include "2d/CCNode.h"
#include "base/CCProtocols.h"
#include "renderer/RenderCommand.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

class GLProgram;
class GLProgramState;
class SpriteFrame;
class Texture2D;

// A textured quad: a rectangle of a texture (possibly stored rotated in a
// sheet, possibly trimmed) drawn at the node's content size. Without a
// texture it draws a white rectangle of its texture rect, tinted by its
// colour. A file or frame that cannot be found gives a placeholder texture
// (logged) rather than no sprite.
class Sprite : public Node, public TextureProtocol {
public:
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    Sprite();
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFile(const std::string& filename, const Rect& rect);

    // The whole texture becomes the texture rect when the sprite had none.
    virtual void setTexture(const std::string& filename);
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override { return _texture; }

    // The content size becomes the rect's size (or untrimmedSize).
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    const Vec2& getOffsetPosition() const { return _offsetPosition; }

    virtual void setSpriteFrame(SpriteFrame* spriteFrame);
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    // A new frame describing what is displayed now.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return _flippedY; }

    // Moves the texture coordinates half a texel inwards on every side, so
    // that filtering never reads a neighbouring frame of the sheet.
    void setHalfTexelInset(bool inset);
    bool isHalfTexelInset() const { return _halfTexelInset; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    // Retains the state; sprites sharing a state batch together.
    void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return _programState; }
    // Uses the shared state of the program.
    void setGLProgram(GLProgram* program);

    void setOpacityModifyRGB(bool modify) override { _opacityModifyRGB = modify; }
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }

    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    void updateColor() override;
    void updateTexCoords();
    void updateVertices();
    void updateBlendFunc();

    Texture2D* _texture = nullptr;
    GLProgramState* _programState = nullptr;
    BlendFunc _blendFunc;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _unflippedOffset;  // the frame's trim offset
    Vec2 _offsetPosition;   // bottom-left of the quad in the node
    bool _flippedX = false;
    bool _flippedY = false;
    bool _halfTexelInset = false;
    bool _opacityModifyRGB = true;
    V3F_C4B_T2F_Quad _quad;
    QuadCommand _command;
};

}  // namespace cocos2d
