/*
 * Tests the StageTest debug stage: its position text, Escape back to the start stage, the clock
 * keys, building a layout script chosen through the file-dialog notification, and naming the
 * widget under the pointer. The fixture registers the real StageTest for kStageTest after
 * ShellTest's probes, and TearDown registers the probe again because registrations are global and
 * outlive the test. key() sends a raw GLFW key code as a press (1) and then a release (0).
 */
#include "StageTest.h"

#include <fstream>

#include "2d/Label.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "Input/EventDelegate.h"
#include "ShellFixture.h"
#include "TestEnvironment.h"

namespace {

TEST(StageTestText, PositionInPixelsPercentAndLayoutUnits) {
    EXPECT_EQ(StageTest::positionText(cocos2d::Vec2(640, 360), cocos2d::Size(1280, 720)),
              "640px:360px\n50%:50%\n640:360");
    // Percentages appear to be truncated: 100.5 / 800 is 12.56% and prints 12%, and 3 / 600 is
    // 0.5% and prints 0%.
    EXPECT_EQ(StageTest::positionText(cocos2d::Vec2(100.5f, 3), cocos2d::Size(800, 600)), "100.5px:3px\n12%:0%\n120:3");
}

class StageTestTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        MainStage::registerStage(kStageTest, [] { return StageTest::create(); });
    }
    void TearDown() override {
        ShellTest::TearDown();
        MainStage::registerStage(kStageTest, [] { return ProbeStage::create(kStageTest); });
    }
    void key(int glfwKey) {
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, 1, 0);
        view->onGLFWKeyCallback(nullptr, glfwKey, 0, 0, 0);
    }
};

TEST_F(StageTestTest, KeysAreLoggedAndEscapeReturnsToTheStartStage) {
    main->switchTo(kStageTest);
    ASSERT_NE(dynamic_cast<StageTest*>(main->getCurrentStage()), nullptr);
    frame();
    key(256);  // GLFW_KEY_ESCAPE
    // The current stage is the start-stage probe again.
    EXPECT_EQ(current()->_id, kStageStart);
}

TEST_F(StageTestTest, MinusAndEqualsMoveTheInterfaceClockByFiveSeconds) {
    main->switchTo(kStageTest);
    frame();
    double before = main->getClock();
    // Minus moves the interface clock back by 5000, and equals moves it forward by the same
    // amount.
    key(45);  // GLFW_KEY_MINUS
    EXPECT_NEAR(main->getClock(), before - 5000, 0.01);
    key(61);  // GLFW_KEY_EQUAL
    EXPECT_NEAR(main->getClock(), before, 0.01);
}

TEST_F(StageTestTest, AChosenScriptIsBuiltAndItsWidgetsNameThemselvesUnderThePointer) {
    view->setDesignResolutionSize(1280, 720, cocos2d::ResolutionPolicy::SHOW_ALL);
    main->switchTo(kStageTest);
    auto* stage = dynamic_cast<StageTest*>(main->getCurrentStage());
    ASSERT_NE(stage, nullptr);
    frame();
    const std::string path = testenv::freshFolder("StageTestScript") + "panel.vui";
    std::ofstream(path) << "@version 3.4.7\n"
                           "_backdrop\n type=2\n color=#1a2030\n size=200x,100x\n pos=300x,200x\n anchor=6\n";
    // The chosen path travels as the notification's data pointer.
    Notification::getInstance()->postNotification(kNotifyFileDialog, 1, const_cast<char*>(path.c_str()));
    cocos2d::Node* container = stage->getChildByTag(StageTest::kContainerTag);
    ASSERT_NE(container, nullptr);
    cocos2d::Node* backdrop = container->getChildByName("_backdrop");
    ASSERT_NE(backdrop, nullptr) << "the default group is built into the container";
    EXPECT_EQ(backdrop->getEventTag(), StageTest::kNamedWidgetTag);
    // y is flipped for GLFW: 250 becomes 470, a point the test expects to be inside the backdrop.
    view->onGLFWMouseMoveCallBack(nullptr, 350, 720 - 250);
    EXPECT_EQ(stage->_nameLabel->getString(), "_backdrop");
}

TEST_F(StageTestTest, AFreshTestStageKeepsTheHoverHandlerOfTheOneItReplaces) {
    main->switchTo(kStageTest);
    // Switching twice makes a second StageTest replace the first, which is the case under test.
    main->switchTo(kStageTest);
    frame();
    ASSERT_NE(globalEventDelegate, nullptr);
    view->setDesignResolutionSize(1280, 720, cocos2d::ResolutionPolicy::SHOW_ALL);
    auto* stage = dynamic_cast<StageTest*>(main->getCurrentStage());
    ASSERT_NE(stage, nullptr);
    cocos2d::Node* named = cocos2d::Node::create();
    named->setContentSize(cocos2d::Size(100, 100));
    named->setName("probe");
    named->setEventTag(StageTest::kNamedWidgetTag);
    // The node covers 0 to 100 on both axes, so the pointer at 50, 50 is over it.
    stage->addChild(named, 200);
    view->onGLFWMouseMoveCallBack(nullptr, 50, 720 - 50);
    EXPECT_EQ(stage->_nameLabel->getString(), "probe");
}

}  // namespace
