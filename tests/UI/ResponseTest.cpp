/*
 * Tests ResponseGroup, the set of response slots a node runs on hover, leave, press, release and
 * move. RecordingResponse logs each run, cancel and destruction so the order of calls can be
 * checked. The fixture retains a bare node and gets its group with getResponseGroup(true). The
 * tests cover which slots each event runs and cancels, the bounds of the action list, tooltip
 * moves in owner space, ResponseAnimate restarting rather than stacking clones, and ResponseFrame
 * acting only on sprites.
 */
#include <gtest/gtest.h>

#include "../Engine/HeadlessDirector.h"
#include "Animation/AnimationClocks.h"
#include "Animation/AnimationGroup.h"
#include "Response/ResponseGroup.h"

using namespace cocos2d;

namespace {

// Records what the group asks of it.
class RecordingResponse : public ResponseBase {
public:
    explicit RecordingResponse(std::string* log, const char* name) : _log(log), _name(name) {}
    // Destruction is logged, so a test can see a setter delete the response it replaces.
    ~RecordingResponse() override { *_log += std::string("~") + _name + " "; }
    void run() override { *_log += std::string("run ") + _name + " "; }
    void cancel() override { *_log += std::string("cancel ") + _name + " "; }
    void move(const Vec2& p) override { _last = p; }
    std::string* _log;
    const char* _name;
    Vec2 _last;
};

class ResponseTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        interfaceClock = 0;
        node = Node::create();
        node->retain();
        group = node->getResponseGroup(true);
    }
    void TearDown() override {
        node->release();
        HeadlessDirector::TearDown();
    }
    Node* node = nullptr;
    ResponseGroup* group = nullptr;
    std::string log;
};

TEST_F(ResponseTest, SlotsRunAndCancelTheirPartners) {
    group->setHover(new RecordingResponse(&log, "hover"));
    group->setLeave(new RecordingResponse(&log, "leave"));
    group->setPress(new RecordingResponse(&log, "press"));
    group->setRelease(new RecordingResponse(&log, "release"));
    group->setTooltip(new RecordingResponse(&log, "tip"));
    group->onHover();
    group->onLeave();
    group->onPress();
    group->onRelease();
    // From the log: hover cancels leave, leave cancels hover and the tooltip, press cancels
    // release, and release cancels press.
    EXPECT_EQ(log,
              "run hover cancel leave run leave cancel hover cancel tip run press cancel release run release cancel "
              "press ");
    log.clear();
    group->setHover(new RecordingResponse(&log, "hover2"));
    EXPECT_EQ(log, "~hover ") << "a setter deletes what the slot held";
}

TEST_F(ResponseTest, ActionsOutsideTheListDoNothing) {
    group->setAction(1, new RecordingResponse(&log, "a1"));
    // setAction(1) makes the list two long; running 0 or 5 logs nothing.
    EXPECT_EQ(group->getActionCount(), 2u);
    group->runAction(0);
    group->runAction(5);
    group->runAction(1);
    EXPECT_EQ(log, "run a1 ");
}

TEST_F(ResponseTest, MoveReachesTheTooltipInOwnerSpace) {
    node->setPosition(100, 50);
    auto* tip = new RecordingResponse(&log, "tip");
    group->setTooltip(tip);
    // With the node at (100, 50), the pointer at (110, 70) reaches the tooltip as (10, 20).
    group->onMove(Vec2(110, 70));
    EXPECT_EQ(tip->_last, Vec2(10, 20));
}

TEST_F(ResponseTest, AnimateRestartsInsteadOfStacking) {
    auto* animate = new ResponseAnimate(1);
    animate->add(new AnimationFloat(kPropPositionX, 0, 100, 0, 0, 10));
    animate->add(new AnimationFloat(kPropPositionX, 100, 200, 0, 10, 20));
    animate->add(new AnimationFloat(kPropOpacity, 0, 100, 0, 0, 255));
    group->setPress(animate);
    AnimationGroup* timeline = node->getAnimationGroup();
    timeline->insert(new AnimationFloat(kPropOpacity, 0, 5000, 0, 0, 1));
    // Scale is a property the response does not animate, so its entry should survive; the opacity
    // entry is expected to be replaced.
    timeline->insert(new AnimationFloat(kPropScaleX, 0, 5000, 0, 0, 1));
    interfaceClock = 1000;
    group->onPress();
    group->onPress();
    // The second press replaces the first press's clones instead of adding three more.
    ASSERT_EQ(timeline->uiTimeline().size(), 4u) << "scale + the three clones of the last run";
    EXPECT_EQ(timeline->uiTimeline()[0]->_property, kPropScaleX);
    EXPECT_EQ(timeline->uiTimeline()[1]->_startTime, 1000);
    // Clones are shifted by the clock, so a start of 100 becomes 1100.
    EXPECT_EQ(timeline->uiTimeline()[3]->_startTime, 1100);
    EXPECT_EQ(animate->_animations[0]->_startTime, 0) << "the response keeps its own relative copies";
}

TEST_F(ResponseTest, FrameResponseOnlyTouchesSprites) {
    auto* texture = new Texture2D();
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(2, 0, 1, 1));
    Sprite* sprite = Sprite::create();
    sprite->getResponseGroup(true)->setPress(new ResponseFrame(frame, 1));
    sprite->getResponseGroup(false)->onPress();
    // The sprite now shows the frame's rect, starting at x 2.
    EXPECT_EQ(sprite->getTextureRect().origin.x, 2);
    group->setPress(new ResponseFrame(frame, 1));
    group->onPress();  // a plain node: nothing
    // A null frame is accepted, and pressing then does nothing.
    group->setPress(new ResponseFrame(nullptr, 1));
    group->onPress();
    texture->release();
}

}  // namespace
