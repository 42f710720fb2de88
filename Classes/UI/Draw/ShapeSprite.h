#pragma once
#include <cstdint>
#include <vector>

#include "2d/CCNode.h"
#include "base/CCProtocols.h"
#include "base/ccTypes.h"
#include "renderer/RenderCommand.h"

namespace cocos2d {
class GLProgram;
class SpriteFrame;
class Texture2D;
}  // namespace cocos2d

// Nodes that draw a few vertices of their own as one triangle strip: for four
// vertices 1, 2, 3, 4 the triangles are 1-2-3 and 2-3-4, so 1-2 is the first
// edge and 3-4 the opposite one.
class ShapeSpriteBase : public cocos2d::Node, public cocos2d::BlendProtocol {
public:
    // Packed colour: red bits 0-7, green 8-15, blue 16-23, alpha 24-31. The
    // node's opacity becomes the alpha byte.
    void setColor(uint32_t packed);
    void setBlendFunc(const cocos2d::BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const cocos2d::BlendFunc& getBlendFunc() const override { return _blendFunc; }

    void draw(cocos2d::Renderer* renderer, const cocos2d::Mat4& transform, uint32_t flags) override;

    int getVertexCount() const { return _vertexCount; }
    const std::vector<float>& getVertices() const { return _vertices; }
    const std::vector<float>& getColors() const { return _colors; }

protected:
    bool initShape(int vertexCount);
    void setCorners(std::initializer_list<cocos2d::Vec2> corners);
    virtual void onDraw(const cocos2d::Mat4& transform, uint32_t flags);
    // The projection of the frame being rendered.
    static const cocos2d::Mat4& projection();

    cocos2d::CustomCommand _command;
    std::vector<float> _vertices;  // x, y per vertex
    std::vector<float> _colors;    // r, g, b, a per vertex
    int _vertexCount = 0;
    cocos2d::BlendFunc _blendFunc = cocos2d::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    cocos2d::GLProgram* _program = nullptr;
};

// A coloured triangle.
class ShapeSpriteTri : public ShapeSpriteBase {
public:
    static ShapeSpriteTri* create();
    void setPoints(const cocos2d::Vec2& p1, const cocos2d::Vec2& p2, const cocos2d::Vec2& p3);
};

// A coloured quadrilateral.
class ShapeSpriteRect : public ShapeSpriteBase {
public:
    static ShapeSpriteRect* create();
    void setPoints(const cocos2d::Vec2& p1, const cocos2d::Vec2& p2, const cocos2d::Vec2& p3, const cocos2d::Vec2& p4);
};

// A textured quadrilateral of any shape: the frame is mapped projectively so
// that both edges show its whole width without a kink along the diagonal.
class ShapeSprite : public ShapeSpriteBase {
public:
    static const char* const kProgramName;

    static ShapeSprite* create();
    ~ShapeSprite() override;
    bool init() override;
    void setSpriteFrame(const std::string& frameName);
    void setQuad(const cocos2d::Vec2& p1, const cocos2d::Vec2& p2, const cocos2d::Vec2& p3, const cocos2d::Vec2& p4);
    // s, t, 0, w per vertex; w is proportional to the length of the vertex's edge.
    void updateTexCoords();
    const std::vector<float>& getTexCoords() const { return _texCoords; }

protected:
    void onDraw(const cocos2d::Mat4& transform, uint32_t flags) override;

private:
    std::vector<float> _texCoords;
    cocos2d::SpriteFrame* _frame = nullptr;
    cocos2d::Texture2D* _texture = nullptr;
    bool _coordsDirty = true;
    // Left edge and width of the frame in texture coordinates, for the shader.
    float _frameU0 = 0.0f;
    float _frameWidth = 0.0f;
};
