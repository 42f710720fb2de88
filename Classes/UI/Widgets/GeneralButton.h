#pragma once
#include <string>

#include "Response/ResponseBase.h"
#include "ui/UIWidget.h"

namespace cocos2d::extension {
class Scale9Sprite;
}
class SharpText;

// The program's general-purpose button: a nine-slice base with a highlight
// that fades in on hover and out on leave, and an optional centred label.
class GeneralButton : public cocos2d::ui::Widget {
public:
    static GeneralButton* create();
    bool initWithSize(const cocos2d::Size& size, float fontSize);
    void setText(const std::string& text);
    // On: fully lit now, fading out from 80 ms to 680 ms later; off: dark.
    void setHighlighted(bool highlighted) override;

    cocos2d::extension::Scale9Sprite* getHighlight() const { return _highlight; }
    SharpText* getLabel() const { return _label; }

    class ResponseHover : public cocos2d::ResponseBase {
    public:
        void run() override;
    };
    class ResponseLeave : public cocos2d::ResponseBase {
    public:
        void run() override;
    };

    static constexpr int kHoverFadeMs = 150;
    static constexpr int kLeaveFadeMs = 100;

private:
    cocos2d::extension::Scale9Sprite* _highlight = nullptr;
    SharpText* _label = nullptr;
    float _fontSize = 0.0f;
};
