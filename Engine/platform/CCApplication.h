#pragma once
#include <cstdint>
#include <string>

#include "platform/CCApplicationProtocol.h"

namespace cocos2d {

enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TRADITIONAL_CHINESE,
    THAI,
};

// The one application object: registered at construction, reachable through
// getInstance() until destroyed. It runs the frame loop: poll the window's
// events, one director frame, sleep the rest of the frame interval.
class Application : public ApplicationProtocol {
public:
    Application();
    ~Application() override;

    // The live application, or null.
    static Application* getInstance();

    // Launches, loops until the window closes, purges the director and calls
    // applicationWillTerminate. 1 when launching failed (nothing else runs), else 0.
    int run();

    // Stores the interval truncated to whole milliseconds (1/60 s gives 16).
    void setAnimationInterval(double interval) override;
    int64_t getAnimationIntervalMs() const { return _animationInterval; }

    // The desktop's language (English when it is not one of the table's).
    virtual LanguageType getCurrentLanguage();
    // Two-letter code of the desktop's language ("tw" for Traditional Chinese).
    virtual std::string getCurrentLanguageCode();
    // The language for a code of getCurrentLanguageCode().
    static LanguageType languageForCode(const std::string& code);
    Platform getTargetPlatform() override { return Platform::OS_LINUX; }

    // Starts "xdg-open" with the address as its one argument (no shell), without
    // waiting for it. False for an empty address or when it cannot be started.
    bool openURL(const std::string& url) override;

protected:
    int64_t _animationInterval = 16;
};

}  // namespace cocos2d
