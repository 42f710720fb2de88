#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "BGAPlayer.h"
#include "Readers/ChartBMS.h"
#include "LaneView.h"
#include "StageFixture.h"
#include "TestEnvironment.h"
#include "TestPicture.h"
#include "renderer/Texture2D.h"

using namespace cocos2d;

namespace {

// A folder with a red 256 x 256 picture, a blue 64 x 32 one and a file that
// is no picture at all.
struct BGAPlayerTest : StageFixture {
    void SetUp() override {
        StageFixture::SetUp();
        // The chart's folder inside a fresh one, with a picture beside it.
        const std::string outer = testenv::freshFolder("BGAPlayer");
        folder = outer + "chart/";
        std::filesystem::create_directories(folder);
        writePicture(outer + "outside.png", 8, 8, Color4B(255, 255, 255, 255));
        writePicture(folder + "red.png", 256, 256, Color4B(220, 40, 40, 255));
        writePicture(folder + "blue.png", 64, 32, Color4B(40, 40, 220, 255));
        std::ofstream(folder + "broken.png") << "not a picture";
    }
    void TearDown() override {
        for (BGAItem* item : items) delete item;
        items.clear();
        if (player) player->release();
        StageFixture::TearDown();
    }
    BGAItem* event(int32_t time, int32_t layer, const std::string& file) {
        auto* item = new BGAItem();
        item->time = time;
        item->layer = layer;
        item->file = file;
        items.push_back(item);
        return item;
    }
    BGAPlayer* load() {
        player = BGAPlayer::create();
        player->retain();
        player->setContentSize(Size(1280, 720));
        player->load(items, folder);
        return player;
    }
    // The picture a layer shows, null when it shows none.
    Texture2D* shown(int layer) const {
        Sprite* sprite = player->layer(layer);
        return sprite->isVisible() ? sprite->getTexture() : nullptr;
    }
    Texture2D* picture(const std::string& name) const {
        return Director::getInstance()->getTextureCache()->getTextureForKey(folder + name);
    }

    std::string folder;
    BGAItemList items;
    BGAPlayer* player = nullptr;
    std::unique_ptr<ChartBMS> bms;  // the charts outlive the stages
    std::vector<std::unique_ptr<CodeChart>> charts;
};

TEST_F(BGAPlayerTest, WithoutEventsThereIsNoBackdropAndNothingChanges) {
    load();
    EXPECT_FALSE(player->hasBackdrop());
    player->advanceTo(100000);
    EXPECT_EQ(player->nextEvent(), 0u);
    for (int i = 0; i < BGAPlayer::kLayers; ++i) {
        ASSERT_NE(player->layer(i), nullptr);
        EXPECT_EQ(shown(i), nullptr);
        EXPECT_EQ(player->layer(i)->getLocalZOrder(), i);
    }
}

// Two pictures for one layer at 1000 and 1500 ms:
//   1200 shows the first; a jump from before the first to 2000 applies both
//   in one call and leaves the second.
TEST_F(BGAPlayerTest, EventsApplyInTimeOrderAndAJumpAppliesAllThatAreDue) {
    event(1000, 0, "red.png");
    event(1500, 0, "blue.png");
    load();
    EXPECT_TRUE(player->hasBackdrop());
    ASSERT_NE(picture("red.png"), nullptr);
    ASSERT_NE(picture("blue.png"), nullptr);
    player->advanceTo(999);
    EXPECT_EQ(shown(0), nullptr);
    player->advanceTo(1200);
    EXPECT_EQ(shown(0), picture("red.png"));
    player->reset();
    EXPECT_EQ(shown(0), nullptr);
    player->advanceTo(2000);
    EXPECT_EQ(player->nextEvent(), 2u);
    EXPECT_EQ(shown(0), picture("blue.png"));
    // The picture is drawn whole, not with the rectangle of the one before.
    EXPECT_EQ(player->layer(0)->getTextureRect().size, Size(64, 32));
}

// A picture that does not decode, one outside the chart's folder and a
// clearing event each empty their layer when their time comes; other layers
// keep theirs.
TEST_F(BGAPlayerTest, UnloadableAndClearingEventsEmptyTheirLayer) {
    const struct {
        const char* file;
        int32_t layer;
    } cases[] = {{"broken.png", 1}, {"missing.png", 1}, {"../outside.png", 1}, {"", 1 | BGAPlayer::kClearBit}};
    for (const auto& c : cases) {
        for (BGAItem* item : items) delete item;
        items.clear();
        if (player) player->release();
        event(100, 1, "red.png");
        event(100, 2, "blue.png");
        event(500, c.layer, c.file);
        load();
        player->advanceTo(200);
        EXPECT_EQ(shown(1), picture("red.png")) << c.file;
        player->advanceTo(500);
        EXPECT_EQ(shown(1), nullptr) << c.file;
        EXPECT_EQ(shown(2), picture("blue.png")) << c.file;
    }
}

// After a reset the layers are empty and the events apply again from the first.
TEST_F(BGAPlayerTest, ResetEmptiesTheLayersAndReplaysFromTheStart) {
    event(0, 1, "red.png");
    event(300, 2, "blue.png");
    event(600, 7, "red.png");  // no such layer: skipped
    load();
    player->advanceTo(1000);
    EXPECT_EQ(player->nextEvent(), 3u);
    player->reset();
    EXPECT_EQ(player->nextEvent(), 0u);
    for (int i = 0; i < BGAPlayer::kLayers; ++i) EXPECT_EQ(shown(i), nullptr) << i;
    player->advanceTo(0);
    EXPECT_EQ(shown(1), picture("red.png"));
    EXPECT_EQ(shown(2), nullptr);
}

// A 256 x 256 picture in a 1280 x 720 area is scaled by 5 (the larger of
// 1280 / 256 and 720 / 256) about the area's centre, so it covers the area.
TEST_F(BGAPlayerTest, PicturesCoverTheAreaAboutItsCentre) {
    event(0, 0, "red.png");
    event(0, 3, "blue.png");
    load();
    player->advanceTo(0);
    Sprite* red = player->layer(0);
    EXPECT_FLOAT_EQ(red->getScaleX(), 5);
    EXPECT_FLOAT_EQ(red->getScaleY(), 5);
    EXPECT_EQ(red->getPosition(), Vec2(640, 360));
    EXPECT_FLOAT_EQ(player->layer(3)->getScaleX(), 22.5f);  // 720 / 32 beats 1280 / 64
}

// The player keeps its pictures while it lives and lets go of them after.
TEST_F(BGAPlayerTest, PicturesAreHeldForThePlayersLifeOnly) {
    event(0, 0, "red.png");
    event(10, 1, "red.png");
    load();
    Texture2D* red = picture("red.png");
    ASSERT_NE(red, nullptr);
    red->retain();
    const auto held = red->getReferenceCount();
    player->release();
    player = nullptr;
    PoolManager::getInstance()->getCurrentPool()->clear();  // the player's own autorelease
    EXPECT_EQ(red->getReferenceCount(), held - 2);
    red->release();
}

// A BMS chart with background events, played through the play stage: the
// key view puts the player behind its columns and shows each picture from
// its time; a retry empties it and plays the pictures again.
TEST_F(BGAPlayerTest, AKeyPlayOfABmsChartShowsItsPicturesAtTheirTimes) {
    // 120 BPM: measure 1 starts at 2000 ms; its events at 2000 and 3000 ms.
    const std::string path = folder + "bga.bms";
    std::ofstream(path) << "#TITLE Pictures\n#BPM 120\n#BMP01 red.png\n#BMP02 blue.png\n"
                           "#00111:01010101\n#00113:00010001\n#00104:0102\n#00211:01\n#00215:01\n";
    bms = std::make_unique<ChartBMS>();
    ASSERT_EQ(bms->load(path.c_str(), false), 0);
    ASSERT_EQ(bms->getBgaItems().size(), 2u);
    StagePlay* stage = start(info(bms.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    auto* lanes = dynamic_cast<LaneView*>(stage->getView());
    ASSERT_NE(lanes, nullptr);
    player = lanes->getBgaPlayer();
    ASSERT_NE(player, nullptr);
    player->retain();
    EXPECT_LT(player->getLocalZOrder(), 0) << "behind the columns";
    EXPECT_EQ(player->getContentSize(), Size(1280, 720));
    auto step = [&](double until) {
        for (int i = 0; i < 100000 && stage->getJudgeTime() < until; ++i) {
            frame(stage);
            lanes->update(kFrame);
        }
    };
    const int base = BGAItem::kBaseLayer;
    step(1900);
    EXPECT_EQ(shown(base), nullptr);
    step(2500);
    EXPECT_EQ(shown(base), picture("red.png"));
    step(3500);
    EXPECT_EQ(shown(base), picture("blue.png"));
    stage->restart();
    lanes->update(kFrame);
    EXPECT_EQ(shown(base), nullptr);
    step(2500);
    EXPECT_EQ(shown(base), picture("red.png"));

    // A chart of another format has no player.
    auto code = CodeChart::generated(7, 20, 100);
    StagePlay* plain = start(info(code.get(), 2, kModAuto));
    ASSERT_TRUE(plain);
    EXPECT_EQ(dynamic_cast<LaneView*>(plain->getView())->getBgaPlayer(), nullptr);
    charts.push_back(std::move(code));
}

}  // namespace
