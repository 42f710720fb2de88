/*
 * A vertical list whose items are children of one container node inside a clipping layout.
 * relayout stacks the visible children from the container's top down and resets the container to Y
 * 0, which shows the list's bottom. applyScroll then moves the container by _pendingDelta, between
 * viewHeight - contentHeight (the top) and 0, and reports the scroll percent and the items in
 * view. Drags and flings from DragScroller arrive through scrollBy, and short touches through
 * isClick and clickAt.
 */
#include "ListSprite.h"

#include <algorithm>

#include "base/CCConsole.h"
#include "events/CCEventDispatcher.h"
#include "events/CCEventListeners.h"
#include "events/CCEventMouse.h"
#include "events/CCTouch.h"

using namespace cocos2d;

ListSprite* ListSprite::create() { return make<ListSprite>(); }

bool ListSprite::init() {
    if (!Layout::init() || !initScroller()) return false;
    setClippingEnabled(true);
    setCascadeOpacityEnabled(true);
    _container = Node::create();
    _container->setPosition(Vec2::ZERO);
    _container->setAnchorPoint(Vec2::ZERO);
    _container->setCascadeOpacityEnabled(true);
    Layout::addChild(_container, 0);
    return true;
}

void ListSprite::makeItems(int from, int count) {
    for (int i = from; i < from + count; ++i) {
        // The factory gets the index and nullptr; a null result is logged and skipped, so fewer
        // children than count can exist.
        Node* item = _itemFactory(i, nullptr);
        if (!item) {
            log("create list node failed at %d", i);
            continue;
        }
        item->setAnchorPoint(Vec2(0.0f, 1.0f));
        _container->addChild(item);
    }
}

void ListSprite::reload(int count, int topIndex) {
    if (!_itemFactory) return;
    _itemCount = count;
    _container->removeAllChildrenWithCleanup(true);
    makeItems(0, count);
    relayout();
    // Brings item topIndex to the view's top: with a 500-high view and the item's top at 800 in
    // the container, the delta is -300, which applyScroll clamps.
    if (topIndex < 0 || topIndex >= static_cast<int>(_container->getChildrenCount())) return;
    Node* top = _container->getChildren().at(static_cast<size_t>(topIndex));
    _pendingDelta = _contentSize.height - top->getPositionY();
    applyScroll();
}

void ListSprite::appendItems(int count, bool keepView) {
    if (count == 0 || !_itemFactory) return;
    makeItems(_itemCount, count);
    _itemCount += count;
    double oldHeight = _contentHeight;
    relayout();
    if (keepView) {
        // relayout dropped the scroll to Y 0 and the growth lifted old items by the same amount,
        // so moving down by it keeps in view what Y 0 showed before, with the new items below.
        _pendingDelta = static_cast<float>(oldHeight - _contentHeight);
        applyScroll();
    }
}

void ListSprite::removeAllItems() {
    _container->removeAllChildrenWithCleanup(true);
    relayout();
}

void ListSprite::removeItem(int index) {
    if (index < 0 || index >= static_cast<int>(_container->getChildrenCount())) return;
    _container->removeChild(_container->getChildren().at(static_cast<size_t>(index)), true);
    relayout();
}

Node* ListSprite::getItem(int index) const {
    if (index < 0 || index >= static_cast<int>(_container->getChildrenCount())) return nullptr;
    return _container->getChildren().at(static_cast<size_t>(index));
}

void ListSprite::refresh(bool keepEnd) {
    relayout();
    if (keepEnd) return;
    // Without keepEnd the delta is viewHeight - contentHeight, the lowest Y, which shows the top;
    // with keepEnd the list stays at Y 0, its bottom.
    _pendingDelta = static_cast<float>(_contentSize.height - _contentHeight);
    applyScroll();
}

void ListSprite::scrollToBottom() {
    // Clamped to 0, the position that shows the bottom.
    _pendingDelta = 1e9f;
    applyScroll();
}

void ListSprite::addChild(Node* child) {
    if (!child) return;
    // Counted and anchored, but not placed until the next relayout.
    ++_itemCount;
    child->setAnchorPoint(Vec2(0.0f, 1.0f));
    _container->addChild(child);
}

void ListSprite::relayout() {
    double visibleHeight = 0.0;
    auto& children = _container->getChildren();
    for (Node* child : children)
        if (child->isVisible()) visibleHeight += child->getContentSize().height * child->getScaleY();
    size_t n = children.size();
    // Three 100-high items with spacing 10 total 320: in a 250 view the container is 320 and
    // scrollable, while in a 400 view it stays 400 and the items start at its top.
    double total = (static_cast<double>(n) - 1.0) * _spacing.y + visibleHeight;
    _contentHeight = std::max(static_cast<double>(_contentSize.height), total);
    _scrollable = total >= _contentSize.height;
    _container->setContentSize(Size(_contentSize.width, static_cast<float>(_contentHeight)));
    _container->setPositionY(0.0f);
    double y = _contentHeight;
    for (Node* child : children) {
        if (!child->isVisible()) continue;
        // With a slope, x shifts in proportion to the height, giving a slanted column; a zero
        // slope.y means no shift.
        float slopeX = _slope.y != 0.0f ? static_cast<float>(y) * _slope.x / _slope.y : 0.0f;
        child->setPosition(slopeX, static_cast<float>(y));
        y -= child->getContentSize().height * child->getScaleY() + _spacing.y;
    }
}

void ListSprite::applyScroll() {
    float viewHeight = _contentSize.height;
    auto& children = _container->getChildren();
    // An unscrollable list reports -1 and every child as visible.
    if (!_scrollable) {
        if (_onScrollPercent) _onScrollPercent(-1.0f);
        if (_onItemVisible)
            for (size_t i = 0; i < children.size(); ++i) _onItemVisible(static_cast<int>(i), children.at(i));
        return;
    }
    float lowest = static_cast<float>(viewHeight - _contentHeight);
    // Y runs from lowest (top shown, 0%) to 0 (bottom shown, 100%).
    float y = std::clamp(_container->getPositionY() + _pendingDelta, lowest, 0.0f);
    _pendingDelta = 0.0f;
    _container->setPositionY(y);
    if (_onScrollPercent) {
        // A list exactly as tall as its view has nowhere to scroll: it stands at its top.
        _onScrollPercent(lowest != 0.0f ? 100.0f - y * 100.0f / lowest : 0.0f);
    }
    if (!_onItemVisible) return;
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children.at(i);
        float top = child->getPositionY();
        // Children are ordered downward, so one whose top is below -10 ends the scan.
        if (top < -10.0f) break;
        float bottom = top - child->getContentSize().height * child->getScaleY();
        // An item counts as visible within a 10-point margin above and below the view.
        if (top + y < -10.0f || bottom + y > viewHeight + 10.0f) continue;
        _onItemVisible(static_cast<int>(i), child);
    }
}

void ListSprite::scrollBy(float delta) {
    _pendingDelta = delta;
    applyScroll();
}

// No click is possible without an _onItemClick callback.
bool ListSprite::isClick(const Vec2& point) const { return point.distance(_startPoint) < kClickSlop && _onItemClick; }

void ListSprite::clickAt(const Vec2& point) {
    Vec2 inContainer = _container->convertToNodeSpace(point);
    auto& children = _container->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        Node* child = children.at(i);
        float top = child->getPositionY();
        float bottom = top - child->getContentSize().height * child->getScaleY();
        // Only the vertical span is checked; the first child containing the point receives it in
        // its own coordinates.
        if (inContainer.y < top && inContainer.y > bottom) {
            Vec2 local = child->convertToNodeSpace(point);
            _onItemClick(static_cast<int>(i), child, local);
            return;
        }
    }
}

void ListSprite::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch is finished like an ended one, so it can still click or start a fling.
    finish(touch->getLocation());
}

void ListSprite::onMouseScroll(Event* event) {
    if (_locked || !isVisibleInTree()) return;
    auto* mouse = static_cast<EventMouse*>(event);
    // Wheel turns over other parts of the screen are left alone; a handled turn stops propagation.
    if (!hitTest(mouse->getLocation())) return;
    scrollBy(kWheelStep * mouse->getScrollY());
    event->stopPropagation();
}
