/*
 * Shows one of three nine-slice renderers, for the normal, pressed and disabled looks, and keeps
 * just one of them visible according to the enabled and highlighted state. Loading a picture
 * records its name and type in the look, so that clones can reload it. Only the normal picture
 * sets the button's natural size; the other pictures are fitted to the current content size. Size
 * changes and flips go to all three renderers, and a title label is made only when a title setter
 * first needs it.
 */
#include "ui/UIButton.h"

#include "2d/Label.h"
#include "ui/WidgetRenderer.h"

namespace cocos2d::ui {

Button* Button::create() { return createAndInit<Button>(); }

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureResType type) {
    return createWith<Button>([&](Button* b) { return b->init(normalImage, pressedImage, disabledImage, type); });
}

bool Button::init() {
    if (!Widget::init()) return false;
    // The renderers are made before showLook() or onFlipped() can run, since both use all three
    // without null checks. At z -2 they stay under the title at -1.
    for (Look* look : {&_normal, &_pressed, &_disabled}) look->renderer = makeRenderer(this, -2);
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
    showLook();
    return true;
}

bool Button::init(const std::string& normalImage, const std::string& pressedImage, const std::string& disabledImage,
                  TextureResType type) {
    if (!init()) return false;
    loadTextures(normalImage, pressedImage, disabledImage, type);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::load(Look& look, const std::string& name, TextureResType type) {
    // An empty name leaves the look as it was, so "" in loadTextures skips that state.
    if (name.empty()) return;
    look.name = name;
    look.type = type;
    look.loaded = true;
    Size size = loadRenderer(look.renderer, name, type, _capInsets);
    // Only the normal picture drives the button's size. The other looks take the current content
    // size, so a press does not resize the button.
    if (&look == &_normal) {
        _normalSize = size;
        adaptToRendererSize();
    } else {
        fitRenderer(look.renderer, _contentSize);
    }
    // A freshly loaded renderer gets the current flip and visibility.
    onFlipped();
    showLook();
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) { load(_normal, name, type); }

void Button::loadTexturePressed(const std::string& name, TextureResType type) { load(_pressed, name, type); }

void Button::loadTextureDisabled(const std::string& name, TextureResType type) { load(_disabled, name, type); }

void Button::setScale9Enabled(bool enabled) {
    _scale9Enabled = enabled;
    for (Look* look : {&_normal, &_pressed, &_disabled}) look->renderer->setScale9Enabled(enabled);
    // With nine-slice on, the button keeps the size it is given instead of following the normal
    // picture.
    ignoreContentAdaptWithSize(!enabled);
}

void Button::setCapInsets(const Rect& capInsets) {
    _capInsets = capInsets;
    for (Look* look : {&_normal, &_pressed, &_disabled}) look->renderer->setCapInsets(capInsets);
}

void Button::showLook() {
    Look* shown = &_normal;
    // Disabled wins over pressed, and a look without a picture falls back to normal. Example: a
    // disabled button with no disabled picture shows its normal picture.
    if (!_enabled && _disabled.loaded) {
        shown = &_disabled;
    } else if (_enabled && _highlighted && _pressed.loaded) {
        shown = &_pressed;
    }
    for (Look* look : {&_normal, &_pressed, &_disabled}) look->renderer->setVisible(look == shown);
}

void Button::setHighlighted(bool highlighted) {
    Widget::setHighlighted(highlighted);
    showLook();
}

void Button::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    showLook();
}

Label* Button::title() {
    if (!_title) {
        _title = Label::create();
        _title->setAnchorPoint(Vec2(0.5f, 0.5f));
        _title->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        _title->setPosition(_contentSize.width / 2, _contentSize.height / 2);
        addProtectedChild(_title, -1);
    }
    return _title;
}

void Button::setTitleText(const std::string& text) { title()->setString(text); }

const std::string& Button::getTitleText() const {
    static const std::string none;
    // A static empty string keeps the returned reference valid when no title exists.
    return _title ? _title->getString() : none;
}

void Button::setTitleColor(const Color3B& color) { title()->setTextColor(Color4B(color, 255)); }

void Button::setTitleFontSize(float size) { title()->setSystemFontSize(size); }

void Button::setTitleFontName(const std::string& name) { title()->setSystemFontName(name); }

Node* Button::getVirtualRenderer() { return _normal.renderer; }

void Button::onSizeChanged() {
    // Guards calls made before init() has created the renderers.
    if (!_normal.renderer) return;
    for (Look* look : {&_normal, &_pressed, &_disabled}) fitRenderer(look->renderer, _contentSize);
    if (_title) _title->setPosition(_contentSize.width / 2, _contentSize.height / 2);
}

void Button::onFlipped() {
    for (Look* look : {&_normal, &_pressed, &_disabled}) {
        look->renderer->setFlippedX(_flippedX);
        look->renderer->setFlippedY(_flippedY);
    }
}

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<Button*>(widget);
    if (!model) return;
    Widget::copySpecialProperties(model);
    // Cap insets are copied before the loads below, so the pictures are sliced with them.
    _capInsets = model->_capInsets;
    setScale9Enabled(model->_scale9Enabled);
    // Looks the model never loaded have empty names, which load() skips.
    for (auto [mine, theirs] : {std::pair{&_normal, &model->_normal}, std::pair{&_pressed, &model->_pressed},
                                std::pair{&_disabled, &model->_disabled}})
        load(*mine, theirs->name, theirs->type);
    // A title is made on the copy only if the model has one.
    if (model->_title) {
        setTitleText(model->getTitleText());
        title()->setSystemFontName(model->_title->getSystemFontName());
        title()->setSystemFontSize(model->_title->getSystemFontSize());
        title()->setTextColor(model->_title->getTextColor());
    }
}

}  // namespace cocos2d::ui
