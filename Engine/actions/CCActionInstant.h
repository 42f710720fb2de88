#pragma once
#include <functional>

#include "actions/CCAction.h"

namespace cocos2d {

// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
};

// Makes the target invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
};

// Removes the target from its parent (with cleanup unless asked otherwise).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    void update(float t) override;

private:
    bool _cleanup = true;
};

// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    void update(float t) override;

private:
    std::function<void()> _function;
};

}  // namespace cocos2d
