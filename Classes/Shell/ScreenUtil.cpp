/*
 * Saves the next drawn frame as a JPEG without overwriting earlier shots. captureScreen hooks a
 * one-shot after-draw listener that reads the framebuffer on the main thread and hands a heap Shot
 * to a task queue. writeShot then flips, encodes and saves it under a time-stamped name that
 * freeShotName chooses. The Shot is deleted by writeShot, or by the listener when the read is
 * empty or the post fails.
 */
#include "ScreenUtil.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "GlobalConfigBase.h"
#include "ThreadingUtil.h"
#include "TimeUtil.h"
#include "cocos2d.h"
#include "renderer/Image.h"
#include "renderer/ScreenCapture.h"

namespace ScreenUtil {

namespace {

constexpr int kFileQueue = 2;

struct Shot {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

bool exists(const std::string& path) {
    struct stat info {};
    // Any successful stat counts, whether the path is a file or a folder.
    return stat(path.c_str(), &info) == 0;
}

void writeShot(void* data) {
    auto* shot = static_cast<Shot*>(data);
    // Rows come from the framebuffer bottom-up, at four bytes per pixel.
    cocos2d::flipRowsVertically(shot->pixels.data(), shot->width, shot->height, 4);
    auto* image = new cocos2d::Image();
    if (image->initWithRawData(shot->pixels.data(), static_cast<ptrdiff_t>(shot->pixels.size()), shot->width,
                               shot->height, 8, false)) {
        DateParts now;
        TimeUtil::toLocalDate(TimeUtil::now(), now);
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.4d%.2d%.2d-%.2d%.2d%.2d", now.year, now.month, now.day, now.hour,
                      now.minute, now.second);
        const std::string folder = GlobalConfigBase::getPath(GlobalConfigBase::kScreenshotFolder);
        image->saveToFile(folder + freeShotName(folder, stamp), true);
    }
    // The image is released and the shot deleted whether or not the save happened.
    image->release();
    delete shot;
}

}  // namespace

std::string freeShotName(const std::string& folder, const std::string& stamp) {
    std::string name = stamp + ".jpg";
    // For the stamp "X": "X.jpg", then "X-2.jpg", "X-3.jpg" and so on until a name is free.
    for (int n = 2; exists(folder + name); ++n) name = stamp + "-" + std::to_string(n) + ".jpg";
    return name;
}

void captureScreen() {
    cocos2d::Director* director = cocos2d::Director::getInstance();
    // Without a GL view there is no frame to read, so nothing is captured.
    if (!director->getOpenGLView()) return;
    // The key arrives between frames, when the back buffer holds nothing
    // defined: read the next frame once it is drawn, before its swap.
    cocos2d::EventDispatcher* dispatcher = director->getEventDispatcher();
    // The listener's handle is known only after registration, so the callback captures a shared
    // cell that is filled afterwards.
    auto listener = std::make_shared<cocos2d::EventListenerCustom*>(nullptr);
    *listener =
        dispatcher->addCustomEventListener(cocos2d::Director::EVENT_AFTER_DRAW, [listener](cocos2d::EventCustom*) {
            cocos2d::Director* director = cocos2d::Director::getInstance();
            cocos2d::GLView* view = director->getOpenGLView();
            const cocos2d::Size frame = view->getFrameSize();
            const int factor = view->getRetinaFactor();
            auto* shot = new Shot();
            // Frame size times the retina factor: a 1280 by 720 frame with factor 2 reads 2560 by
            // 1440 pixels.
            shot->width = static_cast<int>(frame.width * factor);
            shot->height = static_cast<int>(factor * frame.height);
            shot->pixels = cocos2d::readFramebufferPixels(shot->width, shot->height);
            // A nonzero post result means the queue did not take the shot, so it is freed here.
            if (shot->pixels.empty() || ThreadingUtil::getInstance()->post(writeShot, shot, kFileQueue) != 0)
                delete shot;
            // Last: this drops the listener and with it this function.
            director->getEventDispatcher()->removeEventListener(*listener);
        });
}

}  // namespace ScreenUtil
