#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessDirector.h"

namespace cocos2d {
// Stand-ins for the UI toolkit's groups: they record what the node asks of them.
class AnimationGroup {
public:
    explicit AnimationGroup(Node* owner) : owner(owner) {}
    Node* owner;
    bool showOnNextVisit = false;
    int updates = 0;
    static inline std::vector<std::string> log;
};
class ResponseGroup {
public:
    explicit ResponseGroup(Node* owner) : owner(owner) {}
    Node* owner;
};
}  // namespace cocos2d

using namespace cocos2d;

namespace {

class NodeGroupsTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        AnimationGroup::log.clear();
        NodeGroupHooks hooks;
        hooks.createAnimationGroup = [](Node* owner) { return new AnimationGroup(owner); };
        hooks.deleteAnimationGroup = [](AnimationGroup* g) {
            AnimationGroup::log.push_back("delete animations");
            delete g;
        };
        hooks.applyVisibility = [](AnimationGroup* g) {
            if (g->showOnNextVisit) g->owner->setVisible(true);
        };
        hooks.updateAnimationGroup = [](AnimationGroup* g) { ++g->updates; };
        hooks.createResponseGroup = [](Node* owner) { return new ResponseGroup(owner); };
        hooks.deleteResponseGroup = [](ResponseGroup* g) {
            AnimationGroup::log.push_back("delete responses");
            delete g;
        };
        Node::setGroupHooks(hooks);
    }

    void TearDown() override {
        HeadlessDirector::TearDown();
        Node::setGroupHooks(NodeGroupHooks());
    }
};

TEST_F(NodeGroupsTest, GroupsAreMadeOnRequestAndDeletedWithTheNode) {
    Node* node = new Node();
    EXPECT_EQ(node->getResponseGroup(false), nullptr);
    EXPECT_EQ(node->_responseGroup, nullptr);
    AnimationGroup* animations = node->getAnimationGroup();
    ASSERT_NE(animations, nullptr);
    EXPECT_EQ(animations->owner, node);
    EXPECT_EQ(node->getAnimationGroup(), animations);
    EXPECT_NE(node->getResponseGroup(true), nullptr);
    node->release();
    EXPECT_EQ(AnimationGroup::log, (std::vector<std::string>{"delete animations", "delete responses"}));
}

TEST_F(NodeGroupsTest, TimelineMayShowAHiddenNodeAndAdvancesOnlyWhenVisible) {
    Node* node = Node::create();
    AnimationGroup* animations = node->getAnimationGroup();
    node->setVisible(false);
    node->visit();
    EXPECT_EQ(animations->updates, 0) << "a hidden node's timeline does not advance";
    animations->showOnNextVisit = true;
    node->visit();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(animations->updates, 1);
}

TEST_F(NodeGroupsTest, WithoutHooksNodesHaveNoGroups) {
    Node::setGroupHooks(NodeGroupHooks());
    Node* node = Node::create();
    EXPECT_EQ(node->getAnimationGroup(), nullptr);
    EXPECT_EQ(node->getResponseGroup(true), nullptr);
    node->visit();
}

TEST_F(NodeGroupsTest, ScaledSizesAndWorldHitTests) {
    Node* parent = Node::create();
    Node* node = Node::create();
    parent->addChild(node);
    parent->setPosition(100, 100);
    node->setContentSize(Size(0, 20));
    node->setScaledSize(100, 50);
    EXPECT_EQ(node->getScale(), 1.0f) << "a zero content side changes nothing";
    node->setContentSize(Size(40, 20));
    node->setScaledWidth(80);
    EXPECT_EQ(node->getScaledSize(), Size(80, 40));
    node->setScaledHeight(10);
    EXPECT_EQ(node->getScaledSize(), Size(20, 10));
    node->setScaledSize(40, 40);
    EXPECT_EQ(node->getScaledSize(), Size(40, 40));
    EXPECT_TRUE(node->containsWorldPoint(Vec2(140, 140))) << "the top-right corner counts";
    EXPECT_TRUE(node->containsWorldPoint(Vec2(100, 100)));
    EXPECT_FALSE(node->containsWorldPoint(Vec2(140.5f, 120)));

    node->setOpacity(0);
    EXPECT_FALSE(node->isVisibleAndOpaque());
    node->setOpacity(1);
    EXPECT_TRUE(node->isVisibleAndOpaque());
    parent->setVisible(false);
    EXPECT_TRUE(node->isVisible());
    EXPECT_FALSE(node->isVisibleInTree());
    node->setEventTag(-1);
    EXPECT_EQ(node->getEventTag(), -1);
}

}  // namespace
