#pragma once
#include <vector>

namespace cocos2d {
class Node;
}

// Lines nodes up in one direction and, when some are hidden, closes the gaps
// while keeping the spacing each node was added with.
class AutoFlow {
public:
    enum Direction : int { kLeftToRight = 0, kRightToLeft = 1, kTopToBottom = 2, kBottomToTop = 3 };

    explicit AutoFlow(int direction) : _direction(direction) {}
    virtual ~AutoFlow();
    AutoFlow(const AutoFlow&) = delete;
    AutoFlow& operator=(const AutoFlow&) = delete;

    // Retains the node and records its gap to the node before it.
    void addNode(cocos2d::Node* node);
    void relayout();
    const std::vector<int>& gaps() const { return _gaps; }

private:
    std::vector<cocos2d::Node*> _nodes;
    std::vector<int> _gaps;
    float _originX = 0.0f;
    float _originY = 0.0f;
    int _direction;
};
