/*
 * Tests Node's optional animation and response groups, whose creation, deletion, visibility step
 * and update step go through NodeGroupHooks installed by the fixture; AnimationGroup and
 * ResponseGroup here only record what those hooks are asked to do. Deletions go to the shared
 * static log so tests can check their order. Further cases cover scaled sizes, world hit tests and
 * visibility helpers, and a parameterised suite checks that clipping nodes, render textures and
 * layouts still run the group steps during visit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "ui/UILayout.h"

namespace cocos2d {
// Stand-ins for the UI toolkit's groups: they record what the node asks of them.
class AnimationGroup {
public:
    explicit AnimationGroup(Node* owner) : owner(owner) {}
    Node* owner;
    bool showOnNextVisit = false;
    int updates = 0;
    // Where the timeline moves its node on the next update, when set.
    bool moveOnUpdate = false;
    Vec2 moveTo;
    // Static so hooks that get only a group pointer can record deletions; SetUp clears it for each
    // test.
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
        hooks.updateAnimationGroup = [](AnimationGroup* g) {
            ++g->updates;
            if (g->moveOnUpdate) g->owner->setPosition(g->moveTo);
        };
        hooks.createResponseGroup = [](Node* owner) { return new ResponseGroup(owner); };
        hooks.deleteResponseGroup = [](ResponseGroup* g) {
            AnimationGroup::log.push_back("delete responses");
            delete g;
        };
        Node::setGroupHooks(hooks);
    }

    void TearDown() override {
        // Director teardown runs first, so nodes freed by its pool clear still delete their groups
        // through these hooks; the default hooks are restored afterwards for later tests.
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
    // Releasing the last reference deletes the animation group before the response group.
    EXPECT_EQ(AnimationGroup::log, (std::vector<std::string>{"delete animations", "delete responses"}));
}

TEST_F(NodeGroupsTest, TimelineMayShowAHiddenNodeAndAdvancesOnlyWhenVisible) {
    Node* node = Node::create();
    AnimationGroup* animations = node->getAnimationGroup();
    node->setVisible(false);
    node->visit();
    EXPECT_EQ(animations->updates, 0) << "a hidden node's timeline does not advance";
    // The visibility hook runs on each visit before the node's own visibility check, so this flag
    // makes the hidden node visible and its timeline advance in the same visit.
    animations->showOnNextVisit = true;
    node->visit();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(animations->updates, 1);
}

TEST_F(NodeGroupsTest, WithoutHooksNodesHaveNoGroups) {
    // With the hooks cleared no group can be made, and visit must still work without groups.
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
    // With a zero width no scale reaches 100, so the scale stays as it was.
    node->setScaledSize(100, 50);
    EXPECT_EQ(node->getScale(), 1.0f) << "a zero content side changes nothing";
    node->setContentSize(Size(40, 20));
    // Width 40 to 80 sets a uniform scale of 2, so the height follows to 40; the height call next
    // uses 10 / 20 = 0.5 for both sides.
    node->setScaledWidth(80);
    EXPECT_EQ(node->getScaledSize(), Size(80, 40));
    node->setScaledHeight(10);
    EXPECT_EQ(node->getScaledSize(), Size(20, 10));
    // Setting both sides scales each on its own: 40 / 40 = 1 in x and 40 / 20 = 2 in y.
    node->setScaledSize(40, 40);
    EXPECT_EQ(node->getScaledSize(), Size(40, 40));
    EXPECT_TRUE(node->containsWorldPoint(Vec2(140, 140))) << "the top-right corner counts";
    // The parent at (100, 100) and the node's default bottom-left anchor put its box from (100,
    // 100) to (140, 140), both edges inclusive.
    EXPECT_TRUE(node->containsWorldPoint(Vec2(100, 100)));
    EXPECT_FALSE(node->containsWorldPoint(Vec2(140.5f, 120)));

    node->setOpacity(0);
    EXPECT_FALSE(node->isVisibleAndOpaque());
    node->setOpacity(1);
    EXPECT_TRUE(node->isVisibleAndOpaque());
    parent->setVisible(false);
    EXPECT_TRUE(node->isVisible());
    // isVisible reads only the node's own flag, while isVisibleInTree also sees the hidden parent.
    EXPECT_FALSE(node->isVisibleInTree());
    node->setEventTag(-1);
    EXPECT_EQ(node->getEventTag(), -1);
}

// Nodes that draw their children in their own way (a stencil, an off-screen
// picture) still run the timeline steps, and draw everything they own with
// the transform the timeline set this frame.
class OwnDrawingNodeTest : public NodeGroupsTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The node under test and the node it draws besides its children.
    std::pair<Node*, Node*> make() {
        if (GetParam() == "ClippingNode") {
            Node* stencil = Node::create();
            return {ClippingNode::create(stencil), stencil};
        }
        if (GetParam() == "RenderTexture") {
            RenderTexture* texture = RenderTexture::create(4, 4);
            return {texture, texture->getSprite()};
        }
        // Widgets: drawn through ProtectedNode's visit, clipped or not.
        ui::Layout* layout = ui::Layout::create();
        // Only the plain Layout case has clipping off; ScissorLayout clips with the scissor and
        // the other layout case with the stencil.
        layout->setClippingEnabled(GetParam() != "Layout");
        layout->setClippingType(GetParam() == "ScissorLayout" ? ui::Layout::ClippingType::SCISSOR
                                                              : ui::Layout::ClippingType::STENCIL);
        Node* background = Node::create();
        layout->addProtectedChild(background, -1);
        return {layout, background};
    }
};

TEST_P(OwnDrawingNodeTest, TimelineShowsAHiddenNode) {
    auto [node, owned] = make();
    Node* child = Node::create();
    node->addChild(child);
    child->setPosition(5, 0);
    node->setVisible(false);
    node->getAnimationGroup()->showOnNextVisit = true;
    node->visit();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getAnimationGroup()->updates, 1);
    // m[12] is the x translation of the column-major matrix, so 5 shows the child was visited with
    // its own position.
    EXPECT_EQ(child->getModelViewTransform().m[12], 5.0f) << "the children were visited";
}

TEST_P(OwnDrawingNodeTest, OwnedPartsUseThisFramesTransform) {
    auto [node, owned] = make();
    node->visit();
    Vec2 atOrigin(owned->getModelViewTransform().m[12], owned->getModelViewTransform().m[13]);
    AnimationGroup* animations = node->getAnimationGroup();
    animations->moveOnUpdate = true;
    animations->moveTo = Vec2(30, 40);
    node->visit();
    // The owned part moves by the full (30, 40) in the same visit, so the update hook must run
    // before that part's transform is computed.
    EXPECT_EQ(owned->getModelViewTransform().m[12], atOrigin.x + 30.0f);
    EXPECT_EQ(owned->getModelViewTransform().m[13], atOrigin.y + 40.0f);
}

INSTANTIATE_TEST_SUITE_P(Nodes, OwnDrawingNodeTest,
                         ::testing::Values("ClippingNode", "RenderTexture", "Layout", "ScissorLayout",
                                           "StencilLayout"));

}  // namespace
