#pragma once
#include <functional>

#include "ui/UIScrollView.h"

namespace cocos2d::ui {

// A scroll view of items laid out in a column (vertical, from the top) or a
// row (horizontal, from the left) with a margin between them. Touches on
// touch-enabled items select them: ON_SELECTED_ITEM_START when a press
// begins on an item, ON_SELECTED_ITEM_END when it ends, and ON_ITEM_CLICKED
// after the end when the release lies within kClickDistance units (whole
// units, truncated) of the press on both axes.
class ListView : public ScrollView {
public:
    enum class EventType { ON_SELECTED_ITEM_START = 0, ON_SELECTED_ITEM_END = 1, ON_ITEM_CLICKED = 2 };
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static constexpr int kClickDistance = 19;

    static ListView* create();
    ~ListView() override;
    bool init() override;

    // The model that pushBackDefaultItem copies (retained).
    void setItemModel(Widget* model);
    void pushBackDefaultItem();
    void insertDefaultItem(ssize_t index);
    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    // Null outside the list.
    Widget* getItem(ssize_t index) const;
    Vector<Widget*>& getItems() { return _items; }
    // -1 when the item is not in the list.
    ssize_t getIndex(Widget* item) const;
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setGravity(Gravity gravity);
    void setDirection(Direction direction) override;
    // Lays the items out now (otherwise done before the next draw).
    void refreshView();
    // The item of the last press, or -1.
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }
    void addEventListener(const ccListViewCallback& callback) { _callback = callback; }

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void visitContent(Renderer* renderer, const Mat4& transform, uint32_t flags, const Rect& shown) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;
    void onSizeChanged() override;

private:
    void fire(EventType event);
    // The item that is the sender or holds it.
    Widget* itemOf(Widget* sender) const;

    Widget* _model = nullptr;
    Vector<Widget*> _items;
    float _itemsMargin = 0.0f;
    Gravity _gravity = Gravity::LEFT;
    bool _refreshDirty = true;
    ssize_t _curSelectedIndex = -1;
    ccListViewCallback _callback;
};

}  // namespace cocos2d::ui
