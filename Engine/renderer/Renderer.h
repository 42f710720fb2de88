#pragma once
#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

#include "base/ccTypes.h"
#include "math/Mat4.h"
#include "math/Rect.h"
#include "renderer/RenderCommand.h"
#include "renderer/VertexTypes.h"

namespace cocos2d {

// Collects the commands of one frame during the visit and draws them in
// render(): sorted by global z order (stable), consecutive triangles of the
// same texture, program state and blend function batched into one draw
// call. The vertices of the whole frame go to the GPU in one upload, then
// the batches are drawn and the custom commands run in order (commands
// added while rendering are not drawn). Without a current GL context render() only drops the frame's
// commands, so the scene graph runs headless.
//
// Drawing starts with the director's projection matrix; render textures
// push their own while they draw.
class Renderer {
public:
    Renderer();
    ~Renderer();

    // Adds to the current queue (the innermost open group).
    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueue);
    void pushGroup(int renderQueueID);
    void popGroup();
    // A new queue for this frame (see GroupCommand).
    int createRenderQueue();

    // Draws the frame's commands and forgets them.
    void render();
    // Forgets the queued commands without drawing.
    void clean();
    // Clears the bound frame buffer's colour, depth and stencil.
    void clear();
    void setClearColor(const Color4F& color) { _clearColor = color; }

    // The projection in effect while rendering (for custom commands).
    const Mat4& getProjection() const { return _projection; }
    // Used while rendering (by custom commands): the draws after it use the projection.
    void pushProjection(const Mat4& projection);
    void popProjection();

    // Whether a node of that size under that transform can be within the
    // director's visible rectangle. The vertical extent of the screen is half its height times the vertical
    // culling factor on each side of its centre, so a tilted stage far above
    // the centre is still drawn.
    bool checkVisibility(const Mat4& transform, const Size& size) const;
    void setVerticalCullingFactor(float factor) { _verticalCullingFactor = factor; }
    float getVerticalCullingFactor() const { return _verticalCullingFactor; }

    // Statistics of the last render(): draw calls and vertices.
    size_t getDrawnBatches() const { return _drawnBatches; }
    size_t getDrawnVertices() const { return _drawnVertices; }
    // Vertex buffer uploads of the last render(): one, or none for an empty frame.
    size_t getVertexUploads() const { return _vertexUploads; }

private:
    // Consecutive triangles of one texture, program state and blend function.
    struct Batch {
        Texture2D* texture;
        GLProgramState* state;
        BlendFunc blend;
        size_t firstIndex;
        size_t indexCount;
        GLuint firstVertex;
        GLuint lastVertex;
    };
    // What render() does in order: run a custom command, or draw a batch.
    struct Step {
        CustomCommand* custom;
        size_t batch;
    };

    // Walks the queue in order, gathering the frame's vertices into batches and steps.
    void gather(int queue);
    void append(const TrianglesCommand& command);
    // Sends every vertex of the frame to the buffer at once.
    void upload();
    void execute();
    void setupBuffers();

    std::vector<std::vector<RenderCommand*>> _queues;
    std::vector<int> _groupStack;
    std::vector<V3F_C4B_T2F> _verts;
    std::vector<GLuint> _indices;
    std::vector<Batch> _batches;
    std::vector<Step> _steps;
    Mat4 _projection;
    std::vector<Mat4> _projectionStack;
    float _verticalCullingFactor = 1.0f;
    Color4F _clearColor{0, 0, 0, 1};

    GLuint _vao = 0;
    GLuint _vbo = 0;
    GLuint _ebo = 0;
    bool _glReady = false;
    size_t _drawnBatches = 0;
    size_t _drawnVertices = 0;
    size_t _vertexUploads = 0;
};

}  // namespace cocos2d
