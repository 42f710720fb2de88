/*
 * Keeps one Element per target node, holding that node's retained actions, and finds it through a
 * map from node to Element. Removal never erases a slot at once: removeAt nulls the slot, stops
 * the action and releases it, and compact later drops the null slots. While update runs,
 * compaction is deferred so the stepping loop's indices stay valid. An emptied element forgets its
 * target and leaves the map at once, but it is deleted only by the full compact pass that update
 * runs at its end.
 */
#include "actions/CCActionManager.h"

#include <algorithm>

#include "2d/CCNode.h"
#include "actions/CCAction.h"

namespace cocos2d {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { removeAllActions(); }

// Returns null for an unknown node, and also for a node whose element was emptied and erased from
// the map.
ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _index.find(target);
    return it == _index.end() ? nullptr : it->second;
}

// The paused argument matters only when the node has no element yet; an existing element keeps its
// own paused state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        element = new Element();
        element->target = target;
        element->paused = paused;
        _elements.push_back(element);
        _index.emplace(target, element);
    }
    // The manager's reference is taken before startWithTarget, so the action is already listed
    // when it starts.
    action->retain();
    element->actions.push_back(action);
    action->startWithTarget(target);
}

// The slot is nulled before stop and release, so a call that re-enters the manager finds the
// action gone. The vector keeps its size, so index loops stay valid. The slot must not be null.
void ActionManager::removeAt(Element* element, size_t index) {
    Action* action = element->actions[index];
    element->actions[index] = nullptr;
    action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The element is looked up by the action's original target; an action on a node without an
    // element is ignored.
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    auto& actions = element->actions;
    auto it = std::find(actions.begin(), actions.end(), action);
    if (it != actions.end()) removeAt(element, static_cast<size_t>(it - actions.begin()));
    // Outside a pass the null slot is dropped at once; inside a pass, update's closing compact
    // drops it.
    if (!_updating) compact(element);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action && action->getTag() == tag) {
            removeAt(element, i);
            // Only the first action with the tag is removed.
            break;
        }
    }
    if (!_updating) compact(element);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = find(target);
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i)
        if (element->actions[i]) removeAt(element, i);
    if (!_updating) compact(element);
}

void ActionManager::removeAllActions() {
    // Iterates over a copy of the element list, so elements added while actions are being stopped
    // do not disturb the loop.
    for (Element* element : std::vector<Element*>(_elements))
        for (size_t i = 0; i < element->actions.size(); ++i)
            if (element->actions[i]) removeAt(element, i);
    if (!_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (Action* action : element->actions)
        if (action && action->getTag() == tag) return action;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element) return 0;
    // Counts only non-null slots, so actions removed during a pass but not yet compacted are not
    // counted.
    return std::count_if(element->actions.begin(), element->actions.end(), [](Action* a) { return a != nullptr; });
}

void ActionManager::pauseTarget(Node* target) {
    // Pausing a node without an element does nothing; a later addAction gives it the paused state
    // passed there.
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::compact(Element* element) {
    auto& actions = element->actions;
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    if (!actions.empty() || !element->target) return;
    // Emptied: the target is forgotten now; the element leaves the list at the next full pass.
    _index.erase(element->target);
    element->target = nullptr;
    _hasDeadElements = true;
}

void ActionManager::compact() {
    for (Element* element : _elements)
        if (element->target) compact(element);
    // The partition is skipped when no element was emptied since the last full pass.
    if (!_hasDeadElements) return;
    _hasDeadElements = false;
    // Live elements are moved ahead of dead ones; the dead tail is deleted and then erased.
    auto dead = std::partition(_elements.begin(), _elements.end(), [](Element* e) { return e->target != nullptr; });
    for (auto it = dead; it != _elements.end(); ++it) delete *it;
    _elements.erase(dead, _elements.end());
}

void ActionManager::update(float dt) {
    // The manager retains itself so it outlives the pass even if a step releases its last other
    // reference.
    retain();
    _updating = true;
    // Elements added during the pass are appended and stepped in it as well.
    for (size_t e = 0; e < _elements.size(); ++e) {
        Element* element = _elements[e];
        // Skips elements that were emptied, are paused, or have no actions.
        if (!element->target || element->paused || element->actions.empty()) continue;
        // The target must outlive the steps of its actions, which may remove it from the tree.
        Node* target = element->target;
        target->retain();
        // The size is read again on each iteration, so actions added to this element during the
        // pass are stepped in it too.
        for (size_t i = 0; i < element->actions.size(); ++i) {
            Action* action = element->actions[i];
            if (!action) continue;
            // The retain keeps the action alive through its own step even if that step removes it.
            action->retain();
            action->step(dt);
            // The slot check prevents a second removal. If action i stops itself during step,
            // removeAt has already nulled slot i, so the test fails and the action is not released
            // twice.
            if (element->actions[i] == action && action->isDone()) removeAt(element, i);
            action->release();
            // Pausing the target from inside a step ends its stepping for this frame.
            if (element->paused) break;
        }
        target->release();
    }
    _updating = false;
    compact();
    release();
}

}  // namespace cocos2d
