/*
 * Nodes that draw a few vertices of their own as one triangle strip. ShapeSpriteBase holds
 * per-vertex position and colour arrays. Its draw queues a custom command and refreshes each
 * vertex alpha from the displayed opacity, and onDraw then draws with the model-view that the
 * command recorded. The triangle and rectangle subclasses fill three or four corners and size the
 * node to their bounds. ShapeSprite adds a sprite-frame texture whose homogeneous texture
 * coordinates are rebuilt at draw time after the quad or the frame changes. It uses a program
 * built from shader files and cached by name.
 */
#include "ShapeSprite.h"

#include <algorithm>
#include <cmath>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "Logger.h"
#include "base/CCDirector.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

const char* const ShapeSprite::kProgramName = "shader_shape";

namespace {

// Shared create path: on a failed init the object is deleted; otherwise it is autoreleased. The
// triangle and rectangle creates then call initShape on the result.
template<class T> T* createShape() {
    auto* shape = new T();
    if (!shape->init()) {
        delete shape;
        return nullptr;
    }
    shape->autorelease();
    return shape;
}

// The textured shape's program, built from its resource files once and cached.
GLProgram* shapeProgram() {
    auto* cache = GLProgramCache::getInstance();
    // A cache hit returns at once, so the shader files are read only while no program is cached
    // under kProgramName.
    if (GLProgram* program = cache->getGLProgram(ShapeSprite::kProgramName)) return program;
    GLProgram* program = GLProgram::createWithFilenames("shader_shape.vert", "shader_shape.frag");
    // On failure nothing is cached, so each later call tries the files again, and a null program
    // makes onDraw draw nothing.
    if (!program) {
        Logger::getInstance()->log("UI", "shape shader missing");
        return nullptr;
    }
    program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
    program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR, GLProgram::VERTEX_ATTRIB_COLOR);
    program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORD);
    // Added under the shared name so every ShapeSprite reuses the one program.
    cache->addGLProgram(program, ShapeSprite::kProgramName);
    return program;
}

}  // namespace

const Mat4& ShapeSpriteBase::projection() { return Director::getInstance()->getRenderer()->getProjection(); }

// Sizes the arrays for the vertex count, with every colour channel at 1 (white, opaque). It starts
// with the plain position-colour program, which ShapeSprite::init replaces.
bool ShapeSpriteBase::initShape(int vertexCount) {
    _vertexCount = vertexCount;
    _vertices.assign(static_cast<size_t>(vertexCount) * 2, 0.0f);
    _colors.assign(static_cast<size_t>(vertexCount) * 4, 1.0f);
    _program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR);
    // The command's model-view is the transform that draw passed to _command.init.
    _command.func = [this] { onDraw(_command.getModelView(), 0); };
    return true;
}

void ShapeSpriteBase::setColor(uint32_t packed) {
    // Before initShape the colour array is empty, so the call does nothing.
    if (_colors.empty()) return;
    // For example, 0x80FF0000 gives red 0, green 0, blue 1.0 and alpha about 0.502, and the node's
    // opacity becomes 128.
    float channel[4] = {static_cast<float>(packed & 0xFF) / 255.0f, static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
                        static_cast<float>((packed >> 16) & 0xFF) / 255.0f,
                        static_cast<float>((packed >> 24) & 0xFF) / 255.0f};
    for (int v = 0; v < _vertexCount; ++v) std::copy(channel, channel + 4, _colors.begin() + v * 4);
    setOpacity(static_cast<uint8_t>(packed >> 24));
}

// Copies x and y pairs in order. Points beyond the vertex count are dropped, and a shorter list
// leaves the later vertices unchanged.
void ShapeSpriteBase::setCorners(std::initializer_list<Vec2> corners) {
    size_t i = 0;
    for (const Vec2& p : corners) {
        if (i + 2 > _vertices.size()) break;
        _vertices[i++] = p.x;
        _vertices[i++] = p.y;
    }
}

void ShapeSpriteBase::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Invisible, fully transparent or vertexless shapes queue no command.
    if (!isVisible() || getDisplayedOpacity() == 0 || _vertexCount == 0) return;
    _command.init(_globalZOrder, transform, flags);
    renderer->addCommand(&_command);
    float alpha = static_cast<float>(getDisplayedOpacity()) / 255.0f;
    // Each frame the alpha channel is overwritten from the displayed opacity, so opacity changes
    // made after setColor still take effect.
    for (int v = 0; v < _vertexCount; ++v) _colors[static_cast<size_t>(v) * 4 + 3] = alpha;
}

void ShapeSpriteBase::onDraw(const Mat4& transform, uint32_t flags) {
    if (!_program || !_program->use()) return;
    _program->setUniformsForBuiltins(projection(), transform);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::drawClientArrays(GL_TRIANGLE_STRIP, _vertexCount,
                         {{GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, _vertices.data()},
                          {GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _colors.data()}});
}

ShapeSpriteTri* ShapeSpriteTri::create() {
    auto* shape = createShape<ShapeSpriteTri>();
    if (shape) shape->initShape(3);
    return shape;
}

void ShapeSpriteTri::setPoints(const Vec2& p1, const Vec2& p2, const Vec2& p3) {
    setCorners({p1, p2, p3});
    float minX = std::min({p1.x, p2.x, p3.x}), maxX = std::max({p1.x, p2.x, p3.x});
    float minY = std::min({p1.y, p2.y, p3.y}), maxY = std::max({p1.y, p2.y, p3.y});
    // The content size is the bounding box of the points: (0,0), (10,0) and (5,8) give 10 by 8.
    // The vertices themselves are not shifted to start at zero.
    setContentSize(Size(maxX - minX, maxY - minY));
}

ShapeSpriteRect* ShapeSpriteRect::create() {
    auto* shape = createShape<ShapeSpriteRect>();
    if (shape) shape->initShape(4);
    return shape;
}

namespace {
// Assumes strip order, with p1 and p2 on the bottom and p3 and p4 on the top: (0,0), (10,0),
// (2,6), (8,6) gives max(10,8)-min(0,2)=10 by max(6,6)-min(0,0)=6.
Size quadSize(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4) {
    return Size(std::max(p2.x, p4.x) - std::min(p1.x, p3.x), std::max(p3.y, p4.y) - std::min(p1.y, p2.y));
}
}  // namespace

void ShapeSpriteRect::setPoints(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4) {
    setCorners({p1, p2, p3, p4});
    setContentSize(quadSize(p1, p2, p3, p4));
}

ShapeSprite* ShapeSprite::create() { return createShape<ShapeSprite>(); }

ShapeSprite::~ShapeSprite() {
    // Balances the retains taken in setSpriteFrame.
    if (_frame) _frame->release();
    if (_texture) _texture->release();
}

bool ShapeSprite::init() {
    if (!Node::init()) return false;
    initShape(4);
    // Four floats (s, t, 0, w) for each of the four vertices.
    _texCoords.assign(16, 0.0f);
    setColor(0xFFFFFFFFu);
    // Replaces the base program with the textured shape program, which may be null if its files do
    // not load.
    _program = shapeProgram();
    return true;
}

void ShapeSprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // An unknown frame name leaves the current frame and texture in place.
    if (!frame) return;
    // The new frame is retained before the old one is released, so setting the same frame again
    // does not free it.
    frame->retain();
    if (_frame) _frame->release();
    _frame = frame;
    Texture2D* texture = frame->getTexture();
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _coordsDirty = true;
}

void ShapeSprite::setQuad(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Vec2& p4) {
    setCorners({p1, p2, p3, p4});
    setContentSize(quadSize(p1, p2, p3, p4));
    _coordsDirty = true;
}

void ShapeSprite::updateTexCoords() {
    // The flag is cleared first, so a sprite without a frame or texture does not retry every
    // frame; the next setQuad or setSpriteFrame marks it dirty again.
    _coordsDirty = false;
    if (!_frame || !_texture) return;
    float texW = static_cast<float>(_texture->getPixelsWide()), texH = static_cast<float>(_texture->getPixelsHigh());
    if (texW <= 0 || texH <= 0) return;
    const Rect& r = _frame->getRect();
    // For a 256x256 texture and a frame at (64,0) of size 128x64: u0 0.25, du 0.5, dv 0.25, tFirst
    // 0.25 and tSecond 0.
    float u0 = r.origin.x / texW, du = r.size.width / texW, dv = r.size.height / texH;
    // Textures hold their top row first: the first edge shows the frame's bottom row.
    float tFirst = (r.origin.y + r.size.height) / texH, tSecond = tFirst - dv;
    Vec2 p1(_vertices[0], _vertices[1]), p2(_vertices[2], _vertices[3]);
    Vec2 p3(_vertices[4], _vertices[5]), p4(_vertices[6], _vertices[7]);
    float first = p1.distance(p2), second = p3.distance(p4);
    float wFirst = du, wSecond = du;
    // The longer edge keeps w equal to du and the shorter one is scaled by the length ratio. With
    // edges of 100 and 50 and du 0.5, wSecond is 0.25. A zero-length longer edge keeps du.
    if (first > second)
        wSecond = first > 0 ? second / first * du : du;
    else
        wFirst = second > 0 ? first / second * du : du;
    // On each edge the s span equals that edge's w, starting at u0. The shader gets u0 and du
    // separately through u_frame.
    float coords[16] = {u0, tFirst,  0, wFirst,  u0 + wFirst,  tFirst,  0, wFirst,
                        u0, tSecond, 0, wSecond, u0 + wSecond, tSecond, 0, wSecond};
    std::copy(coords, coords + 16, _texCoords.begin());
    _frameU0 = u0;
    _frameWidth = du;
}

void ShapeSprite::onDraw(const Mat4& transform, uint32_t flags) {
    // The coordinates are rebuilt lazily here, so the quad and the frame may be set in either
    // order.
    if (_coordsDirty) updateTexCoords();
    // Nothing is drawn until a frame with a texture has been set.
    if (!_program || !_texture || !_program->use()) return;
    _program->setUniformsForBuiltins(projection(), transform);
    _program->setUniformLocationWith2f(_program->getUniformLocation("u_frame"), _frameU0, _frameWidth);
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);
    GL::bindTexture2D(_texture->getName());
    GL::drawClientArrays(GL_TRIANGLE_STRIP, _vertexCount,
                         {{GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, _vertices.data()},
                          {GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _colors.data()},
                          {GLProgram::VERTEX_ATTRIB_TEX_COORD, 4, GL_FLOAT, GL_FALSE, 0, _texCoords.data()}});
}
