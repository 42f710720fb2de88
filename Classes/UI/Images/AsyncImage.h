#pragma once
#include <functional>
#include <set>
#include <string>

#include "2d/Sprite.h"

namespace cocos2d {
class GLProgramState;
}

// What pictures need of the online service; the online layer installs it.
struct ImageTransfers {
    using Done = std::function<void(int result, const std::string& url, const std::string& target)>;
    // The base URL that relative picture paths are appended to.
    std::function<std::string()> baseUrl;
    // Downloads the URL into the target file (3 attempts); done reports 0, or -1..-5 (-4 cancelled).
    std::function<void(const std::string& url, const std::string& target, void* owner, const Done& done)> addTask;
    std::function<void(void* owner)> cancelByOwner;
};

// A sprite for pictures that may have to be fetched: a loading animation at
// once, one load per Heartbeat tick, downloads served from a cache trusted
// for 30 days, and optional rounded corners or a circle through a shader.
class AsyncImage : public cocos2d::Sprite {
public:
    enum RoundStyle : int { kSquare = 0, kRoundRect = 1, kCircle = 3 };
    static constexpr int kCacheDays = 30;
    static constexpr int kFailedForGood = -5;

    static AsyncImage* create();
    ~AsyncImage() override;
    static void setTransfers(const ImageTransfers& transfers);

    void load(const std::string& urlOrPath, bool force = false);
    virtual bool doTask(int code, void* data);
    void onDownload(int result, const std::string& url, const std::string& target);
    void showFile(const std::string& path);
    void showPlaceholder(bool loading);
    void setImageFile(const std::string& path);
    void setRoundStyle(int style, int radius);
    void useDefaultShader();
    void applyShape();
    void fitToSize();
    void onExit() override;

    static void prefetch(const std::string& url);
    static bool isCached(const std::string& url);
    // The cache file of a downloaded picture.
    static std::string cacheFile(const std::string& url);

    const std::string& getCurrentUrl() const { return _currentUrl; }
    int getTicket() const { return _ticket; }
    cocos2d::GLProgramState* getProgramState() const { return _programState; }

    std::string _defaultImage;
    cocos2d::Size _fitSize;
    cocos2d::Size _maxSize;
    bool _shapePlaceholders = true;

protected:
    // Takes a Heartbeat ticket and listens for it.
    void takeTicket();
    void removeFrameAnimations();
    std::string fullUrl(const std::string& urlOrPath) const;

    std::string _currentUrl;
    int _roundStyle = kSquare;
    int _cornerRadius = 0;
    cocos2d::GLProgramState* _programState = nullptr;
    int _ticket = 0;

    static std::set<uint64_t>& failedHashes();
};
