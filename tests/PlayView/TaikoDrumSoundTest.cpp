// Where the taiko drum sounds go: on the song's track, or to the strikes.
#include "AudioTrack.h"
#include "PackingUtil.h"
#include "StageFixture.h"
#include "TaikoModeLayer.h"

namespace {

// Mounts the package, as PinMotion does, so the drum sounds can load.
struct TaikoDrums : StageFixture {
    void SetUp() override {
        StageFixture::SetUp();
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
    }
    void TearDown() override {
        StageFixture::TearDown();
        PackingUtil::destroyInstance();
    }
    // Both settings are written under configMutex, because the config singleton is shared.
    static void setSound(bool keySound, int effectVolume) {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->keySound = keySound;
        GlobalConfigBase::getInstance()->effectVolume = effectVolume;
    }
};

TEST_F(TaikoDrums, KeySoundsOffAndAutoPlayLayTheDrumsOnTheTrackALivePlayLeavesThemToTheStrikes) {
    struct Case {
        bool keySound;
        int effectVolume;
        int32_t mods;
        int cells;  // on the song's track (the chart has no music)
        bool loaded;
    } cases[] = {{false, 30, kModAuto, 5, true},
                 {true, 30, kModAuto, 5, true},
                 {true, 30, 0, 0, true},
                 {false, 30, 0, 5, true},
                 {false, 0, kModAuto, 0, false}};
    // Auto play or key sounds off put 5 cells on the track. A live play with key sounds on leaves
    // the track empty, and an effect volume of 0 loads no drum sound at all.
    for (const Case& c : cases) {
        setSound(c.keySound, c.effectVolume);
        CodeChart chart(1);
        chart.drum(1, 1000);
        chart.drum(2, 1200);
        chart.drum(3, 1400);
        chart.drum(4, 1600);
        chart.drum(5, 1800, 2400);
        chart.drum(1, 2600);
        StagePlay* stage = start(info(&chart, 2, c.mods, kPlayNormal, kModeTaiko));
        ASSERT_TRUE(stage);
        auto& layer = *static_cast<TaikoModeLayer*>(stage->getLayer());
        EXPECT_EQ(stage->getTrack()->getCellCount(), c.cells) << c.keySound << " " << c.effectVolume << " " << c.mods;
        for (int which = 0; which < 3; ++which)
            EXPECT_EQ(layer.drumSound(which) >= 0, c.loaded) << which << " " << c.keySound << " " << c.effectVolume;
        playToEnd(stage);
        // Playing to the end must not add cells to the track.
        EXPECT_EQ(stage->getTrack()->getCellCount(), c.cells) << "a play adds no cells";
    }
    // Leaves the shared config with key sounds off and volume 30 for later tests.
    setSound(false, 30);
}

}  // namespace
