// The program as a user starts it: window, first screen, input, shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "GameProcess.h"
#include "renderer/Image.h"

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
        "(^o^)/", "Loaded ", "switch to 6", "Welcome to Vireta", "See you next time", "Releasing user config",
        "(*_*)/~"};
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << log;
        at = found;
    }
    EXPECT_EQ(log.substr(log.rfind('\n', log.size() - 2) + 1).find("(*_*)/~") != std::string::npos, true) << log;
    EXPECT_TRUE(fs::exists(game.home() + "config.json"));
}

// The size a window of w x h gets on the game's X screen: shrunk to the screen.
std::string onScreen(const GameProcess& game, int width, int height) {
    int screenWidth = 0, screenHeight = 0;
    std::sscanf(game.xdotool("getdisplaygeometry").c_str(), "%d %d", &screenWidth, &screenHeight);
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
        // Past start-up: the window has its final size.
        ASSERT_TRUE(game.waitForLog("Current device:"));
        EXPECT_EQ(game.windowSize(), onScreen(game, c.width, c.height)) << "window " << c.setting;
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
    // A click once the button bar has slid in after the intro (the song list
    // is built behind meanwhile, so this may take a while on a busy machine).
    for (int i = 0; i < 40 && !game.waitForLog("button 1", 0.5); ++i)
        game.xdotool("mousemove --window " + window + " 760 528 click 1");
    EXPECT_TRUE(game.waitForLog("button 1")) << game.log();
    // The song list prepared behind takes over; its keys work, F12 among them.
    EXPECT_TRUE(game.waitForLog("list of 0 songs")) << game.log();
    EXPECT_TRUE(game.running());
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    game.xdotool("key --window " + window + " F12");
    for (int i = 0; i < 100 && fs::is_empty(game.home() + "screenshot"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(fs::is_empty(game.home() + "screenshot"));
    EXPECT_EQ(game.stop(), 0);

    // The shot shows the song list: its top bar, sort bar and the background.
    std::string shot = fs::directory_iterator(game.home() + "screenshot")->path().string();
    auto* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithImageFile(shot));
    ASSERT_EQ(image->getWidth(), 1280);
    ASSERT_EQ(image->getHeight(), 720);
    const int channels = image->hasAlpha() ? 4 : 3;
    auto colourAt = [&](int x, int y) {
        const unsigned char* p = image->getData() + (static_cast<size_t>(y) * 1280 + x) * channels;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto near = [](std::array<int, 3> c, std::array<int, 3> expected) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(c[i] - expected[i]) > 24) return false;
        return true;
    };
    struct Point {
        int x, y;
        std::array<int, 3> colour;
        const char* what;
    } points[] = {
        {640, 150, {0x10, 0x13, 0x1c}, "background"},
        {640, 30, {0x1a, 0x20, 0x30}, "top bar"},
        {5, 400, {0x1a, 0x20, 0x30}, "sort bar"},
    };
    for (const Point& p : points) {
        auto c = colourAt(p.x, p.y);
        EXPECT_TRUE(near(c, p.colour)) << p.what << " at " << p.x << "," << p.y << ": " << c[0] << " " << c[1] << " "
                                       << c[2];
    }
    // No placeholder for a missing picture anywhere but at the pointer: the
    // drawn cursor's pictures ("g-cursor.png", "g-cursor2.png") are not made yet.
    for (int y = 0; y < 720; y += 8)
        for (int x = 0; x < 1280; x += 8)
            if (std::abs(x - 760) > 48 || std::abs(y - 528) > 48)
                ASSERT_FALSE(near(colourAt(x, y), {255, 0, 255})) << x << "," << y;
    image->release();
}

// A loopback port that nothing listens on: bound once to learn it, then closed.
int closedLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

TEST(GameRunTest, AnUnreachableServerNeitherDelaysStartNorShutdown) {
    const int port = closedLoopbackPort();
    ASSERT_GT(port, 0);
    GameProcess game("offline");
    writeConfig(game, "{\"token\": \"0123456789abcdef0123456789abcdef\", \"user_id\": 42}");
    game.start({}, {"VIRETA_SERVER=http://127.0.0.1:" + std::to_string(port) + "/"});
    ASSERT_TRUE(game.waitForLog("Current device:")) << game.log();
    // The session check and the notice request both fail and are logged.
    EXPECT_TRUE(game.waitForLog("req failed: 2,")) << game.log();
    EXPECT_TRUE(game.waitForLog("req failed: 9,")) << game.log();
    EXPECT_EQ(game.stop(5.0), 0) << game.log();
    const std::string log = game.log();
    EXPECT_EQ(countOf(log, "(*_*)/~"), 1u) << log;
    EXPECT_NE(log.find("Releasing user config"), std::string::npos) << log;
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

namespace {

TEST(GameRunTest, ASecondStartHandsOverAndTheShutdownTextEndsTheFirst) {
    GameProcess first("first");
    first.start();
    ASSERT_TRUE(first.waitForLog("Current device:")) << first.log();
    std::string pack = first.home() + "Some Pack.osz";
    std::ofstream(pack) << "not really a zip";
    // The second start shares the first one's data folder and display.
    GameProcess second = GameProcess::beside(first);
    second.start({pack, "vireta://download/5"});
    EXPECT_EQ(second.wait(), 0);
    EXPECT_TRUE(first.waitForLog("Handed over: " + pack)) << first.log();
    EXPECT_TRUE(first.waitForLog(pack + " as 4")) << first.log();
    EXPECT_TRUE(first.waitForLog("download of chart 5")) << first.log();

    GameProcess third = GameProcess::beside(first);
    third.start({"Vireta_Shutdown"});
    EXPECT_EQ(third.wait(), 0);
    EXPECT_EQ(first.wait(), 0);
    const std::string log = first.log();
    EXPECT_NE(log.find("Be right back"), std::string::npos) << log;
    EXPECT_EQ(log.find("See you next time"), std::string::npos) << log;
    EXPECT_EQ(countOf(log, "Releasing user config"), 1u);
}

TEST(GameRunTest, AChartFileOnTheCommandLineReachesTheBridge) {
    GameProcess game("chartfile");
    std::string chart = game.home() + "song.osu";
    std::ofstream(chart) << "osu file format v14\n";
    game.start({chart, game.home() + "cover.PNG"});
    EXPECT_TRUE(game.waitForLog(chart + " as 10")) << game.log();
    EXPECT_TRUE(game.waitForLog(game.home() + "cover.PNG as 2")) << game.log();
    EXPECT_EQ(game.stop(), 0);
}

}  // namespace
