#include "SongCoverImage.h"

#include <cmath>
#include <set>

#include "Images/AsyncCoverImage.h"
#include "ThreadingUtil.h"
#include "Util/TextScale.h"
#include "platform/CCFileUtils.h"

using namespace cocos2d;

namespace {

// Covers whose small copy a worker was asked for during this run, so that
// cards showing the same song ask once. Main thread only.
std::set<std::string>& pendingCopies() {
    static std::set<std::string> pending;
    return pending;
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

void SongCoverImage::load(const std::string& pathOrUrl) {
    _showing = false;
    _waits = 0;
    if (pathOrUrl.rfind("http", 0) == 0) {
        _coverPath.clear();
        AsyncImage::load(pathOrUrl, false);
        return;
    }
    _currentUrl.clear();
    _coverPath = pathOrUrl;
    showPlaceholder(false);
    if (_coverPath.empty()) {
        _ticket = 0;
        return;
    }
    takeTicket();
}

bool SongCoverImage::doTask(int code, void* data) {
    if (code != _ticket) return false;
    if (_coverPath.empty()) return AsyncImage::doTask(code, data);
    _ticket = 0;
    auto* files = FileUtils::getInstance();
    const std::string copy = AsyncCoverImage::thumbnailFile(_coverPath);
    if (files->isFileExist(copy)) {
        showFile(copy);
        _showing = true;
        return true;
    }
    if (!files->isFileExist(_coverPath) || ++_waits > kMaxWaits) return true;
    if (pendingCopies().insert(_coverPath).second) {
        const int side = static_cast<int>(std::round(_fitSize.width * UIUtil::getTextRenderScale()));
        const std::string cover = _coverPath;
        ThreadingUtil::getInstance()->post(
            [cover, copy, side](void*) { AsyncCoverImage::makeThumbnail(cover, copy, side); }, nullptr,
            ThreadingUtil::kGeneralQueue);
    }
    takeTicket();
    return true;
}
