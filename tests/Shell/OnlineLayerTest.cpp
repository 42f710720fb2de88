/*
 * Checks what joining the online layer changes: picture loads go through the image server and the
 * download queue, a download address dispatched through the bridge becomes a chart request, and
 * releasing the layer stops prefetching. Every test calls OnlineLayer::join itself. TearDown
 * releases the layer and destroys the bridge singleton before the headless director goes, so no
 * later test starts with the layer joined.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Bridge.h"
#include "ClientDownload.h"
#include "HeadlessDirector.h"
#include "Images/AsyncImage.h"
#include "OnlineLayer.h"
#include "ApiRequest.h"
#include "Notification.h"
#include "NotificationKeys.h"
#include "ServerConfig.h"
#include "ViretaClientHttp.h"

namespace {

class OnlineLayerTest : public HeadlessDirector {
protected:
    void TearDown() override {
        OnlineLayer::release();
        Bridge::destroyInstance();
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
    // Counted first so the check below is relative to whatever earlier work left in the shared
    // queue.
    const size_t before = downloads->queuedCount();
    // Nothing listens on this port: the task stays queued while it retries.
    AsyncImage::prefetch("http://127.0.0.1:9/not-cached.png");
    EXPECT_EQ(downloads->queuedCount(), before + 1);
}

TEST_F(OnlineLayerTest, ADownloadAddressAsksTheCatalogueForTheChart) {
    // Offline, the chart request fails at once and shows what was asked (to
    // an observer before the catalogue, which keeps its replies to itself).
    ViretaClientHttp::getInstance()->setOffline(true);
    // One entry per reply seen; the chart id is -1 when a request carries no userData.
    std::vector<std::pair<int, int>> asked;  // request type, chart id
    int observer = 0;
    Notification::getInstance()->addObserver(&observer, kNotifyApiReply, [&](int type, void* data) {
        auto* request = static_cast<ApiRequest*>(data);
        asked.emplace_back(type, request->userData ? request->userData->second : -1);
        return false;
    });
    OnlineLayer::join();
    Bridge::getInstance()->dispatch("vireta://download/321");
    // Removed before the lambda's captured locals go out of scope, so a later reply cannot write
    // into a dead vector.
    Notification::getInstance()->removeObservers(&observer);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{kApiChartDownload, 321}}));
}

TEST_F(OnlineLayerTest, AfterReleaseNoPictureIsFetched) {
    OnlineLayer::join();
    OnlineLayer::release();
    AsyncImage::prefetch("http://127.0.0.1:9/after-release.png");
    EXPECT_EQ(ClientDownload::getInstance()->queuedCount(), 0u);
}

}  // namespace
