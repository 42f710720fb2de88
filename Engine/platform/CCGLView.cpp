/*
 * Drives a GLFW window with an OpenGL 3.3 core context, or a headless view with no window, and
 * turns GLFW input into engine events. File-scope state records whether GLFW is initialised, how
 * many views opened windows, and the single live view that the static GLFW callbacks forward to;
 * the constructor registers that view and the destructor unregisters it. The create functions
 * build and init a view, then autorelease it, or delete it on failure. Frame size and design
 * resolution flow through updateDesignResolutionSize into scale factors and a viewport rect, which
 * toFramebuffer and convertToDesign use to map between design points, window points and
 * framebuffer pixels. The left mouse button is also reported as one touch, and keys go to a text
 * box instead of key listeners while one is attached to the IME.
 */
#include "platform/CCGLView.h"

#include <epoxy/gl.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCIMEDispatcher.h"
#include "events/CCEventCustom.h"
#include "events/CCEventDispatcher.h"
#include "renderer/GLState.h"
#include "events/CCEventKeyboard.h"
#include "events/CCEventMouse.h"
#include "events/CCEventTouch.h"
#include "events/CCTouch.h"
#include "platform/GLFWKeyTable.h"

namespace cocos2d {

namespace {

// Set only by a successful glfwInit in ensureGlfw and cleared after glfwTerminate, so a failed
// init is tried again on the next call.
bool g_glfwReady = false;
// Views that started GLFW for a window; the last one to go shuts GLFW down.
int g_windowViews = 0;
// The live view; GLFW callbacks arriving without one are dropped.
GLView* g_view = nullptr;

// Events handed here are locals of the callers, so they live only until the caller returns.
void dispatch(Event* event) { Director::getInstance()->getEventDispatcher()->dispatchEvent(event); }

// With no live view, errors are still logged in the same format the view uses.
void onError(int errorID, const char* errorDesc) {
    if (g_view) {
        g_view->onGLFWError(errorID, errorDesc);
    } else {
        log("GLFW error %d: %s", errorID, errorDesc);
    }
}

// Repeated calls are cheap once ready; the error callback is installed before glfwInit so that
// init failures are reported through onError.
bool ensureGlfw() {
    if (g_glfwReady) return true;
    glfwSetErrorCallback(onError);
    g_glfwReady = glfwInit() == GLFW_TRUE;
    return g_glfwReady;
}

// Static forwarders from GLFW to the live view.
void onMouse(GLFWwindow* w, int button, int action, int mods) {
    // The window argument is passed through, but every window reaches the same view because g_view
    // is a single pointer.
    if (g_view) g_view->onGLFWMouseCallBack(w, button, action, mods);
}
void onMouseMove(GLFWwindow* w, double x, double y) {
    if (g_view) g_view->onGLFWMouseMoveCallBack(w, x, y);
}
void onScroll(GLFWwindow* w, double x, double y) {
    if (g_view) g_view->onGLFWMouseScrollCallback(w, x, y);
}
void onChar(GLFWwindow* w, unsigned int character) {
    if (g_view) g_view->onGLFWCharCallback(w, character);
}
void onKey(GLFWwindow* w, int key, int scancode, int action, int mods) {
    if (g_view) g_view->onGLFWKeyCallback(w, key, scancode, action, mods);
}
void onWindowPos(GLFWwindow* w, int x, int y) {
    if (g_view) g_view->onGLFWWindowPosCallback(w, x, y);
}
void onFramebufferSize(GLFWwindow* w, int width, int height) {
    if (g_view) g_view->onGLFWframebuffersize(w, width, height);
}
void onWindowSize(GLFWwindow* w, int width, int height) {
    if (g_view) g_view->onGLFWWindowSizeFunCallback(w, width, height);
}
void onDrop(GLFWwindow* w, int count, const char** paths) {
    if (g_view) g_view->onGLFWDropCallback(w, count, paths);
}
void onFocus(GLFWwindow* w, int focused) {
    if (g_view) g_view->onGLFWWindowFocusCallback(w, focused);
}

// UTF-8 of one code point; nothing for invalid ones.
std::string toUtf8(unsigned int c) {
    // Example: U+00E9 takes the two-byte branch, giving 0xC3 then 0xA9; each range of code points
    // picks a length of one to four bytes.
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Surrogate halves are not characters on their own, so they yield an empty string and the
        // IME gets an insert of length 0.
        if (c >= 0xD800 && c <= 0xDFFF) return s;
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace

// Constructing any view makes it the live one, replacing whichever view was live before.
GLView::GLView() : _viewName("Vireta"), _keyCodeMap(makeGLFWKeyCodeMap()) { g_view = this; }

GLView::~GLView() {
    // The global is cleared only if it still points here, so destroying an older view does not
    // unhook a newer live one.
    if (g_view == this) g_view = nullptr;
    CC_SAFE_RELEASE(_touch);
    if (_mainWindow) glfwDestroyWindow(_mainWindow);
    // Headless views never incremented the count, so they leave GLFW running; the last
    // window-owning view to go terminates it.
    if (_ownsGlfw && --g_windowViews == 0 && g_glfwReady) {
        glfwTerminate();
        g_glfwReady = false;
    }
}

// The default frame is 960x640 points at zoom 1.
GLView* GLView::create(const std::string& viewName) { return createWithRect(viewName, Rect(0, 0, 960, 640)); }

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    auto* view = new GLView();
    return finishCreate(view, view->initWithRect(viewName, rect, frameZoomFactor));
}

GLView* GLView::createWithFullScreen(const std::string& viewName) {
    auto* view = new GLView();
    return finishCreate(view, view->initWithFullScreen(viewName));
}

GLView* GLView::createHeadless(const Size& frameSize) {
    auto* view = new GLView();
    return finishCreate(view, view->initHeadless(frameSize));
}

// On failure the view is deleted directly; on success it is autoreleased, so a caller must retain
// it to keep it beyond the current pool.
GLView* GLView::finishCreate(GLView* view, bool ok) {
    if (!ok) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// No GLFW at all: only sizes are set, and while the policy is UNKNOWN the design size simply
// follows the frame.
bool GLView::initHeadless(const Size& frameSize) {
    setFrameSize(frameSize.width, frameSize.height);
    return true;
}

bool GLView::initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor) {
    // Zoom must be stored before openWindow, which multiplies the window size by it.
    _frameZoomFactor = frameZoomFactor;
    return openWindow(viewName, static_cast<int>(rect.size.width), static_cast<int>(rect.size.height), false);
}

bool GLView::initWithFullScreen(const std::string& viewName) {
    if (!ensureGlfw()) return false;
    // A zero size means there is no primary monitor or video mode, and the view fails to init.
    Size monitor = primaryMonitorSize();
    if (monitor.width <= 0.0f || monitor.height <= 0.0f) return false;
    return openWindow(viewName, static_cast<int>(monitor.width), static_cast<int>(monitor.height), true);
}

bool GLView::openWindow(const std::string& viewName, int width, int height, bool fullScreen) {
    if (!ensureGlfw()) return false;
    _viewName = viewName;
    // Hints are reset first so values left by an earlier window do not carry over; the window is
    // fixed-size, core profile, with 24-bit depth and 8-bit stencil.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    GLFWmonitor* monitor = fullScreen ? glfwGetPrimaryMonitor() : nullptr;
    // Example: a 960x640 rect at zoom 1.5 opens a 1440x960 window while the frame size stays
    // 960x640.
    _mainWindow = glfwCreateWindow(static_cast<int>(width * _frameZoomFactor),
                                   static_cast<int>(height * _frameZoomFactor), viewName.c_str(), monitor, nullptr);
    if (!_mainWindow) {
        log("GLView: cannot open a %dx%d window with OpenGL 3.3", width, height);
        return false;
    }
    // Counted only after creation succeeds, matching the decrement in the destructor.
    _ownsGlfw = true;
    ++g_windowViews;
    // The context is made current before any GL call; the callbacks registered here reach this
    // view through g_view.
    glfwMakeContextCurrent(_mainWindow);
    glfwSetMouseButtonCallback(_mainWindow, onMouse);
    glfwSetCursorPosCallback(_mainWindow, onMouseMove);
    glfwSetScrollCallback(_mainWindow, onScroll);
    glfwSetCharCallback(_mainWindow, onChar);
    glfwSetKeyCallback(_mainWindow, onKey);
    glfwSetWindowPosCallback(_mainWindow, onWindowPos);
    glfwSetFramebufferSizeCallback(_mainWindow, onFramebufferSize);
    glfwSetWindowSizeCallback(_mainWindow, onWindowSize);
    glfwSetDropCallback(_mainWindow, onDrop);
    glfwSetWindowFocusCallback(_mainWindow, onFocus);

    // Frame and design size start equal with the policy still UNKNOWN, so both scales stay 1.
    _screenSize = Size(static_cast<float>(width), static_cast<float>(height));
    _designResolutionSize = _screenSize;
    int fbWidth = 0, fbHeight = 0;
    glfwGetFramebufferSize(_mainWindow, &fbWidth, &fbHeight);
    // Called directly so the retina flag reflects the real framebuffer before any resize event
    // arrives.
    onGLFWframebuffersize(_mainWindow, fbWidth, fbHeight);
    return true;
}

// ---- loop ----

bool GLView::windowShouldClose() const { return _shouldClose || (_mainWindow && glfwWindowShouldClose(_mainWindow)); }

void GLView::setWindowShouldClose() {
    // The flag lets a headless view end the loop too.
    _shouldClose = true;
    if (_mainWindow) glfwSetWindowShouldClose(_mainWindow, GLFW_TRUE);
}

void GLView::pollEvents() {
    if (_mainWindow) glfwPollEvents();
}

void GLView::swapBuffers() {
    if (_mainWindow) glfwSwapBuffers(_mainWindow);
}

void GLView::setSwapInterval(int interval) {
    if (_mainWindow) glfwSwapInterval(interval);
}

// The window is destroyed and the pointer nulled so the destructor does not destroy it again; the
// final release may free this view.
void GLView::end() {
    setWindowShouldClose();
    if (_mainWindow) {
        glfwDestroyWindow(_mainWindow);
        _mainWindow = nullptr;
    }
    release();
}

// ---- sizes ----

void GLView::setFrameSize(float width, float height) {
    _screenSize = Size(width, height);
    // With no policy set the design size tracks the frame; otherwise scales and viewport are
    // recomputed for the new frame.
    if (_resolutionPolicy == ResolutionPolicy::UNKNOWN) {
        _designResolutionSize = _screenSize;
    } else {
        updateDesignResolutionSize();
    }
    if (_mainWindow) {
        glfwSetWindowSize(_mainWindow, static_cast<int>(width * _frameZoomFactor),
                          static_cast<int>(height * _frameZoomFactor));
    }
}

void GLView::setFrameZoomFactor(float zoomFactor) {
    // Non-positive zoom is ignored because window positions are divided by it.
    if (zoomFactor <= 0.0f) return;
    _frameZoomFactor = zoomFactor;
    if (_mainWindow) {
        glfwSetWindowSize(_mainWindow, static_cast<int>(_screenSize.width * zoomFactor),
                          static_cast<int>(_screenSize.height * zoomFactor));
    }
    updateDesignResolutionSize();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // Non-positive sizes are ignored, keeping the previous design size and policy.
    if (width <= 0.0f || height <= 0.0f) return;
    _designResolutionSize = Size(width, height);
    _resolutionPolicy = policy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize() {
    // Skipped while either size is zero, as before any frame size exists, which avoids dividing by
    // zero.
    if (_screenSize.width <= 0.0f || _screenSize.height <= 0.0f || _designResolutionSize.width <= 0.0f ||
        _designResolutionSize.height <= 0.0f) {
        return;
    }
    // Example: frame 1280x720 and design 960x640 give scaleX 1.333 and scaleY 1.125; SHOW_ALL uses
    // 1.125 for both, so the viewport is 1080x720 at x 100, y 0.
    _scaleX = _screenSize.width / _designResolutionSize.width;
    _scaleY = _screenSize.height / _designResolutionSize.height;
    switch (_resolutionPolicy) {
        // With the same numbers NO_BORDER uses 1.333, giving a 1280x853.3 viewport at y -66.7 that
        // crops top and bottom.
        case ResolutionPolicy::NO_BORDER: _scaleX = _scaleY = std::max(_scaleX, _scaleY); break;
        case ResolutionPolicy::SHOW_ALL: _scaleX = _scaleY = std::min(_scaleX, _scaleY); break;
        // The design width is rewritten to fill the frame: 1280 / 1.125 = 1137.8, ceiled to 1138,
        // so the viewport may overhang the frame by less than one scaled point.
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
            break;
        case ResolutionPolicy::EXACT_FIT:
        case ResolutionPolicy::UNKNOWN: break;
    }
    float viewWidth = _designResolutionSize.width * _scaleX;
    float viewHeight = _designResolutionSize.height * _scaleY;
    _viewPortRect =
        Rect((_screenSize.width - viewWidth) / 2.0f, (_screenSize.height - viewHeight) / 2.0f, viewWidth, viewHeight);
    // Only the director's current view pushes its viewport to GL.
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == this) director->setViewport();
}

Size GLView::getVisibleSize() const {
    // Under NO_BORDER only part of the design area shows: with the example above, 1280/1.333 by
    // 720/1.333, that is 960x540.
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const {
    // Centres the visible part: for that example the origin is (0, 50), from (640 - 540) / 2.
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER) {
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2.0f,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2.0f);
    }
    return Vec2::ZERO;
}

void GLView::toFramebuffer(float x, float y, float w, float h, int out[4]) const {
    // Design point to framebuffer pixel: scale, then offset by the viewport origin, both
    // multiplied by the retina and zoom factors; the casts truncate toward zero.
    float f = static_cast<float>(_retinaFactor) * _frameZoomFactor;
    out[0] = static_cast<int>(x * _scaleX * f + _viewPortRect.origin.x * f);
    out[1] = static_cast<int>(y * _scaleY * f + _viewPortRect.origin.y * f);
    out[2] = static_cast<int>(w * _scaleX * f);
    out[3] = static_cast<int>(h * _scaleY * f);
}

void GLView::setViewPortInPoints(float x, float y, float w, float h) {
    // Without its own window the view skips glViewport even if some context is current, unlike the
    // scissor below.
    if (!_mainWindow) return;
    int r[4];
    toFramebuffer(x, y, w, h, r);
    glViewport(r[0], r[1], r[2], r[3]);
}

// Clipping needs a current context, not a window of this view: a headless
// view drawing into a test's context clips like the game's window.
void GLView::setScissorInPoints(float x, float y, float w, float h) {
    if (!GL::isContextCurrent()) return;
    int r[4];
    toFramebuffer(x, y, w, h, r);
    glScissor(r[0], r[1], r[2], r[3]);
}

bool GLView::isScissorEnabled() const { return GL::isContextCurrent() && glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

Rect GLView::getScissorRect() const {
    if (!GL::isContextCurrent()) return Rect::ZERO;
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    float f = static_cast<float>(_retinaFactor) * _frameZoomFactor;
    // The inverse of toFramebuffer, up to the truncation of its integer results.
    return Rect((box[0] / f - _viewPortRect.origin.x) / _scaleX, (box[1] / f - _viewPortRect.origin.y) / _scaleY,
                box[2] / f / _scaleX, box[3] / f / _scaleY);
}

// ---- desktop ----

void GLView::setMouseEnabled(bool enabled) {
    _mouseEnabled = enabled;
    // Enabling, or disabling while no button is held, only sets the flag.
    if (enabled || !_captured) return;
    _captured = false;
    // Cancelled rather than ended, at the last known mouse position.
    handleTouchesEnd(_mouseX, _mouseY, true);
}

void GLView::setCursorVisible(bool visible) {
    if (_mainWindow) glfwSetInputMode(_mainWindow, GLFW_CURSOR, visible ? GLFW_CURSOR_NORMAL : GLFW_CURSOR_HIDDEN);
}

Size GLView::primaryMonitorSize() {
    // Static and usable before any window exists, but only once GLFW has been initialised.
    if (!g_glfwReady) return Size::ZERO;
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (!monitor) return Size::ZERO;
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (!mode) return Size::ZERO;
    return Size(static_cast<float>(mode->width), static_cast<float>(mode->height));
}

Size GLView::getMonitorSize() const { return primaryMonitorSize(); }

Vec2 GLView::convertToDesign(float x, float y) const {
    // Window y grows downward, design y upward from the viewport's bottom. Example: viewport (100,
    // 0, 1080, 720) at scale 1.125 maps point (640, 360) to (480, 320).
    return Vec2((x - _viewPortRect.origin.x) / _scaleX,
                (_viewPortRect.origin.y + _viewPortRect.size.height - y) / _scaleY);
}

Vec2 GLView::getMousePosition() const {
    // Without a window this is the last position fed through the move handler.
    if (!_mainWindow) return convertToDesign(_mouseX, _mouseY);
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(_mainWindow, &x, &y);
    x /= _frameZoomFactor;
    y /= _frameZoomFactor;
    // Same correction as in the move handler, so both report the same point.
    if (_isInRetinaMonitor && _retinaFactor == 1) {
        x *= 2.0;
        y *= 2.0;
    }
    return convertToDesign(static_cast<float>(x), static_cast<float>(y));
}

void GLView::setClipboardString(const std::string& text) {
    if (_mainWindow)
        glfwSetClipboardString(_mainWindow, text.c_str());
    else
        _clipboard = text;
}

std::string GLView::getClipboardString() const {
    // A windowless view keeps its own clipboard string; a null from GLFW becomes an empty string.
    if (!_mainWindow) return _clipboard;
    const char* text = glfwGetClipboardString(_mainWindow);
    return text ? text : "";
}

// ---- touches from the left button ----

void GLView::dispatchTouch(Touch* touch, float x, float y, EventTouch::EventCode code) {
    Vec2 p = convertToDesign(x, y);
    // The touch id is always 0, since only one pointer is tracked.
    touch->setTouchInfo(0, p.x, p.y);
    EventTouch event;
    event.setEventCode(code);
    event.setTouches({touch});
    dispatch(&event);
}

void GLView::handleTouchesBegin(float x, float y) {
    // A second begin while a touch is held is ignored.
    if (_touch) return;
    _touch = new Touch();
    dispatchTouch(_touch, x, y, EventTouch::EventCode::BEGAN);
}

void GLView::handleTouchesMove(float x, float y) {
    if (_touch) dispatchTouch(_touch, x, y, EventTouch::EventCode::MOVED);
}

void GLView::handleTouchesEnd(float x, float y, bool cancelled) {
    if (!_touch) return;
    // Forget the touch first: a listener may start a new one.
    Touch* touch = _touch;
    _touch = nullptr;
    auto code = cancelled ? EventTouch::EventCode::CANCELLED : EventTouch::EventCode::ENDED;
    dispatchTouch(touch, x, y, code);
    // Drops the reference taken by new in handleTouchesBegin, after the last event for the touch.
    touch->release();
}

// ---- GLFW handlers ----

void GLView::onGLFWError(int errorID, const char* errorDesc) { log("GLFW error %d: %s", errorID, errorDesc); }

void GLView::onGLFWMouseCallBack(GLFWwindow* window, int button, int action, int modify) {
    // While disabled nothing is dispatched, not even mouse events.
    if (!_mouseEnabled) return;
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        if (action == GLFW_PRESS) {
            // A press is captured even outside the viewport so its release is still matched, but a
            // touch begins only inside the viewport or when no viewport is set.
            _captured = true;
            if (_viewPortRect.equals(Rect::ZERO) || _viewPortRect.containsPoint(Vec2(_mouseX, _mouseY)))
                handleTouchesBegin(_mouseX, _mouseY);
        } else if (action == GLFW_RELEASE && _captured) {
            _captured = false;
            handleTouchesEnd(_mouseX, _mouseY, false);
        }
    }
    // Positions come from the last move callback, since button callbacks carry none.
    Vec2 p = convertToDesign(_mouseX, _mouseY);
    // Only press and release become mouse events; other actions end here.
    if (action != GLFW_PRESS && action != GLFW_RELEASE) return;
    EventMouse event(action == GLFW_PRESS ? EventMouse::MouseEventType::MOUSE_DOWN
                                          : EventMouse::MouseEventType::MOUSE_UP);
    event.setCursorPosition(p.x, p.y);
    event.setMouseButton(button);
    dispatch(&event);
}

void GLView::onGLFWMouseMoveCallBack(GLFWwindow* window, double x, double y) {
    if (!_mouseEnabled) return;
    // Stored in frame points: window coordinates divided by zoom, so cursor x 300 at zoom 1.5
    // becomes 200.
    _mouseX = static_cast<float>(x) / _frameZoomFactor;
    _mouseY = static_cast<float>(y) / _frameZoomFactor;
    if (_isInRetinaMonitor && _retinaFactor == 1) {
        _mouseX *= 2.0f;
        _mouseY *= 2.0f;
    }
    // The touch moves only while the left button is captured; the mouse-move event goes out either
    // way.
    if (_captured) handleTouchesMove(_mouseX, _mouseY);
    Vec2 p = convertToDesign(_mouseX, _mouseY);
    EventMouse event(EventMouse::MouseEventType::MOUSE_MOVE);
    event.setCursorPosition(p.x, p.y);
    dispatch(&event);
}

void GLView::onGLFWMouseScrollCallback(GLFWwindow* window, double x, double y) {
    if (!_mouseEnabled) return;
    Vec2 p = convertToDesign(_mouseX, _mouseY);
    EventMouse event(EventMouse::MouseEventType::MOUSE_SCROLL);
    // The vertical wheel value is negated before dispatch.
    event.setScrollData(static_cast<float>(x), -static_cast<float>(y));
    event.setCursorPosition(p.x, p.y);
    dispatch(&event);
}

void GLView::onGLFWKeyCallback(GLFWwindow* window, int key, int scancode, int action, int mods) {
    auto found = _keyCodeMap.find(key);
    // GLFW keys missing from the table become key code 0.
    auto code = static_cast<EventKeyboard::KeyCode>(found == _keyCodeMap.end() ? 0 : found->second);
    IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
    if (ime->isAnyDelegateAttachedWithIME()) {
        // A text box holds the keyboard: what is typed is the box's, and the
        // stage's key listeners never see it.
        if (action == GLFW_RELEASE) {
            // A release is swallowed only if its press went to the box; other releases fall
            // through, so a key pressed before the box attached still reaches the stage listeners.
            if (_keysTypedIntoBox.erase(key)) return;
        } else {
            _keysTypedIntoBox.insert(key);
            dispatchKeyToTextBox(key, code, action == GLFW_REPEAT, mods);
            return;
        }
    }
    // Repeats are sent as presses marked as repeats.
    if (action == GLFW_REPEAT) {
        EventKeyboard event(code, true);
        event._isRepeat = true;
        dispatch(&event);
        return;
    }
    EventKeyboard event(code, action == GLFW_PRESS);
    dispatch(&event);
}

void GLView::dispatchKeyToTextBox(int key, EventKeyboard::KeyCode code, bool repeat, int mods) {
    IMEDispatcher* ime = IMEDispatcher::sharedDispatcher();
    const bool control = (mods & GLFW_MOD_CONTROL) != 0;
    // Characters arrive through the character callback; their keys matter
    // only as shortcuts with Ctrl.
    const bool printable = (key >= GLFW_KEY_SPACE && key <= GLFW_KEY_GRAVE_ACCENT) ||
                           (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_ADD) || key == GLFW_KEY_KP_EQUAL;
    // These keys act once per press: their repeats are dropped.
    const bool once =
        key == GLFW_KEY_ENTER || key == GLFW_KEY_KP_ENTER || key == GLFW_KEY_TAB || key == GLFW_KEY_ESCAPE;
    // Backspace deletes on presses and repeats alike, and sends no key event.
    if (key == GLFW_KEY_BACKSPACE) {
        ime->dispatchDeleteBackward();
    } else if ((printable && !control) || (once && repeat)) {
        return;
    } else {
        // Modifiers are set just for this dispatch and cleared afterwards, so later key events
        // carry none.
        ime->setKeyModifiers(((mods & GLFW_MOD_SHIFT) ? IMEDispatcher::MODIFIER_SHIFT : 0) |
                             (control ? IMEDispatcher::MODIFIER_CONTROL : 0) |
                             ((mods & GLFW_MOD_ALT) ? IMEDispatcher::MODIFIER_ALT : 0));
        ime->dispatchKeyPressed(code);
        ime->setKeyModifiers(0);
    }
}

void GLView::onGLFWCharCallback(GLFWwindow* window, unsigned int character) {
    // Every character goes to the IME dispatcher, whether or not a text box is attached.
    std::string text = toUtf8(character);
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(text.c_str(), text.size());
}

void GLView::onGLFWWindowPosCallback(GLFWwindow* window, int x, int y) {}

void GLView::onGLFWframebuffersize(GLFWwindow* window, int width, int height) {
    float frameWidth = _screenSize.width * _frameZoomFactor;
    // Retina means the framebuffer is twice the frame width in pixels, within one pixel: a
    // 960-point frame at zoom 1 with a 1920-pixel framebuffer qualifies.
    _isInRetinaMonitor = frameWidth > 0.0f && std::fabs(width - 2.0f * frameWidth) < 1.0f;
}

void GLView::onGLFWWindowSizeFunCallback(GLFWwindow* window, int width, int height) {
    // With a policy set, the new window size divided by zoom becomes the frame; under UNKNOWN the
    // sizes are left as they were. The director is told either way.
    if (_resolutionPolicy != ResolutionPolicy::UNKNOWN && width > 0 && height > 0) {
        _screenSize = Size(width / _frameZoomFactor, height / _frameZoomFactor);
        updateDesignResolutionSize();
    }
    Director::getInstance()->onWindowResized();
}

void GLView::onGLFWDropCallback(GLFWwindow* window, int count, const char** paths) {
    EventCustom event("drop");
    // Listeners get GLFW's path array as user data; GLFW keeps it valid only until this callback
    // returns.
    event.setUserData(static_cast<void*>(paths));
    dispatch(&event);
}

void GLView::onGLFWWindowFocusCallback(GLFWwindow* window, int focused) {
    EventCustom event("focus");
    // Focus gained is marked by non-null user data (the event itself), focus lost by null.
    if (focused) event.setUserData(&event);
    dispatch(&event);
}

}  // namespace cocos2d
