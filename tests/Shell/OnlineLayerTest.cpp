#include <gtest/gtest.h>

#include "ClientDownload.h"
#include "HeadlessDirector.h"
#include "Images/AsyncImage.h"
#include "OnlineLayer.h"
#include "ServerConfig.h"

namespace {

class OnlineLayerTest : public HeadlessDirector {
protected:
    void TearDown() override {
        OnlineLayer::release();
        HeadlessDirector::TearDown();
    }
};

TEST_F(OnlineLayerTest, InterfacePicturesComeFromTheImageServerThroughTheDownloadQueue) {
    OnlineLayer::join();
    AsyncImage* image = AsyncImage::create();
    image->retain();
    image->load("covers/7.jpg");
    EXPECT_EQ(image->getCurrentUrl(), ServerConfig::getInstance()->getServerUrl(kRoleImage) + "covers/7.jpg");
    image->release();

    ClientDownload* downloads = ClientDownload::getInstance();
    const size_t before = downloads->queuedCount();
    // Nothing listens on this port: the task stays queued while it retries.
    AsyncImage::prefetch("http://127.0.0.1:9/not-cached.png");
    EXPECT_EQ(downloads->queuedCount(), before + 1);
}

TEST_F(OnlineLayerTest, AfterReleaseNoPictureIsFetched) {
    OnlineLayer::join();
    OnlineLayer::release();
    AsyncImage::prefetch("http://127.0.0.1:9/after-release.png");
    EXPECT_EQ(ClientDownload::getInstance()->queuedCount(), 0u);
}

}  // namespace
