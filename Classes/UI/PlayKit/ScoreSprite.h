#pragma once
#include <string>
#include <vector>

#include "2d/CCNode.h"

namespace cocos2d {
class Sprite;
class SpriteFrame;
}  // namespace cocos2d

// The judgement pop-up: one picture per judgement class ("<prefix>-<class>.png");
// each judgement pops its class's picture up at 1.15 times its size, settles
// in 0.16 s, fades out in 0.16 s and hides. The content size, set before
// initWithPrefix, is the size the picture is drawn at. The pop runs on the
// sprite's own frame update, so a judgement costs no allocation.
class ScoreSprite : public cocos2d::Node {
public:
    static constexpr float kPopScale = 1.15f;
    static constexpr float kSettleSeconds = 0.16f;
    static constexpr float kFadeSeconds = 0.16f;

    static ScoreSprite* create();
    ~ScoreSprite() override;
    bool initWithPrefix(const std::string& prefix, int count);
    virtual void showJudge(int judgementClass);
    virtual void hideJudge();
    void onExit() override;
    void update(float dt) override;

    cocos2d::Sprite* getImage() const { return _image; }
    size_t getFrameCount() const { return _frames.size(); }

protected:
    void releaseFrames();

    cocos2d::Sprite* _image = nullptr;
    float _age = 0;                              // seconds since the last judgement
    std::vector<cocos2d::SpriteFrame*> _frames;  // retained; null for a missing frame
};
