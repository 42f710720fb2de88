#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "2d/Sprite.h"

namespace cocos2d {
class SpriteFrame;
}

// A sprite that plays one of a few frame animations ("states"), each with its
// own frame interval, loop count and end behaviour. The frame shown follows
// the time since the state was started, so a long engine frame skips
// animation frames instead of slowing the animation down.
class StateAnimator : public cocos2d::Sprite {
public:
    struct State {
        State() = default;
        ~State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        bool playing = false;
        int frameCount = 0;
        // -1 plays for ever; n >= 2 plays n times; any other value plays once.
        int loopCount = 0;
        float interval = 10.0f;  // ms per frame
        // True: the last frame stays shown after the state ends; false hides the sprite.
        bool keepVisible = false;
        std::vector<cocos2d::SpriteFrame*> frames;  // retained
    };

    static StateAnimator* create();
    bool init() override;
    void onExit() override;
    void update(float dt) override;

    // Takes the state; one without frames is dropped. The first state gives
    // the sprite its first frame.
    void addState(std::unique_ptr<State> state);
    State* getState(size_t index) const;
    size_t getStateCount() const { return _states.size(); }
    // Starts the per-frame updates.
    void start();
    // Plays a state from its start, or offsetMs into it.
    void play(size_t index, float offsetMs = 0);
    void playIfCurrent(size_t index, size_t current);
    void playOrHide(size_t index, size_t current);
    void stop();
    size_t getCurrentState() const { return _current; }
    int getFrameIndex() const { return _frameIndex; }

protected:
    virtual void refreshFrame();

    double _elapsed = 0;
    int _frameIndex = 0;
    std::vector<std::unique_ptr<State>> _states;
    size_t _current = 0;
    float _interval = 10.0f;
    cocos2d::SpriteFrame* _lastFrame = nullptr;
};

// A state of the frames "<prefix>-<first>.png" .. "<prefix>-<last>.png" that
// exist in the sprite-frame cache.
std::unique_ptr<StateAnimator::State> makeFrameState(const char* prefix, int first, int last, float intervalMs,
                                                     int loopCount);
