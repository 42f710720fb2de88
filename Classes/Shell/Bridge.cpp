/*
 * Receives text from outside the game and routes it. A "drop" listener at fixed priority 1 hands
 * the first dropped path to dispatch. dispatch normalises the path, then tries, in order, known
 * media extensions, chart packages, the game's address scheme and the shutdown text, and falls
 * back to a generic opened-file notification. Screens get the first say through kNotifyOpenedFile;
 * when no screen takes a skin or a chart package, Bridge installs or imports it itself. Download
 * addresses go to the handler set by setDownloadHandler.
 */
#include "Bridge.h"

#include <cstdio>

#include "ChartManager.h"
#include "ExitReason.h"
#include "FileSystemUtil.h"
#include "Logger.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

Bridge* g_bridge = nullptr;
std::function<void(int)> g_downloadHandler;

constexpr const char* kFilePrefix = "file:///private";
constexpr const char* kDownload = "download/";

// rfind starting at position 0 can only match at the start, so this tests for a prefix without
// searching the rest of the text.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

int kindOfExtension(const std::string& extension) {
    if (extension == ".vsz") return kOpenedSkin;
    if (extension == ".mp3" || extension == ".ogg") return kOpenedMusic;
    if (extension == ".jpg" || extension == ".png" || extension == ".jpeg") return kOpenedPicture;
    return -1;
}

}  // namespace

Bridge* Bridge::getInstance() {
    if (!g_bridge) g_bridge = new Bridge();
    return g_bridge;
}

void Bridge::destroyInstance() {
    delete g_bridge;
    g_bridge = nullptr;
}

void Bridge::setDownloadHandler(std::function<void(int chartId)> handler) { g_downloadHandler = std::move(handler); }

Bridge::Bridge() {
    _listener = EventListenerCustom::create("drop", [this](EventCustom* event) { onDrop(event); });
    // The listener is retained here and released in the destructor after its removal, so the
    // pointer stays valid for the Bridge's whole life.
    _listener->retain();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_listener, 1);
}

Bridge::~Bridge() {
    Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
    _listener->release();
}

void Bridge::onDrop(EventCustom* event) {
    auto* paths = static_cast<const char**>(event->getUserData());
    if (!paths || !paths[0]) return;
    dispatch(paths[0]);
}

void Bridge::dispatch(const std::string& text) {
    if (text.empty()) return;
    // The whole dispatch runs under _mutex, notification handlers and imports included, so calls
    // from different threads are served one at a time.
    std::lock_guard<std::mutex> lock(_mutex);
    std::string path = text;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (startsWith(path, kFilePrefix)) path.erase(0, std::char_traits<char>::length(kFilePrefix));

    Notification* centre = Notification::getInstance();
    const int kind = kindOfExtension(FileSystemUtil::getExtension(path));
    if (kind >= 0) {
        Logger::getInstance()->log("Bridge", "%s as %d", path.c_str(), kind);
        // postResult tells whether a listener took the file; path.data() points into this local
        // string, so it is valid only during the call.
        bool taken = centre->postNotification(kNotifyOpenedFile, kind, path.data());
        if (!taken && kind == kOpenedSkin) FileSystemUtil::installSkinArchive(path);
        return;
    }
    if (FileSystemUtil::isPackageFile(path)) {
        Logger::getInstance()->log("Bridge", "%s as %d", path.c_str(), kOpenedChartPackage);
        if (!centre->postNotification(kNotifyOpenedFile, kOpenedChartPackage, path.data())) {
            ChartManager library;
            library->importPackage(path, false, false);
        }
        return;
    }
    if (startsWith(text, kScheme)) {
        std::string rest = text.substr(std::char_traits<char>::length(kScheme));
        int chartId = -1;
        if (startsWith(rest, kDownload) &&
            std::sscanf(rest.c_str() + std::char_traits<char>::length(kDownload), "%d", &chartId) == 1) {
            Logger::getInstance()->log("Bridge", "download of chart %d", chartId);
            if (g_downloadHandler)
                g_downloadHandler(chartId);
            else
                Logger::getInstance()->error("Bridge", "no online service for chart %d", chartId);
        } else {
            Logger::getInstance()->error("Bridge", "address not understood: %s", text.c_str());
        }
        return;
    }
    if (text == kShutdownText) {
        Logger::getInstance()->log("Bridge", "shutdown asked by another instance");
        requestExit(kExitShutdownMessage);
        return;
    }
    Logger::getInstance()->log("Bridge", "%s as %d", path.c_str(), kOpenedOther);
    centre->postNotification(kNotifyOpenedFile, kOpenedOther, path.data());
}
