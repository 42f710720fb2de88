/*
 * Creates scenes sized to the window; position sets the corner, while scaling and rotation pivot
 * on the centre.
 */
#include "2d/CCScene.h"

#include "base/CCDirector.h"

namespace cocos2d {

Scene* Scene::create() { return createAndInit<Scene>(); }

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace cocos2d
