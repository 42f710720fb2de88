#pragma once
#include <array>

#include "PlayKit/HPBarPad.h"
#include "math/Size.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
class Sprite;
class SpriteFrame;
}  // namespace cocos2d

// The tall gauge beside the columns: a tile picture scrolls upward inside a
// window that rises from the bar's bottom edge to the shown value's height.
// Two tiles stacked one bar height apart cover the bar while they scroll;
// each is cut to the part inside the window.
class HPBar : public HPBarBase {
public:
    static constexpr float kScrollPerMs = 0.2f;  // points the tiles rise per ms
    static constexpr float kHiddenBelow = 0.001f;

    HPBar() = default;
    ~HPBar() override;
    HPBar(const HPBar&) = delete;
    HPBar& operator=(const HPBar&) = delete;

    // The tile frame, the bar's bottom edge, the tiles' anchor (its y 0), the
    // bar's size and the scroll offset to start from. Without a frame the bar
    // has no tiles and draws nothing.
    bool init(cocos2d::SpriteFrame* frame, const cocos2d::Vec2& position, const cocos2d::Vec2& anchor,
              const cocos2d::Size& size, float offset);
    void addTo(cocos2d::Node* parent, int z);
    // Eases the shown value, scrolls the tiles and cuts them to the window.
    void update(float elapsedMs);

    cocos2d::Sprite* tile(int i) const { return _tiles[i]; }
    const cocos2d::Vec2& position() const { return _position; }
    const cocos2d::Size& size() const { return _size; }

private:
    std::array<cocos2d::Sprite*, 2> _tiles{};
    cocos2d::SpriteFrame* _frame = nullptr;
    cocos2d::Vec2 _position;
    cocos2d::Size _size;
    float _originX = 0;
    float _scroll = 0;  // y of the lower tile's bottom edge
};
