#pragma once
#include <deque>
#include <functional>
#include <vector>

#include "DragScroller.h"
#include "ui/UIWidget.h"

// The recycling list of the long lists: only the rows in the view plus a
// margin exist as visible widgets; rows leaving that band go to a pool and
// the factory refills them for new data indices. When the items do not all
// fit, indices wrap around and the list scrolls endlessly; when they fit,
// the rows stand still. Rows have anchor (0, 1) and carry their index as tag.
class RollList : public DragScroller<cocos2d::ui::Widget> {
public:
    using Row = cocos2d::ui::Widget;

    static RollList* create();
    bool init() override;

    void setItemCount(int count, int start);
    void setPreloadMargin(float factor);
    void setSlope(const cocos2d::Vec2& slope);
    // The names the screens' code uses for the same two settings.
    void scrollTo(float marginFactor) { setPreloadMargin(marginFactor); }
    void setItemSize(const cocos2d::Vec2& slope) { setSlope(slope); }
    void refreshItems();
    Row* getVisibleItem(int n) const;

    void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event) override {}
    void onMouseScroll(cocos2d::Event* event) override;

    bool isWrapping() const { return _wrapping; }
    int getFirstIndex() const { return _firstIndex; }
    size_t getRowCount() const { return _rows.size(); }
    size_t getPoolSize() const { return _pool.size(); }

    std::function<void(int, Row*, cocos2d::Vec2&)> _onItemClick;
    std::function<Row*(int, Row*)> _itemFactory;

    static constexpr float kClickSlop = 10.0f;
    static constexpr float kWheelStep = 3.0f;

protected:
    void scrollBy(float delta) override;
    void clickAt(const cocos2d::Vec2& point) override;
    bool isClick(const cocos2d::Vec2& point) const override;

private:
    void layout(int start);
    Row* obtainItem(int index);
    void toPool(Row* row);
    static float top(const Row* row) { return row->getPositionY(); }
    static float height(const Row* row) { return row->getContentSize().height; }

    std::vector<Row*> _pool;
    std::deque<Row*> _rows;
    int _itemCount = 0;
    int _firstIndex = 0;
    bool _wrapping = true;
    float _margin = 0.0f;
    float _pendingDelta = 0.0f;
    cocos2d::Vec2 _slope{0.0f, 1.0f};
};
