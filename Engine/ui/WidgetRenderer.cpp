/*
 * Creates, loads and sizes the nine-slice sprite an image widget draws with: makeRenderer adds it
 * to the widget, loadRenderer fills it from a file or a sprite frame, and fitRenderer then
 * stretches it over the content size.
 */
#include "ui/WidgetRenderer.h"

namespace cocos2d::ui {

extension::Scale9Sprite* makeRenderer(Widget* owner, int localZOrder) {
    auto* renderer = extension::Scale9Sprite::create();
    renderer->setScale9Enabled(false);
    owner->addProtectedChild(renderer, localZOrder);
    return renderer;
}

Size loadRenderer(extension::Scale9Sprite* renderer, const std::string& name, Widget::TextureResType type,
                  const Rect& capInsets) {
    // The scale-9 setting is read before the init call and written back after it, so a new picture
    // keeps what the widget had chosen.
    bool scale9 = renderer->isScale9Enabled();
    if (type == Widget::TextureResType::PLIST) {
        renderer->initWithSpriteFrameName(name, capInsets);
    } else {
        renderer->initWithFile(name, capInsets);
    }
    renderer->setScale9Enabled(scale9);
    return renderer->getOriginalSize();
}

void fitRenderer(extension::Scale9Sprite* renderer, const Size& contentSize) {
    renderer->setPreferredSize(contentSize);
    renderer->setPosition(contentSize.width / 2, contentSize.height / 2);
}

}  // namespace cocos2d::ui
