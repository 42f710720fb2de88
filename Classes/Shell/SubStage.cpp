/*
 * Unhooks a destroyed pane from its notification observers and from every scheduler callback that
 * targets it.
 */
#include "SubStage.h"

#include "Notification.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"

SubStage::~SubStage() {
    Notification::getInstance()->removeObservers(this);
    cocos2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}
