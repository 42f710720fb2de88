#pragma once
#include "ui/UILayout.h"

namespace cocos2d::ui {

// A clipped view onto a larger inner container: dragging (on the view or on
// a widget inside it) moves the container within its bounds, a release while
// dragging flings it on, and scroll calls move it to an edge at once or over
// a time. Children added to the
// view go into the container. Only the children that overlap the view are
// visited, so long contents cost what is shown.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create();
    ScrollView();
    bool init() override;

    virtual void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _innerContainer; }
    // At least the view's size; the content stays aligned to the top-left.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 the top, 100 the bottom.
    void jumpToPercentVertical(float percent);
    // Moves there over the time in seconds (attenuated: slowing down at the end).
    void scrollToTop(float time, bool attenuated = true);
    void scrollToBottom(float time, bool attenuated = true);

    // Children go to the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    // Visits the container's children that overlap the shown rectangle (in the container's space).
    virtual void visitContent(Renderer* renderer, const Mat4& transform, uint32_t flags, const Rect& shown);

    // How far a touch on a child must move before the view takes it over as a drag.
    static constexpr float kDragThreshold = 5.0f;
    // A release while dragging flings the content on at the drag's speed,
    // slowing by this factor per second (e^-decay), until it is slower than
    // the minimum speed (units per second) or meets an edge.
    static constexpr float kFlingDecay = 4.0f;
    static constexpr float kMinFlingSpeed = 20.0f;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void onSizeChanged() override;

    // Moves the container by the offset, kept within its bounds.
    void moveInnerContainer(const Vec2& offset);
    // The container's lowest and highest positions.
    Vec2 minPosition() const;
    Vec2 maxPosition() const;
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    void dragTo(const Vec2& touchLocation);
    void startDrag(const Vec2& touchLocation);
    // Ends a fling or a timed scroll.
    void stopScrolling();
    void endDrag();

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    Vec2 _lastTouch;
    bool _dragging = false;
    Vec2 _dragSinceUpdate;
    Vec2 _velocity;
    bool _flinging = false;

    bool _autoScrolling = false;
    Vec2 _autoScrollStart;
    Vec2 _autoScrollTarget;
    float _autoScrollTime = 0.0f;
    float _autoScrollElapsed = 0.0f;
    bool _autoScrollAttenuated = false;
};

}  // namespace cocos2d::ui
