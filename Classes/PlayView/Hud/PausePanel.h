#pragma once
#include <array>
#include <string>

#include "2d/CCNode.h"

namespace cocos2d {
class LayerColor;
}
class SharpText;

// The bar that slides down from the top edge while the play is paused: the
// song title, retry and back buttons, the keys that work while paused, and
// the settings that can change without leaving the play (the chart's offset,
// the background dim and, for modes with scroll speed, the speed level).
class PausePanel : public cocos2d::Node {
public:
    enum class Action { None, Retry, Back, OffsetDown, OffsetUp, DimDown, DimUp, SpeedDown, SpeedUp };
    enum Control { kOffset = 0, kDim = 1, kSpeed = 2, kControls = 3 };
    static constexpr float kSlideSeconds = 0.2f;

    static PausePanel* create(const cocos2d::Size& stageSize, const std::string& title, bool withSpeed);
    bool init(const cocos2d::Size& stageSize, const std::string& title, bool withSpeed);

    void show();
    void hide();
    bool isShown() const { return _shown; }
    // What a click at a point of the stage asks for.
    Action hit(const cocos2d::Vec2& point) const;
    void setValue(Control control, const std::string& text);
    const std::string& getValue(Control control) const;

private:
    struct Target {
        cocos2d::Node* node = nullptr;
        Action action = Action::None;
    };
    cocos2d::Node* button(const std::string& text, float x, float y, float width, Action action);

    cocos2d::Size _stageSize;
    float _scale = 1;
    bool _shown = false;
    std::array<SharpText*, kControls> _values{};
    std::array<std::string, kControls> _texts;
    std::array<Target, 2 + 2 * kControls> _targets{};
    size_t _targetCount = 0;
};
