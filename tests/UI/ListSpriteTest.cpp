/*
 * Exercises ListSprite inside a SceneTest, whose press, moveMouse, release and frame helpers drive
 * real input and ticks. SetUp gives the list a row factory that returns 100-high nodes tagged with
 * their index, or nullptr for failingIndex. It also records each reported scroll percentage and
 * each index reported visible. The tests check how short and long content is placed, reload to a
 * top index with clamping, refresh and append at the end, the click versus drag threshold,
 * flinging, wheel steps, locking and row removal.
 */
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "Lists/ListSprite.h"

using namespace cocos2d;

namespace {

// A list 300 high at (100, 100) in a 1280 x 720 scene; rows are 100 high.
class ListSpriteTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        list = ListSprite::create();
        list->setContentSize(Size(200, 300));
        list->setPosition(100, 100);
        scene->addChild(list);
        // Rows are 100 high, so three of them fill the 300-high view exactly.
        list->_itemFactory = [this](int index, Node*) -> Node* {
            if (index == failingIndex) return nullptr;
            Node* row = Node::create();
            row->setContentSize(Size(200, 100));
            row->setTag(index);
            return row;
        };
        list->_onScrollPercent = [this](float p) { percents.push_back(p); };
        // This callback returns nullptr; the tests use only the recorded index.
        list->_onItemVisible = [this](int index, Node*) -> Node* {
            visible.push_back(index);
            return nullptr;
        };
    }
    // The container's y is the scroll offset: 0 shows the end, and more negative values show
    // earlier rows.
    float containerY() const { return list->getContainer()->getPositionY(); }

    ListSprite* list = nullptr;
    int failingIndex = -1;
    std::vector<float> percents;
    std::vector<int> visible;
};

TEST_F(ListSpriteTest, ShortContentStandsAtTheTopAndIsAllVisible) {
    list->reload(2, 0);
    EXPECT_FALSE(list->isScrollable());
    EXPECT_FLOAT_EQ(containerY(), 0.0f);
    // Content shorter than the view hangs from the top edge, with row tops at 300 and 200.
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), 300.0f);
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionY(), 200.0f);
    ASSERT_FALSE(percents.empty());
    // When nothing can scroll, the reported percentage is -1.
    EXPECT_FLOAT_EQ(percents.back(), -1.0f);
    EXPECT_EQ(visible, (std::vector<int>{0, 1}));
}

TEST_F(ListSpriteTest, ContentAsTallAsTheViewIsScrollableWithoutMoving) {
    list->reload(3, 0);
    EXPECT_TRUE(list->isScrollable());
    EXPECT_FLOAT_EQ(containerY(), 0.0f);
    ASSERT_FALSE(percents.empty());
    // Content exactly as tall as the view has a scroll range of zero, yet the reported percentage
    // must still be finite.
    EXPECT_TRUE(std::isfinite(percents.back()));
}

TEST_F(ListSpriteTest, ReloadShowsTheTopIndexAndClamps) {
    list->reload(10, 0);  // content 1000: the container runs from -700 (top) to 0 (end)
    EXPECT_FLOAT_EQ(containerY(), -700.0f);
    EXPECT_FLOAT_EQ(percents.back(), 0.0f);
    EXPECT_EQ(visible, (std::vector<int>{0, 1, 2, 3})) << "row 3's top stands at the view's bottom";
    // Index 4 moves 400 down from the top: -700 + 400 = -300.
    list->reload(10, 4);
    EXPECT_FLOAT_EQ(containerY(), -300.0f);
    // Index 9 would need -700 + 900 = 200, which is clamped to 0, so the list reports 100 percent.
    list->reload(10, 9);
    EXPECT_FLOAT_EQ(containerY(), 0.0f) << "clamped at the end";
    EXPECT_FLOAT_EQ(percents.back(), 100.0f);
    percents.clear();
    list->reload(10, 20);
    EXPECT_FLOAT_EQ(containerY(), 0.0f) << "beyond the last row: the end stays in view";
    // The container stays at 0, and no percentage is reported.
    EXPECT_TRUE(percents.empty());
}

TEST_F(ListSpriteTest, FailingRowsAreSkippedAndStillCounted) {
    failingIndex = 1;
    list->reload(3, 0);
    // The failed row is missing from the container, but the count still includes it.
    EXPECT_EQ(list->getContainer()->getChildrenCount(), 2);
    EXPECT_EQ(list->getItemCount(), 3);
}

TEST_F(ListSpriteTest, RefreshKeepingTheEndShowsTheNewestRows) {
    list->reload(10, 0);
    // true jumps to the end and false goes back to the top.
    list->refresh(true);
    EXPECT_FLOAT_EQ(containerY(), 0.0f);
    list->refresh(false);
    EXPECT_FLOAT_EQ(containerY(), -700.0f);
    list->scrollToBottom();
    EXPECT_FLOAT_EQ(containerY(), 0.0f);
}

TEST_F(ListSpriteTest, AppendKeepingTheView) {
    list->reload(10, 0);
    list->scrollToBottom();
    // Content becomes 1500, so row 9's top moves to 600; with the container at -500 it stays at
    // view y 100, where it was at the end before appending.
    list->appendItems(5, true);
    EXPECT_EQ(list->getItemCount(), 15);
    EXPECT_FLOAT_EQ(containerY(), -500.0f) << "the rows that were at the end stay in view";
    EXPECT_FLOAT_EQ(list->getItem(9)->getPositionY() + containerY(), 100.0f);
}

TEST_F(ListSpriteTest, SmallMovesClickRowsLargerOnesDoNot) {
    list->reload(10, 0);
    std::vector<int> clicked;
    list->_onItemClick = [&](int index, Node* row, Vec2& point) {
        clicked.push_back(index);
        // Each point handed to the click callback has a non-negative y.
        EXPECT_GE(point.y, 0.0f);
    };
    press(150, 350);  // view y 250: row 0 (top at 300)
    // A 9-unit move still counts as a click; the 10-unit move below does not.
    moveMouse(150, 359);
    release();
    press(150, 150);
    moveMouse(150, 160);
    release();
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], 0);
}

TEST_F(ListSpriteTest, DragScrollsAndAFastLastStepFlings) {
    list->reload(20, 0);  // container from -1700
    press(150, 150);
    // The container follows the drag one for one: up 30, from -1700 to -1670.
    moveMouse(150, 180);
    EXPECT_FLOAT_EQ(containerY(), -1670.0f);
    moveMouse(150, 201);  // a last step of 21
    release();
    float afterRelease = containerY();
    // Sixty frames of 1/60 s last one second, longer than the fling's limit, so the fling must be
    // over by the last frame.
    for (int i = 0; i < 60; ++i) frame(1.0 / 60.0);
    float coasted = containerY() - afterRelease;
    EXPECT_GT(coasted, 21.0f);
    EXPECT_LT(coasted, 21.0f * 48);
    float settled = containerY();
    frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(containerY(), settled) << "the fling ended within 800 ms";
}

TEST_F(ListSpriteTest, TwentyUnitStepDoesNotFling) {
    list->reload(20, 0);
    press(150, 150);
    // A last step of exactly 20 is not enough to fling, the same as Fling alone with 20 and 21.
    moveMouse(150, 170);
    release();
    float y = containerY();
    frame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(containerY(), y);
}

TEST_F(ListSpriteTest, WheelScrollsThreeUnitsPerStepAndLockedIgnores) {
    list->reload(20, 0);
    frame();
    moveMouse(150, 200);
    // Two wheel steps move 6 units, three per step; only the size of the move is checked.
    view->onGLFWMouseScrollCallback(nullptr, 0, -2);
    float moved = containerY() + 1700.0f;
    EXPECT_FLOAT_EQ(std::abs(moved), 6.0f);
    // Neither a locked list nor a pointer outside the list takes wheel input.
    list->_locked = true;
    view->onGLFWMouseScrollCallback(nullptr, 0, -2);
    EXPECT_FLOAT_EQ(containerY() + 1700.0f, moved);
    moveMouse(900, 600);
    list->_locked = false;
    view->onGLFWMouseScrollCallback(nullptr, 0, -2);
    EXPECT_FLOAT_EQ(containerY() + 1700.0f, moved) << "outside the list";
}

TEST_F(ListSpriteTest, RemovingRows) {
    list->reload(5, 0);
    // An index past the end is ignored.
    list->removeItem(7);
    EXPECT_EQ(list->getContainer()->getChildrenCount(), 5);
    list->removeItem(0);
    // Removing row 0 shifts the rest up one index, so index 0 now holds the row tagged 1.
    EXPECT_EQ(list->getItem(0)->getTag(), 1);
    EXPECT_EQ(list->getItem(-1), nullptr);
    list->removeAllItems();
    EXPECT_EQ(list->getItem(0), nullptr);
    EXPECT_FALSE(list->isEmpty()) << "the count waits for the next reload";
}

}  // namespace
