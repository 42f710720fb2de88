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
    if (_glReady && GL::isContextCurrent()) {
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ebo);
        glDeleteVertexArrays(1, &_vao);
    }
}

void Renderer::addCommand(RenderCommand* command) { addCommand(command, _groupStack.empty() ? 0 : _groupStack.back()); }

void Renderer::addCommand(RenderCommand* command, int renderQueue) {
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
    _queues.resize(1);
    _queues[0].clear();
    _groupStack.clear();
    _verts.clear();
    _indices.clear();
    _batchTexture = nullptr;
    _batchState = nullptr;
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
        setupBuffers();
        GL::invalidateStateCache();
        _projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        visitQueue(0);
        flush();
        _projectionStack.clear();
    }
    clean();
}

void Renderer::visitQueue(int queue) {
    auto byOrder = [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    };
    std::vector<RenderCommand*>& sorted = _queues[static_cast<size_t>(queue)];
    if (!std::is_sorted(sorted.begin(), sorted.end(), byOrder)) std::stable_sort(sorted.begin(), sorted.end(), byOrder);
    // By index: a custom command may add queues, moving the vectors.
    for (size_t i = 0; i < _queues[static_cast<size_t>(queue)].size(); ++i) {
        RenderCommand* command = _queues[static_cast<size_t>(queue)][i];
        switch (command->getType()) {
            case RenderCommand::Type::TRIANGLES_COMMAND: append(*static_cast<TrianglesCommand*>(command)); break;
            case RenderCommand::Type::CUSTOM_COMMAND: {
                flush();
                auto* custom = static_cast<CustomCommand*>(command);
                if (custom->func) custom->func();
                GL::invalidateStateCache();
                break;
            }
            case RenderCommand::Type::GROUP_COMMAND: {
                int id = static_cast<GroupCommand*>(command)->getRenderQueueID();
                if (id > queue && static_cast<size_t>(id) < _queues.size()) visitQueue(id);
                break;
            }
        }
    }
}

void Renderer::append(const TrianglesCommand& command) {
    const TrianglesCommand::Triangles& t = command.getTriangles();
    if (t.vertCount == 0 || t.indexCount == 0 || !command.getGLProgramState()) return;
    if (command.getTexture() != _batchTexture || command.getGLProgramState() != _batchState ||
        command.getBlendType() != _batchBlend) {
        flush();
        _batchTexture = command.getTexture();
        _batchState = command.getGLProgramState();
        _batchBlend = command.getBlendType();
    }
    const float* m = command.getModelView().m;
    auto base = static_cast<GLuint>(_verts.size());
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
    for (size_t i = 0; i < t.indexCount; ++i) _indices[firstIndex + i] = base + t.indices[i];
}

void Renderer::setupBuffers() {
    if (_glReady) return;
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

void Renderer::flush() {
    if (_verts.empty()) return;
    if (_batchState->apply(_projection, Mat4::IDENTITY)) {
        GL::bindTexture2D(_batchTexture ? _batchTexture->getName() : 0);
        GL::blendFunc(_batchBlend.src, _batchBlend.dst);
        glBindVertexArray(_vao);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_verts.size() * sizeof(V3F_C4B_T2F)), _verts.data(),
                     GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(GLuint)),
                     _indices.data(), GL_STREAM_DRAW);
        // The range spares the driver a scan of the indices.
        glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(_verts.size() - 1),
                            static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        ++_drawnBatches;
        _drawnVertices += _verts.size();
    }
    _verts.clear();
    _indices.clear();
}

void Renderer::pushProjection(const Mat4& projection) {
    flush();
    _projectionStack.push_back(_projection);
    _projection = projection;
}

void Renderer::popProjection() {
    flush();
    if (_projectionStack.empty()) return;
    _projection = _projectionStack.back();
    _projectionStack.pop_back();
}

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
    float sy = visible.size.height * 0.5f * _verticalCullingFactor;
    return std::fabs(cx - visible.getMidX()) <= sx + ex && std::fabs(cy - visible.getMidY()) <= sy + ey;
}

}  // namespace cocos2d
