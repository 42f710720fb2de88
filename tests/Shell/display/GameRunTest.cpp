// The program as a user starts it: window, first screen, input, shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "GameProcess.h"

namespace fs = std::filesystem;

namespace {

void writeConfig(const GameProcess& game, const std::string& text) {
    std::ofstream(game.home() + "config.json") << text;
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(GameRunTest, StartsAndShutsDownInOrder) {
    GameProcess game("order");
    game.start();
    ASSERT_TRUE(game.waitForLog("Current device:")) << game.log();
    EXPECT_EQ(game.stop(), 0);
    const std::string log = game.log();
    // The welcome, the first screen, the farewell, the last configuration
    // write and the log's last line, in this order.
    std::vector<std::string> lines = {
        "(^o^)/", "switch to 6", "Welcome to Vireta", "See you next time", "Releasing user config", "(*_*)/~"};
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
    EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 2) + 1).find("(*_*)/~") != std::string::npos, true) << log;
    EXPECT_TRUE(fs::exists(game.home() + "config.json"));
}

// The size a window of w x h gets on this X screen: shrunk to the screen.
std::string onScreen(int width, int height) {
    int screenWidth = 0, screenHeight = 0;
    std::sscanf(GameProcess::xdotool("getdisplaygeometry").c_str(), "%d %d", &screenWidth, &screenHeight);
    if (screenWidth > 0) width = std::min(width, screenWidth);
    if (screenHeight > 0) height = std::min(height, screenHeight);
    return std::to_string(width) + "x" + std::to_string(height);
}

TEST(GameRunTest, WindowOpensAtTheConfiguredSize) {
    struct Case {
        const char* setting;
        int width, height;
    } cases[] = {{"7", 800, 600}, {"8", 512, 384}, {"4", 1024, 768}, {"42", 1280, 720}, {"-3", 1280, 720}};
    for (const Case& c : cases) {
        GameProcess game(std::string("window") + c.setting);
        writeConfig(game, std::string("{\"window\": ") + c.setting + "}");
        game.start();
        EXPECT_EQ(game.windowSize(), onScreen(c.width, c.height)) << "window " << c.setting;
        EXPECT_EQ(game.stop(), 0);
        // The setting survives the run, so the next start opens the same size.
        std::ifstream config(game.home() + "config.json");
        std::string text((std::istreambuf_iterator<char>(config)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("\"window\": ") + c.setting), std::string::npos) << text;
    }
}

TEST(GameRunTest, KeysAndClicksReachTheStartScreen) {
    GameProcess game("input");
    game.start();
    ASSERT_TRUE(game.waitForLog("Current device:"));
    std::string window = game.window();
    ASSERT_FALSE(window.empty());
    // The button bar has slid in after the intro.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    GameProcess::xdotool("key --window " + window + " F12");
    GameProcess::xdotool("mousemove --window " + window + " 760 528 click 1");
    EXPECT_TRUE(game.waitForLog("button 1")) << game.log();
    // Without the song list there is nowhere to go: the game says so and stays.
    EXPECT_TRUE(game.waitForLog("cannot leave: no song list")) << game.log();
    EXPECT_TRUE(game.running());
    for (int i = 0; i < 100 && fs::is_empty(game.home() + "screenshot"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::is_empty(game.home() + "screenshot"));
    EXPECT_EQ(game.stop(), 0);
}

TEST(GameRunTest, BadInputGivesALogLineNotACrash) {
    GameProcess game("bad");
    writeConfig(game, "{\"window\": 1, \"main_volume\": [tru");
    game.start({"--frobnicate", "vireta://download/zz", "relative/../x.osz"},
               {"VIRETA_RESOURCES=" + game.temporary() + "no-such-folder"});
    ASSERT_TRUE(game.waitForLog("Current device:")) << game.log();
    const std::string log = game.log();
    EXPECT_NE(log.find("Ignored argument: --frobnicate"), std::string::npos) << log;
    EXPECT_NE(log.find("Cannot Load Game Resource!"), std::string::npos) << log;
    EXPECT_TRUE(game.waitForLog("address not understood: vireta://download/zz")) << game.log();
    EXPECT_EQ(game.stop(), 0);
    EXPECT_EQ(countOf(game.log(), "(*_*)/~"), 1u);
}

}  // namespace
