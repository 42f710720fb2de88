#pragma once
#include <string>
#include <vector>

#include "HeadlessDirector.h"
#include "ui/CocosGUI.h"

// A running scene and a finger: synthetic presses, moves and releases go
// through the event dispatcher as the GL view sends them.
class WidgetTouchHarness : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        scene = cocos2d::Scene::create();
        run(scene);
    }

    void TearDown() override {
        cocos2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        HeadlessDirector::TearDown();
        for (cocos2d::Touch* finger : fingers) finger->release();
    }

    // A white frame of the size in the sprite-frame cache under the name.
    static void addFrame(const std::string& name, int width, int height) {
        std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4, 255);
        auto* texture = new cocos2d::Texture2D();
        texture->initWithData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()),
                              cocos2d::Texture2D::PixelFormat::RGBA8888, width, height,
                              cocos2d::Size(static_cast<float>(width), static_cast<float>(height)));
        cocos2d::SpriteFrameCache::getInstance()->addSpriteFrame(
            cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, width, height)), name);
        texture->release();
    }

    void touch(cocos2d::EventTouch::EventCode code, float x, float y) {
        cocos2d::Touch* finger = fingers.back();
        finger->setTouchInfo(0, x, y);
        cocos2d::EventTouch event;
        event.setEventCode(code);
        event.setTouches({finger});
        director->getEventDispatcher()->dispatchEvent(&event);
    }
    // Each press is a new finger, as the GL view makes one per press.
    void press(float x, float y) {
        fingers.push_back(new cocos2d::Touch());
        touch(cocos2d::EventTouch::EventCode::BEGAN, x, y);
    }
    void move(float x, float y) { touch(cocos2d::EventTouch::EventCode::MOVED, x, y); }
    void release(float x, float y) { touch(cocos2d::EventTouch::EventCode::ENDED, x, y); }

    // A callback that logs "<name> <event>" for each touch event.
    cocos2d::ui::Widget::ccWidgetTouchCallback logTo(const std::string& name) {
        return [this, name](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
            static const char* const names[] = {"began", "moved", "ended", "canceled"};
            log.push_back(name + " " + names[static_cast<int>(type)]);
        };
    }

    cocos2d::Scene* scene = nullptr;
    std::vector<cocos2d::Touch*> fingers;
    std::vector<std::string> log;
};
