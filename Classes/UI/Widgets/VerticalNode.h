#pragma once
#include "2d/CCNode.h"

// A window onto a long vertical list: children stay sorted by their y and
// only those inside the node's height (its y being the scroll offset) are drawn.
class VerticalNode : public cocos2d::Node {
public:
    static VerticalNode* create();
    void sortAllChildren() override;
    void visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
};
