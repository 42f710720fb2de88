/*
 * Stores every shape as triangles with premultiplied colours, three vertices each, built by
 * addTriangle from the public draw calls, and keeps them until clear empties them. Each draw
 * copies the triangles, scales the copy by the displayed opacity, and queues it as
 * TrianglesCommands of at most kVertsPerCommand vertices that all share one static index list. The
 * copy and the commands are members, so the pointers handed to the renderer stay valid after draw
 * returns.
 */
#include "2d/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"

namespace cocos2d {

namespace {

// 65535 / 3 = 21845 triangles, so 65535 vertices, whose highest index 65534 still fits an unsigned
// short, and no chunk splits a triangle.
constexpr size_t kVertsPerCommand = 65535 / 3 * 3;  // whole triangles within unsigned short indices

// Built once on the first call as 0, 1, 2, … kVertsPerCommand - 1; vertices are drawn in stored
// order, and a shorter chunk uses only a prefix.
const unsigned short* sequentialIndices() {
    static const std::vector<unsigned short> indices = [] {
        std::vector<unsigned short> out(kVertsPerCommand);
        std::iota(out.begin(), out.end(), static_cast<unsigned short>(0));
        return out;
    }();
    return indices.data();
}

}  // namespace

// Returns nullptr when init fails, otherwise an autoreleased node.
DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

DrawNode::DrawNode() {
    // Premultiplied blending matches the colours that addTriangle stores.
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _programState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    // The shared program state is retained here and released in the destructor.
    CC_SAFE_RETAIN(_programState);
}

DrawNode::~DrawNode() { CC_SAFE_RELEASE(_programState); }

void DrawNode::ensureCapacity(int count) {
    // A count of zero or less reserves nothing; each triangle needs three vertices.
    if (count > 0) _triangles.reserve(_triangles.size() + static_cast<size_t>(count) * 3);
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    // For example, red at alpha 0.5 becomes (0.5, 0, 0, 0.5) before conversion to bytes, so
    // blending needs no further multiply.
    Color4B premultiplied(Color4F(color.r * color.a, color.g * color.a, color.b * color.a, color.a));
    for (const Vec2* p : {&a, &b, &c}) {
        V3F_C4B_T2F v;
        v.vertices = Vec3(p->x, p->y, 0);
        v.colors = premultiplied;
        _triangles.push_back(v);
    }
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // The two triangles split the rectangle along the origin–destination diagonal, which works for
    // any pair of opposite corners.
    Vec2 b(destination.x, origin.y), d(origin.x, destination.y);
    addTriangle(origin, b, destination, color);
    addTriangle(origin, destination, d, color);
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    // The segment count follows the diameter: radius 3 gives 6, raised to 12; radius 20 gives 40;
    // radius 100 gives 200, capped at 64.
    const int segments = std::clamp(static_cast<int>(radius * 2), 12, 64);
    Vec2 previous(pos.x + radius, pos.y);
    // A fan around the centre; at i == segments the angle is 2π, so the last point closes on the
    // first.
    for (int i = 1; i <= segments; ++i) {
        float angle = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(segments);
        Vec2 next(pos.x + radius * std::cos(angle), pos.y + radius * std::sin(angle));
        addTriangle(pos, previous, next, color);
        previous = next;
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Vec2 dir = to - from;
    float length = dir.length();
    // A zero-length band has no direction to normalise, so it is skipped, as is a non-positive
    // radius.
    if (length == 0 || radius <= 0) return;
    // The perpendicular, scaled to radius: from (0,0) to (10,0) with radius 2 gives n = (0,2) and
    // corners (0,-2), (10,-2), (10,2), (0,2); the ends are square.
    Vec2 n(-dir.y / length * radius, dir.x / length * radius);
    addTriangle(from - n, to - n, to + n, color);
    addTriangle(from - n, to + n, from + n, color);
}

void DrawNode::drawLine(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // Radius 0.5 gives a band one point wide.
    drawSegment(origin, destination, 0.5f, color);
}

void DrawNode::clear() { _triangles.clear(); }

void DrawNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_triangles.empty() || _displayedOpacity == 0) return;
    // Scaling a copy leaves the stored colours intact for later frames at another opacity.
    _drawn = _triangles;
    if (_displayedOpacity != 255) {
        // All four channels scale together so the colour stays premultiplied: r 200 at opacity 128
        // gives 200 × 128 / 255 = 100.
        for (V3F_C4B_T2F& v : _drawn) {
            v.colors.r = static_cast<uint8_t>(v.colors.r * _displayedOpacity / 255);
            v.colors.g = static_cast<uint8_t>(v.colors.g * _displayedOpacity / 255);
            v.colors.b = static_cast<uint8_t>(v.colors.b * _displayedOpacity / 255);
            v.colors.a = static_cast<uint8_t>(v.colors.a * _displayedOpacity / 255);
        }
    }
    // Ceiling division: 70000 vertices give 2 chunks, the second holding 70000 - 65535 = 4465;
    // each chunk is a whole number of triangles.
    size_t chunks = (_drawn.size() + kVertsPerCommand - 1) / kVertsPerCommand;
    _commands.resize(chunks);
    for (size_t i = 0; i < chunks; ++i) {
        TrianglesCommand::Triangles t;
        t.verts = _drawn.data() + i * kVertsPerCommand;
        t.vertCount = std::min(kVertsPerCommand, _drawn.size() - i * kVertsPerCommand);
        t.indices = sequentialIndices();
        t.indexCount = t.vertCount;
        // Each command points into _drawn, which must not change until the renderer has drawn it;
        // no texture is used.
        _commands[i].init(_globalZOrder, nullptr, _programState, _blendFunc, t, transform);
        renderer->addCommand(&_commands[i]);
    }
}

}  // namespace cocos2d
