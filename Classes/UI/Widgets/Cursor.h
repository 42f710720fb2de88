#pragma once
#include "2d/CCNode.h"

namespace cocos2d {
class Sprite;
}

// The selection cursor of every screen: two images turning in opposite
// directions (5 s and 8 s a turn), moved together to a point.
class Cursor : public cocos2d::Node {
public:
    static Cursor* create();
    bool init(float size);
    using Node::init;
    // Moves both images; the node itself stays.
    void setPosition(const cocos2d::Vec2& point) override;
    using Node::setPosition;

    cocos2d::Sprite* getImage(int i) const { return _images[i]; }

private:
    cocos2d::Sprite* _images[2] = {nullptr, nullptr};
};
