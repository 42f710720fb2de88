/*
 * Builds and draws a nine-slice sprite. The init functions pick a texture and frame rectangle
 * through setFrame, and each setter that changes the frame, insets, size, slicing or flips only
 * marks the quads stale. getQuads, called from draw, rebuilds them lazily in buildQuads, which
 * cuts the frame and the node into matching slices, maps each slice to texture coordinates through
 * texCoordOf and colours it in updateColor. draw then hands the quads to a single quad command
 * along with the texture, program state and blend function.
 */
#include "extension/Scale9Sprite.h"

#include <algorithm>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace cocos2d::extension {

namespace {

// Splits a length into three slices: the two ends keep their sizes, shrunk in
// proportion when they do not fit; the middle takes what is left.
void sliceAxis(float length, float start, float end, float out[4]) {
    // For example, length 10 with ends 8 and 4 gives a total of 12, so start becomes 8 * 10 / 12 ≈
    // 6.67 and end becomes 3.33. The result is 0, 6.67, 6.67, 10, with an empty middle. The ends >
    // 0 test keeps the division away from zero.
    float ends = start + end;
    if (ends > length && ends > 0) {
        start = start * length / ends;
        end = length - start;
    }
    out[0] = 0;
    out[1] = start;
    out[2] = length - end;
    out[3] = length;
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() { return createAndInit<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithFile(file, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    return createWith<Scale9Sprite>([&](Scale9Sprite* s) { return s->initWithSpriteFrame(spriteFrame, capInsets); });
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets) {
    return createWith<Scale9Sprite>(
        [&](Scale9Sprite* s) { return s->initWithSpriteFrameName(spriteFrameName, capInsets); });
}

Scale9Sprite::Scale9Sprite() {
    _programState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    // The shared program state is retained here and released in the destructor.
    CC_SAFE_RETAIN(_programState);
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scale9Sprite::~Scale9Sprite() {
    CC_SAFE_RELEASE(_texture);
    CC_SAFE_RELEASE(_programState);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets) {
    if (!init()) return false;
    _capInsets = capInsets;
    setSpriteFrame(spriteFrame);
    // The node starts at the frame's own size.
    setContentSize(_originalSize);
    return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    // A missing frame is only logged: initWithSpriteFrame then receives null, and setSpriteFrame
    // falls back to the placeholder texture.
    if (!frame) log("Scale9Sprite: no sprite frame '%s'", spriteFrameName.c_str());
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    if (!init()) return false;
    _capInsets = capInsets;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(file);
    // A file that fails to load also falls back to the placeholder, so a texture is set after any
    // successful init.
    if (!texture) texture = TextureCache::getPlaceholderTexture();
    setFrame(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
    setContentSize(_originalSize);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame) {
    if (spriteFrame) {
        setFrame(spriteFrame->getTexture(), spriteFrame->getRect(), spriteFrame->isRotated());
    } else {
        Texture2D* placeholder = TextureCache::getPlaceholderTexture();
        setFrame(placeholder, Rect(Vec2::ZERO, placeholder->getContentSize()), false);
    }
}

void Scale9Sprite::setFrame(Texture2D* texture, const Rect& rect, bool rotated) {
    // Retaining before releasing keeps the texture alive when the same texture is set again.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(_texture);
    _texture = texture;
    _frameRect = rect;
    _frameRotated = rotated;
    _originalSize = rect.size;
    bool premultiplied = !_texture || _texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _quadsDirty = true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    _quadsDirty = true;
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    _quadsDirty = true;
}

void Scale9Sprite::setFlippedX(bool flipped) {
    _flippedX = flipped;
    _quadsDirty = true;
}

void Scale9Sprite::setFlippedY(bool flipped) {
    _flippedY = flipped;
    _quadsDirty = true;
}

void Scale9Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    _quadsDirty = true;
}

Tex2F Scale9Sprite::texCoordOf(float fx, float fy) const {
    // Clamping to at least one pixel keeps the divisions below away from zero.
    float w = static_cast<float>(std::max(1, _texture->getPixelsWide()));
    float h = static_cast<float>(std::max(1, _texture->getPixelsHigh()));
    // A rotated frame lies turned clockwise in its sheet: its width runs down the texture.
    if (_frameRotated) return {(_frameRect.origin.x + _frameRect.size.height - fy) / w, (_frameRect.origin.y + fx) / h};
    return {(_frameRect.origin.x + fx) / w, (_frameRect.origin.y + fy) / h};
}

void Scale9Sprite::buildQuads() {
    // Cleared first, so a sprite without a texture keeps no quads until something marks it stale
    // again.
    _quadsDirty = false;
    _quads.clear();
    if (!_texture) return;
    float fw = _originalSize.width, fh = _originalSize.height;
    // Slice edges in the frame (x from the left, y from the top) and in the node (y from the bottom).
    float frameX[4] = {0, fw, fw, fw}, frameY[4] = {0, fh, fh, fh};
    float nodeX[4] = {0, _contentSize.width, _contentSize.width, _contentSize.width};
    float nodeY[4] = {0, _contentSize.height, _contentSize.height, _contentSize.height};
    int slices = 1;
    if (_scale9Enabled) {
        Rect insets = _capInsets;
        // An inset rectangle with no width or height stands for the middle third: a 90 by 60 frame
        // takes insets (30, 20, 30, 20).
        if (insets.size.width <= 0 || insets.size.height <= 0) insets = Rect(fw / 3, fh / 3, fw / 3, fh / 3);
        float left = std::clamp(insets.origin.x, 0.0f, fw), top = std::clamp(insets.origin.y, 0.0f, fh);
        // Right and bottom are clamped against what left and top leave, so the frame's slices
        // never overlap or run past its edges.
        float right = std::clamp(fw - insets.getMaxX(), 0.0f, fw - left);
        float bottom = std::clamp(fh - insets.getMaxY(), 0.0f, fh - top);
        frameX[1] = left;
        frameX[2] = fw - right;
        frameY[1] = top;
        frameY[2] = fh - bottom;
        sliceAxis(_contentSize.width, left, right, nodeX);
        // Node y runs from the bottom, so the bottom cap comes first and the top cap last.
        sliceAxis(_contentSize.height, bottom, top, nodeY);
        slices = 3;
    }
    for (int row = 0; row < slices; ++row) {
        // Node row 0 is the bottom one; its frame rows run from the bottom of the frame.
        int frameRow = slices - 1 - row;
        float fy0 = frameY[frameRow], fy1 = slices == 1 ? fh : frameY[frameRow + 1];
        float y0 = nodeY[row], y1 = slices == 1 ? nodeY[3] : nodeY[row + 1];
        for (int col = 0; col < slices; ++col) {
            float fx0 = frameX[col], fx1 = slices == 1 ? fw : frameX[col + 1];
            float x0 = nodeX[col], x1 = slices == 1 ? nodeX[3] : nodeX[col + 1];
            // A slice squeezed to zero width or height, as the middle is when sliceAxis shrinks
            // the caps, produces no quad.
            if (x1 - x0 <= 0 || y1 - y0 <= 0) continue;
            auto place = [&](float x, float y) {
                // Flipping mirrors each vertex within the content size while the texture
                // coordinates stay as they are, so the picture turns over in place.
                return Vec3(_flippedX ? _contentSize.width - x : x, _flippedY ? _contentSize.height - y : y, 0);
            };
            V3F_C4B_T2F_Quad quad;
            quad.bl.vertices = place(x0, y0);
            quad.br.vertices = place(x1, y0);
            quad.tl.vertices = place(x0, y1);
            quad.tr.vertices = place(x1, y1);
            // Frame y grows downwards, so the quad's bottom corners take fy1 and its top corners
            // fy0.
            quad.bl.texCoords = texCoordOf(fx0, fy1);
            quad.br.texCoords = texCoordOf(fx1, fy1);
            quad.tl.texCoords = texCoordOf(fx0, fy0);
            quad.tr.texCoords = texCoordOf(fx1, fy0);
            _quads.push_back(quad);
        }
    }
    // New quads have no colour yet, so the displayed colour is applied after every rebuild.
    updateColor();
}

void Scale9Sprite::updateColor() {
    Color4B color(_displayedColor, _displayedOpacity);
    if (_blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        // Premultiplied blending needs the colour scaled by opacity: red 255 at opacity 128
        // becomes 255 * 128 / 255 = 128.
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    for (auto& quad : _quads) quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
}

const std::vector<V3F_C4B_T2F_Quad>& Scale9Sprite::getQuads() {
    if (_quadsDirty) buildQuads();
    return _quads;
}

void Scale9Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Nothing is queued without a texture, at zero opacity, or when the renderer finds the node
    // off screen.
    if (!_texture || _displayedOpacity == 0 || !renderer->checkVisibility(transform, _contentSize)) return;
    // Rebuilds stale quads before their data pointer is handed to the command.
    getQuads();
    if (_quads.empty()) return;
    _command.init(_globalZOrder, _texture, _programState, _blendFunc, _quads.data(), _quads.size(), transform);
    renderer->addCommand(&_command);
}

}  // namespace cocos2d::extension
