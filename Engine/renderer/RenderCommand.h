#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/ccTypes.h"
#include "math/Mat4.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

class GLProgramState;
class Renderer;
class Texture2D;

// A unit of drawing queued during the visit and executed by Renderer::render
// in the order of its global z order (stable: equal orders keep visit order).
class RenderCommand {
public:
    enum class Type { TRIANGLES_COMMAND, CUSTOM_COMMAND, GROUP_COMMAND };

    virtual ~RenderCommand() = default;
    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }

protected:
    explicit RenderCommand(Type type) : _type(type) {}

    Type _type;
    float _globalOrder = 0.0f;
};

// Textured (or, with a null texture, plain coloured) triangles in node space.
// Consecutive commands with the same texture, program state and blend
// function are drawn together in one call; the renderer moves the vertices to
// world space with the model-view matrix while gathering them.
class TrianglesCommand : public RenderCommand {
public:
    struct Triangles {
        const V3F_C4B_T2F* verts = nullptr;
        const unsigned short* indices = nullptr;
        size_t vertCount = 0;
        size_t indexCount = 0;
    };

    TrianglesCommand() : RenderCommand(Type::TRIANGLES_COMMAND) {}
    // The data must stay valid until the frame is rendered.
    void init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
              const Triangles& triangles, const Mat4& modelView);

    Texture2D* getTexture() const { return _texture; }
    GLProgramState* getGLProgramState() const { return _state; }
    const BlendFunc& getBlendType() const { return _blend; }
    const Triangles& getTriangles() const { return _triangles; }
    const Mat4& getModelView() const { return _modelView; }

protected:
    Texture2D* _texture = nullptr;
    GLProgramState* _state = nullptr;
    BlendFunc _blend;
    Triangles _triangles;
    Mat4 _modelView;
};

// Quads as four corners each (tl, bl, tr, br), drawn as two triangles; at
// most 16384 per command (the rest are ignored), callers split larger sets.
class QuadCommand : public TrianglesCommand {
public:
    void init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
              const V3F_C4B_T2F_Quad* quads, size_t quadCount, const Mat4& modelView);
};

// Runs a function at its place in the order, after everything before it has
// been drawn. The function may use GL directly; it should leave the state as
// it found it, or call GL::invalidateStateCache().
class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM_COMMAND) {}
    void init(float globalOrder) { _globalOrder = globalOrder; }
    void init(float globalOrder, const Mat4& modelView, uint32_t flags) {
        _globalOrder = globalOrder;
        _modelView = modelView;
    }
    const Mat4& getModelView() const { return _modelView; }

    std::function<void()> func;

private:
    Mat4 _modelView;
};

// Opens a nested queue: the commands added between Renderer::pushGroup and
// popGroup are sorted among themselves and run at the group's place.
class GroupCommand : public RenderCommand {
public:
    GroupCommand() : RenderCommand(Type::GROUP_COMMAND) {}
    // Takes a new queue from the renderer for this frame.
    void init(Renderer* renderer, float globalOrder);
    int getRenderQueueID() const { return _queue; }

private:
    int _queue = 0;
};

}  // namespace cocos2d
