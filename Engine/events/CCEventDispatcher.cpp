/*
 * Keeps each accepted listener in a list per listener id, and node-bound ones also in a per-node
 * index so removal and pausing by node can find them; the dispatcher holds one reference to each
 * accepted listener until it drops it. dispatchEvent asks orderedListeners for a calling order
 * built from fixed priorities and each node's draw position, cached until the listener version or
 * Node::getTreeVersion changes. Touch events take their own path, which remembers which listener
 * claimed each touch. While a dispatch runs, adds and removals are queued and applied by
 * cleanToRemovedListeners once the outermost dispatch returns.
 */
#include "events/CCEventDispatcher.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "2d/CCNode.h"
#include "base/CCConsole.h"
#include "events/CCEventCustom.h"
#include "events/CCEventKeyboard.h"
#include "events/CCEventListeners.h"
#include "events/CCEventTouch.h"

namespace cocos2d {

namespace {

// Keyboard and mouse events map to their listener class's fixed id, and custom events to their own
// name; other non-touch types get a shared fallback.
const std::string& listenerIdFor(Event* event) {
    static const std::string none;
    switch (event->getType()) {
        case Event::Type::KEYBOARD: return EventListenerKeyboard::LISTENER_ID;
        case Event::Type::MOUSE: return EventListenerMouse::LISTENER_ID;
        case Event::Type::CUSTOM: return static_cast<EventCustom*>(event)->getEventName();
        default: return none;
    }
}

// A node's place in the draw order: for each node on the path from its root
// down to it, where that node is drawn among its parent's parts (children
// below z 0, protected children below 0, the parent itself, protected
// children from 0, the other children; then z, then arrival), closed by a
// mark for the node itself. Comparing two such paths compares draw order.
using DrawKey = std::tuple<int, int, int>;
using DrawPath = std::vector<DrawKey>;

constexpr DrawKey kSelf{2, 0, 0};

// Tuple members compare in order: phase, then local z, then arrival. An ordinary child with z -1
// gets phase 0, so it sorts before its parent's kSelf mark (phase 2) whatever its arrival.
DrawKey drawKeyOf(const Node* node) {
    bool below = node->getLocalZOrder() < 0;
    int phase = node->isProtectedChild() ? (below ? 1 : 3) : (below ? 0 : 4);
    return {phase, node->getLocalZOrder(), node->getOrderOfArrival()};
}

// Built leaf first and then reversed, so keys run from the root's child down to the node and end
// with kSelf; the root adds no key. Example: child A of the root with z 1, arrival 5, has
// [(4,1,5), kSelf]; A's child B with z -2, arrival 3, has [(4,1,5), (0,-2,3), kSelf]. At the
// second key kSelf beats (0,-2,3), so A's path is greater: A is drawn after B.
DrawPath drawPathOf(const Node* node) {
    DrawPath path{kSelf};
    for (; node->getParent(); node = node->getParent()) path.push_back(drawKeyOf(node));
    std::reverse(path.begin(), path.end());
    return path;
}

const Node* rootOf(const Node* node) {
    while (node->getParent()) node = node->getParent();
    return node;
}

// Checked right before each call rather than when the order is built, so pausing, disabling or
// removing a listener takes effect without rebuilding the cached order.
bool callable(const EventListener* listener) {
    return listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // With the depth at zero, every removal below drops its listener at once instead of queuing
    // it.
    _inDispatch = 0;
    removeAllEventListeners();
}

// ---- registration ----

void EventDispatcher::addListener(EventListener* listener) {
    // Balanced by the release in dropListener or when a pending listener is removed. The flag is
    // set before the listener reaches any list, so a repeated add is refused and removal works
    // while it is still pending.
    listener->retain();
    listener->_isRegistered = true;
    // During a dispatch the listener waits in the queue and hears nothing until the outermost
    // dispatch ends and cleanToRemovedListeners files it under its id.
    if (_inDispatch > 0) {
        _toAddedListeners.push_back(listener);
    } else {
        forceAddListener(listener);
    }
    // The per-node index is updated at once, pending or not, so removing or pausing by node
    // reaches the listener immediately.
    if (listener->_node) _nodeListeners[listener->_node].push_back(listener);
}

void EventDispatcher::forceAddListener(EventListener* listener) {
    // Bumping the version invalidates every cached order, so the next dispatch rebuilds it.
    ++_listenersVersion;
    _listenerMap[listener->_listenerID].push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->_isRegistered || !listener->checkAvailable()) {
        log("EventDispatcher: refused a scene-graph listener (null, already registered or without callback)");
        return;
    }
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_paused = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener || fixedPriority == 0 || listener->_isRegistered || !listener->checkAvailable()) {
        log("EventDispatcher: refused a fixed-priority listener (null, priority 0, registered or without callback)");
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = fixedPriority;
    listener->_paused = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    // create always succeeds here; if the callback is empty, registration is refused and the
    // returned listener stays unregistered, held only by the autorelease pool.
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // The flag is cleared first, so a second removal returns here and the dispatch loops skip the
    // listener from now on.
    if (!listener || !listener->_isRegistered) return;
    listener->_isRegistered = false;
    if (listener->_node) {
        auto found = _nodeListeners.find(listener->_node);
        if (found != _nodeListeners.end()) {
            auto& list = found->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty()) _nodeListeners.erase(found);
        }
        listener->_node = nullptr;
    }
    // A pending listener never reached _listenerMap, so it is only taken out of the queue and its
    // reference dropped.
    auto pending = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (pending != _toAddedListeners.end()) {
        _toAddedListeners.erase(pending);
        listener->release();
        return;
    }
    if (_inDispatch > 0) {
        // The list is being walked; drop it when the dispatch ends.
        _toRemovedListeners.push_back(listener);
        return;
    }
    dropListener(listener);
}

void EventDispatcher::dropListener(EventListener* listener) {
    ++_listenersVersion;
    auto found = _listenerMap.find(listener->_listenerID);
    if (found != _listenerMap.end()) {
        auto& list = found->second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
        if (list.empty()) _listenerMap.erase(found);
    }
    // Balances the retain in addListener; the listener is deleted here if nothing else holds a
    // reference.
    listener->release();
}

void EventDispatcher::collectTargets(Node* target, bool recursive, std::vector<Node*>& out) const {
    out.push_back(target);
    if (!recursive) return;
    for (Node* child : target->getChildren()) collectTargets(child, true, out);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    std::vector<Node*> targets;
    collectTargets(target, recursive, targets);
    for (Node* node : targets) {
        auto found = _nodeListeners.find(node);
        if (found == _nodeListeners.end()) continue;
        // Copied because removeEventListener erases from this node's entry and may erase the entry
        // itself.
        ListenerList listeners = found->second;
        for (EventListener* listener : listeners) removeEventListener(listener);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName) {
    ListenerList listeners;
    auto found = _listenerMap.find(customEventName);
    if (found != _listenerMap.end()) listeners = found->second;
    // Pending listeners are not in _listenerMap yet, so they are gathered from the queue too.
    for (EventListener* pending : _toAddedListeners)
        if (pending->_listenerID == customEventName) listeners.push_back(pending);
    for (EventListener* listener : listeners) removeEventListener(listener);
}

void EventDispatcher::removeAllEventListeners() {
    ListenerList listeners = _toAddedListeners;
    for (auto& [id, list] : _listenerMap) listeners.insert(listeners.end(), list.begin(), list.end());
    for (EventListener* listener : listeners) removeEventListener(listener);
    // During a dispatch the removals stay queued for the outermost dispatch; otherwise the flush
    // also drops listeners queued by earlier removals, which the loop skipped because their flags
    // were already cleared.
    if (_inDispatch == 0) cleanToRemovedListeners();
}

void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused) {
    std::vector<Node*> targets;
    collectTargets(target, recursive, targets);
    for (Node* node : targets) {
        auto found = _nodeListeners.find(node);
        if (found == _nodeListeners.end()) continue;
        // No version bump: pause state is read by callable at dispatch time, not held in the
        // cached order.
        for (EventListener* listener : found->second) listener->_paused = paused;
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, false);
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Only listeners without a node can be moved, and never to 0; the bump makes the next dispatch
    // re-sort.
    if (!listener || listener->_node || fixedPriority == 0) return;
    listener->_fixedPriority = fixedPriority;
    ++_listenersVersion;
}

// ---- dispatch ----

const EventDispatcher::ListenerList& EventDispatcher::orderedListeners(const std::string& listenerID) {
    static const ListenerList none;
    auto found = _listenerMap.find(listenerID);
    if (found == _listenerMap.end()) return none;
    OrderCache& cache = _orderCache[listenerID];
    // Both versions start at ~0, so the first lookup of an id always builds the order; after that
    // it is reused until a listener is added, dropped or reprioritised or the tree version
    // changes.
    if (cache.listenersVersion == _listenersVersion && cache.treeVersion == Node::getTreeVersion())
        return cache.ordered;
    ListenerList before, scene, after;
    for (EventListener* listener : found->second) {
        if (listener->_node) {
            scene.push_back(listener);
        } else if (listener->_fixedPriority < 0) {
            before.push_back(listener);
        } else {
            after.push_back(listener);
        }
    }
    auto byPriority = [](EventListener* a, EventListener* b) { return a->_fixedPriority < b->_fixedPriority; };
    // Stable sorts keep filing order among equal priorities: two listeners at -1 are called in the
    // order they entered the list.
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    if (!scene.empty()) {
        // The node drawn last hears first: higher global z, then later in the draw order.
        struct Place {
            EventListener* listener;
            float globalZ;
            const Node* root;
            DrawPath path;
        };
        std::vector<Place> places;
        places.reserve(scene.size());
        for (EventListener* listener : scene)
            places.push_back(
                {listener, listener->_node->getGlobalZOrder(), rootOf(listener->_node), drawPathOf(listener->_node)});
        // Higher global z first; at equal global z, listeners are grouped by root address, and
        // inside one tree the greater draw path, drawn later, comes first.
        std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
            if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
            if (a.root != b.root) return std::less<const Node*>()(a.root, b.root);
            return a.path > b.path;
        });
        for (size_t i = 0; i < scene.size(); ++i) scene[i] = places[i].listener;
    }
    // The result is negative fixed priorities, then scene-graph listeners, then positive ones,
    // stamped with the versions it was built under.
    cache.ordered = std::move(before);
    cache.ordered.insert(cache.ordered.end(), scene.begin(), scene.end());
    cache.ordered.insert(cache.ordered.end(), after.begin(), after.end());
    cache.listenersVersion = _listenersVersion;
    cache.treeVersion = Node::getTreeVersion();
    return cache.ordered;
}

void EventDispatcher::cleanToRemovedListeners() {
    ListenerList removed;
    // Each queue is swapped out before it is walked, leaving the member empty for any queuing that
    // happens while the work runs.
    removed.swap(_toRemovedListeners);
    for (EventListener* listener : removed) dropListener(listener);
    ListenerList added;
    added.swap(_toAddedListeners);
    for (EventListener* listener : added) forceAddListener(listener);
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!_isEnabled || !event) return;
    // Event objects are reused (the director's frame events, a held touch): each dispatch starts unstopped.
    event->_isStopped = false;
    // The depth counter lets callbacks dispatch nested events; only the outermost dispatch, on
    // returning to 0, flushes the queues.
    ++_inDispatch;
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        const std::string& id = listenerIdFor(event);
        // A copy: listeners may dispatch further events, which may reorder the cache.
        ListenerList listeners = orderedListeners(id);
        for (EventListener* listener : listeners) {
            if (!callable(listener) || !listener->_onEvent) continue;
            // Listeners without a node set a null current target.
            event->setCurrentTarget(listener->_node);
            // The extra reference keeps the listener alive through its own callback even if other
            // references to it are released there.
            listener->retain();
            listener->_onEvent(event);
            listener->release();
            if (event->isStopped()) break;
        }
    }
    if (--_inDispatch == 0) cleanToRemovedListeners();
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    // Only one-by-one touch listeners are consulted; the copied list is retained as a whole for
    // the walk over every touch.
    ListenerList listeners = orderedListeners(EventListenerTouchOneByOne::LISTENER_ID);
    for (EventListener* listener : listeners) listener->retain();
    for (Touch* touch : event->getTouches()) {
        for (EventListener* base : listeners) {
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            if (!callable(listener)) continue;
            event->setCurrentTarget(listener->_node);
            bool claimed = false;
            auto& claimedTouches = listener->_claimedTouches;
            if (event->getEventCode() == EventTouch::EventCode::BEGAN) {
                if (listener->onTouchBegan && listener->onTouchBegan(touch, event)) {
                    claimed = true;
                    // The claim is recorded only if onTouchBegan did not unregister the listener.
                    if (listener->_isRegistered) claimedTouches.push_back(touch);
                }
            } else {
                // Moves, ends and cancels reach only listeners that claimed this touch at BEGAN;
                // touches compare by pointer, so later phases must carry the same Touch object.
                auto it = std::find(claimedTouches.begin(), claimedTouches.end(), touch);
                if (it != claimedTouches.end()) {
                    claimed = true;
                    switch (event->getEventCode()) {
                        case EventTouch::EventCode::MOVED:
                            if (listener->onTouchMoved) listener->onTouchMoved(touch, event);
                            break;
                        case EventTouch::EventCode::ENDED:
                            // Erased before the handler runs, so the iterator is never used after
                            // the handler could change the list.
                            claimedTouches.erase(it);
                            if (listener->onTouchEnded) listener->onTouchEnded(touch, event);
                            break;
                        case EventTouch::EventCode::CANCELLED:
                            claimedTouches.erase(it);
                            if (listener->onTouchCancelled) listener->onTouchCancelled(touch, event);
                            break;
                        case EventTouch::EventCode::BEGAN: break;
                    }
                }
            }
            if (event->isStopped()) break;
            // A swallowing listener that claimed the touch ends that touch's walk, and the next
            // touch starts again from the first listener; a stopped event ends both loops.
            if (claimed && listener->_isRegistered && listener->isSwallowTouches()) break;
        }
        if (event->isStopped()) break;
    }
    for (EventListener* listener : listeners) listener->release();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData) {
    // The event lives on the stack for this call only, so listeners must not keep its pointer
    // after returning.
    EventCustom event(eventName);
    event.setUserData(optionalUserData);
    dispatchEvent(&event);
}

}  // namespace cocos2d
