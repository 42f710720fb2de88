/*
 * Tests AutoFlow, VerticalNode and Cursor under a headless director. AutoFlow records the gap
 * before each node in the order added, relayout closes up hidden nodes using those gaps, and the
 * flow holds a reference on each node while it lives. VerticalNode sorts its children by y and
 * visits only the rows inside its window. Cursor keeps its own position at zero, moves its images
 * instead, and turns them as interfaceClock advances.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Animation/AnimationClocks.h"
#include "Widgets/AutoFlow.h"
#include "Widgets/Cursor.h"
#include "Widgets/VerticalNode.h"

using namespace cocos2d;

namespace {

using FlowAndWindowTest = HeadlessDirector;

Node* boxAt(float x, float y, float w, float h) {
    Node* n = Node::create();
    n->setPosition(x, y);
    n->setContentSize(Size(w, h));
    return n;
}

TEST_F(FlowAndWindowTest, FlowKeepsGapsAndClosesHiddenOnes) {
    AutoFlow flow(AutoFlow::kLeftToRight);
    Node* a = boxAt(0, 0, 100, 10);
    Node* b = boxAt(110, 0, 100, 10);
    Node* c = boxAt(230, 0, 100, 10);
    flow.addNode(a);
    flow.addNode(b);
    flow.addNode(c);
    // The null node is ignored, so gaps has three entries: 0 for the first, then 110 - 100 = 10
    // and 230 - 210 = 20.
    flow.addNode(nullptr);
    EXPECT_EQ(flow.gaps(), (std::vector<int>{0, 10, 20}));
    b->setVisible(false);
    flow.relayout();
    // With b hidden, c follows a: a's width 100 plus c's own gap 20 gives 120.
    EXPECT_FLOAT_EQ(c->getPositionX(), 120.0f);
}

TEST_F(FlowAndWindowTest, DownwardFlowWithOverlap) {
    AutoFlow flow(AutoFlow::kTopToBottom);
    Node* a = boxAt(0, 100, 10, 0);
    Node* b = boxAt(0, 90, 10, 0);
    flow.addNode(a);
    flow.addNode(b);
    EXPECT_EQ(flow.gaps()[1], -10);
    a->setVisible(false);
    flow.relayout();
    EXPECT_FLOAT_EQ(b->getPositionY(), 90.0f) << "10 below the origin";
}

TEST_F(FlowAndWindowTest, FlowKeepsItsNodesAlive) {
    Node* parent = Node::create();
    Node* child = boxAt(0, 0, 1, 1);
    parent->addChild(child);
    unsigned before = child->getReferenceCount();
    {
        AutoFlow flow(AutoFlow::kLeftToRight);
        flow.addNode(child);
        // The flow retains each node it holds and releases it when destroyed.
        EXPECT_EQ(child->getReferenceCount(), before + 1);
    }
    EXPECT_EQ(child->getReferenceCount(), before);
}

TEST_F(FlowAndWindowTest, WindowVisitsOnlyTheRowsInside) {
    VerticalNode* window = VerticalNode::create();
    window->setContentSize(Size(100, 200));
    window->setPositionY(-400);
    std::vector<Node*> rows;
    for (int i = 999; i >= 0; --i) {  // added in reverse: the window sorts them by y
        Node* row = boxAt(0, 20.0f * i, 100, 20);
        window->addChild(row);
        rows.push_back(row);
    }
    std::reverse(rows.begin(), rows.end());
    window->visit();
    int first = -1, last = -1;
    // Visited rows got a model-view transform with the window's offset.
    for (int i = 0; i < 1000; ++i) {
        // m[13] is the y translation; a row visited by this call has 20 * i plus the window's -400
        // offset.
        if (rows[i]->getModelViewTransform().m[13] == 20.0f * i - 400) {
            if (first < 0) first = i;
            last = i;
        }
    }
    EXPECT_EQ(first, 19) << "y = 380";
    EXPECT_EQ(last, 30) << "y = 600";
    // After sorting, the first child is the row at y 0.
    EXPECT_EQ(window->getChildren().at(0)->getPositionY(), 0.0f);
}

TEST_F(FlowAndWindowTest, CursorTurnsBothWaysForever) {
    interfaceClock = 0;
    Cursor* cursor = Cursor::create();
    cursor->init(32);
    cursor->setPosition(Vec2(50, 60));
    // setPosition moves the images, not the cursor node itself.
    EXPECT_EQ(cursor->getPosition(), Vec2::ZERO);
    EXPECT_EQ(cursor->getImage(0)->getPosition(), Vec2(50, 60));
    interfaceClock = 5000.0 * 1000 + 1250;
    cursor->visit();
    // Far past the start, image 0 reads 90 degrees here and image 1 -90 later, so the two turn
    // opposite ways and keep turning.
    EXPECT_NEAR(cursor->getImage(0)->getRotation3D().z, 90.0f, 0.01f);
    interfaceClock = 8000.0 * 1000 + 2000;
    cursor->visit();
    EXPECT_NEAR(cursor->getImage(1)->getRotation3D().z, -90.0f, 0.01f);
}

}  // namespace
