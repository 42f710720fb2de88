/*
 * Tests AsyncImage against a fake ImageTransfers. Its addTask only records each request in
 * downloads, cancelByOwner records owners, and baseUrl returns a fixed prefix, so each test
 * finishes a download itself by calling the recorded done callback. A load takes a Heartbeat
 * ticket and queues its download only when frames, advanced by tick, serve that ticket. place
 * plants a cache file of a chosen age, and make retains each image so the fixture destructor can
 * release it. One 40 x 20 PNG serves as downloaded file, cache copy and default picture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "../Engine/HeadlessDirector.h"
#include "GlobalConfigBase.h"
#include "Heartbeat.h"
#include "Images/AsyncImage.h"
#include "Logger.h"
#include "TestEnvironment.h"

using namespace cocos2d;

namespace {

// One recorded addTask call; done is kept so the test can answer later with a result code and a
// file.
struct Download {
    std::string url, target;
    void* owner;
    ImageTransfers::Done done;
};

// Downloads are recorded and answered by the test; the base URL is fixed.
class AsyncImageTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        scene = Scene::create();
        run(scene);  // the scheduler ticks the Heartbeat
        std::filesystem::create_directories(GlobalConfigBase::getPath(GlobalConfigBase::kCacheFolder));
        folder = testenv::freshFolder("images");
        png = folder + "pic.png";
        Image* image = new Image();
        std::vector<unsigned char> px(40 * 20 * 4, 200);
        image->initWithRawData(px.data(), static_cast<ptrdiff_t>(px.size()), 40, 20, 8, false);
        image->saveToFile(png, false);
        image->release();
        // Replaces the transfers used by every AsyncImage; TearDown installs an empty
        // ImageTransfers so no later test calls lambdas that capture this fixture.
        ImageTransfers transfers;
        transfers.baseUrl = [] { return std::string("https://img.example/"); };
        transfers.addTask = [this](const std::string& url, const std::string& target, void* owner,
                                   const ImageTransfers::Done& done) {
            downloads.push_back({url, target, owner, done});
        };
        transfers.cancelByOwner = [this](void* owner) { cancelled.push_back(owner); };
        AsyncImage::setTransfers(transfers);
        // Keeping history lets a test search the logged lines, as the decode-failure test does.
        Logger::getInstance()->setKeepHistory();
    }
    void TearDown() override {
        AsyncImage::setTransfers(ImageTransfers());
        Heartbeat::destroyInstance();
        HeadlessDirector::TearDown();
    }
    // Runs frames until the Heartbeat served every ticket taken so far.
    void tick(int frames = 40) {
        for (int i = 0; i < frames; ++i) frame(0.034);
    }
    AsyncImage* make() {
        AsyncImage* image = AsyncImage::create();
        images.push_back(image);
        image->retain();
        return image;
    }
    void place(const std::string& url, int daysOld) {
        std::string file = AsyncImage::cacheFile(url);
        std::filesystem::copy_file(png, file, std::filesystem::copy_options::overwrite_existing);
        // Backdates the modification time by whole days; the cache test places files 29 and 31
        // days old.
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() -
                                                   std::chrono::hours(24 * daysOld));
    }
    ~AsyncImageTest() override {
        // Balances the retain taken in make.
        for (AsyncImage* image : images) image->release();
    }

    Scene* scene = nullptr;
    std::string folder, png;
    std::vector<Download> downloads;
    std::vector<void*> cancelled;
    std::vector<AsyncImage*> images;
};

TEST_F(AsyncImageTest, RelativePathsUseTheBaseUrlAndRepeatsAreIgnored) {
    AsyncImage* image = make();
    image->load("ab/c.png");
    EXPECT_EQ(image->getCurrentUrl(), "https://img.example/ab/c.png");
    // Before any frame the image must not be both shown and finished.
    EXPECT_FALSE(image->isVisible() && image->getTicket() == 0);
    int ticket = image->getTicket();
    EXPECT_NE(ticket, 0);
    // The same URL again keeps the pending ticket. A different URL while pending reuses it too, so
    // only the newest URL is downloaded, and only once.
    image->load("ab/c.png");
    EXPECT_EQ(image->getTicket(), ticket);
    image->load("http://other/x.png");
    EXPECT_EQ(image->getCurrentUrl(), "http://other/x.png");
    EXPECT_EQ(image->getTicket(), ticket) << "a pending ticket serves the newest URL";
    tick();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].url, "http://other/x.png");
    // The target is the cache path for the URL, the same path place writes to.
    EXPECT_EQ(downloads[0].target, AsyncImage::cacheFile("http://other/x.png"));
    // Code 0 with the PNG as the file counts as success and shows the 40 x 20 picture at once,
    // without another frame.
    downloads[0].done(0, downloads[0].url, png);
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(image->getContentSize(), Size(40, 20));
}

TEST_F(AsyncImageTest, CacheIsTrustedForThirtyDays) {
    // Only the 31-day-old copy is downloaded again; the 29-day copy is shown straight from the
    // cache.
    place("https://img.example/fresh.png", 29);
    place("https://img.example/stale.png", 31);
    AsyncImage* fresh = make();
    AsyncImage* stale = make();
    fresh->load("https://img.example/fresh.png");
    stale->load("https://img.example/stale.png");
    tick();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].url, "https://img.example/stale.png");
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_EQ(fresh->getContentSize(), Size(40, 20));
}

TEST_F(AsyncImageTest, PermanentFailureIsRememberedForTheRun) {
    AsyncImage* image = make();
    image->_defaultImage = png;
    image->load("https://img.example/gone.png");
    tick();
    ASSERT_EQ(downloads.size(), 1u);
    // kFailedForGood marks the URL as gone. A later load of it ends at once with ticket 0 and
    // queues nothing.
    downloads[0].done(AsyncImage::kFailedForGood, downloads[0].url, downloads[0].target);
    EXPECT_TRUE(image->isVisible()) << "the default image";
    AsyncImage* again = make();
    again->load("https://img.example/gone.png");
    EXPECT_EQ(again->getTicket(), 0);
    tick();
    EXPECT_EQ(downloads.size(), 1u) << "never queued again";
}

TEST_F(AsyncImageTest, FailedDownloadWithoutDefaultHides) {
    AsyncImage* image = make();
    image->load("https://img.example/err.png");
    tick();
    ASSERT_EQ(downloads.size(), 1u);
    // Any other failure code, here -3, leaves the image hidden when no _defaultImage is set.
    downloads[0].done(-3, downloads[0].url, downloads[0].target);
    EXPECT_FALSE(image->isVisible());
}

TEST_F(AsyncImageTest, LoadsAreSpreadOneTicketEach) {
    for (int i = 0; i < 20; ++i) make()->load("https://img.example/" + std::to_string(i) + ".png");
    // One ticket is served per frame, so 5 frames give 3 to 6 queued downloads and 35 frames give
    // all 20, in load order.
    tick(5);
    EXPECT_GE(downloads.size(), 3u);
    EXPECT_LE(downloads.size(), 6u) << "about one per 0.033 s tick";
    tick(30);
    EXPECT_EQ(downloads.size(), 20u);
    EXPECT_EQ(downloads.front().url, "https://img.example/0.png") << "in the order of the loads";
}

TEST_F(AsyncImageTest, FileThatDoesNotDecodeShowsThePlaceholder) {
    std::string broken = folder + "broken.png";
    std::ofstream(broken) << "not an image";
    AsyncImage* image = make();
    image->_defaultImage = png;
    // showFile on text that does not decode falls back to _defaultImage and logs the path.
    image->showFile(broken);
    EXPECT_TRUE(image->isVisible());
    EXPECT_EQ(image->getContentSize(), Size(40, 20)) << "the default picture";
    bool logged = false;
    for (const std::string& line : Logger::getInstance()->copyHistory())
        logged |= line.find("broken.png") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(AsyncImageTest, FitAndMaximumSizes) {
    AsyncImage* wide = make();
    // _fitSize width 100 over the 40-wide image gives scale 100 / 40 = 2.5, and height 0 leaves
    // the height free.
    wide->_fitSize = Size(100, 0);
    wide->setImageFile(png);
    EXPECT_FLOAT_EQ(wide->getScale(), 2.5f);
    AsyncImage* boxed = make();
    // _maxSize 20 x 20 shrinks by the smaller ratio: min(20 / 40, 20 / 20) = 0.5.
    boxed->_maxSize = Size(20, 20);
    boxed->setImageFile(png);
    EXPECT_FLOAT_EQ(boxed->getScale(), 0.5f);
    AsyncImage* cover = make();
    // Filling 20 x 20 needs max(20 / 40, 20 / 20) = 1, and the extra width is cropped evenly: (40
    // - 20) / 2 = 10 from the left.
    cover->_fitSize = Size(20, 20);
    cover->setImageFile(png);
    EXPECT_FLOAT_EQ(cover->getScale(), 1.0f);
    EXPECT_EQ(cover->getTextureRect(), Rect(10, 0, 20, 20)) << "cropped around the centre";
}

TEST_F(AsyncImageTest, LeavingTheSceneCancelsItsDownloads) {
    AsyncImage* image = make();
    scene->addChild(image);
    image->load("https://img.example/a.png");
    // Leaving the scene cancels by owner pointer at once, and the pending ticket later queues
    // nothing.
    image->removeFromParent();
    ASSERT_EQ(cancelled.size(), 1u);
    EXPECT_EQ(cancelled[0], image);
    tick();
    EXPECT_TRUE(downloads.empty()) << "no longer listening for its ticket";
}

}  // namespace
