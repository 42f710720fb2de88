#pragma once
#include <array>
#include <string>
#include <vector>

#include "NumberFormat.h"
#include "ui/UIWidget.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
}  // namespace cocos2d

// A number drawn with sixteen digit frames "<prefix>-0.png" .. "-15.png"
// (digits, then % . - + x :), one sprite per character of the formatted text.
class NumberSprite : public cocos2d::ui::Widget {
public:
    static constexpr int kFrameCount = 16;

    static NumberSprite* create();
    ~NumberSprite() override;
    virtual bool init(const std::string& prefix, float height);
    void setFormat(const std::string& format, int mode);
    void setNumber(int value, unsigned rounding);
    void setColor(const cocos2d::Color3B& color) override;

    // Fraction of a digit width between two digits.
    float _advance = 1.0f;
    const std::string& getText() const { return _text; }
    double getValue() const { return _value; }

protected:
    void render();

    int _mode = kNumberInteger;
    unsigned _rounding = 0;
    float _height = 0.0f;
    float _scale = 1.0f;
    double _value = 0.0;
    std::string _text;
    cocos2d::Color3B _digitColor = cocos2d::Color3B::WHITE;
    std::string _format;
    std::array<cocos2d::SpriteFrame*, kFrameCount> _frames{};
    std::vector<cocos2d::Sprite*> _digits;
};

// A number that rolls toward a new value in steps every 42 ms over a set duration.
class DynamicNumberSprite : public NumberSprite {
public:
    static constexpr double kStepMs = 42.0;

    static DynamicNumberSprite* create();
    bool init(const std::string& prefix, float height) override;
    void setDuration(float ms) { _duration = ms; }
    void setNumber(int value, unsigned rounding, bool startNow);
    void rollTo(bool startNow, double target);
    void reset();
    void update(float seconds) override;
    double getTarget() const { return _target; }

private:
    double _target = 0.0;
    double _step = 0.0;
    float _duration = 1.0f;
    double _countdown = kStepMs;
    bool _redrawNow = false;
};
