/*
 * Fills its content size with one untextured quad. setContentSize keeps the quad's corners on the
 * content rectangle. draw asks the virtual cornerColors for the four corner colours each frame
 * before queueing the quad, so LayerGradient changes only the colours. LayerGradient works out
 * each corner's share of the start colour from its vector and tints both ends with the node's
 * displayed colour and opacity.
 */
#include "2d/LayerColor.h"

#include <cmath>

#include "base/CCDirector.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"

namespace cocos2d {

LayerColor* LayerColor::create() {
    return createWith<LayerColor>([](LayerColor* l) { return l->init(); });
}

LayerColor* LayerColor::create(const Color4B& color) {
    return createWith<LayerColor>([&](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createWith<LayerColor>([&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

LayerColor::LayerColor() {
    // Non-premultiplied blending matches the straight-alpha colours from cornerColors.
    _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    _programState = GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP);
    CC_SAFE_RETAIN(_programState);
}

LayerColor::~LayerColor() { CC_SAFE_RELEASE(_programState); }

// Transparent black over the whole window.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    // The colour becomes the node's own colour and opacity, so later colour or opacity changes on
    // the node change the fill.
    _displayedColor = _realColor = Color3B(color.r, color.g, color.b);
    _displayedOpacity = _realOpacity = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
void LayerColor::changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

void LayerColor::setContentSize(const Size& size) {
    // The quad spans from the node's origin to its size; the base call stores the size.
    _quad.bl.vertices = Vec3(0, 0, 0);
    _quad.br.vertices = Vec3(size.width, 0, 0);
    _quad.tl.vertices = Vec3(0, size.height, 0);
    _quad.tr.vertices = Vec3(size.width, size.height, 0);
    Layer::setContentSize(size);
}

void LayerColor::cornerColors(Color4B corners[4]) const {
    for (int i = 0; i < 4; ++i) corners[i] = Color4B(_displayedColor, _displayedOpacity);
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (!renderer->checkVisibility(transform, _contentSize)) return;
    Color4B c[4];
    cornerColors(c);
    _quad.bl.colors = c[0];
    _quad.br.colors = c[1];
    _quad.tl.colors = c[2];
    _quad.tr.colors = c[3];
    // There is no texture. The command points at _quad, a member, so the vertices it reads stay
    // with the node.
    _command.init(_globalZOrder, nullptr, _programState, _blendFunc, &_quad, 1, transform);
    renderer->addCommand(&_command);
}

LayerGradient* LayerGradient::create() {
    return createWith<LayerGradient>(
        [](LayerGradient* l) { return l->initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255), Vec2(0, -1)); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return createWith<LayerGradient>([&](LayerGradient* l) { return l->initWithColor(start, end, Vec2(0, -1)); });
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    return createWith<LayerGradient>([&](LayerGradient* l) { return l->initWithColor(start, end, vector); });
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    _startColor = Color3B(start.r, start.g, start.b);
    _endColor = Color3B(end.r, end.g, end.b);
    _startOpacity = start.a;
    _endOpacity = end.a;
    _alongVector = vector;
    // The node takes the start colour at full opacity; start and end opacities stay separate, and
    // the displayed opacity scales both in cornerColors. The size is the window's.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::cornerColors(Color4B corners[4]) const {
    float h = _alongVector.length();
    // A zero vector gives a flat fill in the node colour.
    if (h == 0) {
        LayerColor::cornerColors(corners);
        return;
    }
    // Corner k lies at (cx, cy) in {-1, 1}^2; its share of the start colour
    // grows against the direction of the vector.
    const float c = std::sqrt(2.0f);
    Vec2 u = _alongVector / h;
    // Compression scales u so that |u.x| + |u.y| is sqrt(2), which puts t at exactly 0 and 1 at
    // the two extreme corners. For the default (0, -1), u becomes (0, -sqrt(2)): top corners get t
    // = 1 (start), bottom corners 0 (end); without it they get about 0.85 and 0.15.
    if (_compressedInterpolation) u *= c / (std::fabs(u.x) + std::fabs(u.y));
    float opacity = _displayedOpacity / 255.0f;
    float tint[3] = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f};
    // Both ends are tinted by the displayed colour and scaled by the displayed opacity, staying in
    // 0 to 255.
    const float start[4] = {_startColor.r * tint[0], _startColor.g * tint[1], _startColor.b * tint[2],
                            _startOpacity * opacity};
    const float end[4] = {_endColor.r * tint[0], _endColor.g * tint[1], _endColor.b * tint[2], _endOpacity * opacity};
    const float cx[4] = {-1, 1, -1, 1};  // bl, br, tl, tr
    const float cy[4] = {-1, -1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        float t = (c - cx[k] * u.x - cy[k] * u.y) / (2 * c);
        t = std::fmin(std::fmax(t, 0.0f), 1.0f);
        // t = 1 gives the start value and 0 the end, rounded to the nearest integer.
        auto mix = [&](int i) { return static_cast<uint8_t>(std::lround(end[i] + (start[i] - end[i]) * t)); };
        corners[k] = Color4B(mix(0), mix(1), mix(2), mix(3));
    }
}

}  // namespace cocos2d
