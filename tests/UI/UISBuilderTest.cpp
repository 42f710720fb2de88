/*
 * Tests that UISBuilder turns a parsed panel script into a cocos2d widget tree. SetUp registers
 * three sprite frames on one texture, pins the interface clock and loads the panel fixture. Each
 * test then calls createGroup or restartGroup and reads the built widgets back through findNode.
 * Script values are checked against what the widgets report: sizes, scales, positions, press and
 * hover responses, and animation start times. The static helpers attachToParent and createNode are
 * also called directly on hand-made nodes.
 */
#include <gtest/gtest.h>

#include "Animation/AnimationClocks.h"
#include "Animation/AnimationGroup.h"
#include "Lists/ListSprite.h"
#include "Response/ResponseGroup.h"
#include "Script/UISBuilder.h"
#include "UISTestSupport.h"
#include "Widgets/Scale3Sprite.h"

using namespace cocos2d;

namespace {

// Frames the panel script names: btn.png 40 x 20, btn-down.png, bar.png 90 x 30.
class UISBuilderTest : public UISTest {
protected:
    // The frames are registered before load because the parser checks image names while reading,
    // and a missing one is counted and logged as an error.
    void SetUp() override {
        UISTest::SetUp();
        // Animation start times are read from this clock, so the motion on bg is expected to start
        // at exactly 1000.
        interfaceClock = 1000;
        texture = new Texture2D();
        auto* cache = SpriteFrameCache::getInstance();
        cache->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 40, 20)), "btn.png");
        // The pressed frame sits 40 pixels to the right of btn.png, so the texture rect's origin.x
        // shows which image the button is showing: 0 or 40.
        cache->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(40, 0, 40, 20)), "btn-down.png");
        cache->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 20, 90, 30)), "bar.png");
        ASSERT_TRUE(uis.load(fixture("panel.vui")));
    }
    void TearDown() override {
        // The frames are dropped before the texture is released, because each frame refers to that
        // texture.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        texture->release();
        UISTest::TearDown();
    }
    // There is no null check, so the name must be a node that the panel script defines.
    Node* widget(const char* name) { return uis.findNode(name)->_widget; }

    Texture2D* texture = nullptr;
    UIS uis;
};

TEST_F(UISBuilderTest, GroupBuildsTheTreeFromTheScript) {
    EXPECT_EQ(uis._errorCount, 0) << newLog();
    std::vector<std::string> created;
    // The callback records names in build order, so the expected list also checks that order and
    // that nocolour is never built.
    uis._onNodeCreated = [&](const std::string& name, Node*) { created.push_back(name); };
    // With no parent given, the returned root is the bg widget. The false flag leaves names and
    // event tags as the script set them.
    Node* root = uis.createGroup("panel", nullptr, false);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, widget("bg"));
    EXPECT_EQ(created, (std::vector<std::string>{"bg", "button", "strip", "rows", "orphan"}))
        << "the colour layer without a colour yields no widget";
    EXPECT_EQ(uis.findNode("nocolour")->_widget, nullptr);
    EXPECT_EQ(widget("button")->getParent(), widget("bg"));
    EXPECT_EQ(widget("strip")->getParent(), root);
    // The orphan names a parent that has no widget, so it is attached to the group's root instead.
    EXPECT_EQ(widget("orphan")->getParent(), root) << "a parent without a widget: the group's root";
    root->retain();
    root->release();
}

TEST_F(UISBuilderTest, ValuesReachTheWidgets) {
    Node* root = uis.createGroup("panel", nullptr, false);
    Node* bg = widget("bg");
    EXPECT_EQ(bg->getContentSize(), Size(400, 300));
    EXPECT_EQ(bg->getPosition(), Vec2(100, 50));
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(bg->getColor(), Color3B(0x1a, 0x20, 0x30));
    ASSERT_EQ(bg->getAnimationGroup()->uiTimeline().size(), 1u);
    EXPECT_EQ(bg->getAnimationGroup()->uiTimeline()[0]->_startTime, 1000) << "motion starts now";

    auto* button = dynamic_cast<Sprite*>(widget("button"));
    ASSERT_NE(button, nullptr);
    // The script gives 0 width and 60 height, so the 20-high frame is scaled by 60 / 20 = 3 on
    // both axes.
    EXPECT_FLOAT_EQ(button->getScale(), 3.0f) << "0 wide, 60 high: uniform 60 / 20";
    EXPECT_EQ(button->getEventTag(), 7);
    EXPECT_EQ(button->getTag(), 3);
    // The position stays as written because bg has scale 1, so there is no parent scale to undo.
    EXPECT_EQ(button->getPosition(), Vec2(50, 40)) << "the parent is not scaled";
    ResponseGroup* responses = button->getResponseGroup(false);
    ASSERT_NE(responses, nullptr);
    // Pressing swaps in btn-down.png (origin.x 40), and releasing restores the image the button
    // was built with (origin.x 0).
    responses->onPress();
    EXPECT_EQ(button->getTextureRect().origin.x, 40) << "pressed image";
    responses->onRelease();
    EXPECT_EQ(button->getTextureRect().origin.x, 0) << "back to the built image";
    responses->onHover();
    // Hover is expected to leave the timeline at a single entry.
    EXPECT_EQ(button->getAnimationGroup()->uiTimeline().size(), 1u);

    auto* strip = dynamic_cast<Scale3Sprite*>(widget("strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getCapInsets(), Vec2(30, 60));
    EXPECT_FLOAT_EQ(strip->getScaledSize().height, 28.0f) << "padded by 4 top and bottom";
    EXPECT_FLOAT_EQ(strip->getScaledSize().width, 300.0f);
    EXPECT_EQ(strip->getPosition(), Vec2(10, 14)) << "anchor top right: moved up by the top padding";

    Node* rows = widget("rows");
    EXPECT_NE(dynamic_cast<ListSprite*>(rows), nullptr);
    // 300% of 255 is 765. Keeping its low 8 bits gives 765 - 512 = 253.
    EXPECT_EQ(rows->getOpacity(), 253) << "the low 8 bits of 765 (300 % x 2.55)";
    EXPECT_FLOAT_EQ(rows->getRotation(), 45.0f);
    EXPECT_FALSE(rows->isVisible());
    root->retain();
    root->release();
}

TEST_F(UISBuilderTest, NameFlagAndAGivenParent) {
    Node* holder = Node::create();
    // With a parent given and the name flag on, the parent itself is returned and the top-level
    // widgets hang from it.
    Node* result = uis.createGroup("panel", holder, true);
    EXPECT_EQ(result, holder);
    EXPECT_EQ(widget("bg")->getParent(), holder);
    EXPECT_EQ(widget("strip")->getParent(), holder);
    EXPECT_EQ(widget("bg")->getName(), "bg");
    EXPECT_EQ(widget("bg")->getEventTag(), 1);
    // Button's script tag of 7 is overwritten with 1, which shows that the name flag is applied
    // after the parameters.
    EXPECT_EQ(widget("button")->getEventTag(), 1) << "the name flag comes after the parameters";
    // A group that no node belongs to builds nothing and returns null.
    EXPECT_EQ(uis.createGroup("nothing", holder, false), nullptr);
}

TEST_F(UISBuilderTest, RestartReplaysTheMotion) {
    Node* root = uis.createGroup("panel", nullptr, false);
    Node* bg = widget("bg");
    // This extra animation is not in the script, so the restart is expected to remove it.
    bg->getAnimationGroup()->insert(new AnimationFloat(kPropScaleX, 0, 99999, 0, 1, 2));
    interfaceClock = 5000;
    uis.restartGroup("panel");
    ASSERT_EQ(bg->getAnimationGroup()->uiTimeline().size(), 1u);
    // After the restart the script's motion is the only entry, and it is rescheduled from the new
    // clock time of 5000.
    EXPECT_EQ(bg->getAnimationGroup()->uiTimeline()[0]->_startTime, 5000);
    root->retain();
    root->release();
}

TEST_F(UISBuilderTest, ParentScaleIsUndoneForItsChildren) {
    UISNode parent, child;
    parent._widget = Node::create();
    parent._widget->setScale(2.0f, 4.0f);
    child._widget = Node::create();
    child._widget->setPosition(100, 100);
    child._widget->setScale(1.0f);
    // The parent's scale of (2, 4) is undone on the child: position (100/2, 100/4) = (50, 25) and
    // scale (1/2, 1/4).
    EXPECT_TRUE(UISBuilder::attachToParent(&child, &parent));
    EXPECT_EQ(child._widget->getPosition(), Vec2(50, 25));
    EXPECT_FLOAT_EQ(child._widget->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(child._widget->getScaleY(), 0.25f);
    UISNode unbuilt;
    // Attaching fails, returning false, when the parent has no widget or the child is null.
    EXPECT_FALSE(UISBuilder::attachToParent(&child, &unbuilt));
    EXPECT_FALSE(UISBuilder::attachToParent(nullptr, &parent));
}

TEST_F(UISBuilderTest, AnchorPresetsAndPadding) {
    UIS local;
    parse(local, "a\n size=100x,100x\n pos=50x,50x\n anchor=8\n padding=10x,0x,10x,0x\n");
    Node* widget = UISBuilder::createNode(local.findNode("a"));
    ASSERT_NE(widget, nullptr);
    // Anchor preset 8 maps to the bottom-right point (1, 0).
    EXPECT_EQ(widget->getAnchorPoint(), Vec2(1, 0));
    // The padding lowers y from 50 to 40 while x stays at 50.
    EXPECT_EQ(widget->getPosition(), Vec2(50, 40)) << "anchor at the bottom: moved down by the bottom padding";
}

}  // namespace
