#include "platform/CCApplication.h"

namespace cocos2d {

namespace {
Application* g_application = nullptr;
}

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() { return g_application; }

void Application::setAnimationInterval(double interval) {
    _animationInterval = static_cast<int64_t>(interval * 1000.0);
}

}  // namespace cocos2d
