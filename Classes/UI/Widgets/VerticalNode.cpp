/*
 * Keeps its children ordered by ascending y and draws only those overlapping a window of the
 * node's height, shifted by the node's own y. visit() sorts first and relies on that order to skip
 * children below the window and stop at the first one above it. Unlike Node::visit, it never calls
 * draw() for the node itself.
 */
#include "VerticalNode.h"

#include <algorithm>
#include <vector>

using namespace cocos2d;

VerticalNode* VerticalNode::create() {
    auto* node = new VerticalNode();
    node->init();
    node->autorelease();
    return node;
}

void VerticalNode::sortAllChildren() {
    if (!_reorderChildDirty) return;
    std::vector<Node*> sorted(_children.begin(), _children.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Node* a, const Node* b) { return a->getPositionY() < b->getPositionY(); });
    // Every child is held while the slots are rewritten, so none is freed in between.
    for (Node* child : sorted) child->retain();
    for (size_t i = 0; i < sorted.size(); ++i) _children.replace(i, sorted[i]);
    for (Node* child : sorted) child->release();
    _reorderChildDirty = false;
}

void VerticalNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!beginVisit()) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    if (!_children.empty()) {
        sortAllChildren();
        // Example: y -300 and height 400 give the window 300 to 700 in child coordinates. A child
        // at y 250 with height 40 is skipped; one at 710 ends the loop.
        float d = getPositionY(), h = _contentSize.height;
        for (Node* child : _children) {
            float y = child->getPositionY();
            if (y + child->getContentSize().height < -d) continue;  // below the window
            if (y > h - d) break;                                   // above it: so are all after it
            child->visit(renderer, _modelViewTransform, flags);
        }
    }
}
