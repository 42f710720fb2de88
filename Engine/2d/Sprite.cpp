/*
 * Builds one textured quad per sprite and submits it to the renderer. Each factory goes through
 * make(), which autoreleases the sprite when its init succeeds and deletes it otherwise. Each init
 * path ends in the three-argument initWithTexture(), which picks the program state, resets flips
 * and trim offset, then sets the texture and the rect, in that order. The shared _quad is filled
 * by three methods: updateVertices() writes positions, updateTexCoords() writes texture
 * coordinates and updateColor() writes colours. A change of texture, rect, frame or flip reruns
 * whichever of these it affects. draw() then recomputes the colours and queues a QuadCommand each
 * frame.
 */
#include "2d/Sprite.h"

#include <utility>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

// Texture of sprites made without one: white, so that the colour shows.
Texture2D* whiteTexture() {
    // The lambda runs only once, on the first call; every later call returns the same texture,
    // which is never released here.
    static Texture2D* white = [] {
        // 16 bytes are 2 x 2 pixels of 4 RGBA8888 bytes, all 255.
        static const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                                 255, 255, 255, 255, 255, 255, 255, 255};
        auto* texture = new Texture2D();
        texture->initWithData(pixels, sizeof pixels, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
        // Marked premultiplied, so that updateBlendFunc() picks ALPHA_PREMULTIPLIED and keeps
        // opacity-modifies-RGB on for sprites without a texture.
        texture->setPremultipliedAlpha(true);
        return texture;
    }();
    return white;
}

// Unlike initWithFile(filename, rect), this gives no way to tell the caller that the image was
// missing.
Texture2D* textureOrPlaceholder(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    return texture ? texture : TextureCache::getPlaceholderTexture();
}

// A failed init deletes the sprite directly, because it has not yet been handed to the autorelease
// pool.
template<typename Init> Sprite* make(Sprite* sprite, Init&& init) {
    if (std::forward<Init>(init)(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

}  // namespace

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& filename) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename); });
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(filename, rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(spriteFrame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& spriteFrameName) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName); });
}

// Premultiplied blending is the default until updateBlendFunc() sees a texture without
// premultiplied alpha.
Sprite::Sprite() { _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED; }

// Drops the references taken in setTexture() and setGLProgramState().
Sprite::~Sprite() {
    CC_SAFE_RELEASE(_texture);
    CC_SAFE_RELEASE(_programState);
}

// A null texture becomes the white texture, with a zero rect and so a zero content size.
bool Sprite::init() { return initWithTexture(nullptr, Rect::ZERO, false); }

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    // Without a texture the rect stays all zero. With a texture the rect starts at (0,0) and
    // covers the whole texture.
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A state set before init, for example by a subclass, is kept.
    if (!_programState)
        setGLProgramState(
            GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    // Flips and offset are reset before the rect is applied, so that setTextureRect() computes
    // texture coordinates and vertices from unflipped, untrimmed values.
    _flippedX = _flippedY = false;
    _unflippedOffset = Vec2::ZERO;
    // The texture must come first: updateTexCoords() divides by the texture's pixel size.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    // A null frame gives the placeholder texture, and init still succeeds.
    if (!spriteFrame) return initWithTexture(TextureCache::getPlaceholderTexture());
    // initWithTexture() clears the trim offset and sets the content size to the trimmed rect, so
    // setSpriteFrame() is applied afterwards to restore the offset and the original size.
    if (!initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect(), spriteFrame->isRotated())) return false;
    setSpriteFrame(spriteFrame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    // The lookup failure is only logged; initWithSpriteFrame(nullptr) then builds a placeholder
    // sprite.
    if (!frame) log("Sprite: no sprite frame \"%s\"", spriteFrameName.c_str());
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& filename) { return initWithTexture(textureOrPlaceholder(filename)); }

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    // When the image cannot be loaded, the requested rect is ignored and the whole placeholder is
    // shown.
    if (!texture) return initWithTexture(TextureCache::getPlaceholderTexture());
    return initWithTexture(texture, rect);
}

void Sprite::setTexture(const std::string& filename) {
    setTexture(textureOrPlaceholder(filename));
    // This only applies to a sprite with no rect yet. For example, a sprite from create() gets a
    // 64x32 image as rect (0,0,64,32) and content size 64x32.
    if (_rect.size.width == 0 && _rect.size.height == 0 && _texture) {
        Rect rect;
        rect.size = _texture->getContentSize();
        setTextureRect(rect);
    }
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) texture = whiteTexture();
    // Setting the current texture again skips the recomputation below.
    if (texture == _texture) return;
    texture->retain();
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    // Any blend function set earlier with setBlendFunc() is overwritten here.
    updateBlendFunc();
    updateTexCoords();
}

void Sprite::updateBlendFunc() {
    // Only a texture without premultiplied alpha switches to non-premultiplied blending and turns
    // opacity-modifies-RGB off.
    _blendFunc = _texture && !_texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                : BlendFunc::ALPHA_PREMULTIPLIED;
    _opacityModifyRGB = !_texture || _texture->hasPremultipliedAlpha();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    // The content size is the untrimmed size, so a trimmed frame keeps its full footprint in the
    // layout.
    setContentSize(untrimmedSize);
    updateTexCoords();
    updateVertices();
}

void Sprite::updateVertices() {
    Vec2 offset = _unflippedOffset;
    if (_flippedX) offset.x = -offset.x;
    if (_flippedY) offset.y = -offset.y;
    // The trimmed rect is centred in the content size, then moved by the offset. For example, with
    // original size 100x80, rect 60x40 and offset (10,-5), the quad spans (30,15) to (90,55).
    // Flipping in X mirrors the offset, which gives x = -10 + 20 = 10.
    _offsetPosition.x = offset.x + (_contentSize.width - _rect.size.width) / 2;
    _offsetPosition.y = offset.y + (_contentSize.height - _rect.size.height) / 2;
    float x1 = _offsetPosition.x, y1 = _offsetPosition.y;
    float x2 = x1 + _rect.size.width, y2 = y1 + _rect.size.height;
    _quad.bl.vertices = Vec3(x1, y1, 0);
    _quad.br.vertices = Vec3(x2, y1, 0);
    _quad.tl.vertices = Vec3(x1, y2, 0);
    _quad.tr.vertices = Vec3(x2, y2, 0);
}

void Sprite::updateTexCoords() {
    if (!_texture) return;
    // Coordinates are normalised by the texture's pixel size, because rects are in texture pixels.
    float w = static_cast<float>(_texture->getPixelsWide());
    float h = static_cast<float>(_texture->getPixelsHigh());
    float inset = _halfTexelInset ? 0.5f : 0.0f;
    // A rotated frame lies turned clockwise: its width runs down the texture.
    float rw = _rectRotated ? _rect.size.height : _rect.size.width;
    float rh = _rectRotated ? _rect.size.width : _rect.size.height;
    // For example, a 256x256 texture with rect (0,0,32,64) gives left 0, right 0.125, top 0 and
    // bottom 0.25. With the inset on, left becomes 0.5/256.
    float left = (_rect.origin.x + inset) / w;
    float right = (_rect.origin.x + rw - inset) / w;
    float top = (_rect.origin.y + inset) / h;
    float bottom = (_rect.origin.y + rh - inset) / h;
    // In a rotated frame the sprite's horizontal axis runs along the texture's vertical one. A
    // flip in X therefore swaps top and bottom, and a flip in Y swaps left and right.
    if (_rectRotated) {
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.tl.texCoords = {right, top};
        _quad.bl.texCoords = {left, top};
        _quad.tr.texCoords = {right, bottom};
        _quad.br.texCoords = {left, bottom};
    } else {
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.tl.texCoords = {left, top};
        _quad.bl.texCoords = {left, bottom};
        _quad.tr.texCoords = {right, top};
        _quad.br.texCoords = {right, bottom};
    }
}

void Sprite::setSpriteFrame(SpriteFrame* spriteFrame) {
    // A null frame leaves the sprite unchanged.
    if (!spriteFrame) return;
    // The offset is stored before setTextureRect(), because its updateVertices() call reads it.
    _unflippedOffset = spriteFrame->getOffset();
    setTexture(spriteFrame->getTexture());
    setTextureRect(spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    // Unlike initWithSpriteFrameName(), a missing name leaves the current frame in place rather
    // than switching to the placeholder.
    if (!frame) {
        log("Sprite: no sprite frame \"%s\"", spriteFrameName.c_str());
        return;
    }
    setSpriteFrame(frame);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // The frame is built from the current texture, rect, rotation, trim offset and content size.
    // It is autoreleased, and it is nullptr when there is no texture.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffset, _contentSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Only the texture pointer and the rect are compared; rotation and offset are not.
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect;
}

void Sprite::setFlippedX(bool flippedX) {
    if (_flippedX == flippedX) return;
    _flippedX = flippedX;
    updateTexCoords();
    // Vertices are recomputed too, because a flip mirrors the trim offset.
    updateVertices();
}

void Sprite::setFlippedY(bool flippedY) {
    if (_flippedY == flippedY) return;
    _flippedY = flippedY;
    updateTexCoords();
    updateVertices();
}

void Sprite::setHalfTexelInset(bool inset) {
    _halfTexelInset = inset;
    // The vertices do not depend on the inset, so only the texture coordinates change.
    updateTexCoords();
}

void Sprite::setGLProgramState(GLProgramState* state) {
    // A null state is ignored.
    if (!state || state == _programState) return;
    state->retain();
    CC_SAFE_RELEASE(_programState);
    _programState = state;
}

void Sprite::setGLProgram(GLProgram* program) { setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program)); }

void Sprite::updateColor() {
    Color4B color(_displayedColor, _displayedOpacity);
    if (_opacityModifyRGB) {
        // The colour is premultiplied by opacity using integer arithmetic. For example,
        // (200,100,50) at opacity 128 becomes (100,50,25), and alpha stays 128.
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Nothing is queued for a fully transparent sprite or one that checkVisibility() rejects.
    if (!_texture || _displayedOpacity == 0 || !renderer->checkVisibility(transform, _contentSize)) return;
    // Colours are rebuilt on every draw, so colour and opacity changes need no separate update
    // step.
    updateColor();
    _command.init(_globalZOrder, _texture, _programState, _blendFunc, &_quad, 1, transform);
    renderer->addCommand(&_command);
}

}  // namespace cocos2d
