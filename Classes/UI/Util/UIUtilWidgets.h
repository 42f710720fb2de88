#pragma once
#include <cstdint>
#include <string>

#include "math/Rect.h"
#include "ui/UIWidget.h"

class Textbox;

namespace cocos2d {
class Texture2D;
namespace extension {
class EditBox;
class Scale9Sprite;
}  // namespace extension
namespace ui {
class ImageView;
class Slider;
}  // namespace ui
}  // namespace cocos2d

// The standard top bar of a screen, filled by UIUtil::createNormalTopbar.
class NormalTopbar : public cocos2d::ui::Widget {
public:
    static NormalTopbar* create();
};

namespace UIUtil {

cocos2d::ui::ImageView* createScale9Image(const std::string& frameName, const cocos2d::Rect& capInsets);
// A text box of the size with the caret "in-editbar.png" as tall as the box.
Textbox* createTextbox(const cocos2d::Size& size, float fontSize);
// The engine's edit box (the main stage's shared 1 x 1 box has no backgrounds).
cocos2d::extension::EditBox* createEditBox(const cocos2d::Size& size,
                                           cocos2d::extension::Scale9Sprite* normal = nullptr);
// A slider whose thumb is exactly as tall as the size asks.
cocos2d::ui::Slider* createSlider(const cocos2d::Size& size);
// Background, back button (the tag and callback given) and the centred title.
bool createNormalTopbar(NormalTopbar* bar, const std::string& title, int tag,
                        const cocos2d::ui::Widget::ccWidgetTouchCallback& callback);

// The cached texture of the path, else the file decoded (with the colour key
// when asked) and cached under the path; null when it does not decode.
cocos2d::Texture2D* loadTexture(const std::string& path, bool useOptions, uint32_t optionColour);
// A blurred, at most maxHeight tall copy of the image as a new texture the
// caller owns (not cached); null when the image does not decode.
cocos2d::Texture2D* loadThumbnailTexture(const std::string& path, int maxHeight, int blurRadius);

}  // namespace UIUtil
