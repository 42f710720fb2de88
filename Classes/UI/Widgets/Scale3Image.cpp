/*
 * Wraps a Scale3Sprite as a ui::Widget. The sprite is a protected child centred in the widget, and
 * loadTexture rebuilds it from a sprite-frame name or an image file, then records its natural size
 * for the widget's sizing. The flip flags become a negative scale on the renderer. Cloning copies
 * the insets before it reloads the texture, so the new slices use them.
 */
#include "Scale3Image.h"

#include "2d/SpriteFrameCache.h"
#include "Scale3Sprite.h"
#include "base/CCDirector.h"
#include "renderer/TextureCache.h"

using namespace cocos2d;

Scale3Image* Scale3Image::create(const std::string& name, bool vertical, TextureResType type) {
    auto* image = new Scale3Image();
    // Set before init, because init builds the renderer with this axis.
    image->_vertical = vertical;
    if (!image->init(name, type)) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

bool Scale3Image::init(const std::string& name, TextureResType type) {
    if (!Widget::init()) return false;
    _renderer = Scale3Sprite::create(_vertical);
    addProtectedChild(_renderer);
    ignoreContentAdaptWithSize(true);
    loadTexture(name, type);
    return true;
}

void Scale3Image::loadTexture(const std::string& name, TextureResType type) {
    // An empty name keeps the current texture; a clone is created with "" and loads its texture
    // later in copySpecialProperties.
    if (name.empty()) return;
    _textureName = name;
    _textureType = type;
    if (type == TextureResType::PLIST) {
        // Both branches cut the slices with the widget's stored insets.
        _renderer->initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), _capInsets);
    } else if (Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(name)) {
        _renderer->initWithSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())), _capInsets);
    }
    // This natural size is what getVirtualRendererSize reports.
    _textureSize = _renderer->getContentSize();
    onFlipped();
    adaptToRendererSize();
    adaptRenderer();
}

void Scale3Image::setCapInsets(const Vec2& insets) {
    _capInsets = insets;
    _renderer->setCapInsets(insets);
}

void Scale3Image::adaptRenderer() {
    // While the size is ignored, the renderer keeps its own size; either way it is centred in the
    // widget.
    if (!_ignoreSize) _renderer->setContentSize(_contentSize);
    _renderer->setPosition(Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

void Scale3Image::onSizeChanged() {
    if (_renderer) adaptRenderer();
}

void Scale3Image::onFlipped() {
    if (!_renderer) return;
    _renderer->setScaleX(_flippedX ? -1.0f : 1.0f);
    _renderer->setScaleY(_flippedY ? -1.0f : 1.0f);
}

ui::Widget* Scale3Image::createCloneInstance() { return Scale3Image::create("", _vertical, _textureType); }

void Scale3Image::copySpecialProperties(ui::Widget* model) {
    auto* other = dynamic_cast<Scale3Image*>(model);
    if (!other) return;
    ignoreContentAdaptWithSize(other->_ignoreSize);
    _capInsets = other->_capInsets;
    // Insets are copied before the load, so rebuild cuts the slices with them.
    loadTexture(other->_textureName, other->_textureType);
}
