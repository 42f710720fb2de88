/*
 * Keeps a row or column of retained nodes in the spacing they were added with, then re-packs the
 * visible ones along one axis. addNode records, for each node, the distance from the end of the
 * previous node to this one. relayout walks from the first node's original position and places
 * each visible node that distance past the last visible one. Hidden nodes keep their position and
 * do not advance the walk, so later nodes close up behind them.
 */
#include "AutoFlow.h"

#include "2d/CCNode.h"

using cocos2d::Node;

namespace {
// Sizes as shown on screen, so the spacing of a scaled node counts its scaled extent.
float widthOf(const Node* n) { return n->getContentSize().width * n->getScaleX(); }
float heightOf(const Node* n) { return n->getContentSize().height * n->getScaleY(); }
}  // namespace

AutoFlow::~AutoFlow() {
    for (Node* node : _nodes) node->release();
}

void AutoFlow::addNode(Node* node) {
    if (!node) return;
    node->retain();
    // The first node's gap stays 0, and its position becomes the origin of every relayout.
    int gap = 0;
    if (_nodes.empty()) {
        _originX = node->getPositionX();
        _originY = node->getPositionY();
    } else {
        const Node* p = _nodes.back();
        switch (_direction) {
            // Gaps are truncated toward zero to whole units. Example for left-to-right: a previous
            // node at x 0 with width 10 and this node at 15 give a gap of 5.
            case kLeftToRight: gap = static_cast<int>(node->getPositionX() - p->getPositionX() - widthOf(p)); break;
            // The reversed directions add the extent because the walk moves toward smaller
            // coordinates. Example: a previous node at 100 with width 10 and this node at 85 give
            // -5.
            case kRightToLeft: gap = static_cast<int>(node->getPositionX() - p->getPositionX() + widthOf(p)); break;
            case kTopToBottom: gap = static_cast<int>(node->getPositionY() - p->getPositionY() + heightOf(p)); break;
            case kBottomToTop: gap = static_cast<int>(node->getPositionY() - p->getPositionY() - heightOf(p)); break;
            // An unknown direction records gap 0, and relayout then moves nothing.
            default: break;
        }
    }
    _nodes.push_back(node);
    _gaps.push_back(gap);
}

void AutoFlow::relayout() {
    float x = _originX, y = _originY;
    for (size_t i = 0; i < _nodes.size(); ++i) {
        Node* node = _nodes[i];
        // Example: nodes at 0, 15 and 30, each 10 wide, have gaps 0, 5 and 5; hiding the middle
        // one puts the third at 15.
        if (!node->isVisible()) continue;
        float gap = static_cast<float>(_gaps[i]);
        switch (_direction) {
            case kLeftToRight:
                node->setPositionX(x + gap);
                x += gap + widthOf(node);
                break;
            case kRightToLeft:
                node->setPositionX(x + gap);
                x += gap - widthOf(node);
                break;
            case kTopToBottom:
                node->setPositionY(y + gap);
                y += gap - heightOf(node);
                break;
            case kBottomToTop:
                node->setPositionY(y + gap);
                y += gap + heightOf(node);
                break;
            default: break;
        }
    }
}
