/*
 * Tests the bridge that turns opened text into actions. A path is classified by its extension and
 * posted to observers of kNotifyOpenedFile with a code and a cleaned path. A download address goes
 * to the download handler as a number. The shutdown text sets the exit reason and asks the
 * director to close the window on its next loop. The fixture records every post and every download
 * id, so each test checks exactly what one dispatch produced.
 */
#include "Bridge.h"

#include <gtest/gtest.h>

#include "ExitReason.h"
#include "HeadlessDirector.h"
#include "Notification.h"
#include "NotificationKeys.h"

namespace {

// Records what the bridge offers as notification 13.
class BridgeTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        // Null data is stored as an empty string, so a post is recorded whether or not it carries
        // a path.
        Notification::getInstance()->addObserver(this, kNotifyOpenedFile, [this](int code, void* data) {
            offered.emplace_back(code, data ? static_cast<const char*>(data) : "");
            return true;
        });
        Bridge::setDownloadHandler([this](int id) { downloads.push_back(id); });
        // The exit reason is reset here and again in TearDown, so a test that triggers shutdown
        // does not leak its reason into the next one.
        exitReason = kExitNormal;
    }
    void TearDown() override {
        Notification::getInstance()->removeObservers(this);
        Bridge::setDownloadHandler(nullptr);
        // Destroyed after each test, so the next getInstance builds a new bridge.
        Bridge::destroyInstance();
        // Cleared so that a shutdown requested by one test does not leave a window close pending.
        director->_closeWindowInNextLoop = false;
        exitReason = kExitNormal;
        HeadlessDirector::TearDown();
    }

    std::vector<std::pair<int, std::string>> offered;
    std::vector<int> downloads;
};

TEST_F(BridgeTest, PathsAreClassifiedByTheirExtension) {
    struct Case {
        const char* text;
        int code;
        const char* path;
    } cases[] = {
        {"C:\\Music\\Song.MP3", kOpenedMusic, "C:/Music/Song.MP3"},
        {"/a/b.ogg", kOpenedMusic, "/a/b.ogg"},
        {"/a/cover.JPEG", kOpenedPicture, "/a/cover.JPEG"},
        {"/a/cover.png", kOpenedPicture, "/a/cover.png"},
        {"/a/skin.vsz", kOpenedSkin, "/a/skin.vsz"},
        {"file:///private/tmp/pack.osz", kOpenedChartPackage, "/tmp/pack.osz"},
        {"/a/pack.VCZ", kOpenedChartPackage, "/a/pack.VCZ"},
        {"/a/chart.osu", kOpenedOther, "/a/chart.osu"},
        {"/a/folder", kOpenedOther, "/a/folder"},
        {"vireta_shutdown", kOpenedOther, "vireta_shutdown"},
    };
    // The list is cleared before each dispatch, so exactly one post is counted per case.
    for (const Case& c : cases) {
        offered.clear();
        Bridge::getInstance()->dispatch(c.text);
        ASSERT_EQ(offered.size(), 1u) << c.text;
        EXPECT_EQ(offered[0].first, c.code) << c.text;
        EXPECT_EQ(offered[0].second, c.path) << c.text;
    }
    // The lower-case "vireta_shutdown" above is only posted as another path; it does not close the
    // window.
    EXPECT_FALSE(director->_closeWindowInNextLoop);
}

TEST_F(BridgeTest, DownloadAddressesStartADownloadAndPostNothing) {
    for (const char* text :
         {"vireta://download/12345", "vireta://download/abc", "vireta://other/1", "vireta://", "vireta://download/"})
        Bridge::getInstance()->dispatch(text);
    // Only "download/" followed by digits starts a download. Letters, another verb, an empty
    // address and a trailing slash are all ignored, and none of them posts anything.
    EXPECT_EQ(downloads, std::vector<int>{12345});
    EXPECT_TRUE(offered.empty());
}

TEST_F(BridgeTest, ShutdownTextEndsTheProgramWithReasonTwo) {
    // Only this capitalisation shuts down; the lower-case form is classified like a path.
    Bridge::getInstance()->dispatch("Vireta_Shutdown");
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(exitReason, kExitShutdownMessage);
    EXPECT_TRUE(director->_closeWindowInNextLoop);
}

TEST_F(BridgeTest, OnlyTheFirstDroppedPathIsTaken) {
    // The bridge is created before the drop so that the drop reaches it.
    Bridge::getInstance();
    const char* paths[] = {"/x/first.mp3", "/x/second.png", nullptr};
    // The count is 2; the nullptr after the two paths lies beyond that count.
    view->onGLFWDropCallback(nullptr, 2, paths);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].second, "/x/first.mp3");
}

TEST_F(BridgeTest, EmptyTextIsIgnored) {
    Bridge::getInstance()->dispatch("");
    EXPECT_TRUE(offered.empty());
}

}  // namespace
