/*
 * Extends AsyncImage so it can also show local cover files. URLs go straight to the base loader. A
 * local path is stored and waits for a heartbeat ticket; doTask then shows a cached square
 * thumbnail if one exists. Otherwise it shows the full file and posts thumbnail creation to the
 * general queue, which decodes and resizes the cover and hands the JPEG save to the file queue.
 * Thumbnails are named from a hash of the cover path.
 */
#include "AsyncCoverImage.h"

#include <cmath>
#include <memory>

#include "GlobalConfigBase.h"
#include "ResizeUtil.h"
#include "ThreadingUtil.h"
#include "Util.h"
#include "Util/TextScale.h"
#include "platform/CCFileUtils.h"
#include "renderer/Image.h"

using namespace cocos2d;

namespace {
// Crop nothing, keep the aspect inside the square.
constexpr int kThumbnailMode = 2;
}  // namespace

AsyncCoverImage* AsyncCoverImage::create() {
    auto* image = new AsyncCoverImage();
    if (!image->init()) {
        delete image;
        return nullptr;
    }
    image->autorelease();
    return image;
}

// The cover_ prefix and .jpg extension keep these names apart from AsyncImage::cacheFile, which is
// just the decimal hash.
std::string AsyncCoverImage::thumbnailFile(const std::string& cover) {
    return GlobalConfigBase::getPath(GlobalConfigBase::kCacheFolder) + "cover_" +
           std::to_string(Util::bkdrHash(cover)) + ".jpg";
}

void AsyncCoverImage::load(const std::string& pathOrUrl) {
    if (pathOrUrl.empty()) {
        _currentUrl.clear();
        _ticket = 0;
        showPlaceholder(false);
        return;
    }
    // Any path starting with http, https included, is treated as a URL.
    if (pathOrUrl.rfind("http", 0) == 0) {
        AsyncImage::load(pathOrUrl, false);
        return;
    }
    setVisible(false);
    _localPath = pathOrUrl;
    // The URL is cleared so the base doTask fails its empty-URL check and the local branch below
    // runs.
    _currentUrl.clear();
    showPlaceholder(true);
    // A ticket is taken on every local load, so a newer request replaces any pending one.
    takeTicket();
}

bool AsyncCoverImage::doTask(int code, void* data) {
    // Heartbeats for older tickets are ignored.
    if (code != _ticket) return false;
    // URL loads are fully handled by the base class.
    if (AsyncImage::doTask(code, data)) return true;
    if (_localPath.empty()) return false;
    _ticket = 0;
    std::string thumbnail = thumbnailFile(_localPath);
    auto* files = FileUtils::getInstance();
    if (files->isFileExist(thumbnail)) {
        showFile(thumbnail);
    } else {
        if (!_defaultImage.empty()) {
            showPlaceholder(false);
        } else {
            setTexture(nullptr);
            setVisible(false);
        }
        if (files->isFileExist(_localPath)) {
            showFile(_localPath);
            // The thumbnail side is the fit width in render pixels: a fit width of 100 at render
            // scale 2 gives 200.
            int side = static_cast<int>(std::round(_fitSize.width * UIUtil::getTextRenderScale()));
            // Copied because _localPath is cleared below while the posted task runs on another
            // thread.
            std::string cover = _localPath;
            ThreadingUtil::getInstance()->post(
                [cover, thumbnail, side](void*) { makeThumbnail(cover, thumbnail, side); }, nullptr,
                ThreadingUtil::kGeneralQueue);
        }
    }
    // Cleared so a stray later ticket does not repeat the work.
    _localPath.clear();
    return true;
}

int AsyncCoverImage::makeThumbnail(const std::string& cover, const std::string& thumbnail, int side) {
    auto* decoded = new Image();
    // The holder releases the decoded image on every return path.
    std::unique_ptr<Image, void (*)(Image*)> holder(decoded, [](Image* i) { i->release(); });
    if (!decoded->initWithImageFile(cover)) return -2;
    std::unique_ptr<unsigned char[]> pixels(
        ResizeUtil::thumbnail(decoded->getData(), static_cast<int>(decoded->getRenderFormat()), decoded->getWidth(),
                              decoded->getHeight(), side, side, 0, 0, 0, 0, kThumbnailMode));
    if (!pixels) return -1;
    auto* small = new Image();
    // Raw RGBA at 8 bits per channel, side x side x 4 bytes: 160000 bytes for side 200.
    if (!small->initWithRawData(pixels.get(), static_cast<ptrdiff_t>(side) * side * 4, side, side, 8)) {
        small->release();
        return -1;
    }
    int result = ThreadingUtil::getInstance()->post(
        [thumbnail](void* image) {
            auto* picture = static_cast<Image*>(image);
            picture->saveToFile(thumbnail, true);
            picture->release();
        },
        small, ThreadingUtil::kFileQueue);
    // A nonzero result means the save was not posted, so the image the task would have released is
    // released here.
    if (result != 0) small->release();
    return result;
}
