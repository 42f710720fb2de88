// The online panes in the running game against the test server: the login
// panel of the start-up screen filled in by typing, the hub's news and chat
// boards (a line sent and the server's echo), and signing out again.
// Screenshots of each pane are saved to be looked at.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "TestServerProcess.h"

namespace fs = std::filesystem;

namespace {

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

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

    // Clicks until the log shows the line: a screen or board may still be moving in.
    bool clickUntil(int x, int y, const std::string& line) {
        for (int i = 0; i < 10; ++i) {
            click(x, y);
            if (logShows(line, 1.5)) return true;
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
    }

    TestServerProcess* server = nullptr;
    std::unique_ptr<GameProcess> game;
    std::string window;
};

TEST_F(OnlineEndToEnd, SignInByTypingReadTheNewsChatAndSignOut) {
    game = std::make_unique<GameProcess>("online");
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
    shot("login");
    key("Return");
    ASSERT_TRUE(logShows("login result 0")) << game->log();

    // The hub: the server's welcome notice and the first-run question first.
    ASSERT_TRUE(logShows("list of")) << game->log();
    pause(1.5);
    click(640, 600);
    pause(0.8);
    click(640, 517);
    pause(0.8);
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

    // The top bar's name opens the panel with the account form: Log out.
    ASSERT_TRUE(clickUntil(100, 32, "login pane shown")) << game->log();
    pause(0.5);
    shot("account");
    ASSERT_TRUE(clickUntil(536, 540, "logout")) << game->log();
    EXPECT_GE(server->hits("logout"), 1);
    EXPECT_EQ(game->stop(), 0) << game->log();
}

}  // namespace
