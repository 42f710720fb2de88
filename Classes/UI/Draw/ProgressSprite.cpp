/*
 * Shows the progress of a play either as a thin strip whose width follows the fraction or as an
 * image that turns with it, the style being chosen by the create function. For the strip,
 * initStyle sizes three per-corner arrays: node-space positions, world-space positions and
 * colours. setPercent resizes the node, and the setContentSize override rewrites the four corners
 * from the new size. Each frame, draw transforms the corners into world space and queues a custom
 * command, whose onDraw draws them as one triangle strip. updateColor keeps the corner colours in
 * step with the displayed colour and opacity.
 */
#include "ProgressSprite.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/CCDirector.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLState.h"
#include "renderer/Renderer.h"

using namespace cocos2d;

// All bits set gives white at full opacity.
ProgressSprite* ProgressSprite::create(int style) { return createWithColor(style, 0xFFFFFFFFu); }

ProgressSprite* ProgressSprite::createWithColor(int style, uint32_t packed) {
    auto* sprite = new ProgressSprite();
    // Bytes are read low to high as red, green, blue, then opacity; for example 0x80FF0000 gives
    // red 0, green 0, blue 255 and opacity 128.
    Color3B color(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
    if (!sprite->initStyle(style, color, static_cast<uint8_t>(packed >> 24))) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

// Skips initStyle, so no strip vertices or program are set up and draw returns at once. If the
// frame is not in the cache, _image stays null and the image setters do nothing.
ProgressSprite* ProgressSprite::createWithImage(int style, const std::string& frameName) {
    auto* sprite = new ProgressSprite();
    if (!sprite->Node::init()) {
        delete sprite;
        return nullptr;
    }
    sprite->_style = style;
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        sprite->_image = Sprite::createWithSpriteFrame(frame);
        sprite->_image->setVisible(false);
        sprite->addChild(sprite->_image);
    }
    sprite->autorelease();
    return sprite;
}

bool ProgressSprite::initStyle(int style, const Color3B& color, uint8_t opacity) {
    if (!Node::init()) return false;
    _style = style;
    // Only the strip has vertices, four of them; any other style leaves all three arrays empty.
    _vertexCount = style == kStrip ? 4 : 0;
    _positions.assign(static_cast<size_t>(_vertexCount) * 2, 0.0f);
    _transformed.assign(static_cast<size_t>(_vertexCount) * 3, 0.0f);
    _colors.assign(static_cast<size_t>(_vertexCount) * 4, 1.0f);
    setColor(color);
    setOpacity(opacity);
    // Runs after the arrays are sized, so the override finds eight position slots and collapses
    // every corner to the origin.
    if (style == kStrip) setContentSize(Size::ZERO);
    updateColor();
    // The program takes no model-view matrix because draw already moves the corners into world
    // space.
    _program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    _command.func = [this] { onDraw(); };
    return true;
}

void ProgressSprite::setPercent(float fraction) {
    // An exact repeat of the current value returns early and does not count as a geometry update.
    if (fraction == _percent) return;
    _percent = fraction;
    if (_style == kImage) {
        // The fraction is a share of a full turn about z: 0.25 gives 90 degrees.
        if (_image) _image->setRotation3D(Vec3(0, 0, fraction * 360.0f));
    } else if (_style == kStrip) {
        // With _length 200 and fraction 0.5 the strip becomes 100 by 3, and the override moves the
        // corners to match.
        setContentSize(Size(_length * fraction, kStripHeight));
        ++_geometryUpdates;
    }
}

void ProgressSprite::showImage() {
    _imageHidden = false;
    if (_image) _image->setVisible(true);
}

void ProgressSprite::hideImage() {
    _imageHidden = true;
    if (_image) _image->setVisible(false);
}

void ProgressSprite::setContentSize(const Size& size) {
    // The eight-slot check limits corner writes to a strip set up by initStyle; any other node
    // only gets its content size stored.
    if (_style == kStrip && _positions.size() == 8) {
        // Corners go in strip order (bottom-left, bottom-right, top-left, top-right), so the two
        // triangles cover the rectangle.
        float corners[8] = {0, 0, size.width, 0, 0, size.height, size.width, size.height};
        std::copy(corners, corners + 8, _positions.begin());
    }
    Node::setContentSize(size);
}

void ProgressSprite::updateColor() {
    const Color3B& c = getDisplayedColor();
    float rgba[4] = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, getDisplayedOpacity() / 255.0f};
    // Every corner gets the same colour, so the strip is drawn flat.
    for (int v = 0; v < _vertexCount; ++v) std::copy(rgba, rgba + 4, _colors.begin() + v * 4);
}

void ProgressSprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // The command is queued before the corners are transformed; this works because the renderer
    // runs onDraw later in the frame, after _transformed is filled.
    if (_style != kStrip || _vertexCount == 0) return;
    _command.init(_globalZOrder, transform, flags);
    renderer->addCommand(&_command);
    for (int v = 0; v < _vertexCount; ++v) {
        Vec3 p(_positions[v * 2], _positions[v * 2 + 1], 0.0f);
        transform.transformPoint(&p);
        _transformed[v * 3] = p.x;
        _transformed[v * 3 + 1] = p.y;
        _transformed[v * 3 + 2] = p.z;
    }
}

void ProgressSprite::onDraw() {
    if (_style != kStrip || !_program || !_program->use()) return;
    // Identity model-view, since the positions are already in world space; only the projection is
    // applied.
    _program->setUniformsForBuiltins(Director::getInstance()->getRenderer()->getProjection(), Mat4::IDENTITY);
    // The corner colours are not premultiplied, so non-premultiplied alpha blending is used.
    GL::blendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED.src, BlendFunc::ALPHA_NON_PREMULTIPLIED.dst);
    GL::drawClientArrays(GL_TRIANGLE_STRIP, _vertexCount,
                         {{GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, 0, _transformed.data()},
                          {GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, 0, _colors.data()}});
}
