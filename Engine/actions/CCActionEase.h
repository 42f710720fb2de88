#pragma once
#include "actions/CCAction.h"

namespace cocos2d {

// Runs an inner interval action with its progress reshaped.
class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);
    ~ActionEase() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionInterval* _inner = nullptr;
};

// Starts slowly: progress t^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    void update(float t) override;

private:
    float _rate = 1.0f;
};

// Ends slowly: progress t^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float t) override;

private:
    float _rate = 1.0f;
};

// Swings out of the start like a released spring.
class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    void update(float t) override;

private:
    float _period = 0.3f;
};

}  // namespace cocos2d
