#include "SongCoverImage.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>

#include "Images/AsyncCoverImage.h"
#include "ThreadingUtil.h"
#include "Util/TextScale.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

constexpr const char* kServiceKey = "song_covers";

// Main thread only, like the images themselves.
std::deque<SongCoverImage*>& waiting() {
    static std::deque<SongCoverImage*> queue;
    return queue;
}

// The covers the cards show now, and those whose small copy the worker was
// asked for (once per cover). The worker skips a copy nobody wants any more,
// so a fast scroll leaves it no backlog. Shared with the worker: under the mutex.
struct Covers {
    std::mutex mutex;
    std::multiset<std::string> wanted;
    std::set<std::string> asked;
};

Covers& covers() {
    static Covers shared;
    return shared;
}

void want(const std::string& path, bool wanted) {
    if (path.empty()) return;
    Covers& c = covers();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (wanted) {
        c.wanted.insert(path);
    } else if (auto it = c.wanted.find(path); it != c.wanted.end()) {
        c.wanted.erase(it);
    }
}

// Worker queue 0: the small copy, unless no card wants the cover any more.
void makeCopy(const std::string& cover, const std::string& copy, int side) {
    {
        Covers& c = covers();
        std::lock_guard<std::mutex> lock(c.mutex);
        if (!c.wanted.count(cover)) {
            c.asked.erase(cover);
            return;
        }
    }
    AsyncCoverImage::makeThumbnail(cover, copy, side);
}

void* serviceTarget() {
    static int target = 0;
    return &target;
}

}  // namespace

SongCoverImage* SongCoverImage::create() {
    auto* image = new SongCoverImage();
    if (!image->init()) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

SongCoverImage::~SongCoverImage() {
    want(_coverPath, false);
    auto& queue = waiting();
    queue.erase(std::remove(queue.begin(), queue.end(), this), queue.end());
}

size_t SongCoverImage::waitingCount() { return waiting().size(); }

void SongCoverImage::load(const std::string& pathOrUrl) {
    _showing = false;
    _waits = 0;
    want(_coverPath, false);
    if (pathOrUrl.rfind("http", 0) == 0) {
        _coverPath.clear();
        AsyncImage::load(pathOrUrl, false);
        return;
    }
    _currentUrl.clear();
    _ticket = 0;
    _coverPath = pathOrUrl;
    want(_coverPath, true);
    showPlaceholder(false);
    if (!_coverPath.empty()) enqueue();
}

void SongCoverImage::enqueue() {
    if (_queued) return;
    _queued = true;
    waiting().push_back(this);
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(kServiceKey, serviceTarget()))
        scheduler->schedule(
            [](float) {
                if (!serveWaiting(kPerFrame))
                    Director::getInstance()->getScheduler()->unschedule(kServiceKey, serviceTarget());
            },
            serviceTarget(), 0.0f, false, kServiceKey);
}

bool SongCoverImage::serveWaiting(int count) {
    auto& queue = waiting();
    for (int served = 0; served < count && !queue.empty(); ++served) {
        SongCoverImage* image = queue.front();
        queue.pop_front();
        image->_queued = false;
        if (!image->tryShow()) image->enqueue();
    }
    return !queue.empty();
}

bool SongCoverImage::tryShow() {
    if (_coverPath.empty()) return true;
    auto* files = FileUtils::getInstance();
    const std::string copy = AsyncCoverImage::thumbnailFile(_coverPath);
    if (files->isFileExist(copy)) {
        showFile(copy);
        _showing = true;
        return true;
    }
    if (!files->isFileExist(_coverPath) || ++_waits > kMaxWaits) return true;
    // A card that is still there at its second look asks for the copy: cards
    // that only pass by in a fast scroll ask for nothing.
    if (_waits < 2) return false;
    bool ask = false;
    {
        Covers& c = covers();
        std::lock_guard<std::mutex> lock(c.mutex);
        ask = c.asked.insert(_coverPath).second;
    }
    if (ask) {
        // The cache folder may not exist yet on a first run.
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(copy).parent_path(), error);
        const int side = static_cast<int>(std::round(_fitSize.width * UIUtil::getTextRenderScale()));
        const std::string cover = _coverPath;
        ThreadingUtil::getInstance()->post([cover, copy, side](void*) { makeCopy(cover, copy, side); }, nullptr,
                                           ThreadingUtil::kGeneralQueue);
    }
    return false;
}
