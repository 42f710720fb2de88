/*
 * Builds engine widgets for every node of a named script group and links them into a tree, and
 * restarts the animations and responses of widgets already built. Widgets come from UISBuilder and
 * are stored on their nodes, which later parent lookups depend on.
 */
#include "2d/CCNode.h"
#include "Animation/AnimationGroup.h"
#include "UIS.h"
#include "UISBuilder.h"

cocos2d::Node* UIS::createGroup(const std::string& group, cocos2d::Node* parent, bool nameWidgets) {
    std::vector<UISNode*> nodes = getGroupNodes(group);
    if (nodes.empty()) return nullptr;
    auto onNodeCreated = _onNodeCreated;  // the callback may replace itself
    cocos2d::Node* root = parent;
    for (UISNode* node : nodes) {
        cocos2d::Node* widget = UISBuilder::createNode(node);
        if (!widget) continue;
        // Stored before attaching so that later nodes naming this one as parent find its widget.
        node->_widget = widget;
        if (nameWidgets) {
            widget->setName(node->_name);
            widget->setEventTag(1);
        }
        if (onNodeCreated) onNodeCreated(node->_name, widget);
        // A node whose parent is unnamed, not found or not attachable falls through to the group
        // root.
        if (!node->_parent.empty() && UISBuilder::attachToParent(node, findNode(node->_parent))) continue;
        if (root)
            root->addChild(widget);
        else
            root = widget;
    }
    // Without a parent the root is the first widget that went to no parent of its own.
    return parent ? parent : root;
}

void UIS::restartGroup(const std::string& group) {
    for (UISNode* node : getGroupNodes(group)) {
        if (!node->_widget) continue;
        // Stopping first keeps old runs from overlapping the ones applyResponses starts again.
        node->_widget->getAnimationGroup()->stopAll();
        UISBuilder::applyResponses(node->_widget, node);
    }
}
