/*
 * Counts references and deletes the object at zero, or hands it to the current autorelease pool.
 */
#include "base/Ref.h"

#include "base/AutoreleasePool.h"

namespace cocos2d {

Ref::~Ref() = default;

void Ref::retain() { ++_referenceCount; }

void Ref::release() {
    if (--_referenceCount == 0) delete this;
}

Ref* Ref::autorelease() {
    PoolManager::getInstance()->getCurrentPool()->addObject(this);
    return this;
}

}  // namespace cocos2d
