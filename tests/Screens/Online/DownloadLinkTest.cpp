/*
 * Checks that download addresses dispatched through the bridge start a chart import. The test is
 * signed in with the online panes installed, and a progress callback records each value per chart
 * id. TearDown clears the download handler and shuts down threads and loaders before the base
 * fixture.
 */
#include "OnlinePanes.h"

#include "OnlineFixture.h"

#include "Bridge.h"
#include "ChartManager.h"
#include "OnlineChartLoader.h"
#include "ThreadingUtil.h"

#include <map>

namespace {

// "vireta://download/<id>" addresses from the desktop reach the chart catalogue.
class DownloadLinkTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        ChartManagerImpl::destroyInstance();
        signIn();
        OnlinePanes::install();
        OnlineChartManager manager;
        // Progress values are kept per chart id in arrival order, so a test can wait for the last
        // one to be kProgressImported.
        manager->onProgress = [this](int, int chartId, int value) { progress[chartId].push_back(value); };
    }

    void TearDown() override {
        Bridge::setDownloadHandler(nullptr);
        Bridge::destroyInstance();
        ThreadingUtil::getInstance()->shutdown();
        OnlineChartLoaderCore::destroyInstance();
        ChartManagerImpl::destroyInstance();
        OnlineFixture::TearDown();
    }

    std::map<int, std::vector<int>> progress;
};

TEST_F(DownloadLinkTest, ADownloadAddressImportsThatChart) {
    const int before = serverHits("download");
    Bridge::getInstance()->dispatch("vireta://download/41");
    ASSERT_TRUE(pumpUntil([&] { return !progress[41].empty() && progress[41].back() == kProgressImported; }, 20));
    EXPECT_EQ(serverHits("download"), before + 1);
}

TEST_F(DownloadLinkTest, AddressesWithoutAPositiveChartIdStartNothing) {
    const int before = serverHits("download");
    for (const char* text : {"vireta://download/0", "vireta://download/-4", "vireta://download/abc"})
        Bridge::getInstance()->dispatch(text);
    // A zero, negative or non-numeric id must neither reach the server nor report progress within
    // 0.3 s of pumping.
    pumpFor(0.3);
    EXPECT_EQ(serverHits("download"), before);
    EXPECT_TRUE(progress.empty());
}

}  // namespace
