/*
 * Director is a lazily created singleton. It owns the scheduler, action manager, event dispatcher,
 * renderer and per-frame custom events, and it draws one frame per mainLoop call. A frame measures
 * elapsed time from a replaceable clock, runs the scheduler (where the action manager sits at
 * system priority), and installs any pending scene. It then visits the running scene into the
 * renderer and renders, sending events after update, visit and draw. replaceScene only stores the
 * next scene; the frame switches to it. The Director also keeps the modelview, projection and
 * texture matrix stacks and builds the projection from the design resolution.
 */
#include "base/CCDirector.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cfloat>
#include <chrono>

#include "2d/CCScene.h"
#include "actions/CCActionManager.h"
#include "base/AutoreleasePool.h"
#include "base/CCScheduler.h"
#include "events/CCEventCustom.h"
#include "events/CCEventDispatcher.h"
#include "platform/CCApplication.h"
#include "platform/CCGLView.h"
#include "renderer/Renderer.h"
#include "renderer/TextureCache.h"

namespace cocos2d {

namespace {

Director* g_director = nullptr;

// The default clock gives monotonic seconds; only differences between readings are used.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

const char* Director::EVENT_PROJECTION_CHANGED = "director_projection_changed";
const char* Director::EVENT_AFTER_UPDATE = "director_after_update";
const char* Director::EVENT_AFTER_VISIT = "director_after_visit";
const char* Director::EVENT_AFTER_DRAW = "director_after_draw";

Director* Director::getInstance() {
    if (!g_director) {
        g_director = new Director();
        g_director->init();
    }
    return g_director;
}

bool Director::init() {
    // Setting _lastUpdate here makes the first delta measure from creation.
    _now = steadySeconds;
    _lastUpdate = _now();
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _scheduler->scheduleUpdate(_actionManager, Scheduler::PRIORITY_SYSTEM, false);
    _eventDispatcher = new EventDispatcher();
    _renderer = new Renderer();
    _eventProjectionChanged = new EventCustom(EVENT_PROJECTION_CHANGED);
    _eventAfterUpdate = new EventCustom(EVENT_AFTER_UPDATE);
    _eventAfterVisit = new EventCustom(EVENT_AFTER_VISIT);
    _eventAfterDraw = new EventCustom(EVENT_AFTER_DRAW);
    _closeWindowInNextLoop = false;
    _measureFps = false;
    return true;
}

// Scenes and the view are released, and all schedules are cancelled, before the caches and
// managers go.
Director::~Director() {
    CC_SAFE_RELEASE(_runningScene);
    CC_SAFE_RELEASE(_nextScene);
    CC_SAFE_RELEASE(_openGLView);
    _scheduler->unscheduleAll();
    CC_SAFE_RELEASE(_textureCache);
    delete _renderer;
    CC_SAFE_RELEASE(_eventProjectionChanged);
    CC_SAFE_RELEASE(_eventAfterUpdate);
    CC_SAFE_RELEASE(_eventAfterVisit);
    CC_SAFE_RELEASE(_eventAfterDraw);
    // Nodes still alive hold their own references to these.
    _actionManager->release();
    _scheduler->release();
    _eventDispatcher->release();
    // The global pointer is cleared only for the registered instance, so getInstance then builds a
    // new Director.
    if (g_director == this) g_director = nullptr;
}

// ---- view and scene ----

void Director::setOpenGLView(GLView* openGLView) {
    // A null view or the current view is ignored; the new view is retained before the old one is
    // released.
    if (!openGLView || openGLView == _openGLView) return;
    openGLView->retain();
    CC_SAFE_RELEASE(_openGLView);
    _openGLView = openGLView;
    // Recomputes sizes and the projection from the new view.
    setViewport();
    _eventDispatcher->setEnabled(true);
}

void Director::runWithScene(Scene* scene) {
    // Ignored while a scene is running; the first scene is installed by the next drawn frame.
    if (!scene || _runningScene) return;
    replaceScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    // Also accepts the running scene while another one is pending. With A running and B pending,
    // replaceScene(A) makes A pending again, and the next frame exits A and re-enters it.
    if (!scene || scene == _nextScene || (scene == _runningScene && !_nextScene)) return;
    scene->retain();
    CC_SAFE_RELEASE(_nextScene);
    _nextScene = scene;
}

// The scene reference taken in replaceScene passes to _runningScene here. Callers must first check
// that _nextScene is set.
void Director::setNextScene() {
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = _nextScene;
    _nextScene = nullptr;
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

void Director::purgeDirector() {
    _scheduler->unscheduleAll();
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
        _runningScene = nullptr;
    }
    CC_SAFE_RELEASE_NULL(_nextScene);
    stopAnimation();
    if (_textureCache) _textureCache->removeAllTextures();
    if (_openGLView) {
        _openGLView->end();
        _openGLView = nullptr;
    }
    // Drops the Director's own reference, so the object must not be used after this returns.
    release();
}

// ---- the frame ----

void Director::mainLoop() {
    // A purge or close request wins over drawing, runs once, and skips the frame. A frame is drawn
    // only while animation runs, and the current pool is then cleared.
    if (_purgeDirectorInNextLoop) {
        _purgeDirectorInNextLoop = false;
        purgeDirector();
    } else if (_closeWindowInNextLoop) {
        _closeWindowInNextLoop = false;
        if (_openGLView) _openGLView->setWindowShouldClose();
    } else if (!_invalid) {
        drawScene();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

void Director::setTimeSource(const std::function<double()>& now) {
    // A null function falls back to the steady clock; the base time is reset so the next delta
    // uses the new clock.
    _now = now ? now : std::function<double()>(steadySeconds);
    _lastUpdate = _now();
}

// With the last update at 10.000 and now at 10.016, the delta is 0.016. A clock going backwards
// yields 0, and a requested zero delta is used once.
void Director::calculateDeltaTime() {
    double now = _now();
    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        _deltaTime = std::max(0.0f, static_cast<float>(now - _lastUpdate));
    }
    _lastUpdate = now;
}

void Director::dispatchFrameEvent(EventCustom* event) { _eventDispatcher->dispatchEvent(event); }

void Director::drawScene() {
    calculateDeltaTime();
    // A zero delta, such as the first frame after startAnimation or resume, skips the whole frame,
    // including input and rendering.
    if (_deltaTime < FLT_EPSILON) return;
    // The retain keeps the Director alive for the whole frame.
    retain();
    if (_openGLView) _openGLView->pollInputEvents();
    // Work handed over by other threads runs also while the game is paused.
    if (!_paused)
        _scheduler->update(_deltaTime);
    else
        _scheduler->runFunctionsToPerform();
    dispatchFrameEvent(_eventAfterUpdate);
    _renderer->clear();
    // Switching after update and before visit means the new scene is drawn in the same frame.
    if (_nextScene) setNextScene();
    // Pushing here means any modelview changes made during visit are dropped by the pop after
    // drawing.
    pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    if (_runningScene) _runningScene->visit(_renderer, Mat4::IDENTITY, 0);
    dispatchFrameEvent(_eventAfterVisit);
    if (_displayStats || _measureFps) calculateFrameRate();
    _renderer->render();
    dispatchFrameEvent(_eventAfterDraw);
    popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    ++_totalFrames;
    if (_openGLView) _openGLView->swapBuffers();
    // _lastUpdate was set at the start of the frame, so this measures the frame's own work,
    // including the buffer swap.
    if (_displayStats || _measureFps) _secondsPerFrame = static_cast<float>(_now() - _lastUpdate);
    release();
}

void Director::calculateFrameRate() {
    ++_frames;
    _accumDt += _deltaTime;
    // Averages over windows longer than 0.1 s; 7 frames totalling 0.112 s give 62.5.
    if (_accumDt > 0.1f) {
        _frameRate = static_cast<float>(_frames) / _accumDt;
        _frames = 0;
        _accumDt = 0.0f;
    }
}

void Director::setAnimationInterval(double interval) {
    _animationInterval = interval;
    // Restarts only while animation runs, so the new interval reaches Application.
    if (!_invalid) {
        stopAnimation();
        startAnimation();
    }
}

void Director::startAnimation() {
    // Resetting the base time and forcing a zero delta keeps time spent stopped from becoming one
    // large step.
    _lastUpdate = _now();
    _invalid = false;
    if (Application* app = Application::getInstance()) app->setAnimationInterval(_animationInterval);
    setNextDeltaTimeZero(true);
}

void Director::pause() { _paused = true; }

void Director::resume() {
    _paused = false;
    // Time spent paused is not passed on as a delta.
    setNextDeltaTimeZero(true);
}

// ---- projection and sizes ----

void Director::setViewport() {
    if (!_openGLView) return;
    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    setProjection(_projection);
}

Size Director::getVisibleSize() const { return _openGLView ? _openGLView->getVisibleSize() : _winSizeInPoints; }

Vec2 Director::getVisibleOrigin() const { return _openGLView ? _openGLView->getVisibleOrigin() : Vec2::ZERO; }

void Director::setProjection(Projection projection) {
    const Size& size = _winSizeInPoints;
    if (_openGLView) _openGLView->setViewPortInPoints(0, 0, size.width, size.height);
    Mat4 matrix;
    switch (projection) {
        case Projection::_2D:
            // Orthographic projection with the origin at the bottom left, one unit per point, and
            // depth from -1024 to 1024.
            Mat4::createOrthographicOffCenter(0, size.width, 0, size.height, -1024, 1024, &matrix);
            break;
        case Projection::_3D: {
            float zeye = getZEye();
            // A zero height falls back to an aspect ratio of 1.
            float aspect = size.height > 0.0f ? size.width / size.height : 1.0f;
            Mat4 perspective, view;
            // The far plane reaches 4 heights behind the screen so tilted stages are not clipped.
            Mat4::createPerspective(60.0f, aspect, 10.0f, zeye + size.height * 4.0f, &perspective);
            // The eye sits getZEye() above the screen centre and looks straight at it, with y up,
            // a 60-degree field of view and a near plane at 10.
            Vec3 eye(size.width / 2.0f, size.height / 2.0f, zeye);
            Vec3 center(size.width / 2.0f, size.height / 2.0f, 0.0f);
            Mat4::createLookAt(eye, center, Vec3(0.0f, 1.0f, 0.0f), &view);
            matrix = perspective * view;
            break;
        }
        // CUSTOM keeps whatever is already on top of the projection stack.
        case Projection::CUSTOM: matrix = getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION); break;
    }
    loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, matrix);
    // The modelview is reset and listeners are told the projection changed.
    loadIdentityMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    _projection = projection;
    dispatchFrameEvent(_eventProjectionChanged);
}

// ---- matrix stacks ----

namespace {
// Any type other than modelview or projection selects the texture stack.
std::vector<Mat4>& stackOf(MATRIX_STACK_TYPE type, std::vector<Mat4>& mv, std::vector<Mat4>& proj,
                           std::vector<Mat4>& tex) {
    switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW: return mv;
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: return proj;
        default: return tex;
    }
}
}  // namespace

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    auto& stack = stackOf(type, _modelViewStack, _projectionStack, _textureStack);
    // Copies the top entry so changes after the push are undone by the pop; the stack must not be
    // empty.
    stack.push_back(stack.back());
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    auto& stack = stackOf(type, _modelViewStack, _projectionStack, _textureStack);
    // The bottom entry is never popped, so an extra pop leaves the base matrix in place.
    if (stack.size() > 1) stack.pop_back();
}

void Director::loadIdentityMatrix(MATRIX_STACK_TYPE type) {
    stackOf(type, _modelViewStack, _projectionStack, _textureStack).back().setIdentity();
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    stackOf(type, _modelViewStack, _projectionStack, _textureStack).back() = mat;
}

void Director::multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    auto& top = stackOf(type, _modelViewStack, _projectionStack, _textureStack).back();
    // Post-multiplies, so mat applies before the existing top.
    top = top * mat;
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW: return _modelViewStack.back();
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION: return _projectionStack.back();
        default: return _textureStack.back();
    }
}

TextureCache* Director::getTextureCache() {
    // Created on first use; the destructor releases it.
    if (!_textureCache) _textureCache = new TextureCache();
    return _textureCache;
}

// ---- window and cursor ----

void Director::setMouseEnabled(bool enabled) {
    if (_openGLView) _openGLView->setMouseEnabled(enabled);
}

// Does nothing without a window or when the monitor size is unknown. A 1280x720 frame on a
// 1920x1080 monitor goes to (320, 180); a frame larger than the monitor gets a negative position.
void Director::centerWindow(GLView* view) {
    if (!view || !view->getWindow()) return;
    Size monitor = GLView::primaryMonitorSize();
    if (monitor.width <= 0.0f || monitor.height <= 0.0f) return;
    const Size& frame = view->getFrameSize();
    int x = static_cast<int>((monitor.width - frame.width) * 0.5f);
    int y = static_cast<int>((monitor.height - frame.height) * 0.5f);
    glfwSetWindowPos(view->getWindow(), x, y);
}

void Director::fitWindowToScreen(GLView* view) {
    if (!view) return;
    Size monitor = GLView::primaryMonitorSize();
    if (monitor.width <= 0.0f || monitor.height <= 0.0f) return;
    const Size& frame = view->getFrameSize();
    // Each side only shrinks to the monitor's: 2560x1440 on 1920x1080 becomes 1920x1080.
    float width = std::min(frame.width, monitor.width);
    float height = std::min(frame.height, monitor.height);
    if (width > 0.0f && height > 0.0f) view->setFrameSize(width, height);
}

Size Director::clampToScreen(const Size& size) const {
    Size monitor = GLView::primaryMonitorSize();
    // With no known monitor size, the input size is returned unchanged.
    if (monitor.width <= 0.0f || monitor.height <= 0.0f) return size;
    return Size(std::min(size.width, monitor.width), std::min(size.height, monitor.height));
}

void Director::setCursorVisible(bool visible) {
    if (_openGLView) _openGLView->setCursorVisible(visible);
}

void Director::closeWindow() {
    // Closes at once, unlike the close request that mainLoop handles on the next frame.
    if (_openGLView && _openGLView->getWindow()) _openGLView->setWindowShouldClose();
}

void Director::onWindowResized() {
    if (Application* app = Application::getInstance()) app->applicationDidResizeWindow();
}

}  // namespace cocos2d
