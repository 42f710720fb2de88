// The game program on its own X server, driven with xdotool: a chart played
// in auto play reaches the result screen, E saves its replay, and the ".vr"
// file handed to the running game by a second start (as a file opened with
// it) plays back to the same result.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "GameShot.h"

namespace fs = std::filesystem;

namespace {

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// An own-format key chart of four columns, one note a beat.
std::string keyChart(const std::string& title, int notes) {
    std::string text = R"({"meta": {"mode": 0, "mode_ext": {"column": 4}, "version": "Normal", "song": {"title": ")" +
                       title + R"(", "artist": "Test Artist"}}, "time": [{"beat": [0], "bpm": 150}], "note": [)";
    for (int i = 0; i < notes; ++i)
        text += (i ? ", " : "") + std::string(R"({"beat": [)") + std::to_string(4 + i) + R"(], "column": )" +
                std::to_string(i % 4) + "}";
    return text + "]}";
}

// The result lines of the log, in order, without their time stamps.
std::vector<std::string> resultLines(const std::string& log) {
    std::vector<std::string> lines;
    const std::regex line("type (\\d+) (score .*)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) lines.push_back((*it)[2]);
    return lines;
}

class ReplayFileGame : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    }

    void key(const std::string& keys) { game->xdotool("key --window " + window + " --delay 60 " + keys); }
    void click(int x, int y) {
        game->xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    }
    bool logShows(const std::string& text, double seconds = 20) { return game->waitForLog(text, seconds); }
    size_t count(const std::string& text) const {
        const std::string log = game->log();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
    // Presses Return until the play has handed over to the results (the n-th time).
    bool playToResults(size_t n) {
        for (int i = 0; i < 40 && count("switch to 3") < n; ++i) {
            key("Return");
            pause(1.0);
        }
        return count("switch to 3") >= n;
    }
    void shot(const std::string& name) {
        saveGameShot(*game, window, std::string(VIRETA_SHOT_FOLDER) + "/result-" + name + ".png");
    }

    std::unique_ptr<GameProcess> game;
    std::string window;
};

TEST_F(ReplayFileGame, SavedReplayHandedToTheRunningGamePlaysBackToTheSameResult) {
    game = std::make_unique<GameProcess>("result-replay-file");
    const std::string songs = game->home() + "beatmap/Harbor/";
    fs::create_directories(songs);
    std::ofstream(songs + "harbor.vc", std::ios::binary) << keyChart("Harbor Lights", 16);
    // Auto play from the start; the audio guide's first-visit question already answered.
    std::ofstream(game->home() + "config.json") << R"({"user_mods": 1, "intro_mask": -1})";
    game->start();
    ASSERT_TRUE(logShows("Current device:")) << game->log();
    window = game->window();
    ASSERT_FALSE(window.empty());
    for (int i = 0; i < 40 && !logShows("button 1", 0.5); ++i) click(760, 528);
    ASSERT_TRUE(logShows("list of 1 songs", 30)) << game->log();
    pause(1.0);

    // The song's card, third after the two fixed ones.
    for (int i = 0; i < 10 && !logShows("picked Harbor Lights", 1.0); ++i) click(668, 160);
    ASSERT_TRUE(logShows("picked Harbor Lights", 0.1)) << game->log();
    pause(0.6);
    key("Return");
    ASSERT_TRUE(logShows("switch to 2")) << game->log();
    ASSERT_TRUE(playToResults(1)) << game->log();
    pause(1.0);
    shot("game-auto-play");
    key("e");
    ASSERT_TRUE(logShows("Replay saved: ")) << game->log();
    std::string replay;
    for (const auto& entry : fs::recursive_directory_iterator(game->home()))
        if (entry.path().extension() == ".vr") replay = entry.path().string();
    ASSERT_FALSE(replay.empty());
    key("Escape");
    ASSERT_TRUE(logShows("switch to 1", 10)) << game->log();
    pause(1.0);

    // The file handed over by a second start; the hub asks, the first button plays it.
    GameProcess second = GameProcess::beside(*game);
    second.start({replay});
    EXPECT_EQ(second.wait(), 0);
    pause(1.0);
    shot("game-replay-question");
    const size_t plays = count("switch to 2");
    for (int i = 0; i < 6 && count("switch to 2") == plays; ++i) {
        click(640, 457);
        pause(1.0);
    }
    ASSERT_GT(count("switch to 2"), plays) << game->log();
    ASSERT_TRUE(playToResults(2)) << game->log();
    pause(1.0);
    shot("game-replay");

    const std::vector<std::string> results = resultLines(game->log());
    ASSERT_EQ(results.size(), 2u) << game->log();
    EXPECT_EQ(results[0], results[1]) << "the replay's result is the play's";
    EXPECT_EQ(game->stop(), 0);
}

}  // namespace
