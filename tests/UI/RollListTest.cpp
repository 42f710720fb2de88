/*
 * Drives a recycling, wrapping roll list through a running scene with mouse drags and clicks, then
 * reads back which item indices fill its visible rows. Each test sets an item count and a start
 * index and compares the rows, top to bottom, with the expected indices. The fixture's factory
 * builds a row only when no pooled row is handed in and counts each one it builds, so the tests
 * can check that scrolling reuses rows.
 */
#include <gtest/gtest.h>

#include "SceneTest.h"
#include "Lists/RollList.h"

using namespace cocos2d;

namespace {

// A roll list 720 high at the origin; rows 100 high; the factory counts the rows it makes.
class RollListTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        list = RollList::create();
        list->setContentSize(Size(400, 720));
        list->setAnchorPoint(Vec2::ZERO);
        scene->addChild(list);
        // Returning null at failingIndex lets one test stop the fill, and the made counter rises
        // only for fresh rows, never for refills.
        list->_itemFactory = [this](int index, ui::Widget* row) -> ui::Widget* {
            if (index == failingIndex) return nullptr;
            if (!row) {
                row = ui::Widget::create();
                row->setContentSize(Size(400, 100));
                ++made;
            }
            return row;
        };
    }
    // Collects the tag of each visible row in order; the tests compare these tags with item
    // indices.
    std::vector<int> indices() const {
        std::vector<int> out;
        for (size_t i = 0; i < list->getRowCount(); ++i)
            out.push_back(list->getVisibleItem(static_cast<int>(i))->getTag());
        return out;
    }
    void drag(float fromY, float toY, float x = 200) {
        press(x, fromY);
        // Moves in steps of at most 10 and stops within 0.5 of the target, so 300 to 550 is 25
        // moves of 10 before the release.
        for (float y = fromY; std::abs(toY - y) > 0.5f;) {
            y += std::clamp(toY - y, -10.0f, 10.0f);
            moveMouse(x, y);
        }
        release();
    }

    RollList* list = nullptr;
    int failingIndex = -1;
    int made = 0;
};

TEST_F(RollListTest, FewItemsStandStill) {
    // Five rows of 100 fill only 500 of the 720, so the list does not wrap, and the first row's
    // top stays at the list's top, 720.
    list->setItemCount(5, 0);
    EXPECT_FALSE(list->isWrapping());
    EXPECT_EQ(indices(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(list->getVisibleItem(0)->getPositionY(), 720.0f);
    drag(300, 500);
    EXPECT_FLOAT_EQ(list->getVisibleItem(0)->getPositionY(), 720.0f) << "dragging moves nothing";
}

TEST_F(RollListTest, ManyItemsRecycleRowsAndWrap) {
    list->setItemCount(50, 0);
    EXPECT_TRUE(list->isWrapping());
    // 720 / 100 = 7.2, so eight rows are needed to cover the view.
    EXPECT_EQ(indices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    int madeFirst = made;
    drag(300, 550);  // 250 upward
    // After 250 up, row i spans 870 - 100i to 970 - 100i: rows 0 and 1 lie wholly above 720 and
    // row 10 wholly below 0, leaving 2 to 9.
    EXPECT_EQ(list->getFirstIndex(), 2);
    EXPECT_EQ(indices().back(), 9);
    EXPECT_LE(made, madeFirst + 3) << "rows come from the pool";
    // Twenty drags of 500 carry the list far past item 49, so the indices must wrap back below 50.
    for (int i = 0; i < 20; ++i) drag(100, 600);
    for (int index : indices()) EXPECT_LT(index, 50);
    EXPECT_LE(made, 12) << "only the rows that fit the view were ever made";
}

TEST_F(RollListTest, DraggingDownAtTheStartShowsTheLastItemAboveTheFirst) {
    list->setItemCount(50, 0);
    drag(600, 500);
    EXPECT_EQ(indices().front(), 49);
    EXPECT_EQ(indices()[1], 0);
}

TEST_F(RollListTest, StartIndexAndMarginBand) {
    list->setItemCount(50, 7);
    EXPECT_EQ(indices().front(), 7);
    list->setPreloadMargin(0.5f);  // 360 above and below
    list->setItemCount(50, 7);
    std::vector<int> shown = indices();
    ASSERT_GE(shown.size(), 4u);
    // Keeping 360 above item 7 needs four rows of 100, since three give only 300, so items 3 to 6
    // come before it.
    EXPECT_EQ(shown[0], 3);
    EXPECT_EQ(shown[3], 6);
    EXPECT_EQ(list->getFirstIndex(), 3);
}

TEST_F(RollListTest, ClicksAllowNineUnitsOnBothAxes) {
    list->setItemCount(50, 0);
    std::vector<int> clicked;
    list->_onItemClick = [&](int index, ui::Widget*, Vec2& point) {
        clicked.push_back(index);
        EXPECT_LE(point.y, 0.0f) << "relative to the row's top";
    };
    // The first press and release differ by 9 on both axes and count as a click; the second pair
    // differs by 10 on x and counts as none.
    moveMouse(200, 650);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    moveMouse(209, 641);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    moveMouse(200, 650);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    moveMouse(210, 650);
    view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], 0) << "after the first move of 9, rows had shifted 9 up";
}

TEST_F(RollListTest, FailingFactoryStopsTheFillWithoutError) {
    failingIndex = 3;
    list->setItemCount(50, 0);
    EXPECT_EQ(indices(), (std::vector<int>{0, 1, 2}));
}

TEST_F(RollListTest, RefreshRefillsVisibleRowsInPlace) {
    list->setItemCount(50, 48);
    std::vector<int> refreshed;
    list->_itemFactory = [&](int index, ui::Widget* row) -> ui::Widget* {
        refreshed.push_back(index);
        return row;
    };
    list->refreshItems();
    // Starting at 48, the eight rows run through 49 and wrap to 0; the refresh reuses each row in
    // place.
    EXPECT_EQ(refreshed, (std::vector<int>{48, 49, 0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(list->getVisibleItem(-1), nullptr);
    EXPECT_EQ(list->getVisibleItem(8), nullptr);
}

}  // namespace
