#pragma once
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "math/Rect.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
}  // namespace cocos2d

// Most copies either tile node makes; an absurd size makes no more.
constexpr int kMaxTiles = 4096;

// Fills its content size with a grid of copies of one frame.
class TileSprite : public cocos2d::Node {
public:
    static TileSprite* create();
    // Tiles of the frame's original size times scale; the last row and column may stick out.
    void setTile(const std::string& frameName, float scale);
};

// Repeats one frame end to end along one axis, the last copy cut to the exact length.
class TileDirectionSprite : public cocos2d::Node {
public:
    static TileDirectionSprite* create();
    ~TileDirectionSprite() override;
    void setFrame(const std::string& frameName);
    void layoutTiles();

    float _spacing = 0.0f;
    bool _horizontal = false;
    const std::vector<cocos2d::Sprite*>& tiles() const { return _tiles; }

private:
    cocos2d::SpriteFrame* _frame = nullptr;
    cocos2d::Rect _frameRect;
    std::vector<cocos2d::Sprite*> _tiles;
};
