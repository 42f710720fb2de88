#pragma once
#include <cstdint>

#include "platform/CCApplicationProtocol.h"

namespace cocos2d {

// The one application object: registered at construction, reachable through
// getInstance() until destroyed. Keeps the run loop's frame interval in
// whole milliseconds.
class Application : public ApplicationProtocol {
public:
    Application();
    ~Application() override;

    // The live application, or null.
    static Application* getInstance();

    // Stores the interval truncated to whole milliseconds (1/60 s gives 16).
    void setAnimationInterval(double interval) override;
    int64_t getAnimationIntervalMs() const { return _animationInterval; }

protected:
    int64_t _animationInterval = 16;
};

}  // namespace cocos2d
