/*
 * Wraps a single nine-slice renderer. Loading a picture records its name and type for cloning,
 * takes the natural size from the picture and resizes the widget to it. Size changes and flips are
 * passed on to the renderer.
 */
#include "ui/UIImageView.h"

#include "ui/WidgetRenderer.h"

namespace cocos2d::ui {

ImageView* ImageView::create() { return createAndInit<ImageView>(); }

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    return createWith<ImageView>([&](ImageView* v) { return v->init(name, type); });
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    _renderer = makeRenderer(this, -1);
    ignoreContentAdaptWithSize(true);
    return true;
}

bool ImageView::init(const std::string& name, TextureResType type) {
    if (!init()) return false;
    loadTexture(name, type);
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    // An empty name keeps the current picture.
    if (name.empty()) return;
    _textureName = name;
    _textureType = type;
    _textureSize = loadRenderer(_renderer, name, type, _capInsets);
    adaptToRendererSize();
}

void ImageView::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    _renderer->setScale9Enabled(enabled);
    // A nine-slice picture takes the size the owner gives it.
    ignoreContentAdaptWithSize(!enabled);
}

void ImageView::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    _renderer->setCapInsets(capInsets);
}

Node* ImageView::getVirtualRenderer() { return _renderer; }

// Fits the renderer to each new content size.
void ImageView::onSizeChanged() { fitRenderer(_renderer, _contentSize); }

void ImageView::onFlipped() {
    _renderer->setFlippedX(_flippedX);
    _renderer->setFlippedY(_flippedY);
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<ImageView*>(widget);
    if (!model) return;
    Widget::copySpecialProperties(model);
    // Cap insets are copied before the load, so the picture is sliced with them. Nine-slice is
    // then set straight on the renderer.
    _capInsets = model->_capInsets;
    loadTexture(model->_textureName, model->_textureType);
    _scale9Enabled = model->_scale9Enabled;
    _renderer->setScale9Enabled(_scale9Enabled);
    _renderer->setCapInsets(_capInsets);
}

}  // namespace cocos2d::ui
