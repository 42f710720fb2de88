/*
 * Implements the scene-graph node: it holds the transform parts and rebuilds the local matrix
 * lazily, keeps children in a list that is sorted by local z order then arrival when drawn, and
 * cascades opacity and colour. Scheduling, actions and listener control are forwarded to the
 * director's scheduler, action manager and event dispatcher, which each node retains from
 * construction. A drawing pass enters at visit(), which runs beginVisit, then processParentFlags
 * to refresh the model-view matrix, then visitChildrenAndDraw. Adding and removing children bump a
 * global tree version and drive onEnter and onExit while the parent is running.
 */
#include "2d/CCNode.h"

#include <algorithm>
#include <cmath>

#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "events/CCEventDispatcher.h"
#include "base/CCScheduler.h"
#include "actions/CCActionManager.h"
#include "events/CCTouch.h"

namespace cocos2d {

namespace {
// Incremented on every insertion and reorder, so children with equal z keep the order in which
// they were added or last reordered.
int g_globalOrderOfArrival = 0;
// Read by getTreeVersion; bumped by adds, removals, reorders, root z changes and global z changes.
uint64_t g_treeVersion = 0;
// Empty until setGroupHooks is called; each hook is null-checked before use, so without hooks
// nodes get no groups.
NodeGroupHooks g_groupHooks;

float toRadians(float degrees) { return degrees * static_cast<float>(M_PI) / 180.0f; }
}  // namespace

// Each service is retained here and released in makeInert, which the destructor calls.
Node::Node() {
    Director* director = Director::getInstance();
    _scheduler = director->getScheduler();
    _scheduler->retain();
    _actionManager = director->getActionManager();
    _actionManager->retain();
    _eventDispatcher = director->getEventDispatcher();
    _eventDispatcher->retain();
}

Node::~Node() {
    // Groups are freed through the matching delete hook, and the pointers are then nulled.
    if (_animationGroup && g_groupHooks.deleteAnimationGroup) g_groupHooks.deleteAnimationGroup(_animationGroup);
    _animationGroup = nullptr;
    if (_responseGroup && g_groupHooks.deleteResponseGroup) g_groupHooks.deleteResponseGroup(_responseGroup);
    _responseGroup = nullptr;
    CC_SAFE_RELEASE(_userObject);
    // Clearing each child's parent pointer first keeps children that outlive this node from
    // pointing at it.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
    makeInert();
}

void Node::makeInert() {
    // Removals come before the releases because each call needs its service. Afterwards the null
    // checks throughout the class turn schedules, actions, pauses and resumes into no-ops.
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    CC_SAFE_RELEASE_NULL(_actionManager);
    CC_SAFE_RELEASE_NULL(_scheduler);
    CC_SAFE_RELEASE_NULL(_eventDispatcher);
}

Node* Node::create() { return createAndInit<Node>(); }

bool Node::init() { return true; }

// ---- tree ----

void Node::addChild(Node* child) { addChild(child, child->_localZOrder, child->_tag); }

void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child->_tag); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    // A null child, or one that already has a parent, is ignored; it must be removed from its old
    // parent first.
    if (!child || child->_parent) return;
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child || child->_parent) return;
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    // Marks the list for re-sorting: the new child is appended at the end and only moves into z
    // order at the next sortAllChildren.
    _reorderChildDirty = true;
    insertInto(_children, child, z);
}

void Node::insertInto(Vector<Node*>& list, Node* child, int z) {
    ++g_treeVersion;
    list.pushBack(child);
    child->_localZOrder = z;
    // A fresh arrival number places the child after existing siblings of equal z.
    child->_orderOfArrival = g_globalOrderOfArrival++;
    child->setParent(this);
    child->_transformUpdated = true;
    // A child joining a running tree gets both enter calls at once, which recurse through its
    // subtree.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // The child inherits this node's displayed opacity and colour only while cascading is on;
    // otherwise it keeps its own.
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
}

Node* Node::getChildByTag(int tag) const {
    // Linear scan returning the first match; with duplicate tags, the earliest in the current list
    // order wins.
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    // From the end: the newest children are the ones most often removed.
    auto& list = _children.data();
    auto found = std::find(list.rbegin(), list.rend(), child);
    // Converts the reverse iterator to a forward index: with 5 children and the match at rbegin,
    // rend minus found is 5, giving index 4.
    if (found != list.rend()) detachChild(child, static_cast<ssize_t>(list.rend() - found) - 1, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::detachChild(Node* child, ssize_t index, bool cleanup) { detachFrom(_children, child, index, cleanup); }

void Node::detachFrom(Vector<Node*>& list, Node* child, ssize_t index, bool cleanup) {
    ++g_treeVersion;
    // Keep the child alive through its exit calls, which may drop other references.
    child->retain();
    // Exit calls run only when this node is in a running tree; cleanup then stops actions and
    // schedules through the whole subtree.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->setParent(nullptr);
    // The exit calls may have changed the list; the index is checked before use.
    if (index < 0 || static_cast<size_t>(index) >= list.size() || list.at(static_cast<size_t>(index)) != child)
        index = list.getIndex(child);
    // A negative index means the child already left the list during its exit calls, so nothing is
    // erased.
    if (index >= 0) list.erase(static_cast<size_t>(index));
    // Dropping the temporary retain may free the child if the list held its last reference.
    child->release();
}

// Detaches from the back, so each given index is the last slot and no other child shifts.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!_children.empty()) detachChild(_children.back(), static_cast<ssize_t>(_children.size()) - 1, cleanup);
}

uint64_t Node::getTreeVersion() { return g_treeVersion; }

void Node::setGlobalZOrder(float globalZOrder) {
    if (_globalZOrder == globalZOrder) return;
    ++g_treeVersion;
    _globalZOrder = globalZOrder;
}

// Gives the child a new arrival number, so it goes after other children of the same z. The list
// itself is not reordered until the next sort.
void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    ++g_treeVersion;
    child->_orderOfArrival = g_globalOrderOfArrival++;
    child->_localZOrder = localZOrder;
    _reorderChildDirty = true;
}

// Under a parent, the change goes through reorderChild so the parent re-sorts; a root node only
// stores the value.
void Node::setLocalZOrder(int localZOrder) {
    if (_localZOrder == localZOrder) return;
    if (_parent) {
        _parent->reorderChild(this, localZOrder);
    } else {
        ++g_treeVersion;
        _localZOrder = localZOrder;
    }
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // Example: children with (z 1, arrival 7), (z 0, arrival 9) and (z 1, arrival 3) end up
    // ordered by arrival 9, 3, 7.
    std::stable_sort(_children.data().begin(), _children.data().end(), [](Node* a, Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

void Node::setUserObject(Ref* userObject) {
    // Retains the new object before releasing the old one, so setting the same object again does
    // not free it in between.
    CC_SAFE_RETAIN(userObject);
    CC_SAFE_RELEASE(_userObject);
    _userObject = userObject;
}

// ---- geometry ----

void Node::markTransformDirty() {
    // _transformDirty asks for the local matrix to be rebuilt; _transformUpdated makes the next
    // visit recompute the model-view matrix and flag the children.
    _transformDirty = true;
    _transformUpdated = true;
}

void Node::setPosition(const Vec2& position) { setPosition(position.x, position.y); }

void Node::setPosition(float x, float y) {
    // While a normalized position is in use, the call always proceeds, so setting the current
    // absolute position still switches back to absolute.
    if (_position.x == x && _position.y == y && !_usingNormalizedPosition) return;
    _position.set(x, y);
    _usingNormalizedPosition = false;
    markTransformDirty();
}

void Node::getPosition(float* x, float* y) const {
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x) { setPosition(x, _position.y); }

void Node::setPositionY(float y) { setPosition(_position.x, y); }

void Node::setPositionZ(float z) {
    if (_positionZ == z) return;
    _positionZ = z;
    markTransformDirty();
}

void Node::setPosition3D(const Vec3& position) {
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

// processParentFlags turns the fraction into an absolute position at each visit, and only when the
// node has a parent.
void Node::setNormalizedPosition(const Vec2& position) {
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    if (_anchorPoint == anchorPoint) return;
    _anchorPoint = anchorPoint;
    // Example: content size 200 by 100 with anchor (0.5, 0.5) gives (100, 50) in points;
    // setContentSize recomputes this too.
    _anchorPointInPoints.set(_contentSize.width * anchorPoint.x, _contentSize.height * anchorPoint.y);
    markTransformDirty();
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& contentSize) {
    if (_contentSize == contentSize) return;
    _contentSize = contentSize;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    // Reported to the children as FLAGS_CONTENT_SIZE_DIRTY on the next visit.
    _contentSizeDirty = true;
    markTransformDirty();
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleZ(float scaleZ) {
    _scaleZ = scaleZ;
    markTransformDirty();
}

void Node::setRotation(float rotation) {
    if (_rotationZ == rotation) return;
    _rotationZ = rotation;
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& rotation) {
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    _rotationZ = rotation.z;
    markTransformDirty();
}

void Node::setSkewX(float skewX) {
    _skewX = skewX;
    markTransformDirty();
}

void Node::setSkewY(float skewY) {
    _skewY = skewY;
    markTransformDirty();
}

const Mat4& Node::getNodeToParentTransform() const {
    // Rebuilt lazily; the cache and its dirty flag are mutable so that const getters can refresh
    // them.
    if (!_transformDirty) return _transform;
    // parent <- translate(position) * rotate * skew * scale * translate(-anchor)
    Vec2 pos = _position;
    // With the anchor ignored, adding the anchor offset here cancels the final translate by minus
    // the anchor, so the position lands on the bottom-left corner.
    if (_ignoreAnchorPointForPosition) pos += _anchorPointInPoints;
    Mat4 m;
    Mat4::createTranslation(pos.x, pos.y, _positionZ, &m);
    if (_rotationX != 0.0f) m.rotateX(toRadians(_rotationX));
    if (_rotationY != 0.0f) m.rotateY(toRadians(_rotationY));
    // Negated so that positive degrees turn clockwise, as setRotation promises.
    if (_rotationZ != 0.0f) m.rotateZ(-toRadians(_rotationZ));
    if (_skewX != 0.0f || _skewY != 0.0f) {
        Mat4 skew;
        // m[1] adds x times tan(skewY) to y, and m[4] adds y times tan(skewX) to x; for example,
        // skewX 45 makes x grow by y.
        skew.m[1] = std::tan(toRadians(_skewY));
        skew.m[4] = std::tan(toRadians(_skewX));
        m.multiply(skew);
    }
    if (_scaleX != 1.0f || _scaleY != 1.0f || _scaleZ != 1.0f) m.scale(_scaleX, _scaleY, _scaleZ);
    if (!_anchorPointInPoints.isZero()) m.translate(-_anchorPointInPoints.x, -_anchorPointInPoints.y, 0.0f);
    _transform = m;
    _transformDirty = false;
    return _transform;
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    // Pre-multiplies each ancestor's local matrix while climbing to the root; it does not use
    // _modelViewTransform, so it works outside a visit.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // Applies the inverse of the full node-to-world matrix; the z of the result is dropped.
    Vec3 p = getWorldToNodeTransform().transformPoint(Vec3(worldPoint.x, worldPoint.y, 0.0f));
    return {p.x, p.y};
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    Vec3 p = getNodeToWorldTransform().transformPoint(Vec3(nodePoint.x, nodePoint.y, 0.0f));
    return {p.x, p.y};
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // Example: anchor in points (100, 50) and world point mapping to (120, 50) in node space give
    // (20, 0).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Rect Node::getBoundingBox() const {
    const Mat4& t = getNodeToParentTransform();
    // All four corners are transformed because rotation or skew can make any of them an extreme.
    const Vec3 corners[4] = {{0, 0, 0},
                             {_contentSize.width, 0, 0},
                             {0, _contentSize.height, 0},
                             {_contentSize.width, _contentSize.height, 0}};
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Vec3& c : corners) {
        Vec3 p = t.transformPoint(c);
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Node::setScaledWidth(float w) {
    // Example: content width 50 and w 100 give scale 2 on both axes; widths under 0.0001 in
    // magnitude are skipped rather than divided by.
    if (std::fabs(_contentSize.width) < 0.0001f) return;
    setScale(w / _contentSize.width, w / _contentSize.width);
}

void Node::setScaledHeight(float h) {
    if (std::fabs(_contentSize.height) < 0.0001f) return;
    setScale(h / _contentSize.height, h / _contentSize.height);
}

void Node::setScaledSize(float w, float h) {
    if (std::fabs(_contentSize.width) < 0.0001f || std::fabs(_contentSize.height) < 0.0001f) return;
    setScale(w / _contentSize.width, h / _contentSize.height);
}

bool Node::containsWorldPoint(const Vec2& point) const {
    Vec2 p = convertToNodeSpace(point);
    return p.x >= 0.0f && p.x <= _contentSize.width && p.y >= 0.0f && p.y <= _contentSize.height;
}

// ---- display ----

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->_parent)
        if (!n->_visible) return false;
    return true;
}

void Node::setVisible(bool visible) {
    if (_visible == visible) return;
    _visible = visible;
    // Becoming visible forces the next visit to recompute the model-view matrix, since ancestor
    // moves made while hidden were not processed.
    if (visible) _transformUpdated = true;
}

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    // The parent's displayed opacity counts only when the parent cascades; otherwise 255 leaves
    // the node's own value unchanged.
    uint8_t parentOpacity = (_parent && _parent->_cascadeOpacityEnabled) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Example: 128 under a parent at 128 gives 128 times 128 divided by 255, which is 64 after
    // integer truncation.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    // Enabling re-applies this node's own opacity, which recomputes it and pushes it down.
    // Disabling resets each direct child as if under a fully opaque parent, and those children
    // pass that on only if they cascade themselves.
    if (enabled) {
        setOpacity(_realOpacity);
    } else {
        for (Node* child : _children) child->updateDisplayedOpacity(255);
    }
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor = (_parent && _parent->_cascadeColorEnabled) ? _parent->_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled like opacity; for example, red 255 under a parent red of 128 gives
    // 128.
    _displayedColor.r = static_cast<uint8_t>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<uint8_t>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<uint8_t>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        setColor(_realColor);
    } else {
        for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
    }
}

// ---- drawing ----

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    // Resolved on each visit against the parent's current content size; for example, (0.5, 0.25)
    // in a 400 by 200 parent gives (200, 50).
    if (_usingNormalizedPosition && _parent) {
        const Size& s = _parent->_contentSize;
        Vec2 pos(_normalizedPosition.x * s.width, _normalizedPosition.y * s.height);
        if (pos != _position) {
            _position = pos;
            markTransformDirty();
        }
    }
    uint32_t flags = parentFlags;
    // The parent's flags pass through, so a moved ancestor makes every descendant recompute its
    // model-view matrix even if its own transform is unchanged.
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    if (flags & FLAGS_TRANSFORM_DIRTY) _modelViewTransform = parentTransform * getNodeToParentTransform();
    // Cleared after use, so later frames recompute only when something changes again.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

bool Node::beginVisit() {
    // The node's own timeline may show it before the visibility test.
    if (_animationGroup && g_groupHooks.applyVisibility) g_groupHooks.applyVisibility(_animationGroup);
    if (!_visible) return false;
    if (_animationGroup && g_groupHooks.updateAnimationGroup) g_groupHooks.updateAnimationGroup(_animationGroup);
    return true;
}

void Node::visitChildrenAndDraw(Renderer* renderer, uint32_t flags) {
    // Sorting happens here at most once per change, rather than on every add or reorder.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        // Children are sorted by z, so the first child with non-negative z ends the first group;
        // the index carries on after draw().
        if (child->_localZOrder >= 0) break;
        child->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) _children.at(i)->visit(renderer, _modelViewTransform, flags);
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!beginVisit()) return;
    visitChildrenAndDraw(renderer, processParentFlags(parentTransform, parentFlags));
}

// Entry point for a root: an identity parent and a forced transform flag, so the whole subtree
// computes its matrices.
void Node::visit() { visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY); }

// ---- lifecycle ----

void Node::onEnter() {
    // Children enter before this node resumes and is marked running; onExit pauses this node
    // before its children.
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnter();
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->onExitTransitionDidStart();
}

void Node::onExit() {
    pause();
    _running = false;
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    for (size_t i = 0; i < _children.size(); ++i) _children.at(i)->cleanup();
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    // Returns the root only when it is a Scene, so a detached subtree yields null.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---- scheduling ----

void Node::setScheduler(Scheduler* scheduler) {
    // Null or unchanged schedulers are ignored; callbacks on the old scheduler are dropped, not
    // moved across.
    if (!scheduler || scheduler == _scheduler) return;
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
    scheduler->retain();
    CC_SAFE_RELEASE(_scheduler);
    _scheduler = scheduler;
}

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The last argument registers the update as paused while the node is not running; the resume()
    // in onEnter starts it.
    if (_scheduler) _scheduler->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() {
    if (_scheduler) _scheduler->unscheduleUpdate(this);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    // An interval of 0 with kRepeatForever means a call every frame.
    schedule(callback, 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    if (_scheduler) _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    // A repeat of 0 means no calls after the first: a single call after the delay.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (_scheduler) _scheduler->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return _scheduler && _scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    if (_scheduler) _scheduler->unscheduleAllForTarget(this);
}

void Node::resume() {
    if (_scheduler) _scheduler->resumeTarget(this);
    if (_actionManager) _actionManager->resumeTarget(this);
    if (_eventDispatcher) _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause() {
    if (_scheduler) _scheduler->pauseTarget(this);
    if (_actionManager) _actionManager->pauseTarget(this);
    if (_eventDispatcher) _eventDispatcher->pauseEventListenersForTarget(this);
}

// ---- actions ----

void Node::setActionManager(ActionManager* actionManager) {
    if (!actionManager || actionManager == _actionManager) return;
    // Actions on the old manager are removed, not moved across.
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
    actionManager->retain();
    CC_SAFE_RELEASE(_actionManager);
    _actionManager = actionManager;
}

Action* Node::runAction(Action* action) {
    // Returns null when the action is null or the node has been made inert; on a node that is not
    // running, the action starts paused until onEnter.
    if (!action || !_actionManager) return nullptr;
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    if (_actionManager) _actionManager->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (_actionManager) _actionManager->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (_actionManager) _actionManager->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) { return _actionManager ? _actionManager->getActionByTag(tag, this) : nullptr; }

ssize_t Node::getNumberOfRunningActions() const {
    return _actionManager ? _actionManager->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---- UI toolkit groups ----

void Node::setGroupHooks(const NodeGroupHooks& hooks) { g_groupHooks = hooks; }

AnimationGroup* Node::getAnimationGroup() {
    // Retried on every call while no group exists, so installing the hooks later still lets the
    // group be created.
    if (!_animationGroup && g_groupHooks.createAnimationGroup)
        _animationGroup = g_groupHooks.createAnimationGroup(this);
    return _animationGroup;
}

ResponseGroup* Node::getResponseGroup(bool create) {
    if (!_responseGroup && create && g_groupHooks.createResponseGroup)
        _responseGroup = g_groupHooks.createResponseGroup(this);
    return _responseGroup;
}

// ---- events ----

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (!dispatcher || dispatcher == _eventDispatcher) return;
    // Listeners registered with the old dispatcher are removed, not moved across.
    if (_eventDispatcher) _eventDispatcher->removeEventListenersForTarget(this);
    dispatcher->retain();
    CC_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

// Takes the touch's location as the world point.
Vec2 Node::convertTouchToNodeSpace(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

}  // namespace cocos2d
