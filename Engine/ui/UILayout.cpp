/*
 * Adds clipping, a background colour or gradient, and a background picture to a widget. With
 * clipping on, visit() wraps the drawing of the layout's own nodes and its children in one of two
 * ways: a pair of render commands that set and then restore the GL scissor, or a stencil pass
 * whose mask is a rectangle of the content size. Every colour setting goes through
 * rebuildColorLayer(), which creates, replaces or removes one protected colour layer. The picture
 * is a protected nine-slice sprite placed by layoutImage(), and both are resized on each size
 * change.
 */
#include "ui/UILayout.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>

#include "2d/DrawNode.h"
#include "2d/LayerColor.h"
#include "base/CCDirector.h"
#include "extension/Scale9Sprite.h"
#include "platform/CCGLView.h"
#include "renderer/Renderer.h"

namespace cocos2d::ui {

namespace {

// The colour layer sits below the background picture.
constexpr int kColorLayerZ = -2;
constexpr int kImageZ = -1;

Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Disjoint rectangles give a zero width or height: (0,0,10,10) and (20,0,5,5) give x 20 and
    // width 0. Overlapping ones, (0,0,10,10) and (5,5,10,10), give (5,5,5,5).
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The bounding rectangle of the size's corners under the transform.
Rect transformedRect(const Mat4& transform, const Size& size) {
    Vec3 corners[4] = {{0, 0, 0}, {size.width, 0, 0}, {0, size.height, 0}, {size.width, size.height, 0}};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        Vec3 p = transform.transformPoint(corners[i]);
        // The first corner seeds the bounds, so the starting zeros do not matter. Example: a 90
        // degree turn about the origin of a 10 x 4 size gives a 4 x 10 box.
        x0 = i ? std::min(x0, p.x) : p.x;
        y0 = i ? std::min(y0, p.y) : p.y;
        x1 = i ? std::max(x1, p.x) : p.x;
        y1 = i ? std::max(y1, p.y) : p.y;
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

Layout* Layout::create() { return createAndInit<Layout>(); }

Layout::Layout() {
    // The lambdas hold this object's address, so each command calls back into this layout.
    _beforeScissorCommand.func = [this] { onBeforeScissor(); };
    _afterScissorCommand.func = [this] { onAfterScissor(); };
}

Layout::~Layout() { CC_SAFE_RELEASE(_stencilShape); }

bool Layout::init() {
    if (!Widget::init()) return false;
    // With a zero anchor, the position is the layout's lower-left corner.
    setAnchorPoint(Vec2::ZERO);
    return true;
}

// ---- clipping ----

Rect Layout::getClippingRect() const {
    Rect rect = transformedRect(getNodeToWorldTransform(), _contentSize);
    // Every clipping Layout ancestor narrows the rectangle, whatever its clipping type, so nested
    // clipping never draws outside an outer clip.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* layout = dynamic_cast<const Layout*>(n);
        if (layout && layout->isClippingEnabled())
            rect = intersection(rect, transformedRect(layout->getNodeToWorldTransform(), layout->getContentSize()));
    }
    return rect;
}

void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_clippingEnabled) {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // Takes over from Widget::visit so the drawing of the layout's nodes can be wrapped; a false
    // beginVisit() skips the whole subtree.
    if (!beginVisit()) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (_clippingType == ClippingType::SCISSOR) {
        visitScissored(renderer, flags);
    } else {
        visitStenciled(renderer, flags);
    }
}

void Layout::visitScissored(Renderer* renderer, uint32_t flags) {
    // Computed while the commands are queued and read later when they run, so it reflects this
    // frame's transforms.
    _scissorRect = getClippingRect();
    // Both commands carry the layout's global z, one queued before the children's commands and one
    // after them.
    _beforeScissorCommand.init(_globalZOrder);
    renderer->addCommand(&_beforeScissorCommand);
    visitProtectedAndChildren(renderer, flags);
    _afterScissorCommand.init(_globalZOrder);
    renderer->addCommand(&_afterScissorCommand);
}

namespace {

// The scissor goes through the GL view (which maps design points to pixels)
// when it has a window; otherwise points are pixels.
GLView* windowView() {
    GLView* view = Director::getInstance()->getOpenGLView();
    return view && view->isOpenGLReady() ? view : nullptr;
}

Rect currentScissor() {
    if (GLView* view = windowView()) return view->getScissorRect();
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    return Rect(static_cast<float>(box[0]), static_cast<float>(box[1]), static_cast<float>(box[2]),
                static_cast<float>(box[3]));
}

void setScissor(const Rect& rect) {
    if (GLView* view = windowView()) {
        view->setScissorInPoints(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        return;
    }
    // Rounds outward, origin down and size up: x 10.6 with width 20.2 becomes 10 and 21, which
    // covers 10 to 31.
    glScissor(static_cast<GLint>(std::floor(rect.origin.x)), static_cast<GLint>(std::floor(rect.origin.y)),
              static_cast<GLsizei>(std::ceil(rect.size.width)), static_cast<GLsizei>(std::ceil(rect.size.height)));
}

}  // namespace

void Layout::onBeforeScissor() {
    // The earlier scissor state is saved because onAfterScissor must restore it, not just turn the
    // test off.
    _scissorWasEnabled = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    Rect rect = _scissorRect;
    if (_scissorWasEnabled) {
        // Inside another scissor (a clipping ancestor or a scrolling text): draw only where both allow.
        _previousScissor = currentScissor();
        // Example: an own rect (0,0,100,100) inside an outer scissor (50,50,100,100) draws only in
        // (50,50,50,50).
        rect = intersection(rect, _previousScissor);
    }
    glEnable(GL_SCISSOR_TEST);
    setScissor(rect);
}

void Layout::onAfterScissor() {
    if (_scissorWasEnabled) {
        setScissor(_previousScissor);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void Layout::visitStenciled(Renderer* renderer, uint32_t flags) {
    // Made once and kept by retain; the destructor releases it.
    if (!_stencilShape) {
        _stencilShape = DrawNode::create();
        _stencilShape->retain();
    }
    _stencilShape->clear();
    // Redrawn on each visit so the mask follows the current content size.
    _stencilShape->drawSolidRect(Vec2::ZERO, Vec2(_contentSize.width, _contentSize.height), Color4F(1, 1, 1, 1));
    // The mask is drawn between beginStencil and stencilDrawn, then come the children, then end.
    _stencilClip.beginStencil(renderer, _globalZOrder, false);
    _stencilShape->visit(renderer, _modelViewTransform, flags);
    _stencilClip.stencilDrawn(renderer, _globalZOrder);
    visitProtectedAndChildren(renderer, flags);
    _stencilClip.end(renderer, _globalZOrder);
}

// ---- background colour ----

void Layout::setBackGroundColorType(BackGroundColorType type) {
    _colorType = type;
    rebuildColorLayer();
}

void Layout::setBackGroundColor(const Color3B& color) {
    _color = color;
    rebuildColorLayer();
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor) {
    _startColor = startColor;
    _endColor = endColor;
    rebuildColorLayer();
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    _colorOpacity = opacity;
    rebuildColorLayer();
}

void Layout::setBackGroundColorVector(const Vec2& vector) {
    _alongVector = vector;
    rebuildColorLayer();
}

void Layout::rebuildColorLayer() {
    bool gradient = _colorType == BackGroundColorType::GRADIENT;
    bool wanted = _colorType != BackGroundColorType::NONE;
    // A solid layer cannot turn into a gradient or back, so a changed kind drops the old layer and
    // makes a new one.
    if (_colorLayer && (!wanted || gradient != (dynamic_cast<LayerGradient*>(_colorLayer) != nullptr))) {
        removeProtectedChild(_colorLayer);
        _colorLayer = nullptr;
    }
    if (!wanted) return;
    if (!_colorLayer) {
        _colorLayer = gradient ? LayerGradient::create() : LayerColor::create();
        _colorLayer->ignoreAnchorPointForPosition(false);
        _colorLayer->setAnchorPoint(Vec2::ZERO);
        addProtectedChild(_colorLayer, kColorLayerZ);
    }
    _colorLayer->setContentSize(_contentSize);
    if (auto* layer = dynamic_cast<LayerGradient*>(_colorLayer)) {
        layer->setStartColor(_startColor);
        layer->setEndColor(_endColor);
        // The gradient ends stay opaque; the overall opacity is set by setOpacity below.
        layer->setStartOpacity(255);
        layer->setEndOpacity(255);
        layer->setVector(_alongVector);
        layer->setColor(Color3B::WHITE);
    } else {
        _colorLayer->setColor(_color);
    }
    _colorLayer->setOpacity(_colorOpacity);
}

// ---- background image ----

void Layout::setBackGroundImage(const std::string& name, TextureResType type) {
    if (name.empty()) return;
    _imageName = name;
    _imageType = type;
    if (!_image) {
        _image = extension::Scale9Sprite::create();
        addProtectedChild(_image, kImageZ);
    }
    // PLIST names are sprite frames; any other type loads a file.
    if (type == TextureResType::PLIST) {
        _image->initWithSpriteFrameName(name, _imageCapInsets);
    } else {
        _image->initWithFile(name, _imageCapInsets);
    }
    // The picture's own size is kept for layoutImage(), which uses it while nine-slice is off.
    _imageTextureSize = _image->getOriginalSize();
    layoutImage();
}

void Layout::removeBackGroundImage() {
    if (!_image) return;
    removeProtectedChild(_image);
    _image = nullptr;
    _imageName.clear();
    _imageTextureSize = Size::ZERO;
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    _imageScale9Enabled = enabled;
    layoutImage();
}

void Layout::setBackGroundImageCapInsets(const Rect& capInsets) {
    _imageCapInsets = capInsets;
    // Only the insets change here; the preferred size waits for the next layoutImage().
    if (_image) _image->setCapInsets(capInsets);
}

void Layout::layoutImage() {
    if (!_image) return;
    _image->setScale9Enabled(_imageScale9Enabled);
    _image->setCapInsets(_imageCapInsets);
    // Nine-slice images fill the layout; plain ones keep their size, centred.
    _image->setPreferredSize(_imageScale9Enabled ? _contentSize : _imageTextureSize);
    _image->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    if (_colorLayer) _colorLayer->setContentSize(_contentSize);
    layoutImage();
}

// ---- copies ----

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Layout*>(widget);
    if (!model) return;
    Widget::copySpecialProperties(model);
    _imageScale9Enabled = model->_imageScale9Enabled;
    _imageCapInsets = model->_imageCapInsets;
    // The nine-slice flag and insets are copied first, so layoutImage() uses them. An empty model
    // name leaves this layout's picture as it was.
    setBackGroundImage(model->_imageName, model->_imageType);
    _color = model->_color;
    _startColor = model->_startColor;
    _endColor = model->_endColor;
    _colorOpacity = model->_colorOpacity;
    _alongVector = model->_alongVector;
    // The colour fields are set directly, so that this one rebuild applies them all.
    setBackGroundColorType(model->_colorType);
    setClippingType(model->_clippingType);
    setClippingEnabled(model->_clippingEnabled);
}

}  // namespace cocos2d::ui
