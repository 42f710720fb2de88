#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "renderer/Image.h"

// Saves the running game's frame through its own screenshot key (F12) and
// copies the new picture to the target path; the game's own file, or empty.
inline std::string saveGameShot(GameProcess& game, const std::string& window, const std::string& target) {
    namespace fs = std::filesystem;
    auto pause = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
    const std::string folder = game.home() + "screenshot";
    const size_t before = fs::exists(folder) ? std::distance(fs::directory_iterator(folder), {}) : 0;
    game.xdotool("key --window " + window + " F12");
    for (int i = 0; i < 100; ++i) {
        if (fs::exists(folder) && static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})) > before)
            break;
        pause(0.05);
    }
    fs::path newest;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (newest.empty() || fs::last_write_time(entry) > fs::last_write_time(newest)) newest = entry.path();
    EXPECT_FALSE(newest.empty()) << "no screenshot was saved";
    if (newest.empty()) return {};
    pause(0.3);
    fs::create_directories(fs::path(target).parent_path());
    fs::copy_file(newest, target, fs::copy_options::overwrite_existing);
    return newest.string();
}

struct ShotPoint {
    int x, y;  // from the top left, as xdotool places them
    unsigned char r, g, b;
    const char* what;
};

// The 1280-pixel-wide shot holds these colours at these points (within 24 per channel).
inline void expectShotColours(const std::string& shot, std::initializer_list<ShotPoint> points) {
    auto* image = new cocos2d::Image();
    ASSERT_TRUE(image->initWithImageFile(shot)) << shot;
    ASSERT_EQ(image->getWidth(), 1280);
    const int channels = image->hasAlpha() ? 4 : 3;
    for (const ShotPoint& p : points) {
        const unsigned char* c = image->getData() + (static_cast<size_t>(p.y) * 1280 + p.x) * channels;
        EXPECT_TRUE(std::abs(c[0] - p.r) <= 24 && std::abs(c[1] - p.g) <= 24 && std::abs(c[2] - p.b) <= 24)
            << p.what << " at " << p.x << "," << p.y << ": " << int(c[0]) << " " << int(c[1]) << " " << int(c[2]);
    }
    image->release();
}
