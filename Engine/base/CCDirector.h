#pragma once
#include <functional>
#include <vector>

#include "base/Ref.h"
#include "base/ccTypes.h"
#include "math/Mat4.h"

namespace cocos2d {

class ActionManager;
class EventCustom;
class EventDispatcher;
class GLView;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

enum class MATRIX_STACK_TYPE {
    MATRIX_STACK_MODELVIEW,
    MATRIX_STACK_PROJECTION,
    MATRIX_STACK_TEXTURE,
};

// The singleton that runs the frame: it owns the scheduler, the action
// manager, the event dispatcher, the renderer and the texture cache, holds
// the GL view and the one running scene, and draws one frame per mainLoop().
class Director : public Ref {
public:
    enum class Projection {
        _2D,
        _3D,
        CUSTOM,
        DEFAULT = _3D,
    };

    // Names of the custom events dispatched in every frame.
    static const char* EVENT_PROJECTION_CHANGED;
    static const char* EVENT_AFTER_UPDATE;
    static const char* EVENT_AFTER_VISIT;
    static const char* EVENT_AFTER_DRAW;

    static Director* getInstance();
    ~Director() override;
    bool init();

    // ---- view and scene ----
    GLView* getOpenGLView() const { return _openGLView; }
    void setOpenGLView(GLView* openGLView);
    Scene* getRunningScene() const { return _runningScene; }
    // Starts the animation with the scene as the first running scene.
    void runWithScene(Scene* scene);
    // The scene runs from the next frame on; the old one exits and is released.
    void replaceScene(Scene* scene);
    // Purges the director in the next main loop (which also ends the GL view).
    void end() { _purgeDirectorInNextLoop = true; }

    // ---- the frame ----
    // One pass of the run loop: purge, close request, or one frame.
    void mainLoop();
    void drawScene();
    void setAnimationInterval(double interval);
    double getAnimationInterval() const { return _animationInterval; }
    void startAnimation();
    void stopAnimation() { _invalid = true; }
    bool isAnimationStopped() const { return _invalid; }
    // Pausing stops the scheduler; frames are still drawn.
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void setNextDeltaTimeZero(bool nextDeltaTimeZero) { _nextDeltaTimeZero = nextDeltaTimeZero; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    float getFrameRate() const { return _frameRate; }
    float getSecondsPerFrame() const { return _secondsPerFrame; }
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    bool isDisplayStats() const { return _displayStats; }
    // Monotonic seconds used for delta times; replaceable so loops can run on a test clock.
    void setTimeSource(const std::function<double()>& now);

    // ---- projection and sizes ----
    void setProjection(Projection projection);
    Projection getProjection() const { return _projection; }
    // Re-reads the design size from the GL view and re-applies viewport and projection.
    void setViewport();
    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const { return _winSizeInPoints * _contentScaleFactor; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Distance of the 3D projection's eye from the screen plane.
    float getZEye() const { return _winSizeInPoints.height / 1.1566f; }
    void setContentScaleFactor(float scaleFactor) { _contentScaleFactor = scaleFactor; }
    float getContentScaleFactor() const { return _contentScaleFactor; }

    void pushMatrix(MATRIX_STACK_TYPE type);
    void popMatrix(MATRIX_STACK_TYPE type);
    void loadIdentityMatrix(MATRIX_STACK_TYPE type);
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    void multiplyMatrix(MATRIX_STACK_TYPE type, const Mat4& mat);
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const;

    // ---- owned services ----
    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache();

    // ---- window and cursor ----
    // Set to end the program: the next main loop closes the window instead of drawing.
    bool _closeWindowInNextLoop = false;
    // Measure the frame rate every frame (when the statistics display is off).
    bool _measureFps = false;

    void setMouseEnabled(bool enabled);
    // Touch mode has no effect on a desktop.
    void updateTouchMode(bool touchMode) {}
    // Centres the window on the primary monitor.
    void centerWindow(GLView* view);
    // Shrinks the frame to fit the primary monitor.
    void fitWindowToScreen(GLView* view);
    // The size clamped to the primary monitor; unchanged without one.
    Size clampToScreen(const Size& size) const;
    void setCursorVisible(bool visible);
    void closeWindow();
    // Called by the GL view when the window changed size.
    void onWindowResized();
    // One step of the frame-rate measurement.
    void calculateFrameRate();

private:
    Director() = default;

    void calculateDeltaTime();
    void setNextScene();
    void purgeDirector();
    void dispatchFrameEvent(EventCustom* event);

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    TextureCache* _textureCache = nullptr;
    GLView* _openGLView = nullptr;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;

    EventCustom* _eventProjectionChanged = nullptr;
    EventCustom* _eventAfterUpdate = nullptr;
    EventCustom* _eventAfterVisit = nullptr;
    EventCustom* _eventAfterDraw = nullptr;

    double _animationInterval = 1.0 / 60.0;
    bool _invalid = true;
    bool _paused = false;
    bool _purgeDirectorInNextLoop = false;
    bool _displayStats = false;
    bool _nextDeltaTimeZero = false;

    std::function<double()> _now;
    double _lastUpdate = 0.0;
    float _deltaTime = 0.0f;
    unsigned int _totalFrames = 0;
    unsigned int _frames = 0;
    float _accumDt = 0.0f;
    float _frameRate = 0.0f;
    float _secondsPerFrame = 0.0f;

    Projection _projection = Projection::DEFAULT;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    std::vector<Mat4> _modelViewStack{Mat4()};
    std::vector<Mat4> _projectionStack{Mat4()};
    std::vector<Mat4> _textureStack{Mat4()};
};

}  // namespace cocos2d
