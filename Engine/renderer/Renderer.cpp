/*
 * Draws one frame from queued commands. render() first creates the buffers if needed, then gather
 * walks queue 0 in global order. Nested group queues are walked at their place, and triangles are
 * moved to world space and merged into Batches. Steps record the order of batches and custom
 * commands. upload sends all vertices and indices in one go, execute replays the steps, and clean
 * empties the per-frame state whether or not anything was drawn.
 */
#include "renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/CCDirector.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLState.h"
#include "renderer/Texture2D.h"

namespace cocos2d {

Renderer::Renderer() : _queues(1) {}

Renderer::~Renderer() {
    // GL objects exist only once setupBuffers has run, and they can be deleted only on a thread
    // with a current context.
    if (_glReady && GL::isContextCurrent()) {
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ebo);
        glDeleteVertexArrays(1, &_vao);
    }
}

void Renderer::addCommand(RenderCommand* command) { addCommand(command, _groupStack.empty() ? 0 : _groupStack.back()); }

void Renderer::addCommand(RenderCommand* command, int renderQueue) {
    // A null command or an unknown queue id is silently ignored.
    if (!command || renderQueue < 0 || static_cast<size_t>(renderQueue) >= _queues.size()) return;
    _queues[static_cast<size_t>(renderQueue)].push_back(command);
}

void Renderer::pushGroup(int renderQueueID) { _groupStack.push_back(renderQueueID); }

void Renderer::popGroup() {
    if (!_groupStack.empty()) _groupStack.pop_back();
}

int Renderer::createRenderQueue() {
    _queues.emplace_back();
    return static_cast<int>(_queues.size() - 1);
}

void Renderer::clean() {
    // Drops the group queues made this frame but keeps queue 0, so queue ids start over at 1 next
    // frame.
    _queues.resize(1);
    _queues[0].clear();
    _groupStack.clear();
    _verts.clear();
    _indices.clear();
    _batches.clear();
    _steps.clear();
}

void Renderer::clear() {
    if (!GL::isContextCurrent()) return;
    glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::render() {
    if (GL::isContextCurrent()) {
        _drawnBatches = 0;
        _drawnVertices = 0;
        _vertexUploads = 0;
        setupBuffers();
        // Code outside the renderer may have changed GL state since the last frame, so the cache
        // is not trusted.
        GL::invalidateStateCache();
        _projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        gather(0);
        upload();
        execute();
        // Unbalanced pushProjection calls do not carry over into the next frame.
        _projectionStack.clear();
    }
    clean();
}

void Renderer::gather(int queue) {
    auto byOrder = [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    };
    std::vector<RenderCommand*>& sorted = _queues[static_cast<size_t>(queue)];
    // Stable sort keeps visit order among equal global orders. An already sorted queue skips the
    // sort.
    if (!std::is_sorted(sorted.begin(), sorted.end(), byOrder)) std::stable_sort(sorted.begin(), sorted.end(), byOrder);
    // By index: nested groups were made during the visit, but the vector is re-read to stay safe.
    for (size_t i = 0; i < _queues[static_cast<size_t>(queue)].size(); ++i) {
        RenderCommand* command = _queues[static_cast<size_t>(queue)][i];
        switch (command->getType()) {
            case RenderCommand::Type::TRIANGLES_COMMAND: append(*static_cast<TrianglesCommand*>(command)); break;
            case RenderCommand::Type::CUSTOM_COMMAND:
                _steps.push_back({static_cast<CustomCommand*>(command), 0});
                break;
            case RenderCommand::Type::GROUP_COMMAND: {
                int id = static_cast<GroupCommand*>(command)->getRenderQueueID();
                // The walk descends only into queues with a higher id, so a group cannot re-enter
                // itself or its parent.
                if (id > queue && static_cast<size_t>(id) < _queues.size()) gather(id);
                break;
            }
        }
    }
}

void Renderer::append(const TrianglesCommand& command) {
    const TrianglesCommand::Triangles& t = command.getTriangles();
    if (t.vertCount == 0 || t.indexCount == 0 || !command.getGLProgramState()) return;
    // Merging is possible only when the last step is a batch step, which then refers to
    // _batches.back(). A custom command in between always starts a new batch.
    bool extendsLastBatch = !_steps.empty() && !_steps.back().custom;
    if (extendsLastBatch) {
        const Batch& last = _batches.back();
        extendsLastBatch = last.texture == command.getTexture() && last.state == command.getGLProgramState() &&
                           last.blend == command.getBlendType();
    }
    auto base = static_cast<GLuint>(_verts.size());
    if (!extendsLastBatch) {
        _batches.push_back({command.getTexture(), command.getGLProgramState(), command.getBlendType(), _indices.size(),
                            0, base, base});
        _steps.push_back({nullptr, _batches.size() - 1});
    }
    // Mat4 is column-major, with the translation in m[12..14]. w is taken as 1 and the result's w
    // is discarded. For example, the vertex (10,0,0) under a translation of 100 in x becomes
    // (110,0,0).
    const float* m = command.getModelView().m;
    size_t first = _verts.size();
    _verts.insert(_verts.end(), t.verts, t.verts + t.vertCount);
    for (size_t i = first; i < _verts.size(); ++i) {
        Vec3& p = _verts[i].vertices;
        float x = p.x, y = p.y, z = p.z;
        p.x = m[0] * x + m[4] * y + m[8] * z + m[12];
        p.y = m[1] * x + m[5] * y + m[9] * z + m[13];
        p.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    }
    size_t firstIndex = _indices.size();
    _indices.resize(firstIndex + t.indexCount);
    // Indices are widened to GLuint and offset by the frame position of the command's first
    // vertex. Two quad commands in one batch therefore give 0 1 2 3 2 1, then 4 5 6 7 6 5, and a
    // frame may hold more than 65536 vertices.
    for (size_t i = 0; i < t.indexCount; ++i) _indices[firstIndex + i] = base + t.indices[i];
    Batch& batch = _batches.back();
    batch.indexCount += t.indexCount;
    batch.lastVertex = static_cast<GLuint>(_verts.size() - 1);
}

void Renderer::upload() {
    if (_verts.empty()) return;
    // Binding the VAO also binds _ebo as the element buffer, because setupBuffers recorded it in
    // the VAO. The second glBufferData therefore fills _ebo.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_verts.size() * sizeof(V3F_C4B_T2F)), _verts.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(GLuint)), _indices.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(0);
    ++_vertexUploads;
}

void Renderer::execute() {
    for (const Step& step : _steps) {
        if (step.custom) {
            // The function may change any GL state, so the cache is cleared after it runs.
            if (step.custom->func) step.custom->func();
            GL::invalidateStateCache();
            continue;
        }
        const Batch& batch = _batches[step.batch];
        // A batch whose program state cannot be applied is skipped. The model-view is identity
        // because append already moved the vertices to world space.
        if (!batch.state->apply(_projection, Mat4::IDENTITY)) continue;
        GL::bindTexture2D(batch.texture ? batch.texture->getName() : 0);
        GL::blendFunc(batch.blend.src, batch.blend.dst);
        glBindVertexArray(_vao);
        // The range spares the driver a scan of the indices.
        glDrawRangeElements(GL_TRIANGLES, batch.firstVertex, batch.lastVertex, static_cast<GLsizei>(batch.indexCount),
                            GL_UNSIGNED_INT, reinterpret_cast<const void*>(batch.firstIndex * sizeof(GLuint)));
        glBindVertexArray(0);
        ++_drawnBatches;
        // Counts the vertex range of the batch, from lastVertex - firstVertex + 1.
        _drawnVertices += batch.lastVertex - batch.firstVertex + 1;
    }
}

void Renderer::setupBuffers() {
    if (_glReady) return;
    // Runs once. The attribute layout (0 position, 1 normalised colour bytes, 2 texture
    // coordinates) is stored in the VAO, and every batch reuses it.
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ebo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);
    const auto stride = static_cast<GLsizei>(sizeof(V3F_C4B_T2F));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(V3F_C4B_T2F, texCoords)));
    glBindVertexArray(0);
    _glReady = true;
}

void Renderer::pushProjection(const Mat4& projection) {
    _projectionStack.push_back(_projection);
    _projection = projection;
}

void Renderer::popProjection() {
    if (_projectionStack.empty()) return;
    _projection = _projectionStack.back();
    _projectionStack.pop_back();
}

// An empty visible size counts everything as visible. The node's box spans (0,0) to size, so its
// centre is the transformed (hx,hy). Its half extents are the larger of the two transformed half
// diagonals, which covers rotation. For example, an unrotated 100x50 box at the origin on a
// 960x640 screen gives a centre of (50,25) and ex=50. Then |50-480| = 430 <= 480+50, so the box is
// visible.
bool Renderer::checkVisibility(const Mat4& transform, const Size& size) const {
    Director* director = Director::getInstance();
    Rect visible(director->getVisibleOrigin(), director->getVisibleSize());
    if (visible.size.width <= 0 || visible.size.height <= 0) return true;
    const float* m = transform.m;
    float hx = size.width * 0.5f, hy = size.height * 0.5f;
    float cx = m[0] * hx + m[4] * hy + m[12];
    float cy = m[1] * hx + m[5] * hy + m[13];
    // Half extents of the node's transformed box.
    float ex = std::max(std::fabs(m[0] * hx + m[4] * hy), std::fabs(m[0] * hx - m[4] * hy));
    float ey = std::max(std::fabs(m[1] * hx + m[5] * hy), std::fabs(m[1] * hx - m[5] * hy));
    float sx = visible.size.width * 0.5f;
    // Only the vertical half extent of the screen is scaled, by _verticalCullingFactor.
    float sy = visible.size.height * 0.5f * _verticalCullingFactor;
    return std::fabs(cx - visible.getMidX()) <= sx + ex && std::fabs(cy - visible.getMidY()) <= sy + ey;
}

}  // namespace cocos2d
