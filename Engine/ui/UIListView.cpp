/*
 * Keeps an ordered vector of item widgets alongside the children of the scroll view's inner
 * container, and lays them out lazily. Every change to items, margin, gravity, direction or size
 * only sets _refreshDirty, and visit calls refreshView before drawing. refreshView sizes the inner
 * container to the items' total length and places them from the top or from the left. visitContent
 * then relies on that order to draw only the items in view. Touches that reach the list through
 * interceptTouchEvent are mapped to the item holding the touched widget and reported to the single
 * listener through fire.
 */
#include "ui/UIListView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "events/CCTouch.h"

namespace cocos2d::ui {

ListView* ListView::create() { return createAndInit<ListView>(); }

ListView::~ListView() { CC_SAFE_RELEASE(_model); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::VERTICAL);
    return true;
}

// ---- items ----

void ListView::setItemModel(Widget* model) {
    // Retaining the new model before releasing the old keeps it alive when the same model is set
    // twice.
    CC_SAFE_RETAIN(model);
    CC_SAFE_RELEASE(_model);
    _model = model;
}

void ListView::pushBackDefaultItem() {
    // Without a model nothing is added; each call adds a fresh clone, so the model itself never
    // enters the list.
    if (_model) pushBackCustomItem(_model->clone());
}

void ListView::insertDefaultItem(ssize_t index) {
    if (_model) insertCustomItem(_model->clone(), index);
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, static_cast<ssize_t>(_items.size())); }

void ListView::insertCustomItem(Widget* item, ssize_t index) {
    // A null item, or one that already has a parent (one already in this list included), is
    // ignored.
    if (!item || item->getParent()) return;
    // Out-of-range indexes are clamped: with 3 items, index 10 appends at 3 and index -2 inserts
    // at 0.
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(_items.size()));
    _items.insert(static_cast<size_t>(index), item);
    // ScrollView::addChild puts the item into the inner container, so _items and the container's
    // children stay in step.
    ScrollView::addChild(item);
    _refreshDirty = true;
}

void ListView::removeItem(ssize_t index) {
    Widget* item = getItem(index);
    if (!item) return;
    if (_curSelectedIndex == index) _curSelectedIndex = -1;
    ScrollView::removeChild(item, true);
    _items.erase(static_cast<size_t>(index));
    _refreshDirty = true;
}

// On an empty list the index is -1, which getItem rejects, so nothing happens.
void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(_items.size()) - 1); }

// Goes through the override below, so _items and the selection are cleared along with the
// children.
void ListView::removeAllItems() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    _items.clear();
    _curSelectedIndex = -1;
    _refreshDirty = true;
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= _items.size()) return nullptr;
    return _items.at(static_cast<size_t>(index));
}

ssize_t ListView::getIndex(Widget* item) const { return _items.getIndex(item); }

void ListView::setItemsMargin(float margin) {
    _itemsMargin = margin;
    _refreshDirty = true;
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    _refreshDirty = true;
}

// Any direction but HORIZONTAL, NONE included, becomes VERTICAL.
void ListView::setDirection(Direction direction) {
    // A list runs one way.
    ScrollView::setDirection(direction == Direction::HORIZONTAL ? Direction::HORIZONTAL : Direction::VERTICAL);
    _refreshDirty = true;
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    _refreshDirty = true;
}

void ListView::refreshView() {
    _refreshDirty = false;
    bool vertical = _direction == Direction::VERTICAL;
    float length = 0;
    for (Widget* item : _items) {
        Size s = item->getScaledSize();
        length += vertical ? s.height : s.width;
    }
    // n items have n - 1 gaps; an empty list skips this, where size() - 1 would wrap around.
    if (!_items.empty()) length += _itemsMargin * static_cast<float>(_items.size() - 1);
    Size inner = vertical ? Size(_contentSize.width, length) : Size(length, _contentSize.height);
    // setInnerContainerSize never makes the container smaller than the view, so the box read back
    // can be longer than the items.
    setInnerContainerSize(inner);
    const Size& box = getInnerContainerSize();
    float along = vertical ? box.height : 0;
    for (Widget* item : _items) {
        Size s = item->getScaledSize();
        Vec2 anchor = item->getAnchorPoint();
        if (vertical) {
            // Every gravity except RIGHT and CENTER_HORIZONTAL, the vertical ones included, aligns
            // the item to the left edge.
            float x = _gravity == Gravity::RIGHT               ? box.width - s.width
                      : _gravity == Gravity::CENTER_HORIZONTAL ? (box.width - s.width) / 2
                                                               : 0;
            // With a container 200 tall, heights 40, 60 and 40 and a margin of 10, the bottoms
            // fall at 160, 90 and 40, leaving 40 empty below. Adding anchor.y times the height
            // turns a bottom edge into a position, e.g. 180 for anchor 0.5.
            along -= s.height;
            item->setPosition(x + anchor.x * s.width, along + anchor.y * s.height);
            along -= _itemsMargin;
        } else {
            // Only BOTTOM and CENTER_VERTICAL move the item down; every other gravity, LEFT
            // included, aligns it to the top edge.
            float y = _gravity == Gravity::BOTTOM            ? 0
                      : _gravity == Gravity::CENTER_VERTICAL ? (box.height - s.height) / 2
                                                             : box.height - s.height;
            item->setPosition(along + anchor.x * s.width, y + anchor.y * s.height);
            along += s.width + _itemsMargin;
        }
    }
}

void ListView::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Laying out before ScrollView::visit lets the culling in visitContent see this frame's
    // positions.
    if (_refreshDirty) refreshView();
    ScrollView::visit(renderer, parentTransform, parentFlags);
}

void ListView::visitContent(Renderer* renderer, const Mat4& transform, uint32_t flags, const Rect& shown) {
    if (_items.size() != static_cast<size_t>(_innerContainer->getChildrenCount())) {
        // Children that are not items: no order to rely on.
        ScrollView::visitContent(renderer, transform, flags, shown);
        return;
    }
    // Items run down (or right) in order: skip to the first one in view by halving.
    bool vertical = _direction == Direction::VERTICAL;
    // True for items wholly before the view: above its top when vertical, left of its left edge
    // when horizontal. refreshView placed the items in order, so these form the prefix that
    // std::partition_point needs.
    auto before = [&](Widget* item) {
        Rect box = item->getBoundingBox();
        return vertical ? box.getMinY() > shown.getMaxY() : box.getMaxX() < shown.getMinX();
    };
    auto first = std::partition_point(_items.begin(), _items.end(), before);
    for (auto it = first; it != _items.end(); ++it) {
        Rect box = (*it)->getBoundingBox();
        // The first item wholly past the view ends the loop, since every later item lies further
        // along.
        if (vertical ? box.getMaxY() < shown.getMinY() : box.getMinX() > shown.getMaxX()) break;
        (*it)->visit(renderer, transform, flags);
    }
}

// ---- selection ----

Widget* ListView::itemOf(Widget* sender) const {
    // Climbs to the node whose parent is the inner container; a sender outside the container, or
    // an item that is not a Widget, gives null.
    for (Node* n = sender; n; n = n->getParent()) {
        if (n->getParent() == _innerContainer) return dynamic_cast<Widget*>(n);
    }
    return nullptr;
}

void ListView::fire(EventType event) {
    if (!_callback) return;
    // The list is retained and the callback copied for the call, so the listener can release the
    // list or replace itself without destroying what is running.
    retain();
    ccListViewCallback callback = _callback;
    callback(this, event);
    release();
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    ScrollView::interceptTouchEvent(event, sender, touch);
    // The scroll view has already handled the drag; MOVED carries nothing for selection.
    if (event == TouchEventType::MOVED) return;
    Widget* item = itemOf(sender);
    if (!item) return;
    if (event == TouchEventType::BEGAN) {
        _curSelectedIndex = getIndex(item);
        fire(EventType::ON_SELECTED_ITEM_START);
        return;
    }
    // CANCELED also ends the selection, but only ENDED can count as a click.
    fire(EventType::ON_SELECTED_ITEM_END);
    if (event != TouchEventType::ENDED) return;
    Vec2 moved = sender->getTouchEndPosition() - sender->getTouchBeganPosition();
    // Distances are truncated to int: a release 19.9 units away counts as 19 and clicks, one 20.1
    // away counts as 20 and does not.
    if (std::abs(static_cast<int>(moved.x)) <= kClickDistance && std::abs(static_cast<int>(moved.y)) <= kClickDistance)
        fire(EventType::ON_ITEM_CLICKED);
}

// ---- copies ----

Widget* ListView::createCloneInstance() { return ListView::create(); }

void ListView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<ListView*>(widget);
    // A model that is not a ListView is ignored entirely, base properties included.
    if (!model) return;
    ScrollView::copySpecialProperties(model);
    // The copy shares the retained item model rather than cloning it.
    setItemModel(model->_model);
    setItemsMargin(model->_itemsMargin);
    setGravity(model->_gravity);
    _callback = model->_callback;
}

void ListView::copyClonedWidgetChildren(Widget* model) {
    auto* list = dynamic_cast<ListView*>(model);
    if (!list) return;
    // Each item is cloned and pushed as an item, so the copy's _items matches its container
    // children and culling keeps to the fast path.
    for (Widget* item : list->_items) pushBackCustomItem(item->clone());
}

}  // namespace cocos2d::ui
