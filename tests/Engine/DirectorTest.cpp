/*
 * Exercises the director's main loop, scene switching, frame timing, projection and window calls
 * on a headless fixture that supplies `director`, `view`, `run()` and `frame()`. Each test starts
 * a scene with run() and changes director state directly or through its public calls. It then
 * steps the loop with frame(), which can take a delta, and checks what the frames did. The
 * director reads time from the fixture's `now`. One test purges the director and must install a
 * fresh instance with that clock before the fixture's own teardown runs.
 */
#include <gtest/gtest.h>
#include <thread>

#include "HeadlessDirector.h"

using namespace cocos2d;

namespace {

using DirectorTest = HeadlessDirector;

// Counts live instances to find leaked nodes.
struct Counted : Node {
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    // Shared by every Counted; a non-zero value once all scenes are gone means some node was never
    // deleted.
    static inline int alive = 0;
};

TEST_F(DirectorTest, CloseRequestClosesTheWindowInsteadOfDrawing) {
    run(Scene::create());
    unsigned int frames = director->getTotalFrames();
    // Setting the flag directly makes the next loop pass close the window instead of updating and
    // drawing, so getTotalFrames() must not move.
    director->_closeWindowInNextLoop = true;
    EXPECT_FALSE(view->windowShouldClose());
    frame();
    EXPECT_TRUE(view->windowShouldClose());
    EXPECT_FALSE(director->_closeWindowInNextLoop);
    EXPECT_EQ(director->getTotalFrames(), frames);
}

TEST_F(DirectorTest, PurgeWinsOverAPendingCloseRequest) {
    // Retained so the view outlives the purge and windowShouldClose() can still be read after the
    // director is gone.
    view->retain();
    run(Scene::create());
    director->_closeWindowInNextLoop = true;
    // end() asks for a purge, and that purge runs on the next pass even though a close request is
    // also pending.
    director->end();
    director->mainLoop();  // purges: the director is gone, the view closed
    EXPECT_TRUE(view->windowShouldClose());
    view->release();
    // A fresh director for TearDown.
    director = Director::getInstance();
    // The new instance must read time from the fixture's `now` like the old one, so frames during
    // teardown keep test-controlled deltas.
    director->setTimeSource([this] { return now; });
    // A new director starts without the old close request.
    EXPECT_FALSE(director->_closeWindowInNextLoop);
}

TEST_F(DirectorTest, FrameRateIsMeasuredOnRequestAndTinyFramesAreSkipped) {
    run(Scene::create());
    director->_measureFps = true;
    // Twelve frames of 1/60 s give a measured rate within 0.5 of 60.
    for (int i = 0; i < 12; ++i) frame(1.0 / 60.0);
    EXPECT_NEAR(director->getFrameRate(), 60.0f, 0.5f);
    unsigned int frames = director->getTotalFrames();
    frame(1e-9);
    EXPECT_EQ(director->getTotalFrames(), frames) << "a delta below the float epsilon draws nothing";
    director->_measureFps = false;
    // With measuring off, twelve 30 fps frames leave the stored rate at 60 rather than 30.
    for (int i = 0; i < 12; ++i) frame(1.0 / 30.0);
    EXPECT_NEAR(director->getFrameRate(), 60.0f, 0.5f) << "switching off keeps the last rate";
}

TEST_F(DirectorTest, ReplacedSceneExitsAndTheNewOneEnters) {
    Scene* first = Scene::create();
    run(first);
    Scene* second = Scene::create();
    EXPECT_EQ(director->getRunningScene(), first);
    // Retained so the first scene can be inspected after the director lets go; the count of 1
    // checked below is this retain alone.
    first->retain();
    director->replaceScene(second);
    // After one frame the swap is complete: the old scene has exited and the new one has entered.
    frame();
    EXPECT_EQ(director->getRunningScene(), second);
    EXPECT_FALSE(first->isRunning());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(first->getReferenceCount(), 1u);
    first->release();
}

TEST_F(DirectorTest, ThousandSceneSwitchesFreeEveryNode) {
    run(Scene::create());
    // 1000 scenes, each with 5 children holding one grandchild, make 10,000 Counted nodes. Each
    // node also carries a repeating action or a scheduled callback, which must not keep it alive
    // once its scene is replaced.
    for (int i = 0; i < 1000; ++i) {
        Scene* scene = Scene::create();
        for (int j = 0; j < 5; ++j) {
            auto* child = new Counted();
            child->autorelease();
            auto* grandChild = new Counted();
            grandChild->autorelease();
            child->addChild(grandChild);
            scene->addChild(child);
            child->runAction(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
            grandChild->schedule([](float) {}, 0.1f, "tick");
        }
        director->replaceScene(scene);
        frame();
    }
    // Replacing the last populated scene with an empty one lets that scene be released too, so the
    // count can reach zero after this frame.
    director->replaceScene(Scene::create());
    frame();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(DirectorTest, AnimationIntervalReachesTheApplicationInWholeMilliseconds) {
    // Overrides only what Application requires, plus a resize counter read below.
    struct App : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
        void applicationDidResizeWindow() override { ++resized; }
        int resized = 0;
    } app;
    director->setAnimationInterval(1.0 / 60.0);
    director->startAnimation();
    // 1/60 s is 16.67 ms and arrives as 16, so the interval is cut down to whole milliseconds
    // rather than rounded; 0.0333 s likewise gives 33.
    EXPECT_EQ(app.getAnimationIntervalMs(), 16);
    director->setAnimationInterval(0.0333);
    EXPECT_EQ(app.getAnimationIntervalMs(), 33);
    // A resize callback from the view, with no real window, reaches the application's resize hook
    // exactly once.
    view->onGLFWWindowSizeFunCallback(nullptr, 800, 600);
    EXPECT_EQ(app.resized, 1);
}

TEST_F(DirectorTest, PerspectiveKeepsNodesFourHeightsDeep) {
    view->setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
    director->setProjection(Director::Projection::_3D);
    EXPECT_FLOAT_EQ(director->getZEye(), 720 / 1.1566f);
    const Mat4& projection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // Returns normalised depth z/w for a point at the design centre; values above 1 lie past the
    // far plane.
    auto clipDepth = [&](float z) {
        Vec4 clip = projection.transformVector(Vec4(640, 360, z, 1));
        return clip.z / clip.w;
    };
    // z = -2160 (three heights) stays inside and z = -3240 (4.5 heights) is clipped, so the far
    // plane lies between them.
    EXPECT_LT(clipDepth(-3 * 720.0f), 1.0f) << "3 heights behind the screen is inside the far plane";
    EXPECT_GT(clipDepth(-4.5f * 720.0f), 1.0f);
    // The design centre (640, 360) maps to clip x 0 and the corner (1280, 720) to x and y of 1, so
    // the screen plane fills the view.
    Vec4 centre = projection.transformVector(Vec4(640, 360, 0, 1));
    EXPECT_NEAR(centre.x / centre.w, 0.0f, 1e-5);
    Vec4 corner = projection.transformVector(Vec4(1280, 720, 0, 1));
    EXPECT_NEAR(corner.x / corner.w, 1.0f, 5e-3) << "the screen plane maps onto the whole view";
    EXPECT_NEAR(corner.y / corner.w, 1.0f, 5e-3);

    // The 2D result is compared without dividing by w, so the design corner must land exactly on
    // (1, 1).
    director->setProjection(Director::Projection::_2D);
    Vec4 topRight =
        director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION).transformVector(Vec4(1280, 720, 0, 1));
    EXPECT_NEAR(topRight.x, 1.0f, 1e-6);
    EXPECT_NEAR(topRight.y, 1.0f, 1e-6);
}

TEST_F(DirectorTest, WindowOperationsWithoutAMonitorChangeNothing) {
    // With no monitor, clampToScreen returns the size unchanged and the window calls below leave
    // the 1280x720 frame as it was.
    EXPECT_EQ(director->clampToScreen(Size(1280, 800)), Size(1280, 800));
    director->fitWindowToScreen(view);
    director->centerWindow(view);
    director->setCursorVisible(false);
    director->closeWindow();
    EXPECT_EQ(view->getFrameSize(), Size(1280, 720));
    EXPECT_FALSE(view->windowShouldClose()) << "closeWindow acts only on a real window";
}

}  // namespace

namespace {

TEST_F(DirectorTest, WorkFromOtherThreadsRunsEveryFrameAlsoWhilePaused) {
    run(cocos2d::Scene::create());
    int timerRuns = 0, handedOver = 0;
    // Interval 0 runs the timer on every scheduler update; the fixture is the target, so it is
    // unscheduled at the end to keep no callback bound to it.
    director->getScheduler()->schedule([&](float) { ++timerRuns; }, this, 0.0f, false, "tick");
    director->pause();
    std::thread worker([&] { director->getScheduler()->performFunctionInCocosThread([&] { ++handedOver; }); });
    // join() makes sure the function is queued before frame() runs.
    worker.join();
    // The queued function runs on this frame despite the pause, while the paused timer does not.
    frame();
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(timerRuns, 0);
    director->resume();
    // Two frames follow the resume; the test only asks that the timer ran at least once across
    // them.
    frame();
    frame();
    EXPECT_GE(timerRuns, 1);
    director->getScheduler()->unscheduleAllForTarget(this);
}

}  // namespace
