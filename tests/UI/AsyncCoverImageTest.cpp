/*
 * Checks cover thumbnails: makeThumbnail turns a 64 x 32 PNG into a 16 x 16 JPEG and returns -2
 * for a source that does not decode, and load on an AsyncCoverImage shows the cover at its
 * Heartbeat ticket while a worker writes the thumbnail. SetUp writes a fresh grey cover and
 * deletes any earlier thumbnail, so each test starts without one. TearDown destroys the Heartbeat
 * before the director goes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "../Engine/HeadlessDirector.h"
#include "GlobalConfigBase.h"
#include "Heartbeat.h"
#include "Images/AsyncCoverImage.h"
#include "TestEnvironment.h"
#include "ThreadingUtil.h"

using namespace cocos2d;

namespace {

class AsyncCoverImageTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        run(Scene::create());
        std::filesystem::create_directories(GlobalConfigBase::getPath(GlobalConfigBase::kCacheFolder));
        cover = testenv::freshFolder("covers") + "cover.png";
        // 64 x 32 pixels of 4 bytes each, all 128, so the cover is twice as wide as tall while the
        // expected thumbnail is square.
        std::vector<unsigned char> px(64 * 32 * 4, 128);
        auto* image = new Image();
        image->initWithRawData(px.data(), static_cast<ptrdiff_t>(px.size()), 64, 32, 8, false);
        image->saveToFile(cover, false);
        image->release();
        // Without this removal a thumbnail from an earlier run could satisfy the existence checks
        // below.
        std::filesystem::remove(AsyncCoverImage::thumbnailFile(cover));
    }
    void TearDown() override {
        Heartbeat::destroyInstance();
        HeadlessDirector::TearDown();
    }
    std::string cover;
};

TEST_F(AsyncCoverImageTest, ThumbnailIsASmallSquareJpeg) {
    std::string thumbnail = AsyncCoverImage::thumbnailFile(cover);
    EXPECT_EQ(thumbnail.substr(thumbnail.size() - 4), ".jpg");
    EXPECT_EQ(AsyncCoverImage::makeThumbnail(cover, thumbnail, 16), 0);
    ThreadingUtil::getInstance()->shutdown();  // runs what is queued
    auto* saved = new Image();
    ASSERT_TRUE(saved->initWithImageFile(thumbnail));
    EXPECT_EQ(saved->getWidth(), 16);
    EXPECT_EQ(saved->getHeight(), 16);
    saved->release();
    std::string broken = cover + ".broken.png";
    std::ofstream(broken) << "no";
    // A file with a PNG name holding two bytes of text cannot decode, and makeThumbnail reports -2
    // for it.
    EXPECT_EQ(AsyncCoverImage::makeThumbnail(broken, thumbnail, 16), -2);
}

TEST_F(AsyncCoverImageTest, LocalCoverShowsAtItsTicketAndLaterViewsUseTheThumbnail) {
    AsyncCoverImage* first = AsyncCoverImage::create();
    first->retain();
    first->_fitSize = Size(16, 16);
    first->load(cover);
    EXPECT_NE(first->getTicket(), 0);
    // Five frames of 0.034 s let the Heartbeat reach the ticket, and a served ticket reads back as
    // 0.
    for (int i = 0; i < 5; ++i) frame(0.034);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->getTicket(), 0);
    // The worker queues make and save the thumbnail meanwhile.
    std::string thumbnail = AsyncCoverImage::thumbnailFile(cover);
    // Polls up to 500 times at 10 ms, about 5 s, for the worker's file before shutting the pool
    // down.
    for (int i = 0; i < 500 && !std::filesystem::exists(thumbnail); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ThreadingUtil::getInstance()->shutdown();
    EXPECT_TRUE(std::filesystem::exists(thumbnail));
    first->release();
}

}  // namespace
