#pragma once
#include <functional>

#include "DragScroller.h"
#include "ui/UILayout.h"

// The vertical scrolling list of panes and dialogs: rows made by a factory
// and stacked from the top inside a container that moves to scroll; touch
// drags with a short fling, the mouse wheel and programmatic scrolls. After
// each scroll it reports the scroll percentage and which rows are in view.
class ListSprite : public DragScroller<cocos2d::ui::Layout> {
public:
    static ListSprite* create();
    bool init() override;

    // Makes count rows and shows the row topIndex at the top.
    void reload(int count, int topIndex);
    void appendItems(int count, bool keepView);
    void removeAllItems();
    void removeItem(int index);
    cocos2d::Node* getItem(int index) const;
    bool isEmpty() const { return _itemCount == 0; }
    // Lays the rows out again; unless keepEnd, shows the top.
    void refresh(bool keepEnd);
    void scrollToBottom();
    // Adds a row (no layout; the caller refreshes).
    void addChild(cocos2d::Node* child) override;
    using cocos2d::ui::Layout::addChild;

    void onTouchCancelled(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onMouseScroll(cocos2d::Event* event) override;

    cocos2d::Node* getContainer() const { return _container; }
    double getContentHeight() const { return _contentHeight; }
    bool isScrollable() const { return _scrollable; }
    int getItemCount() const { return _itemCount; }

    std::function<cocos2d::Node*(int, cocos2d::Node*)> _itemFactory;
    std::function<void(int, cocos2d::Node*, cocos2d::Vec2&)> _onItemClick;
    std::function<void(float)> _onScrollPercent;
    std::function<cocos2d::Node*(int, cocos2d::Node*)> _onItemVisible;
    cocos2d::Vec2 _slope{0.0f, 1.0f};
    cocos2d::Vec2 _spacing;

    static constexpr float kClickSlop = 10.0f;
    static constexpr float kWheelStep = 3.0f;

protected:
    void scrollBy(float delta) override;
    void clickAt(const cocos2d::Vec2& point) override;
    bool isClick(const cocos2d::Vec2& point) const override;

private:
    void relayout();
    void applyScroll();
    void makeItems(int from, int count);

    cocos2d::Node* _container = nullptr;
    bool _scrollable = true;
    int _itemCount = 0;
    double _contentHeight = 0.0;
    float _pendingDelta = 0.0f;
};
