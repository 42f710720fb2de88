/*
 * Dispatches pointer events to a node's responses. Each event runs its own slot and cancels the
 * opposite one (hover against leave, press against release), and leaving also cancels the tooltip.
 * Pointer moves reach only the tooltip, converted into the owner's node space. The group owns
 * every response it holds and deletes them on replace and on destruction.
 */
#include "ResponseGroup.h"

#include "2d/CCNode.h"

namespace cocos2d {

ResponseGroup::~ResponseGroup() {
    for (ResponseBase* r : {_hover, _leave, _press, _release, _tooltip}) delete r;
    for (ResponseBase* r : _actions) delete r;
}

void ResponseGroup::replace(ResponseBase*& slot, ResponseBase* response) {
    // Setting the pointer a slot already holds must not delete it, or the slot would then point at
    // a deleted response.
    if (slot == response) return;
    delete slot;
    if (response) response->setOwner(_owner);
    slot = response;
}

void ResponseGroup::setAction(unsigned index, ResponseBase* response) {
    // The action list grows with null entries: setting index 5 on an empty list leaves slots 0..4
    // null, which runAction skips.
    if (_actions.size() < index + 1u) _actions.resize(index + 1u, nullptr);
    replace(_actions[index], response);
}

void ResponseGroup::onHover() {
    if (_hover) _hover->run();
    if (_leave) _leave->cancel();
}

void ResponseGroup::onLeave() {
    if (_leave) _leave->run();
    if (_hover) _hover->cancel();
    if (_tooltip) _tooltip->cancel();
}

void ResponseGroup::onPress() {
    if (_press) _press->run();
    if (_release) _release->cancel();
}

void ResponseGroup::onRelease() {
    if (_release) _release->run();
    if (_press) _press->cancel();
}

void ResponseGroup::onMove(const Vec2& worldPoint) {
    if (_tooltip && _owner) _tooltip->move(_owner->convertToNodeSpace(worldPoint));
}

void ResponseGroup::runAction(unsigned index) {
    if (index < _actions.size() && _actions[index]) _actions[index]->run();
}

}  // namespace cocos2d
