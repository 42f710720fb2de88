#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../Sound/WavBuilder.h"
#include "AudioEngine.h"
#include "Logger.h"
#include "ManualDevice.h"
#include "PackingUtil.h"
#include "TestEnvironment.h"

#include <unistd.h>

#include <map>

// Every audio test runs a fresh engine on a manual device: the mix advances only
// when the test renders, so it is deterministic.
struct AudioEngineFixture : testing::Test {
    sound::ManualDevice* device = nullptr;
    AudioEngine* engine = nullptr;
    std::string folder;

    void SetUp() override {
        auto manual = std::make_unique<sound::ManualDevice>();
        device = manual.get();
        AudioEngine::setOutputDevice(std::move(manual));
        engine = AudioEngine::getInstance();
        folder = testenv::freshFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { AudioEngine::destroyInstance(); }

    int rate() const { return static_cast<int>(AudioEngine::mixerRate); }

    std::string writeWav(const std::string& name, const WavBuilder& wav) {
        wav.write(folder + name);
        return folder + name;
    }

    // Renders `frames` frames in blocks of the mixer's buffer, updating the engine
    // after each block as the frame loop would.
    std::vector<float> run(unsigned frames) {
        std::vector<float> out;
        const unsigned block = AudioEngine::dspBufferLength;
        for (unsigned done = 0; done < frames; done += block) {
            auto part = device->render(std::min(block, frames - done));
            out.insert(out.end(), part.begin(), part.end());
            engine->update();
        }
        return out;
    }

    static int firstAbove(const std::vector<float>& out, float threshold, size_t from = 0) {
        for (size_t i = from; i < out.size() / 2; ++i)
            if (std::fabs(out[2 * i]) > threshold) return static_cast<int>(i);
        return -1;
    }
};

// Whether a line of the log holds `text` (the log keeps its lines from the first call on).
inline bool logged(const std::string& text) {
    Logger::getInstance()->setKeepHistory();
    for (const std::string& line : Logger::getInstance()->copyHistory())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Makes a resource package of the given files (name → bytes) in `folder` and
// loads it as the default package.
inline void loadResourcePackage(const std::string& folder, const std::map<std::string, std::string>& files) {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    PackingUtil* packing = PackingUtil::getInstance();
    ASSERT_EQ(packing->addfile(folder + "skin.bin"), 0);
    for (const auto& [name, bytes] : files) {
        std::ofstream(name, std::ios::binary) << bytes;
        ASSERT_EQ(packing->joinfile(folder + "skin.bin", name, 0), 0);
    }
    ASSERT_EQ(chdir(cwd), 0);
    PackingUtil::destroyInstance();
    ASSERT_EQ(PackingUtil::getInstance()->load(folder + "skin.bin", true), 0);
}

// A sine tone of `hz` starting at `silenceMs` with a step onset, 16-bit mono.
inline WavBuilder toneWav(int rate, double hz, double silenceMs, double toneMs, double amplitude = 0.5) {
    WavBuilder w;
    w.rate = rate;
    auto silent = static_cast<int>(silenceMs * rate / 1000);
    auto tone = static_cast<int>(toneMs * rate / 1000);
    w.samples.assign(static_cast<size_t>(silent), 0);
    for (int i = 0; i < tone; ++i)
        w.samples.push_back(static_cast<int16_t>(amplitude * 32767 * std::cos(2 * M_PI * hz * i / rate)));
    return w;
}
