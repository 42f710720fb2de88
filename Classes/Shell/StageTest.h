#pragma once
#include <memory>
#include <string>

#include "Stage.h"

namespace cocos2d {
class Label;
class LayerColor;
class Sprite;
}  // namespace cocos2d
class UIS;

// The developers' layout workbench (stage id 5): a measuring grid, the
// pointer position in pixels, percent and 720-line units, a reference
// picture laid over the screen, a UI script reloaded on F5, every key code
// in the log, and fixed window sizes on the digit keys. Escape returns to the
// start-up stage.
class StageTest : public Stage {
public:
    static constexpr int kContainerTag = 12450;
    // Event tag of the script's widgets: hovering one shows its name.
    static constexpr int kNamedWidgetTag = 1;

    static StageTest* create();
    StageTest();
    ~StageTest() override;

    bool init() override;
    void startRunning() override;
    void onExit() override;
    void update(float dt) override;
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;
    void onKeyReleased(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override { return true; }
    bool onServerReply(int requestType, void* record) override { return false; }
    void onDialogClosed(cocos2d::Node* dialog, int buttonIndex) override {}
    void onMouseMove(const cocos2d::Vec2& position) override;

    // Loads the UI script again (the skin folder's "test/test.vui" by default).
    void reloadScript();
    // Resizes the window (shrunk to the monitor) and builds a fresh test stage.
    void resizeTo(const cocos2d::Size& size);

    // The three lines of the position label for a pointer position.
    static std::string positionText(const cocos2d::Vec2& position, const cocos2d::Size& visible);

    cocos2d::Label* _positionLabel = nullptr;
    cocos2d::Label* _nameLabel = nullptr;
    cocos2d::Sprite* _picture = nullptr;
    cocos2d::LayerColor* _lineH = nullptr;
    cocos2d::LayerColor* _lineV = nullptr;
    std::string _scriptPath;
    std::string _picturePath;
    double _elapsedMs = 0;
    // The loaded script; its widgets live in the container node.
    std::unique_ptr<UIS> _script;

private:
    bool onDialogResult(int code, void* data);
};
