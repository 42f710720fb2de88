// The hub's store pane drawn in a 1280 x 720 window from the game's resource
// package, against the test server: one chart downloaded into the library,
// one downloading, one the server offers no file for and one whose download
// failed. Chosen points of the frame are checked and the frame is saved as a
// PNG to be looked at.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "AudioEngine.h"
#include "ChartManager.h"
#include "GlobalConfigBase.h"
#include "HubPage.h"
#include "MainStage.h"
#include "ManualDevice.h"
#include "OnlineChartLoader.h"
#include "PackingUtil.h"
#include "ScreenWindow.h"
#include "ServerConfig.h"
#include "StageIds.h"
#include "StageSongSelect.h"
#include "SubDownload.h"
#include "TestEnvironment.h"
#include "TestServerProcess.h"
#include "ViretaClientHttp.h"
#include "cocos2d.h"
#include "ui/UIListView.h"

using namespace cocos2d;

namespace {

constexpr int kSong = 2;
enum Row : size_t { kEasy = 0, kHard = 1, kPreviewOnly = 2, kWithdrawn = 3 };

class StoreDisplayTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        server = &TestServerProcess::shared();
        server->clearFaults();
        folder = testenv::freshFolder("StoreDisplay");
        setenv("VIRETA_HOME", folder.c_str(), 1);
        setenv(ServerConfig::kOverrideVariable, server->baseUrl().c_str(), 1);
        // The first-run question of the audio guide would cover the hub.
        std::ofstream(folder + "config.json") << "{\"intro_mask\": 512}";
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
        AudioEngine::setOutputDevice(std::make_unique<sound::ManualDevice>());
        AudioEngine::getInstance();
        if (!openWindow("store")) GTEST_SKIP() << "no GL window";
        {
            ChartManager library;
            library->addFolder(GlobalConfigBase::getPath(GlobalConfigBase::kSongFolder));
        }
        MainStage::registerStage(kStageStart, [] { return StageSongSelect::create(); });
        startMain();
        hub = dynamic_cast<StageSongSelect*>(main->getCurrentStage());
        ASSERT_NE(hub, nullptr);
        for (SubStage* pane : hub->_subStages)
            if (auto* found = dynamic_cast<SubDownload*>(pane)) store = found;
        ASSERT_NE(store, nullptr);
        ViretaClientHttp::getInstance()->setBaseUrl(ServerConfig::getInstance()->getServerUrl(kRoleApi));
    }

    void TearDown() override {
        if (server) server->clearFaults();
        if (!director) return;
        closeWindow();
        OnlineChartLoaderCore::destroyInstance();
        resetOnlineServices();
        AudioEngine::destroyInstance();
        GlobalConfigBase::destroyInstance();
        PackingUtil::destroyInstance();
        unsetenv(ServerConfig::kOverrideVariable);
    }

    bool framesUntil(const std::function<bool()>& condition, double seconds = 20) {
        auto start = std::chrono::steady_clock::now();
        while (!condition()) {
            if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void settle(int frames = 30) {
        for (int i = 0; i < frames; ++i) frame();
    }

    void clickRow(size_t row) {
        Node* item = store->list()->getItem(static_cast<ssize_t>(row));
        Vec2 centre =
            item->convertToWorldSpace(Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
        view->onGLFWMouseMoveCallBack(nullptr, centre.x, kHeight - centre.y);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        view->onGLFWMouseCallBack(nullptr, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        frame();
    }

    StoreRowState state(size_t row) const { return store->row(row)->state; }

    // The row's point (x, y) from its bottom-left corner, in window coordinates.
    Vec2 rowPoint(size_t row, float x, float y) const {
        Node* item = store->list()->getItem(static_cast<ssize_t>(row));
        return item->convertToWorldSpace(Vec2(x, y));
    }
    Color4B pixel(const Vec2& point) const { return at(static_cast<int>(point.x), static_cast<int>(point.y)); }

    TestServerProcess* server = nullptr;
    StageSongSelect* hub = nullptr;
    SubDownload* store = nullptr;
    std::string folder;
};

}  // namespace

TEST_F(StoreDisplayTest, RowsShowHeldDownloadingUnavailableAndFailedCharts) {
    ViretaClientHttp::getInstance()->request(kApiLogin, "name=tester&psw=5f4dcc3b5aa765d61d8327deb882cf99", nullptr);
    ASSERT_TRUE(framesUntil([] { return ViretaClientHttp::getInstance()->isOnline(); }));
    server->setFault("charts_full");
    {
        OnlineChartManager manager;
        manager->querySongs();
    }
    OnlineSongMeta* entry = nullptr;
    ASSERT_TRUE(framesUntil([&entry] {
        OnlineChartManager manager;
        for (size_t i = 0; i < manager->getRowCount(); ++i)
            if (manager->getRow(i)->song->id == kSong) entry = manager->getRow(i);
        return entry != nullptr;
    }));
    StageSongSelect::post(HubEvent::kOpenDownload, entry);
    ASSERT_TRUE(framesUntil([this] { return store->rowCount() == 4; }));

    // A real download into the library, and a real failure.
    clickRow(kEasy);
    ASSERT_TRUE(framesUntil([this] { return state(kEasy) == StoreRowState::kHeld; }));
    clickRow(kWithdrawn);
    ASSERT_TRUE(framesUntil([this] { return state(kWithdrawn) == StoreRowState::kFailed; }));
    // A download held at half way: the server stalls its files, and the
    // catalogue's report of the first file's arrival is given by hand.
    server->setFault("file_stall_ms", 30000);
    clickRow(kHard);
    ASSERT_EQ(state(kHard), StoreRowState::kWaiting);
    store->onProgress(kSong, kSong * 10 + 3, 50);
    // The pointer leaves the pane, so it covers no row in the picture.
    view->onGLFWMouseMoveCallBack(nullptr, 10, 10);
    settle(90);  // past the end of the slide-in, the error bar and the text fades
    capture();
    save(std::string(VIRETA_SHOT_FOLDER) + "/store-pane.png");

    const float width = store->list()->getContentSize().width;
    const float font = 24, pad = 8;
    // The bar of the half-done download covers the left half of its row only.
    const Color4B barLeft = pixel(rowPoint(kHard, 0.4f * width, 2 * font));
    const Color4B barRight = pixel(rowPoint(kHard, 0.8f * width, 2 * font));
    EXPECT_GT(barLeft.r, barLeft.g + 60) << "no progress bar";
    EXPECT_LT(barRight.r, 90) << "the bar runs past half way";
    // The download arrow: tinted on the downloading row, gone on the held one.
    const Vec2 arrow(width - pad - font, 2 * font + 6);
    const Color4B busyArrow = pixel(rowPoint(kHard, arrow.x, arrow.y));
    EXPECT_GT(busyArrow.r, 180);
    EXPECT_LT(busyArrow.g, 140);
    const Color4B heldArrow = pixel(rowPoint(kEasy, arrow.x, arrow.y));
    EXPECT_LT(heldArrow.r, 90) << "a held chart still offers its download";
    // The key-mode picture of the first row is drawn in the key accent.
    const Color4B mode = pixel(rowPoint(kEasy, pad + 4, 2 * font));
    EXPECT_TRUE(near(mode, Color4B(0x38, 0xc8, 0xff, 255), 40))
        << int(mode.r) << "," << int(mode.g) << "," << int(mode.b);

    // The failed row at the end of the list.
    store->list()->jumpToBottom();
    settle(5);
    capture();
    save(std::string(VIRETA_SHOT_FOLDER) + "/store-pane-end.png");
    EXPECT_EQ(state(kWithdrawn), StoreRowState::kFailed);
}
