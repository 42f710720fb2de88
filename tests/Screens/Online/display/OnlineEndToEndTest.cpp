// The online panes in the running game against the test server: the login
// panel of the start-up screen filled in by typing, the hub's news and chat
// boards (a line sent and the server's echo), the quest board, the online
// song list with the server's covers and a search, a chart downloaded from a
// song's store pane and played in auto play, and signing out again.
// Screenshots of each pane are saved to be looked at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "GameShot.h"
#include "TestServerProcess.h"

#include "renderer/Image.h"

namespace fs = std::filesystem;

namespace {

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class OnlineEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (commandOutput("command -v xdotool").empty()) GTEST_SKIP() << "no xdotool";
        server = &TestServerProcess::shared();
        server->clearFaults();
    }

    void key(const std::string& keys) { game->xdotool("key --window " + window + " --delay 60 " + keys); }
    void type(const std::string& text) { game->xdotool("type --window " + window + " --delay 80 '" + text + "'"); }
    void click(int x, int y) {
        game->xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
    bool logShows(const std::string& text, double seconds = 20) { return game->waitForLog(text, seconds); }
    // Waits until the log holds the line more often than the count before.
    bool logGrows(const std::string& line, size_t before, double seconds = 20) {
        for (int i = 0; i < seconds * 10; ++i) {
            if (countOf(game->log(), line) > before) return true;
            pause(0.1);
        }
        return false;
    }

    // Clicks until the log shows the line: a screen or board may still be moving in.
    bool clickUntil(int x, int y, const std::string& line, double wait = 1.5) {
        for (int i = 0; i < 10; ++i) {
            click(x, y);
            if (logShows(line, wait)) return true;
        }
        return false;
    }

    // Saves the whole screen under the name (taken from the X server: the
    // login panel keeps every key, the screenshot key included, while open).
    void shot(const std::string& name) {
        fs::create_directories(VIRETA_SHOT_FOLDER);
        const std::string file = std::string(VIRETA_SHOT_FOLDER) + "/online-" + name + ".png";
        fs::remove(file);
        commandOutput("xwd -root -silent -display " + game->displayName() + " | convert xwd:- '" + file + "'");
        EXPECT_TRUE(fs::exists(file)) << "no screenshot " << name;
        lastShot = file;
    }

    // Whether a pixel of the colour (within 24 per channel) lies in the rectangle of the last shot.
    bool shotHolds(int left, int top, int right, int bottom, int r, int g, int b) {
        auto* image = new cocos2d::Image();
        if (!image->initWithImageFile(lastShot)) return false;
        const int channels = image->hasAlpha() ? 4 : 3;
        bool found = false;
        for (int y = top; y < bottom && !found; ++y)
            for (int x = left; x < right && !found; ++x) {
                const unsigned char* c = image->getData() + (static_cast<size_t>(y) * 1280 + x) * channels;
                found = std::abs(c[0] - r) <= 24 && std::abs(c[1] - g) <= 24 && std::abs(c[2] - b) <= 24;
            }
        image->release();
        return found;
    }

    // Starts the game on the test server, signs in by typing on the start-up
    // screen and clicks the hub's first messages away.
    void startAndSignIn(const std::string& name) {
        game = std::make_unique<GameProcess>(name);
        game->start({}, {"VIRETA_SERVER=" + server->baseUrl()});
        ASSERT_TRUE(logShows("Current device", 30)) << game->log();
        window = game->window();
        ASSERT_FALSE(window.empty());

        // The start-up screen's Log in button, then the name box of the panel.
        ASSERT_TRUE(clickUntil(520, 528, "login pane shown")) << game->log();
        pause(0.5);
        click(640, 325);
        type("tester");
        key("Tab");
        type("password");
        shot("login-" + name);
        key("Return");
        ASSERT_TRUE(logShows("login result 0")) << game->log();

        // The hub: the server's welcome notice over the first-run question; each
        // is clicked away once the game says it is up.
        ASSERT_TRUE(logShows("list of")) << game->log();
        ASSERT_TRUE(logShows("message dialog shown")) << game->log();
        ASSERT_TRUE(clickUntil(640, 600, "message dialog closed")) << game->log();
        ASSERT_TRUE(logShows("audio guide question")) << game->log();
        ASSERT_TRUE(clickUntil(640, 517, "audio guide answer 1")) << game->log();
    }

    // The top bar's store button opens the online page; its notice comes first.
    void openOnlineList() {
        ASSERT_TRUE(clickUntil(758, 32, "online list of 10 songs")) << game->log();
        pause(1.0);
        shot("list-notice");
        click(640, 457);
        // The covers come one per heartbeat tick.
        pause(3.0);
    }

    TestServerProcess* server = nullptr;
    std::unique_ptr<GameProcess> game;
    std::string window;
    std::string lastShot;
};

TEST_F(OnlineEndToEnd, SignInByTypingReadTheNewsChatAndSignOut) {
    startAndSignIn("online");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(clickUntil(872, 32, "news board with 1 entries")) << game->log();
    pause(0.5);
    shot("news");
    key("Escape");
    pause(0.5);

    ASSERT_TRUE(clickUntil(815, 32, "chat board with")) << game->log();
    pause(0.5);
    click(900, 676);
    type("hello from the game");
    key("Return");
    ASSERT_TRUE(logShows("chat line from 42")) << game->log();
    EXPECT_NE(server->stateJson().find("hello from the game"), std::string::npos);
    pause(0.5);
    shot("chat");
    key("Escape");
    pause(0.5);

    // The quest board: the server's four quests, the running one (second row)
    // with its progress bar over 40 % of the row, the others without.
    ASSERT_TRUE(clickUntil(929, 32, "quest board with 4 quests")) << game->log();
    pause(0.5);
    shot("quest");
    expectShotColours(lastShot, {{800, 200, 160, 76, 82, "progress bar of the running quest"},
                                 {1000, 200, 26, 32, 48, "the rest of its row"},
                                 {800, 104, 26, 32, 48, "the quest that has not started"}});
    EXPECT_TRUE(shotHolds(692, 360, 1000, 372, 41, 166, 212)) << "a requirement in its blue";
    key("Escape");
    pause(0.5);

    // The top bar's name opens the panel with the account form: Log out.
    ASSERT_TRUE(clickUntil(100, 32, "login pane shown")) << game->log();
    pause(0.5);
    shot("account");
    ASSERT_TRUE(clickUntil(536, 540, "logout")) << game->log();
    EXPECT_GE(server->hits("logout"), 1);
    EXPECT_EQ(game->stop(), 0) << game->log();
}

TEST_F(OnlineEndToEnd, SignInOpenTheOnlineSongListAndSearchIt) {
    startAndSignIn("online-list");
    if (HasFatalFailure()) return;
    openOnlineList();
    if (HasFatalFailure()) return;
    shot("list");
    expectShotColours(lastShot, {{240, 154, 175, 145, 38, "the first song's cover, its ring"},
                                 {1075, 397, 52, 136, 39, "the tenth song's cover"},
                                 {40, 400, 11, 17, 24, "the hub's background left of the cards"},
                                 {907, 36, 58, 160, 242, "the taiko mode icon in the top bar"}});

    click(1100, 36);
    type("Song 2");
    key("Return");
    ASSERT_TRUE(logShows("online search \"Song 2\"")) << game->log();
    ASSERT_TRUE(logShows("online list of 7 songs")) << game->log();
    pause(3.0);
    shot("search");
    expectShotColours(lastShot, {{240, 154, 96, 176, 38, "the cover of song 2, first found"},
                                 {1075, 397, 11, 17, 24, "no eighth card"}});

    // Back to the local list.
    key("Escape");
    ASSERT_TRUE(clickUntil(1232, 36, "list of 0 songs")) << game->log();
    EXPECT_EQ(game->stop(), 0) << game->log();
}

// The first chart row of the store pane.
constexpr int kRowX = 980, kRowY = 324;

TEST_F(OnlineEndToEnd, DownloadAChartFromTheStorePaneFindItInTheLibraryAndPlayIt) {
    startAndSignIn("online-store");
    if (HasFatalFailure()) return;
    openOnlineList();
    if (HasFatalFailure()) return;

    // The first card (song 1) slides its store pane in; a click on its chart
    // row downloads the chart, and the row shows it held once it is imported.
    // A second click would land beside the pane and close it: the first one
    // is given time. The rows come once the pane is in.
    ASSERT_TRUE(clickUntil(240, 154, "store pane for song 1", 5)) << game->log();
    ASSERT_TRUE(logShows("store rows for song 1: 1")) << game->log();
    ASSERT_TRUE(clickUntil(kRowX, kRowY, "download of chart 11 asked", 5)) << game->log();
    ASSERT_TRUE(logShows("chart 11 is in the library", 60)) << game->log();
    EXPECT_GE(server->hits("download"), 1);
    // The pointer leaves the row, so that it shows no hover in the picture.
    game->xdotool("mousemove --window " + window + " 20 700");
    pause(1.0);
    shot("store-held");
    expectShotColours(lastShot, {{760, 182, 217, 178, 40, "the song's cover over its frame, the ring"},
                                 {710, 120, 130, 111, 40, "the cover's corner"},
                                 {712, 300, 0x38, 0xc8, 0xff, "the key-mode picture of the chart row"},
                                 {1236, 324, 26, 32, 48, "no download arrow on the held row"},
                                 {900, 500, 26, 32, 48, "the pane under its one row"}});
    EXPECT_TRUE(shotHolds(795, 294, 818, 316, 0x5a, 0xd6, 0x7d)) << "the held tick before the chart's name";
    EXPECT_TRUE(shotHolds(1070, 336, 1195, 358, 0x5a, 0xd6, 0x7d)) << "the row's state line in green";

    // Escape closes the pane, a second one goes back to the local list, which
    // now holds the downloaded song.
    const std::string local = "list of 1 songs from row";
    for (int i = 0; i < 6 && !logShows(local, 2); ++i) key("Escape");
    ASSERT_TRUE(logShows(local, 1)) << game->log();

    // A search for another title empties the list; its own title finds it.
    key("space");
    pause(0.2);
    const std::string none = "list of 0 songs from row";
    const size_t emptied = countOf(game->log(), none);
    type("xyz");
    ASSERT_TRUE(logGrows(none, emptied)) << game->log();
    const size_t cleared = countOf(game->log(), local);
    key("ctrl+a BackSpace");
    ASSERT_TRUE(logGrows(local, cleared)) << game->log();
    const size_t found = countOf(game->log(), local);
    type("online song 1");
    ASSERT_TRUE(logGrows(local, found)) << game->log();
    key("Return");
    pause(0.3);

    // Opened, Auto switched on in the mod panel, played to the results.
    key("Right Return");
    ASSERT_TRUE(logShows("picked Online Song 1")) << game->log();
    pause(0.6);
    key("m");
    pause(0.6);
    ASSERT_TRUE(clickUntil(1000, 121, "mods 1")) << game->log();
    key("Escape");
    pause(0.4);
    key("Return");
    ASSERT_TRUE(logShows("play start")) << game->log();
    ASSERT_TRUE(logShows("switch to 2", 30)) << game->log();
    for (int i = 0; i < 30 && !logShows("switch to 3", 2); ++i) key("Return");
    ASSERT_TRUE(logShows("switch to 3", 1)) << game->log();
    pause(1.5);
    shot("store-result");
    EXPECT_EQ(game->stop(), 0) << game->log();
}

}  // namespace
