#include "WebLink.h"

#include "platform/CCApplication.h"

#include <cctype>

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool isWebAddress(const std::string& url) {
    size_t hostStart = 0;
    if (startsWithNoCase(url, "http://")) {
        hostStart = 7;
    } else if (startsWithNoCase(url, "https://")) {
        hostStart = 8;
    } else {
        return false;
    }
    if (url.size() == hostStart || url[hostStart] == '/') return false;
    // Spaces and control characters have no place in an address and could be
    // read as separate arguments or options by the opener.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

bool openWebLink(const std::string& url) {
    if (!isWebAddress(url)) return false;
    auto* application = cocos2d::Application::getInstance();
    return application != nullptr && application->openURL(url);
}
