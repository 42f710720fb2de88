#pragma once
#include <string>

#include "ResponseBase.h"

namespace cocos2d {
class LayerColor;
}

// A box of wrapped text that hangs below and to the right of the pointer
// while it moves over the owner; hidden when the pointer leaves. The box is
// added to the scene's root on first use and removed with the response.
class ResponseTooltip : public cocos2d::ResponseBase {
public:
    ResponseTooltip(const std::string& text, float fontSize, float width);
    ~ResponseTooltip() override;
    void move(const cocos2d::Vec2& point) override;
    void cancel() override;

    cocos2d::LayerColor* getBox() const { return _box; }
    static constexpr int kBoxZOrder = 9999;

private:
    cocos2d::LayerColor* _box = nullptr;
};
