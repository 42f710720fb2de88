// The song-select hub in the running game: a library of own-format, osu,
// StepMania, BMS and TJA songs made here, browsed with the keyboard, the
// mouse and its wheel, searched by typing, a chart opened with its mode and
// mods changed, played in auto play to the results and back, and a pack
// handed to the running game as a dropped file. Screenshots of the hub are
// saved to be looked at.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameProcess.h"
#include "GameShot.h"
#include "renderer/Image.h"

namespace fs = std::filesystem;

namespace {

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// An own-format key chart of four columns.
std::string ownChart(const std::string& title, int notes) {
    std::string text =
        R"({"meta": {"mode": 0, "mode_ext": {"column": 4}, "background": "bg.jpg", "version": "Normal", )"
        R"("song": {"title": ")" +
        title + R"(", "artist": "Test Artist"}}, "time": [{"beat": [0], "bpm": 150}], "note": [)";
    for (int i = 0; i < notes; ++i)
        text += (i ? ", " : "") + std::string(R"({"beat": [)") + std::to_string(4 + i) + R"(], "column": )" +
                std::to_string(i % 4) + "}";
    return text + "]}";
}

// A cover of two colour bands.
void writeCover(const std::string& path, unsigned char r, unsigned char g, unsigned char b) {
    const int w = 160, h = 120;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            const bool band = y < h / 2;
            p[0] = band ? r : static_cast<unsigned char>(255 - r);
            p[1] = band ? g : static_cast<unsigned char>(255 - g);
            p[2] = band ? b : static_cast<unsigned char>(255 - b);
            p[3] = 255;
        }
    auto* image = new cocos2d::Image();
    image->initWithRawData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), w, h, 8, false);
    image->saveToFile(path, true);
    image->release();
}

class HubEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (commandOutput("command -v xdotool").empty()) GTEST_SKIP() << "no xdotool";
    }

    // The library: one song per format, and fillers so that the list scrolls.
    void makeLibrary(const std::string& home) {
        const std::string songs = home + "beatmap/";
        const std::string fixtures = std::string(VIRETA_FIXTURES) + "/readers/";
        auto song = [&](const std::string& folder, const std::string& file, const std::string& text) {
            fs::create_directories(songs + folder);
            std::ofstream(songs + folder + "/" + file, std::ios::binary) << text;
        };
        song("Harbor", "harbor.vc", ownChart("Harbor Lights", 12));
        writeCover(songs + "Harbor/bg.jpg", 0x38, 0xc8, 0xff);
        song("Mania", "mania.osu", readFile(fixtures + "osu_mania.osu"));
        song("Step", "step.sm", readFile(fixtures + "sm_basic.sm"));
        song("Bms", "ln.bms", readFile(fixtures + "bms_lnobj.bms"));
        song("Taiko", "taiko.tja", readFile(fixtures + "tja_basic.tja"));
        for (int i = 0; i < kFillers; ++i) {
            const std::string name = "Filler " + std::to_string(10 + i);
            song(name, "f.vc", ownChart(name, 8));
            writeCover(songs + name + "/bg.jpg", static_cast<unsigned char>(i * 11), 0x80,
                       static_cast<unsigned char>(255 - i * 11));
        }
    }

    // Keys and clicks go to the game window.
    void key(const std::string& keys) { game->xdotool("key --window " + window + " --delay 60 " + keys); }
    void type(const std::string& text) { game->xdotool("type --window " + window + " --delay 80 '" + text + "'"); }
    void click(int x, int y, int button = 1) {
        game->xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click " +
                      std::to_string(button));
    }

    // Clicks until the log shows the line: a panel may still be sliding in.
    void clickUntil(int x, int y, const std::string& line) {
        for (int i = 0; i < 10 && !logShows(line, 0.05); ++i) {
            click(x, y);
            if (logShows(line, 1.5)) break;
        }
        EXPECT_TRUE(logShows(line, 0.05)) << game->log();
    }

    // Saves the frame under the name through the game's own screenshot key.
    void shot(const std::string& name) {
        lastShot = saveGameShot(*game, window, std::string(VIRETA_SHOT_FOLDER) + "/hub-" + name + ".png");
    }

    bool logShows(const std::string& text, double seconds = 20) { return game->waitForLog(text, seconds); }

    // The last shot holds these colours at these points.
    void expectColours(std::initializer_list<ShotPoint> points) { expectShotColours(lastShot, points); }

    static constexpr int kFillers = 20;
    static constexpr int kSongs = 5 + kFillers;
    std::unique_ptr<GameProcess> game;
    std::string window;
    std::string lastShot;
};

TEST_F(HubEndToEnd, BrowseSearchOpenAChartPlayItAndImportADroppedPack) {
    game = std::make_unique<GameProcess>("hub-e2e");
    makeLibrary(game->home());
    game->start();
    ASSERT_TRUE(logShows("Current device:")) << game->log();
    window = game->window();
    ASSERT_FALSE(window.empty());
    // "Play offline", once the button bar has slid in.
    for (int i = 0; i < 40 && !logShows("button 1", 0.5); ++i) click(760, 528);
    const std::string all = "list of " + std::to_string(kSongs) + " songs";
    ASSERT_TRUE(logShows(all, 30)) << game->log();
    pause(1.0);
    shot("first-visit");
    // The first visit asks about the audio guide: "No".
    click(640, 517);
    pause(0.5);
    shot("list");

    // The wheel moves the list.
    click(640, 400, 5);
    click(640, 400, 5);
    pause(0.3);
    shot("wheel");
    EXPECT_NE(readFile(lastShot), readFile(std::string(VIRETA_SHOT_FOLDER) + "/hub-list.png"));

    // Typing a search filters the list at once; Enter leaves the box.
    key("space");
    pause(0.2);
    type("harbor");
    ASSERT_TRUE(logShows("list of 1 songs")) << game->log();
    key("Return");
    pause(0.3);
    shot("search");

    // The arrows put the cursor on the song, Enter opens it.
    key("Right Return");
    ASSERT_TRUE(logShows("picked Harbor Lights")) << game->log();
    pause(0.6);
    shot("detail");
    expectColours({
        {640, 30, 0x0a, 0x0d, 0x14, "top bar under the dim layer"},
        {815, 130, 0x38, 0xc8, 0xff, "the song's cover, top band"},
        {815, 235, 0xc7, 0x37, 0x00, "the song's cover, bottom band"},
        {800, 420, 0x24, 0x2c, 0x40, "score box"},
        {700, 660, 0x24, 0x2c, 0x40, "PLAY button face"},
    });

    // The chart list: the second mode of the chart, then back.
    key("v");
    pause(0.6);
    shot("charts");
    clickUntil(1100, 118, "mode 1");
    key("Return");
    pause(0.4);

    // The mod panel: Auto on.
    key("m");
    pause(0.6);
    clickUntil(1000, 121, "mods 1");
    shot("mods");
    key("Escape");
    pause(0.4);
    key("Escape");
    pause(0.4);

    // A pack handed over by a second start is imported and its song found.
    const std::string packFolder = game->temporary() + "pack/";
    fs::create_directories(packFolder);
    std::string mania = readFile(std::string(VIRETA_FIXTURES) + "/readers/osu_mania.osu");
    mania.replace(mania.find("Title:Mania Fixture"), 19, "Title:Dropped Pack Song");
    std::ofstream(packFolder + "dropped.osu", std::ios::binary) << mania;
    const std::string pack = game->temporary() + "Dropped Pack.osz";
    commandOutput("cd '" + packFolder + "' && python3 -c \"import zipfile;z=zipfile.ZipFile('" + pack +
                  "','w');z.write('dropped.osu');z.close()\"");
    ASSERT_TRUE(fs::exists(pack));
    GameProcess second = GameProcess::beside(*game);
    second.start({pack});
    EXPECT_EQ(second.wait(), 0);
    ASSERT_TRUE(logShows("pack import: 0", 30)) << game->log();
    key("space");
    pause(0.2);
    key("ctrl+a BackSpace");
    EXPECT_TRUE(logShows("list of " + std::to_string(kSongs + 1) + " songs")) << game->log();
    const size_t found = countOf(game->log(), "list of 1 songs");
    type("dropped");
    for (int i = 0; i < 100 && countOf(game->log(), "list of 1 songs") == found; ++i) pause(0.1);
    EXPECT_GT(countOf(game->log(), "list of 1 songs"), found) << game->log();
    pause(0.5);
    shot("dropped");

    // Its song plays with the stored mods (auto play) to the end; Enter there
    // shows the results, Escape on them comes back to the hub.
    key("Return");
    pause(0.3);
    key("Right Return");
    ASSERT_TRUE(logShows("picked Dropped Pack Song")) << game->log();
    pause(0.6);
    key("Return");
    ASSERT_TRUE(logShows("play start")) << game->log();
    ASSERT_TRUE(logShows("switch to 2")) << game->log();
    for (int i = 0; i < 30 && !logShows("switch to 3", 2); ++i) key("Return");
    ASSERT_TRUE(logShows("switch to 3", 1)) << game->log();
    pause(1.5);
    key("Escape");
    EXPECT_TRUE(logShows("switch to 1", 10)) << game->log();
    EXPECT_TRUE(logShows("list of 1 songs from row 0")) << game->log();
    pause(1.0);
    shot("back");
    EXPECT_EQ(game->stop(), 0);
}

}  // namespace
