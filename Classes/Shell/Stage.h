#pragma once
#include <string>
#include <vector>

#include "2d/CCLayer.h"

namespace cocos2d {
class EventListenerMouse;
class Sprite;
}  // namespace cocos2d
class Cursor;
class DynamicNumberSprite;
class I18nManager;
class MainStage;
class SubPopup;
class SubStage;
struct VtMsgPack;

// Base of every screen: an engine layer that MainStage starts and stops. It
// gives every screen the same frame: its drawn cursor, the message pop-up
// layer, one open dialog, a waiting spinner, an optional frame-rate counter,
// the keys that work everywhere (Escape closes the dialog, F12 saves a
// screenshot, Alt is tracked) and the default handling of dropped files.
class Stage : public cocos2d::Layer {
public:
    // Local z orders of the overlays.
    static constexpr int kDialogZ = 233383;
    static constexpr int kWaitingZ = 233433;
    static constexpr int kFpsZ = 466665;
    static constexpr int kCursorZ = 300000000;
    static constexpr float kCursorSize = 60.0f;

    Stage();
    ~Stage() override;

    bool init() override;
    void onExit() override;
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;
    void onKeyReleased(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;

    // The stage became current.
    virtual void startRunning() {}
    // The stage is left, or a two-step switch away from it begins: no more
    // keyboard or touch input.
    virtual void stopRunning();
    // The stage asked for could not be created; this one stays current.
    virtual void onSwitchFailed() {}
    virtual void showConfirmDialog(const std::string& text, int tag);
    // The open dialog's result; the base forgets the dialog.
    virtual void onDialogClosed(cocos2d::Node* dialog, int buttonIndex);
    virtual bool onServerReply(int requestType, void* record);
    // A dropped or opened file (notification 13); data is the path.
    virtual bool onDropEvent(int code, void* data);
    virtual void onMouseMove(const cocos2d::Vec2& position) {}

    // True on the first call only, so a stage starts one switch away.
    bool tryLeave();
    // Makes the dialog the open one (bottom centre, above the panes); null
    // only forgets it.
    void showDialog(cocos2d::Node* dialog);
    // Queues a bottom-bar message (kind 0 information, 1 error, 2 success) and
    // lets the pop-up layer show it at once.
    void showMessage(const std::string& text, int kind, float seconds);
    void postMessage(VtMsgPack* message);
    void showWaiting(bool show);
    // Shows or hides the frame-rate counter by the setting "show_fps".
    void refreshFps();
    // Ends the program normally after the current pass.
    void quitGame();

    MainStage* _owner = nullptr;
    bool _leaving = false;
    cocos2d::Sprite* _waiting = nullptr;
    cocos2d::EventListenerMouse* _mouseListener = nullptr;
    I18nManager* _i18n = nullptr;
    cocos2d::Size _visibleSize;
    // Set by a subclass that changed settings: the destructor saves them.
    bool _configChanged = false;
    // Set before init: the stage is drawn turned by -90 degrees.
    bool _rotated = false;
    bool _altHeld = false;
    SubPopup* _popup = nullptr;
    DynamicNumberSprite* _fpsCounter = nullptr;
    cocos2d::Node* _dialog = nullptr;
    Cursor* _cursor = nullptr;
    std::vector<SubStage*> _subStages;

protected:
    // Shared by init and the start-up stage's own init: layer init and sizes.
    bool initLayer();
    void pollPopup();

private:
    void onMouseMoveEvent(cocos2d::Event* event);
    void takeScreenshot();
};
