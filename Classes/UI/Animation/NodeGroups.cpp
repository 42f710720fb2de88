/*
 * Builds a NodeGroupHooks table of lambdas that create, delete and drive a node's AnimationGroup
 * and ResponseGroup, and passes it to Node::setGroupHooks, so Node reaches these groups only
 * through the hooks.
 */
#include "2d/CCNode.h"
#include "AnimationGroup.h"
#include "Response/ResponseGroup.h"

namespace cocos2d {

void installNodeGroups() {
    NodeGroupHooks hooks;
    hooks.createAnimationGroup = [](Node* owner) { return new AnimationGroup(owner); };
    hooks.deleteAnimationGroup = [](AnimationGroup* group) { delete group; };
    hooks.applyVisibility = [](AnimationGroup* group) { group->applyVisibility(); };
    hooks.updateAnimationGroup = [](AnimationGroup* group) { group->update(); };
    hooks.createResponseGroup = [](Node* owner) { return new ResponseGroup(owner); };
    hooks.deleteResponseGroup = [](ResponseGroup* group) { delete group; };
    Node::setGroupHooks(hooks);
}

}  // namespace cocos2d
