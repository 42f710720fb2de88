/*
 * Tests Node basics on the headless director: draw order by z order and arrival, onEnter and
 * onExit with the running tree, tags and parents, user-object retention, the chain of anchor,
 * scale and rotation, opacity and colour cascades, and schedulers. TraceNode writes its lifecycle
 * and draw calls into a caller-owned log, so each test compares that log with the order it
 * expects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessDirector.h"

using namespace cocos2d;

namespace {

// Records its lifecycle calls and the order it is drawn in.
class TraceNode : public Node {
public:
    static TraceNode* create(const std::string& name, std::vector<std::string>* log) {
        auto* n = new TraceNode();
        n->init();
        n->setName(name);
        n->_log = log;
        n->autorelease();
        return n;
    }
    // Logging after Node::onEnter and before Node::onExit puts the children's enter before the
    // parent's and the parent's exit before the children's.
    void onEnter() override {
        Node::onEnter();
        _log->push_back("enter " + getName());
    }
    void onExit() override {
        _log->push_back("exit " + getName());
        Node::onExit();
    }
    void draw(Renderer*, const Mat4&, uint32_t) override { _log->push_back("draw " + getName()); }
    // Counts colour refreshes so the cascade test can see that setColor reached this child.
    void updateColor() override { ++colorUpdates; }

    int colorUpdates = 0;

private:
    std::vector<std::string>* _log = nullptr;
};

using NodeTest = HeadlessDirector;

TEST_F(NodeTest, ChildrenAreDrawnByZOrderThenArrival) {
    std::vector<std::string> log;
    auto* root = TraceNode::create("root", &log);
    root->addChild(TraceNode::create("a", &log), 1);
    root->addChild(TraceNode::create("b", &log), -1);
    root->addChild(TraceNode::create("c", &log), 1);
    root->addChild(TraceNode::create("d", &log), 0);
    root->getChildByName("a")->setLocalZOrder(1);  // same z again: keeps its place
    root->visit();
    // b at -1 draws before its parent, then d at 0, then a and c at 1 in the order they were
    // added.
    EXPECT_EQ(log, (std::vector<std::string>{"draw b", "draw root", "draw d", "draw a", "draw c"}));

    log.clear();
    // Raising a to 2 moves it after c, and hiding b drops it from the draw.
    root->getChildByName("a")->setLocalZOrder(2);
    root->getChildByName("b")->setVisible(false);
    root->visit();
    EXPECT_EQ(log, (std::vector<std::string>{"draw root", "draw d", "draw c", "draw a"}));
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningTree) {
    std::vector<std::string> log;
    Scene* scene = Scene::create();
    run(scene);
    auto* parent = TraceNode::create("p", &log);
    parent->addChild(TraceNode::create("c", &log));
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter c", "enter p"}));
    log.clear();
    parent->removeFromParentAndCleanup(true);
    EXPECT_EQ(log, (std::vector<std::string>{"exit p", "exit c"}));
}

TEST_F(NodeTest, TagsNamesAndRemoval) {
    Node* root = Node::create();
    Node* child = Node::create();
    root->addChild(child, 3, 42);
    EXPECT_EQ(root->getChildByTag(42), child);
    EXPECT_EQ(child->getParent(), root);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    root->removeChildByTag(42);
    EXPECT_EQ(root->getChildrenCount(), 0);
    EXPECT_EQ(child->getParent(), nullptr);
    // The tag given to addChild is not _eventTag, which stays zero.
    EXPECT_EQ(child->_eventTag, 0);
}

TEST_F(NodeTest, AddingANodeThatHasAParentIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0);
}

TEST_F(NodeTest, UserObjectIsRetainedAndReleased) {
    Node* node = Node::create();
    Node* payload = Node::create();
    node->setUserObject(payload);
    // create leaves one reference for the autorelease pool, and setUserObject adds one.
    EXPECT_EQ(payload->getReferenceCount(), 2u);
    node->setUserObject(nullptr);
    EXPECT_EQ(payload->getReferenceCount(), 1u);
}

TEST_F(NodeTest, TransformUsesAnchorScaleAndClockwiseRotation) {
    Node* parent = Node::create();
    Node* node = Node::create();
    parent->addChild(node);
    parent->setPosition(100, 50);
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setPosition(10, 10);
    node->setScale(2.0f);
    // The anchor (20, 10) lands on the position (10, 10), plus the parent's (100, 50), giving
    // (110, 60); local (0, 0) is (-20, -10) from the anchor, doubled to (-40, -20), giving (70,
    // 40).
    EXPECT_EQ(node->convertToWorldSpace(Vec2(20, 10)), Vec2(110, 60)) << "the anchor sits on the position";
    EXPECT_EQ(node->convertToWorldSpace(Vec2(0, 0)), Vec2(70, 40));
    Rect box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, -30);
    EXPECT_FLOAT_EQ(box.size.width, 80);

    node->setRotation(90.0f);
    // (40, 10) is (20, 0) from the anchor, scaled to (40, 0), turned 90 degrees clockwise to (0,
    // -40), then moved by (10, 10) and (100, 50) to (110, 20).
    Vec2 right = node->convertToWorldSpace(Vec2(40, 10));  // right edge of the content
    EXPECT_NEAR(right.x, 110, 1e-3);
    EXPECT_NEAR(right.y, 20, 1e-3) << "positive rotation turns clockwise";

    Vec2 back = node->convertToNodeSpace(right);
    EXPECT_NEAR(back.x, 40, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
}

TEST_F(NodeTest, IgnoredAnchorPlacesTheBottomLeftCorner) {
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->ignoreAnchorPointForPosition(true);
    node->setPosition(5, 5);
    EXPECT_EQ(node->convertToWorldSpace(Vec2::ZERO), Vec2(5, 5));
}

TEST_F(NodeTest, TiltAboutXMovesTheTopAway) {
    Node* node = Node::create();
    node->setContentSize(Size(100, 100));
    node->setRotation3D(Vec3(-60, 0, 0));
    Vec3 top = node->getNodeToParentTransform().transformPoint(Vec3(0, 100, 0));
    EXPECT_NEAR(top.y, 50, 1e-3);
    // A -60 degree tilt maps (0, 100, 0) to y = 100 cos 60 = 50 and z = 100 sin(-60).
    EXPECT_NEAR(top.z, -86.6025, 1e-3);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    std::vector<std::string> log;
    Node* parent = Node::create();
    auto* child = TraceNode::create("c", &log);
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // Displayed opacity multiplies own and parent values: 128 * 128 / 255 = 64.25, kept as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getOpacity(), 128);

    auto* late = TraceNode::create("late", &log);
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128) << "a child added later takes the cascade";

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(128, 255, 255));
    // Each channel multiplies the same way: 255 * 128 / 255 = 128, 0 * 255 = 0, 128 * 255 / 255 =
    // 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    EXPECT_GT(child->colorUpdates, 0);

    parent->setCascadeOpacityEnabled(false);
    // Turning the cascade off returns the child to its own opacity of 128.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, SchedulesOfANodeWaitUntilItRuns) {
    Scene* scene = Scene::create();
    run(scene);
    Node* node = Node::create();
    node->retain();  // survives the frames' pool clears while outside the tree
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    frame();
    EXPECT_EQ(calls, 0);
    scene->addChild(node);
    frame();
    EXPECT_EQ(calls, 1);
    node->removeFromParentAndCleanup(true);
    frame();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(node->isScheduled("tick"));
    node->release();
}

TEST_F(NodeTest, UpdateRunsEveryFrameUntilUnscheduled) {
    struct Ticker : Node {
        void update(float dt) override { total += dt; }
        float total = 0.0f;
    };
    Scene* scene = Scene::create();
    run(scene);
    auto* ticker = new Ticker();
    ticker->autorelease();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    frame(0.25);
    frame(0.25);
    // Each frame passes the 0.25 the clock moved, so two frames add up to 0.5.
    EXPECT_FLOAT_EQ(ticker->total, 0.5f);
    ticker->unscheduleUpdate();
    frame(0.25);
    EXPECT_FLOAT_EQ(ticker->total, 0.5f);
}

TEST_F(NodeTest, SceneAndLayerCoverTheWindow) {
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    EXPECT_EQ(scene->getContentSize(), Size(1280, 720));
    EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
}

}  // namespace
