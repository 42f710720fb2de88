// The program as a user starts it: window, first screen, input, shutdown.
#include <gtest/gtest.h>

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

TEST(GameRunTest, WindowOpensAtTheConfiguredSize) {
    struct Case {
        const char* setting;
        const char* size;
    } cases[] = {{"7", "800x600"}, {"8", "512x384"}, {"4", "1024x768"}, {"42", "1280x720"}, {"-3", "1280x720"}};
    for (const Case& c : cases) {
        GameProcess game(std::string("window") + c.setting);
        writeConfig(game, std::string("{\"window\": ") + c.setting + "}");
        game.start();
        EXPECT_EQ(game.windowSize(), c.size) << "window " << c.setting;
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
