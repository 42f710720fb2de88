// The game program on its own X server, played with the mouse through
// xdotool: a pad chart's cells pressed by holding the left button on them in
// the real window, and a click on the pause button that pauses the play,
// after which a held cell plays nothing.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "GameShot.h"
#include "renderer/Image.h"

namespace fs = std::filesystem;

namespace {

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// An own-format pad chart at 60 beats a minute: one note a second in the
// bottom right cell (15) for a minute, so that the other cells stay empty.
std::string padChart(const std::string& title) {
    std::string text = R"({"meta": {"mode": 4, "version": "Normal", "song": {"title": ")" + title +
                       R"(", "artist": "Test Artist"}}, "time": [{"beat": [0], "bpm": 60}], "note": [)";
    for (int i = 0; i < 60; ++i)
        text += (i ? ", " : "") + std::string(R"({"beat": [)") + std::to_string(8 + i) + R"(], "index": 15})";
    return text + "]}";
}

// The window point of a cell's centre: a 1280 x 720 window holds four rows of
// cells of 180, centred across (from x 280) and standing on the bottom edge.
struct WindowPoint {
    int x, y;
};
WindowPoint cellCentre(int cell) { return {280 + (cell % 4) * 180 + 90, (cell / 4) * 180 + 90}; }

using Colour = std::array<int, 3>;

class PadClickGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (commandOutput("command -v xdotool").empty()) GTEST_SKIP() << "no xdotool";
    }

    void click(int x, int y) {
        game->xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
    bool logShows(const std::string& text, double seconds = 20) { return game->waitForLog(text, seconds); }

    // The game's own screenshot, and the colours at window points of it.
    std::unique_ptr<cocos2d::Image> shot(const std::string& name) {
        const std::string file = std::string(VIRETA_SHOT_FOLDER) + "/pad-" + name + ".png";
        fs::create_directories(VIRETA_SHOT_FOLDER);
        const std::string saved = saveGameShot(*game, window, file);
        auto image = std::make_unique<cocos2d::Image>();
        if (saved.empty() || !image->initWithImageFile(saved)) return nullptr;
        return image;
    }
    // The game's screenshot taken while the button is held down on a window point.
    std::unique_ptr<cocos2d::Image> shotWhileHeld(WindowPoint point, const std::string& name) {
        game->xdotool("mousemove --window " + window + " " + std::to_string(point.x) + " " + std::to_string(point.y) +
                      " mousedown 1");
        pause(0.3);
        auto image = shot(name);
        game->xdotool("mouseup 1");
        return image;
    }
    static Colour colourAt(cocos2d::Image& image, WindowPoint point) {
        const int channels = image.hasAlpha() ? 4 : 3;
        const unsigned char* p =
            image.getData() + (static_cast<size_t>(point.y) * image.getWidth() + point.x) * channels;
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<GameProcess> game;
    std::string window;
};

TEST_F(PadClickGame, HoldingTheButtonOnACellPressesItAndThePauseButtonPausesWithoutPressingOne) {
    game = std::make_unique<GameProcess>("pad-clicks");
    const std::string songs = game->home() + "beatmap/Cells/";
    fs::create_directories(songs);
    std::ofstream(songs + "cells.vc", std::ios::binary) << padChart("Cell Garden");
    // Every introduction seen and the sixteen cells bound, so the play starts at once.
    std::string keys;
    for (int i = 0; i < 16; ++i) keys += (i ? ", " : "") + std::to_string(200 + i);
    std::ofstream(game->home() + "config.json") << R"({"intro_mask": -1, "keyFor12": [)" + keys + "]}";
    game->start();
    ASSERT_TRUE(logShows("Current device:")) << game->log();
    window = game->window();
    ASSERT_FALSE(window.empty());
    ASSERT_EQ(game->windowSize(), "1280x720");
    for (int i = 0; i < 40 && !logShows("button 1", 0.5); ++i) click(760, 528);
    ASSERT_TRUE(logShows("list of 1 songs", 30)) << game->log();
    pause(1.0);
    for (int i = 0; i < 10 && !logShows("picked Cell Garden", 1.0); ++i) click(668, 160);
    ASSERT_TRUE(logShows("picked Cell Garden", 0.1)) << game->log();
    pause(0.6);
    game->xdotool("key --window " + window + " Return");
    ASSERT_TRUE(logShows("switch to 2")) << game->log();
    pause(3.0);

    // Cell 5 held by the button: its key looks down, cell 6 beside it up.
    const WindowPoint held = cellCentre(5), free = cellCentre(6);
    auto down = shotWhileHeld(held, "cell-held");
    ASSERT_TRUE(down);
    const Colour pressed = colourAt(*down, {held.x, held.y + 60});
    const Colour unpressed = colourAt(*down, {free.x, free.y + 60});
    EXPECT_NE(pressed, unpressed) << "the held cell looks like the free one";
    EXPECT_EQ(unpressed, colourAt(*down, {cellCentre(7).x, cellCentre(7).y + 60}));

    // Let go, the cell is up again.
    pause(0.3);
    auto up = shot("cell-let-go");
    ASSERT_TRUE(up);
    EXPECT_EQ(colourAt(*up, {held.x, held.y + 60}), unpressed);

    // The pause button at the top left pauses: the panel comes down over the
    // top edge, and a cell held while paused stays up.
    click(30, 30);
    pause(0.6);
    const WindowPoint bottom = cellCentre(13);
    auto paused = shotWhileHeld(bottom, "paused");
    ASSERT_TRUE(paused);
    EXPECT_NE(colourAt(*paused, {640, 20}), colourAt(*up, {640, 20})) << "no pause panel";
    EXPECT_EQ(colourAt(*paused, {bottom.x, bottom.y + 60}), colourAt(*paused, {cellCentre(14).x, bottom.y + 60}));
    EXPECT_TRUE(game->running());
    EXPECT_EQ(game->stop(), 0);
}

}  // namespace
