/*
 * Records why the program ends, then has the director close the window.
 */
#include "ExitReason.h"

#include "base/CCDirector.h"

int32_t exitReason = kExitNormal;

void requestExit(int32_t reason) {
    exitReason = reason;
    cocos2d::Director::getInstance()->_closeWindowInNextLoop = true;
}
