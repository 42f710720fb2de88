/*
 * Fills the render commands with their data. QuadCommand converts quads into indexed triangles
 * that share one static index table, so no command allocates indices. GroupCommand gets its nested
 * queue from the renderer.
 */
#include "renderer/RenderCommand.h"

#include <algorithm>
#include <vector>

#include "renderer/Renderer.h"

namespace cocos2d {

namespace {
constexpr size_t kMaxQuads = 16384;  // 65536 vertices: the reach of unsigned short indices

// Index pattern of quads: 0 1 2, 3 2 1 for each (tl, bl, tr, br), made once
// for the largest command so that pointers into it stay valid.
const unsigned short* quadIndices() {
    // Built once, on first use, through a function-local static. Every QuadCommand points into
    // this one table, so its pointer stays valid for the whole program. Quad 1, for example, gets
    // base 4 and the indices 4 5 6, 7 6 5.
    static const std::vector<unsigned short> indices = [] {
        std::vector<unsigned short> out(kMaxQuads * 6);
        for (size_t q = 0; q < kMaxQuads; ++q) {
            auto base = static_cast<unsigned short>(q * 4);
            unsigned short* i = &out[q * 6];
            i[0] = base;
            i[1] = static_cast<unsigned short>(base + 1);
            i[2] = static_cast<unsigned short>(base + 2);
            i[3] = static_cast<unsigned short>(base + 3);
            i[4] = static_cast<unsigned short>(base + 2);
            i[5] = static_cast<unsigned short>(base + 1);
        }
        return out;
    }();
    return indices.data();
}
}  // namespace

void TrianglesCommand::init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
                            const Triangles& triangles, const Mat4& modelView) {
    _globalOrder = globalOrder;
    _texture = texture;
    _state = state;
    _blend = blend;
    _triangles = triangles;
    _modelView = modelView;
}

void QuadCommand::init(float globalOrder, Texture2D* texture, GLProgramState* state, const BlendFunc& blend,
                       const V3F_C4B_T2F_Quad* quads, size_t quadCount, const Mat4& modelView) {
    // Quads past the limit are dropped, because their vertex numbers would not fit in unsigned
    // short.
    quadCount = std::min(quadCount, kMaxQuads);
    Triangles t;
    // Each quad is four consecutive V3F_C4B_T2F, so the quad array is read as a flat vertex array
    // of quadCount*4 entries.
    t.verts = reinterpret_cast<const V3F_C4B_T2F*>(quads);
    t.vertCount = quadCount * 4;
    t.indices = quadIndices();
    t.indexCount = quadCount * 6;
    TrianglesCommand::init(globalOrder, texture, state, blend, t, modelView);
}

void GroupCommand::init(Renderer* renderer, float globalOrder) {
    _globalOrder = globalOrder;
    // clean() drops every queue except queue 0 after each frame, so init must run again each frame
    // to get a fresh queue id.
    _queue = renderer->createRenderQueue();
}

}  // namespace cocos2d
