#include "StageTest.h"

#include "ShellFixture.h"

namespace {

TEST(StageTestText, PositionInPixelsPercentAndLayoutUnits) {
    EXPECT_EQ(StageTest::positionText(cocos2d::Vec2(640, 360), cocos2d::Size(1280, 720)),
              "640px:360px\n50%:50%\n640:360");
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
    EXPECT_EQ(current()->_id, kStageStart);
}

TEST_F(StageTestTest, MinusAndEqualsMoveTheInterfaceClockByFiveSeconds) {
    main->switchTo(kStageTest);
    frame();
    double before = main->getClock();
    key(45);  // GLFW_KEY_MINUS
    EXPECT_NEAR(main->getClock(), before - 5000, 0.01);
    key(61);  // GLFW_KEY_EQUAL
    EXPECT_NEAR(main->getClock(), before, 0.01);
}

}  // namespace
