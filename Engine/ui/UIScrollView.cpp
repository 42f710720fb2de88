/*
 * Scrolls an inner container of content inside the view's clipped rectangle. Children added to the
 * view are forwarded into that container, whose position decides what is shown. That position
 * stays between minPosition (view size minus container size, which shows the top) and (0, 0),
 * which shows the bottom-left. Touches on the view, or on its children through
 * interceptTouchEvent, drag the container; update then averages the drag speed, carries a decaying
 * fling or runs a timed auto-scroll, and unschedules itself once none of the three is active. When
 * drawing, the container hands its visible rectangle to visitContent, which subclasses may
 * override.
 */
#include "ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "events/CCTouch.h"

namespace cocos2d::ui {

namespace {

// The inner container: visits only the children that overlap its view.
class ScrollContainer : public Layout {
public:
    static ScrollContainer* create() { return createAndInit<ScrollContainer>(); }

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override {
        auto* view = dynamic_cast<ScrollView*>(getParent());
        // Outside a ScrollView the container draws as a plain Layout.
        if (!view) {
            Layout::visit(renderer, parentTransform, parentFlags);
            return;
        }
        if (!beginVisit()) return;
        // The container sits at _position in the view, so the view's origin lies at -_position in
        // the container: at (0, -300) with a 200 by 200 view, shown is (0, 300, 200, 200).
        uint32_t flags = processParentFlags(parentTransform, parentFlags);
        // The view's rectangle in this container's space.
        Rect shown(-_position.x, -_position.y, view->getContentSize().width, view->getContentSize().height);
        sortAllChildren();
        sortAllProtectedChildren();
        // Protected children are drawn without culling; ordinary children are left to the view's
        // visitContent.
        for (Node* child : _protectedChildren) child->visit(renderer, _modelViewTransform, flags);
        view->visitContent(renderer, _modelViewTransform, flags, shown);
    }
};

}  // namespace

ScrollView* ScrollView::create() { return createAndInit<ScrollView>(); }

ScrollView::ScrollView() = default;

bool ScrollView::init() {
    if (!Layout::init()) return false;
    _innerContainer = ScrollContainer::create();
    // As a protected child the container stays out of the forwarded child calls below.
    addProtectedChild(_innerContainer, 1);
    // Scissor clipping cuts the scrolled content at the view's rectangle.
    setClippingEnabled(true);
    setClippingType(ClippingType::SCISSOR);
    setTouchEnabled(true);
    return true;
}

// ---- container ----

void ScrollView::setInnerContainerSize(const Size& size) {
    // Each axis is at least the view's size, so minPosition never exceeds zero afterwards.
    Size fitted(std::max(size.width, _contentSize.width), std::max(size.height, _contentSize.height));
    // Keep the top edge where it was (a new container starts at the view's top).
    float oldHeight = _innerContainer->getContentSize().height;
    // A container 300 tall at y = -100 has its top at 200; resized to 500 it moves to y = -300,
    // keeping that top. With no old height, the view's top is used.
    float top = oldHeight > 0 ? _innerContainer->getPositionY() + oldHeight : _contentSize.height;
    _innerContainer->setContentSize(fitted);
    _innerContainer->setPosition(_innerContainer->getPositionX(), top - fitted.height);
    // A zero move still clamps the new position into range.
    moveInnerContainer(Vec2::ZERO);
}

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (!_innerContainer) return;
    Size inner = _innerContainer->getContentSize();
    // The container only grows here, never shrinks, and the view then shows its top.
    _innerContainer->setContentSize(
        Size(std::max(inner.width, _contentSize.width), std::max(inner.height, _contentSize.height)));
    jumpToTop();
}

Vec2 ScrollView::minPosition() const {
    const Size& inner = _innerContainer->getContentSize();
    // A 500-tall container in a 200-tall view gives y = -300, the position that shows its top.
    return Vec2(_contentSize.width - inner.width, _contentSize.height - inner.height);
}

Vec2 ScrollView::maxPosition() const { return Vec2::ZERO; }

void ScrollView::moveInnerContainer(const Vec2& offset) {
    Vec2 p = _innerContainer->getPosition() + offset;
    Vec2 lo = minPosition(), hi = maxPosition();
    // The lower bound is capped at the upper so std::clamp gets an ordered range; a container
    // smaller than the view has a positive lo and is pinned at 0.
    p.x = std::clamp(p.x, std::min(lo.x, hi.x), hi.x);
    p.y = std::clamp(p.y, std::min(lo.y, hi.y), hi.y);
    _innerContainer->setPosition(p);
}

void ScrollView::stopScrolling() {
    // update unschedules itself on its next call unless a drag is running.
    _autoScrolling = false;
    _flinging = false;
}

void ScrollView::jumpToTop() {
    stopScrolling();
    _innerContainer->setPositionY(minPosition().y);
    moveInnerContainer(Vec2::ZERO);
}

void ScrollView::jumpToBottom() {
    stopScrolling();
    // Position 0 puts the container's bottom edge on the view's.
    _innerContainer->setPositionY(maxPosition().y);
}

void ScrollView::jumpToLeft() {
    stopScrolling();
    _innerContainer->setPositionX(maxPosition().x);
}

void ScrollView::jumpToRight() {
    stopScrolling();
    // The min with 0 keeps a container narrower than the view at 0 instead of moving it right.
    _innerContainer->setPositionX(std::min(minPosition().x, 0.0f));
}

void ScrollView::jumpToPercentVertical(float percent) {
    stopScrolling();
    float lo = std::min(minPosition().y, 0.0f);
    // 0 percent gives lo (the top) and 100 gives 0 (the bottom): with lo = -300, 50 percent gives
    // -150.
    _innerContainer->setPositionY(lo - lo * std::clamp(percent, 0.0f, 100.0f) / 100.0f);
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScroll(Vec2(_innerContainer->getPositionX(), std::min(minPosition().y, 0.0f)), time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScroll(Vec2(_innerContainer->getPositionX(), 0.0f), time, attenuated);
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    _flinging = false;
    // A non-positive time jumps straight to the target, so update never divides by a zero
    // _autoScrollTime.
    if (time <= 0) {
        _autoScrolling = false;
        _innerContainer->setPosition(target);
        return;
    }
    _autoScrolling = true;
    _autoScrollStart = _innerContainer->getPosition();
    _autoScrollTarget = target;
    _autoScrollTime = time;
    _autoScrollElapsed = 0;
    _autoScrollAttenuated = attenuated;
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    if (_dragging) {
        // The speed of the drag, smoothed over the last frames, becomes the fling's.
        if (dt > 0) _velocity = (_velocity + _dragSinceUpdate * (1.0f / dt)) * 0.5f;
        _dragSinceUpdate = Vec2::ZERO;
    } else if (_flinging) {
        Vec2 wanted = _velocity * dt;
        Vec2 before = _innerContainer->getPosition();
        moveInnerContainer(wanted);
        Vec2 moved = _innerContainer->getPosition() - before;
        // An edge stops the fling along its axis.
        if (std::fabs(moved.x) < std::fabs(wanted.x) * 0.5f) _velocity.x = 0;
        if (std::fabs(moved.y) < std::fabs(wanted.y) * 0.5f) _velocity.y = 0;
        // Decaying by exp of dt slows the fling by the same factor per second whatever the frame
        // rate.
        _velocity = _velocity * std::exp(-kFlingDecay * dt);
        if (_velocity.length() < kMinFlingSpeed) _flinging = false;
    } else if (_autoScrolling) {
        _autoScrollElapsed += dt;
        // t is capped at 1 so the last frame lands exactly on the target.
        float t = std::min(1.0f, _autoScrollElapsed / _autoScrollTime);
        // The curve 1 - (1 - t)^2 eases out: halfway through the time, three quarters of the way
        // is covered.
        if (_autoScrollAttenuated) t = 1.0f - (1.0f - t) * (1.0f - t);
        _innerContainer->setPosition(_autoScrollStart + (_autoScrollTarget - _autoScrollStart) * t);
        if (_autoScrollElapsed >= _autoScrollTime) _autoScrolling = false;
    }
    // Only a drag, a fling or an auto-scroll keeps the per-frame update scheduled.
    if (!_dragging && !_flinging && !_autoScrolling) unscheduleUpdate();
}

void ScrollView::visitContent(Renderer* renderer, const Mat4& transform, uint32_t flags, const Rect& shown) {
    // Bounding boxes are in the container's space, like shown; children that miss the view are not
    // visited.
    for (Node* child : _innerContainer->getChildren())
        if (child->getBoundingBox().intersectsRect(shown)) child->visit(renderer, transform, flags);
}

// ---- children ----

void ScrollView::addChild(Node* child) { _innerContainer->addChild(child); }

// Adds, lookups and removals all go to the inner container, so the view's children scroll with it.
void ScrollView::addChild(Node* child, int localZOrder) { _innerContainer->addChild(child, localZOrder); }

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _innerContainer->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _innerContainer->addChild(child, localZOrder, name);
}

Node* ScrollView::getChildByTag(int tag) const { return _innerContainer->getChildByTag(tag); }

Node* ScrollView::getChildByName(const std::string& name) const { return _innerContainer->getChildByName(name); }

Vector<Node*>& ScrollView::getChildren() { return _innerContainer->getChildren(); }

const Vector<Node*>& ScrollView::getChildren() const {
    // The cast selects the const overload of getChildren on the container.
    return static_cast<const Layout*>(_innerContainer)->getChildren();
}

ssize_t ScrollView::getChildrenCount() const { return _innerContainer->getChildrenCount(); }

void ScrollView::removeChild(Node* child, bool cleanup) { _innerContainer->removeChild(child, cleanup); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _innerContainer->removeAllChildrenWithCleanup(cleanup); }

// ---- touches ----

void ScrollView::dragTo(const Vec2& touchLocation) {
    // delta is measured from the previous touch, not from the press, and _lastTouch advances even
    // when nothing can scroll.
    Vec2 delta = touchLocation - _lastTouch;
    _lastTouch = touchLocation;
    if (_direction == Direction::VERTICAL) delta.x = 0;
    if (_direction == Direction::HORIZONTAL) delta.y = 0;
    if (_direction == Direction::NONE) return;
    moveInnerContainer(delta);
    // Movement collects here until update turns it into a velocity.
    _dragSinceUpdate = _dragSinceUpdate + delta;
}

void ScrollView::startDrag(const Vec2& touchLocation) {
    // A new press stops any fling or auto-scroll and restarts the velocity at zero; callers decide
    // whether it is a drag yet.
    _autoScrolling = false;
    _flinging = false;
    _velocity = Vec2::ZERO;
    _dragSinceUpdate = Vec2::ZERO;
    _lastTouch = touchLocation;
}

void ScrollView::endDrag() {
    // Only a drag fast enough to reach kMinFlingSpeed carries on as a fling.
    if (_dragging) _flinging = _velocity.length() >= kMinFlingSpeed;
    _dragging = false;
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    if (!Layout::onTouchBegan(touch, event)) return false;
    startDrag(touch->getLocation());
    // A press on the view itself is a drag at once, unlike a press on a child.
    _dragging = true;
    scheduleUpdate();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (_dragging) dragTo(touch->getLocation());
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    endDrag();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    endDrag();
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    Vec2 location = touch->getLocation();
    switch (event) {
        case TouchEventType::BEGAN:
            startDrag(location);
            // A press on a child is not a drag yet, so the child keeps its own press.
            _dragging = false;
            break;
        case TouchEventType::MOVED: {
            Vec2 moved = location - sender->getTouchBeganPosition();
            // The larger axis of movement since the child's press must exceed kDragThreshold.
            if (!_dragging && std::max(std::fabs(moved.x), std::fabs(moved.y)) > kDragThreshold) {
                // The child's press becomes a drag of the view.
                _dragging = true;
                sender->setHighlighted(false);
                scheduleUpdate();
            }
            // The first dragTo measures from the location recorded at BEGAN, so the content
            // catches up with all movement made before the threshold.
            if (_dragging) dragTo(location);
            break;
        }
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED: endDrag(); break;
    }
    Layout::interceptTouchEvent(event, sender, touch);
}

// ---- copies ----

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<ScrollView*>(widget);
    if (!model) return;
    Layout::copySpecialProperties(model);
    // The inner size is refitted against this view's own size by setInnerContainerSize.
    setInnerContainerSize(model->getInnerContainerSize());
    setDirection(model->_direction);
}

}  // namespace cocos2d::ui
