#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "base/CCVector.h"
#include "base/Ref.h"
#include "base/ccTypes.h"
#include "math/Mat4.h"

namespace cocos2d {

class Action;
class ActionManager;
class AnimationGroup;
class Node;
class ResponseGroup;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;

// Transform flags passed down visit(): the parent's model-view or content
// size changed since the last visit.
enum {
    FLAGS_TRANSFORM_DIRTY = 1 << 0,
    FLAGS_CONTENT_SIZE_DIRTY = 1 << 1,
    FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
};

// How the UI toolkit's per-node groups ride on every node: the toolkit
// defines AnimationGroup and ResponseGroup and installs these functions
// once at start-up; without them nodes never get groups.
struct NodeGroupHooks {
    AnimationGroup* (*createAnimationGroup)(Node* owner) = nullptr;
    void (*deleteAnimationGroup)(AnimationGroup* group) = nullptr;
    // Before the visibility test of visit(): may show or hide the node.
    void (*applyVisibility)(AnimationGroup* group) = nullptr;
    // After the visibility test: applies the animations that are due.
    void (*updateAnimationGroup)(AnimationGroup* group) = nullptr;
    ResponseGroup* (*createResponseGroup)(Node* owner) = nullptr;
    void (*deleteResponseGroup)(ResponseGroup* group) = nullptr;
};

// A node of the scene graph: a transform (position, anchor, scale, rotation
// in 2D and 3D, skew), children ordered by local z order then arrival,
// opacity and colour that cascade to children when enabled, per-node
// schedules and actions. Drawing nodes override draw(); visit() walks the tree.
class Node : public Ref {
    friend class ProtectedNode;

public:
    static const int INVALID_TAG = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init();

    // ---- tree ----
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual ssize_t getChildrenCount() const { return static_cast<ssize_t>(_children.size()); }
    virtual void setParent(Node* parent) { _parent = parent; }
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Orders children by local z order, then by the order they arrived.
    virtual void sortAllChildren();
    // Grows whenever any node joins or leaves a parent or changes its z order,
    // so that caches of the draw order know when to rebuild.
    static uint64_t getTreeVersion();
    // Whether the node is one of its parent's protected children (see ProtectedNode).
    bool isProtectedChild() const { return _isProtectedChild; }

    virtual void setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }
    void setOrderOfArrival(int orderOfArrival) { _orderOfArrival = orderOfArrival; }
    int getOrderOfArrival() const { return _orderOfArrival; }

    virtual void setTag(int tag) { _tag = tag; }
    virtual int getTag() const { return _tag; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual const std::string& getName() const { return _name; }
    virtual void setUserData(void* userData) { _userData = userData; }
    virtual void* getUserData() { return _userData; }
    // Retains the object, releasing the previous one.
    virtual void setUserObject(Ref* userObject);
    virtual Ref* getUserObject() { return _userObject; }

    // ---- geometry ----
    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    virtual void setPositionZ(float z);
    virtual float getPositionZ() const { return _positionZ; }
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const { return {_position.x, _position.y, _positionZ}; }
    // Position as a fraction of the parent's content size.
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getNormalizedPosition() const { return _normalizedPosition; }

    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    // When set, position places the bottom-left corner instead of the anchor.
    virtual void ignoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    // The uniform scale; meaningful when x and y scales are equal.
    virtual float getScale() const { return _scaleX; }
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }

    // Degrees, clockwise.
    virtual void setRotation(float rotation);
    virtual float getRotation() const { return _rotationZ; }
    // Degrees about the x, y and z axes; z is the same clockwise rotation as setRotation.
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const { return {_rotationX, _rotationY, _rotationZ}; }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }

    // Content size times scale.
    Size getScaledSize() const { return Size(_contentSize.width * _scaleX, _contentSize.height * _scaleY); }
    // Scales both axes so the content is w wide (nothing for a content width near 0).
    void setScaledWidth(float w);
    // Scales both axes so the content is h high (nothing for a content height near 0).
    void setScaledHeight(float h);
    // Scales each axis to the size (nothing when either content side is near 0).
    void setScaledSize(float w, float h);
    // Whether the world point falls on the content rectangle, edges included.
    bool containsWorldPoint(const Vec2& point) const;

    // The content rectangle in the parent's space (the bounding box of its transformed corners).
    virtual Rect getBoundingBox() const;

    virtual const Mat4& getNodeToParentTransform() const;
    virtual Mat4 getParentToNodeTransform() const { return getNodeToParentTransform().getInversed(); }
    virtual Mat4 getNodeToWorldTransform() const;
    virtual Mat4 getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The same relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // ---- display ----
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }
    // Visible with a displayed opacity above 0.
    virtual bool isVisibleAndOpaque() const { return _visible && _displayedOpacity != 0; }
    // This node and all its ancestors are visible.
    virtual bool isVisibleInTree() const;

    virtual void setOpacity(uint8_t opacity);
    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    // Recomputes the displayed opacity from the parent's and passes it on when cascading.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }

    virtual void setColor(const Color3B& color);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

    virtual void setOpacityModifyRGB(bool value) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // ---- drawing ----
    // Walks this subtree: children with negative z first, then this node's
    // draw(), then the rest. Invisible nodes are skipped with their subtree.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Visits this node as a root (identity parent transform).
    void visit();
    // Draws this node alone; empty for plain nodes.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {}
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    // ---- lifecycle ----
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and schedules of this subtree.
    virtual void cleanup();
    virtual bool isRunning() const { return _running; }
    // The scene this node belongs to, or null.
    virtual Scene* getScene() const;

    // ---- scheduling ----
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    // Calls update(dt) every frame, lower priorities first.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float delta) {}
    // Keyed timers; repeat is the number of calls after the first
    // (kRepeatForever for no limit). Re-scheduling a key renews it.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses and resumes this node's schedules, actions and event listeners.
    virtual void resume();
    virtual void pause();

    // ---- actions ----
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;

    // ---- events ----
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    // Drops the node's schedules, actions and listeners and its references to
    // the scheduler, action manager and event dispatcher: for the many nodes
    // that never use them, entering and leaving the tree then costs nothing
    // there. Later schedules and actions on the node are ignored.
    void makeInert();
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // ---- UI toolkit groups ----
    static void setGroupHooks(const NodeGroupHooks& hooks);
    // Created on first request (null only while no hooks are installed).
    AnimationGroup* getAnimationGroup();
    // Created on request when create is set; null otherwise.
    ResponseGroup* getResponseGroup(bool create);
    int getEventTag() const { return _eventTag; }
    void setEventTag(int eventTag) { _eventTag = eventTag; }

    // Owned groups of the UI toolkit, null until asked for.
    AnimationGroup* _animationGroup = nullptr;
    ResponseGroup* _responseGroup = nullptr;
    // Key of the pointer dispatcher: 0 no target, -1 excluded with its subtree, other values handlers.
    int _eventTag = 0;

protected:
    // Updates _modelViewTransform when this node or its parent moved; returns the flags for the children.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    // The steps every visit takes first: the timeline may show or hide the
    // node, a hidden node stops there, a visible one has its due animations
    // applied. Returns whether the node is to be drawn.
    bool beginVisit();
    // Children with negative z, this node's draw(), then the other children.
    void visitChildrenAndDraw(Renderer* renderer, uint32_t flags);
    // Hook for nodes whose drawn colour depends on the displayed opacity and colour.
    virtual void updateColor() {}
    void insertChild(Node* child, int z);
    void detachChild(Node* child, ssize_t index, bool cleanup);
    // The same for another list of this node's children (the protected ones).
    void insertInto(Vector<Node*>& list, Node* child, int z);
    void detachFrom(Vector<Node*>& list, Node* child, ssize_t index, bool cleanup);
    void markTransformDirty();

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    Vec2 _position;
    float _positionZ = 0.0f;
    Vec2 _normalizedPosition;
    bool _usingNormalizedPosition = false;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    bool _ignoreAnchorPointForPosition = false;
    Size _contentSize;
    bool _contentSizeDirty = true;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _rotationZ = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;

    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    // Set when the transform changed since the last visit.
    bool _transformUpdated = true;
    Mat4 _modelViewTransform;

    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    int _orderOfArrival = 0;
    bool _reorderChildDirty = false;
    bool _isProtectedChild = false;
    Vector<Node*> _children;
    Node* _parent = nullptr;

    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    bool _visible = true;
    bool _running = false;

    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;
};

}  // namespace cocos2d
