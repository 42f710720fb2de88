#pragma once
#include "2d/CCNode.h"

namespace cocos2d {

// The root of a node tree run by the director; it covers the window.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace cocos2d
