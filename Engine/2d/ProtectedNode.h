#pragma once
#include "2d/CCNode.h"

namespace cocos2d {

// A node with a second list of children that belong to the node itself (the
// pictures a widget is drawn with) rather than to its users: getChildren()
// and removeAllChildren() leave them alone. Both lists are drawn together,
// ordered by local z order: children below 0, protected children below 0,
// the node, protected children from 0, then the other children.
class ProtectedNode : public Node {
public:
    static ProtectedNode* create();
    ~ProtectedNode() override;

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag) const;
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    // A protected child's setLocalZOrder arrives here too.
    void reorderChild(Node* child, int localZOrder) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCascadeOpacityEnabled(bool enabled) override;
    void setCascadeColorEnabled(bool enabled) override;

protected:
    // Both lists in draw order (this node's own draw() between them), for a visit that adds its own steps.
    void visitProtectedAndChildren(Renderer* renderer, uint32_t flags);

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;
};

}  // namespace cocos2d
