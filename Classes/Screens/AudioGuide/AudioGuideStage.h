#pragma once
#include <memory>

#include "AudioGuideBase.h"

class UIS;

// The desktop layout of the audio offset guide: the screen comes from the UI
// script "script_audio_pc.vui"; the F key and every click tap along, and two
// toggles show the beat marks and switch the tap sound.
class AudioGuideStage : public AudioGuideBase {
public:
    static constexpr const char* kScript = "script_audio_pc.vui";
    static constexpr const char* kSheet = "play-key";
    static constexpr const char* kMarkElement = "note-1";

    static AudioGuideStage* create();
    AudioGuideStage();
    ~AudioGuideStage() override;

    bool init() override;
    bool onEvent(int code, cocos2d::Node* node, cocos2d::Vec2 point) override;
    bool onTouchBegan(cocos2d::Touch* touch, cocos2d::Event* event) override;
    void onKeyPressed(cocos2d::EventKeyboard::KeyCode keyCode, cocos2d::Event* event) override;

private:
    bool buildScreen();
    static void setToggle(cocos2d::Node* toggle, bool on);

    std::unique_ptr<UIS> _script;
};
