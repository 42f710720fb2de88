/*
 * Keeps a second child list, _protectedChildren, beside the ordinary children. Adding a child
 * marks it as protected and marks the list unsorted. The list is stably sorted by local z order,
 * then arrival, only when the next visit needs it. Visiting interleaves both lists around the
 * node's own draw. Lifecycle calls and colour and opacity cascades reach the protected children
 * after the Node version runs.
 */
#include "2d/ProtectedNode.h"

#include <algorithm>

namespace cocos2d {

namespace {

void sortByZThenArrival(Vector<Node*>& list) {
    // The sort is stable, and arrival order breaks ties in z order.
    std::stable_sort(list.data().begin(), list.data().end(), [](Node* a, Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder() ||
               (a->getLocalZOrder() == b->getLocalZOrder() && a->getOrderOfArrival() < b->getOrderOfArrival());
    });
}

}  // namespace

ProtectedNode* ProtectedNode::create() { return createAndInit<ProtectedNode>(); }

ProtectedNode::~ProtectedNode() {
    // Protected children no longer point at this node once it is gone.
    for (Node* child : _protectedChildren) child->setParent(nullptr);
}

// Keeps the child's current z order and tag.
void ProtectedNode::addProtectedChild(Node* child) { addProtectedChild(child, child->getLocalZOrder()); }

void ProtectedNode::addProtectedChild(Node* child, int localZOrder) {
    addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag) {
    // A null child or one that already has a parent is ignored.
    if (!child || child->getParent()) return;
    child->setTag(tag);
    // The flag routes the child's later reorders here; the dirty flag defers sorting to the next
    // visit.
    child->_isProtectedChild = true;
    _reorderProtectedChildDirty = true;
    insertInto(_protectedChildren, child, localZOrder);
}

Node* ProtectedNode::getProtectedChildByTag(int tag) const {
    // Returns the first match in list order, which may still be unsorted, or null when no child
    // has the tag.
    for (Node* child : _protectedChildren)
        if (child->getTag() == tag) return child;
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup) {
    ssize_t index = _protectedChildren.getIndex(child);
    if (index < 0) return;
    child->_isProtectedChild = false;
    detachFrom(_protectedChildren, child, index, cleanup);
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup) {
    if (Node* child = getProtectedChildByTag(tag)) removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren() {
    while (!_protectedChildren.empty()) {
        Node* child = _protectedChildren.back();
        child->_isProtectedChild = false;
        // Children are taken from the back, so the index is always the last one, and each is
        // cleaned up.
        detachFrom(_protectedChildren, child, static_cast<ssize_t>(_protectedChildren.size()) - 1, true);
    }
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder) {
    // Only this node's own protected children are reordered; Node::reorderChild sets the new z
    // order.
    if (!child || child->getParent() != this || !child->_isProtectedChild) return;
    Node::reorderChild(child, localZOrder);
    _reorderProtectedChildDirty = true;
}

void ProtectedNode::reorderChild(Node* child, int localZOrder) {
    if (child && child->_isProtectedChild) {
        reorderProtectedChild(child, localZOrder);
    } else {
        Node::reorderChild(child, localZOrder);
    }
}

void ProtectedNode::sortAllProtectedChildren() {
    if (!_reorderProtectedChildDirty) return;
    sortByZThenArrival(_protectedChildren);
    _reorderProtectedChildDirty = false;
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!beginVisit()) return;
    visitProtectedAndChildren(renderer, processParentFlags(parentTransform, parentFlags));
}

void ProtectedNode::visitProtectedAndChildren(Renderer* renderer, uint32_t flags) {
    sortAllChildren();
    sortAllProtectedChildren();
    // i and j carry over from the below-zero loops to the rest. Example: children at z -1 and 2
    // and protected children at -2, 0 and 1 are visited as child -1, protected -2, this node's
    // draw, protected 0 and 1, then child 2; the two lists are not merged by z.
    size_t i = 0, j = 0;
    for (; i < _children.size() && _children.at(i)->getLocalZOrder() < 0; ++i)
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
    for (; j < _protectedChildren.size() && _protectedChildren.at(j)->getLocalZOrder() < 0; ++j)
        _protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    draw(renderer, _modelViewTransform, flags);
    for (; j < _protectedChildren.size(); ++j) _protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
}

void ProtectedNode::onEnter() {
    Node::onEnter();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onEnterTransitionDidFinish();
}

void ProtectedNode::onExitTransitionDidStart() {
    Node::onExitTransitionDidStart();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onExitTransitionDidStart();
}

void ProtectedNode::onExit() {
    Node::onExit();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->onExit();
}

void ProtectedNode::cleanup() {
    Node::cleanup();
    for (size_t i = 0; i < _protectedChildren.size(); ++i) _protectedChildren.at(i)->cleanup();
}

void ProtectedNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base computes _displayedOpacity; protected children inherit it only while cascading.
    Node::updateDisplayedOpacity(parentOpacity);
    if (_cascadeOpacityEnabled)
        for (Node* child : _protectedChildren) child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    if (_cascadeColorEnabled)
        for (Node* child : _protectedChildren) child->updateDisplayedColor(_displayedColor);
}

void ProtectedNode::setCascadeOpacityEnabled(bool enabled) {
    Node::setCascadeOpacityEnabled(enabled);
    // Turning cascade off resets protected children as if the parent were fully opaque, so they
    // show only their own opacity; colour below uses white the same way.
    for (Node* child : _protectedChildren) child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void ProtectedNode::setCascadeColorEnabled(bool enabled) {
    Node::setCascadeColorEnabled(enabled);
    for (Node* child : _protectedChildren) child->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

}  // namespace cocos2d
