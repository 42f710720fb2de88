#pragma once
#include <vector>

#include "2d/CCNode.h"
#include "renderer/RenderCommand.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

class GLProgramState;

// Filled shapes in node space, kept until clear(): rectangles, dots,
// segments and one-point lines. Colours are straight alpha and are
// multiplied by the node's displayed opacity when drawn.
class DrawNode : public Node {
public:
    static DrawNode* create();

    DrawNode();
    ~DrawNode() override;

    // Reserves room for count more triangles.
    void ensureCapacity(int count);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    // A band of width 2 x radius from one point to another.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // A band one point wide.
    void drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void clear();

    void setBlendFunc(const BlendFunc& blendFunc) { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);

    std::vector<V3F_C4B_T2F> _triangles;  // three vertices each, premultiplied colours
    std::vector<V3F_C4B_T2F> _drawn;      // with the displayed opacity applied
    std::vector<TrianglesCommand> _commands;
    BlendFunc _blendFunc;
    GLProgramState* _programState = nullptr;
};

}  // namespace cocos2d
