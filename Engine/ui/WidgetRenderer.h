#pragma once
#include <string>

#include "extension/Scale9Sprite.h"
#include "ui/UIWidget.h"

namespace cocos2d::ui {

// The picture renderers the image widgets share.

// A new nine-slice renderer with scaling off, added to the widget as a protected child.
extension::Scale9Sprite* makeRenderer(Widget* owner, int localZOrder);
// Loads the picture (a file or a sprite frame) into the renderer; returns its own size.
Size loadRenderer(extension::Scale9Sprite* renderer, const std::string& name, Widget::TextureResType type,
                  const Rect& capInsets);
// Stretches the renderer over the widget's content and centres it there.
void fitRenderer(extension::Scale9Sprite* renderer, const Size& contentSize);

}  // namespace cocos2d::ui
