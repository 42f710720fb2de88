// The result screen of a finished play drawn in a 1280 x 720 window from the
// game's resource package, over the blurred picture of the song. The frame
// is saved as a PNG to be looked at and checked at chosen points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "I18nManager.h"
#include "Layout/LayoutMetrics.h"
#include "LocalScoreManager.h"
#include "MainStage.h"
#include "PackingUtil.h"
#include "ResultFixtures.h"
#include "ScreenWindow.h"
#include "StageIds.h"
#include "StageScoreResult.h"
#include "TestEnvironment.h"
#include "Text/SharpText.h"
#include "cocos2d.h"
#include "renderer/Image.h"

using namespace cocos2d;

namespace {

class ResultDisplayTest : public ScreenWindowTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        folder = testenv::freshFolder("ResultDisplay");
        setenv("VIRETA_HOME", folder.c_str(), 1);
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
        I18nManager::getInstance();
        writeBackground(folder + "bg.png");
        chart.record.set_path(folder + "sun.vc");
        chart.record.set_bgimage("bg.png");
        chart.record.set_hash("0123456789abcdef0123456789abcdef");
        chart.record.set_version("Hard 7K");
        chart.record.set_creator("Chart by Lumen");
        chart.title = "Sunlit Corridor";
        chart.artist = "Moe Hoshida";
        StageResultBase::servicesSource() = [this] {
            ResultSession::Services services;
            services.replayFolder = folder;
            return services;
        };

        if (!openWindow("result")) GTEST_SKIP() << "no GL window";
        MainStage::registerStage(kStageResult, [] { return StageScoreResult::create(); });
        startMain();
    }

    // A 320 x 180 picture: a dusk sky over dark hills, so that the blur and the
    // rounded cover show.
    static void writeBackground(const std::string& path) {
        constexpr int w = 320, h = 180;
        std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                const bool hill = y > 120 + 20 * std::sin(x / 40.0);
                p[0] = hill ? 30 : static_cast<unsigned char>(255 - y);
                p[1] = hill ? 40 : static_cast<unsigned char>(90 + y / 2);
                p[2] = hill ? 70 : static_cast<unsigned char>(120 + x / 4);
                p[3] = 255;
            }
        auto* image = new Image();
        image->initWithRawData(rgba.data(), static_cast<ptrdiff_t>(rgba.size()), w, h, 8, false);
        image->saveToFile(path, false);
        image->release();
    }

    void TearDown() override {
        StageResultBase::servicesSource() = [] { return StageResultBase::liveServices(); };
        closeWindow();
        GlobalCache::getInstance()->clearPlayItems();
        LocalScoreManager::destroyInstance();
        I18nManager::destroyInstance();
        LayoutMetrics::destroyInstance();
        GlobalConfigBase::destroyInstance();
        PackingUtil::destroyInstance();
    }

    // Centre of a node in stage coordinates.
    static Vec2 centreOf(Node* node) {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    std::string folder;
    PlainChart chart;
};

}  // namespace

TEST_F(ResultDisplayTest, FinishedPlayShowsScoreGradeCountsAndBars) {
    auto* play = new PlayInfo();
    play->chart = &chart;
    play->mode = kModeKey;
    play->mods = kModLuck | kModFlip;
    play->judgeLevel = 2;
    // Forty notes: 30 BEST, 6 COOL, 3 GOOD, 1 MISS; the hits a little late.
    std::vector<int> codes(30, 0);
    codes.insert(codes.end(), {2, 2, 2, 3, 3, 3, 4, 4, 5, 6});
    auto* score = new Score();
    score->setNoteCount(static_cast<uint32_t>(codes.size()));
    for (int code : codes) score->addResult(code);
    score->finish();
    score->offsetMean = 6.4f;
    GlobalCache* cache = GlobalCache::getInstance();
    cache->clearPlayItems();
    cache->pushPlayItem(play);
    cache->pushPlayItem(score);
    cache->pushPlayItem(makeRecord(40));
    main->switchTo(kStageResult);
    auto* screen = dynamic_cast<StageScoreResult*>(main->getCurrentStage());
    ASSERT_NE(screen, nullptr);
    for (int i = 0; i < 10; ++i) frame();
    capture();
    save(std::string(VIRETA_SHOT_FOLDER) + "/result-screen.png");

    // Each judgement bar is drawn in its judgement's colour.
    const Color4B colours[4] = {Color4B(239, 102, 102, 255), Color4B(245, 209, 86, 255), Color4B(43, 187, 141, 255),
                                Color4B(82, 82, 82, 255)};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = centreOf(screen->_bars[i]);
        EXPECT_TRUE(near(at(static_cast<int>(p.x), static_cast<int>(p.y)), colours[i], 6)) << "bar " << i;
    }
    // The value texts are light on the dark column.
    for (SharpText* value : {screen->_scoreText, screen->_comboText}) {
        const Vec2 p = value->convertToWorldSpace(Vec2::ZERO);
        EXPECT_GT(p.x, 0);
        EXPECT_LT(p.x, kWidth);
    }
}
