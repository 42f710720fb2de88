#pragma once
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/Ref.h"
#include "base/ccTypes.h"
#include "events/CCEventKeyboard.h"
#include "events/CCEventTouch.h"

struct GLFWwindow;

namespace cocos2d {

class Touch;

enum class ResolutionPolicy {
    // Stretches the design area over the whole frame.
    EXACT_FIT,
    // Fills the frame, cropping the design area on one axis.
    NO_BORDER,
    // The whole design area, letter-boxed.
    SHOW_ALL,
    FIXED_HEIGHT,
    FIXED_WIDTH,
    UNKNOWN,
};

// The window: a GLFW window with an OpenGL 3.3 core context, or (headless)
// no window at all, driving the same director loop. It maps the design
// resolution onto the frame and turns GLFW's keyboard, mouse, wheel, drop and
// focus callbacks into engine events; the left mouse button also acts as a
// touch. The handlers are public so that a headless view can be fed input.
class GLView : public Ref {
public:
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f);
    static GLView* createWithFullScreen(const std::string& viewName);
    // A view without a window or GL context, of the given frame size.
    static GLView* createHeadless(const Size& frameSize);

    ~GLView() override;

    // ---- loop ----
    bool windowShouldClose() const;
    void setWindowShouldClose();
    void pollEvents();
    // Input polling before each frame's update; nothing on a desktop.
    void pollInputEvents() {}
    void swapBuffers();
    // Waits for the display's refresh before each swap (1) or not (0).
    void setSwapInterval(int interval);
    bool isOpenGLReady() const { return _mainWindow != nullptr; }
    // Closes the window and drops the director's reference.
    void end();
    GLFWwindow* getWindow() const { return _mainWindow; }
    const std::string& getViewName() const { return _viewName; }

    // ---- sizes ----
    const Size& getFrameSize() const { return _screenSize; }
    // Also resizes the window.
    void setFrameSize(float width, float height);
    void setFrameZoomFactor(float zoomFactor);
    float getFrameZoomFactor() const { return _frameZoomFactor; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designResolutionSize; }
    ResolutionPolicy getResolutionPolicy() const { return _resolutionPolicy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }
    // The design area inside the frame, in frame points.
    const Rect& getViewPortRect() const { return _viewPortRect; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    int getRetinaFactor() const { return _retinaFactor; }
    bool isRetinaDisplay() const { return _isInRetinaMonitor; }
    // Rectangles in design points (set on the GL state when a context exists).
    void setViewPortInPoints(float x, float y, float w, float h);
    void setScissorInPoints(float x, float y, float w, float h);
    bool isScissorEnabled() const;
    Rect getScissorRect() const;

    // ---- desktop ----
    // Mouse handling can be switched off (touch mode): buttons, motion and wheel are then ignored.
    bool _mouseEnabled = true;
    // Disabling also cancels a touch the left button holds: its release would
    // be ignored, leaving the claimer of the touch waiting for ever.
    void setMouseEnabled(bool enabled);
    void setCursorVisible(bool visible);
    void setIMEKeyboardState(bool open) {}
    // Current video mode of the primary monitor; zero without one.
    Size getMonitorSize() const;
    static Size primaryMonitorSize();
    // The cursor in design units, read live from the window.
    Vec2 getMousePosition() const;
    // A window point converted to design units (y up).
    Vec2 convertToDesign(float x, float y) const;
    void setClipboardString(const std::string& text);
    std::string getClipboardString() const;

    // ---- GLFW handlers ----
    void onGLFWError(int errorID, const char* errorDesc);
    void onGLFWMouseCallBack(GLFWwindow* window, int button, int action, int modify);
    void onGLFWMouseMoveCallBack(GLFWwindow* window, double x, double y);
    void onGLFWMouseScrollCallback(GLFWwindow* window, double x, double y);
    void onGLFWKeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods);
    void onGLFWCharCallback(GLFWwindow* window, unsigned int character);
    void onGLFWWindowPosCallback(GLFWwindow* window, int x, int y);
    void onGLFWframebuffersize(GLFWwindow* window, int width, int height);
    void onGLFWWindowSizeFunCallback(GLFWwindow* window, int width, int height);
    void onGLFWDropCallback(GLFWwindow* window, int count, const char** paths);
    void onGLFWWindowFocusCallback(GLFWwindow* window, int focused);

protected:
    GLView();
    static GLView* finishCreate(GLView* view, bool ok);
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor);
    bool initWithFullScreen(const std::string& viewName);
    bool initHeadless(const Size& frameSize);
    bool openWindow(const std::string& viewName, int width, int height, bool fullScreen);
    void updateDesignResolutionSize();
    // A key pressed or repeated while a text box holds the keyboard.
    void dispatchKeyToTextBox(int key, EventKeyboard::KeyCode code, bool repeat, int mods);
    // A rectangle in design points as framebuffer pixels: x, y, width, height.
    void toFramebuffer(float x, float y, float w, float h, int out[4]) const;
    // The left button as touch 0, in frame points.
    void handleTouchesBegin(float x, float y);
    void handleTouchesMove(float x, float y);
    void handleTouchesEnd(float x, float y, bool cancelled);
    // Moves the touch to the frame point and dispatches the phase.
    void dispatchTouch(Touch* touch, float x, float y, EventTouch::EventCode code);

    std::string _viewName;
    GLFWwindow* _mainWindow = nullptr;
    bool _ownsGlfw = false;
    bool _shouldClose = false;
    Size _screenSize;
    Size _designResolutionSize;
    ResolutionPolicy _resolutionPolicy = ResolutionPolicy::UNKNOWN;
    Rect _viewPortRect;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _frameZoomFactor = 1.0f;
    int _retinaFactor = 1;
    bool _isInRetinaMonitor = false;

    bool _captured = false;
    float _mouseX = 0.0f;
    float _mouseY = 0.0f;
    Touch* _touch = nullptr;
    std::unordered_map<int, int> _keyCodeMap;
    // Keys pressed while a text box held the keyboard: their releases stay
    // with the box too.
    std::unordered_set<int> _keysTypedIntoBox;
    // The clipboard of a view without a window.
    std::string _clipboard;
};

}  // namespace cocos2d
