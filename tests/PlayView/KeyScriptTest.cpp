// The key mode laid out by a key-mode UI script: which charts are scripted,
// plays through the real stage, and scripts that cannot be played.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "BGAPlayer.h"
#include "ChartVC.h"
#include "JudgeCodes.h"
#include "KeyModeLayer.h"
#include "KeyScriptFixture.h"
#include "KeyScriptView.h"
#include "Logger.h"
#include "PackingUtil.h"
#include "Readers/ChartBMS.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "SkinManager.h"
#include "StageFixture.h"
#include "StageHud.h"
#include "TestPicture.h"

namespace {

using Key = cocos2d::EventKeyboard::KeyCode;

struct KeyScript : StageFixture {
    void SetUp() override {
        StageFixture::SetUp();
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
        Logger::getInstance()->setKeepHistory();
    }
    void TearDown() override {
        StageFixture::TearDown();
        PackingUtil::destroyInstance();
    }
    // A frame of the stage and of the scripted view (no scene runs the view's own update here).
    void frame(StagePlay* stage) {
        StageFixture::frame(stage);
        if (KeyScriptView* v = view(stage)) v->update(kFrame);
    }
    void playUntil(StagePlay* stage, double judgeTime) {
        for (int i = 0; i < 100000 && stage->getJudgeTime() < judgeTime; ++i) frame(stage);
    }
    void playToEnd(StagePlay* stage) {
        for (int i = 0; i < 100000 && stage->getState() != PlayState::Ended; ++i) frame(stage);
    }
    static KeyModeLayer* scripted(StagePlay* stage) { return dynamic_cast<KeyModeLayer*>(stage->getLayer()); }
    static KeyScriptView* view(StagePlay* stage) { return dynamic_cast<KeyScriptView*>(stage->getView()); }
    static bool logged(const std::string& text) {
        for (const std::string& line : Logger::getInstance()->copyHistory())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(KeyScript, AScriptAppliesFromTheChartFolderTheSkinChainOrTheSkinFolderUpToTwentyKeys) {
    const std::string home = testenv::freshFolder("ScriptHome");
    setenv("VIRETA_HOME", home.c_str(), 1);
    const std::string skins = GlobalConfigBase::getPath(GlobalConfigBase::kSkinFolder);
    std::filesystem::create_directories(skins + "night");
    std::ofstream(skins + "script-key-20K.vui") << "@version 3.4.7\n";
    std::ofstream(skins + "script-key-21K.vui") << "@version 3.4.7\n";
    std::ofstream(skins + "night/script-key-6K.vui") << "@version 3.4.7\n";
    struct Case {
        int keys;
        bool inChartFolder;
        const char* chain;
        bool scripted;
    };
    const Case cases[] = {
        {4, true, "", true},           // the chart folder's script of its key count
        {5, false, "", false},         // no script anywhere (the package never counts)
        {20, false, "", true},         // the skin folder's
        {21, false, "", false},        // more keys than lanes
        {6, false, "night", true},     // a skin of the chain
        {6, false, "", false},         // that skin not chosen
        {4, false, "../skin", false},  // a chain name never leaves the skin folder
    };
    for (const Case& c : cases) {
        SkinManager::getInstance()->setChain(c.chain);
        ScriptedChart chart = ScriptedChart::make("Rules", std::make_unique<CodeChart>(c.keys),
                                                  c.inChartFolder ? "@version 3.4.7\n" : "");
        EXPECT_EQ(KeyModeLayer::hasScript(chart.chart.get()), c.scripted) << c.keys << " " << c.chain;
    }
    SkinManager::getInstance()->setChain("");
    // A chart without a file of its own looks only at the skins.
    CodeChart loose(20);
    EXPECT_TRUE(KeyModeLayer::hasScript(&loose));
    CodeChart looseFour(4);
    EXPECT_FALSE(KeyModeLayer::hasScript(&looseFour));

    // A chart of our format may name its own script in its folder.
    ChartVC own;
    const std::string folder = testenv::freshFolder("OwnScript");
    own.record.set_path(folder + "chart.vc");
    own.record.set_column(7);
    own.skin = "look.vui";
    EXPECT_FALSE(KeyModeLayer::hasScript(&own));
    std::ofstream(folder + "look.vui") << "@version 3.4.7\n";
    EXPECT_TRUE(KeyModeLayer::hasScript(&own));
    EXPECT_EQ(KeyModeLayer::findScript(&own), folder + "look.vui");
}

// The placement of every note on the screen lies on its lane's straight path.
void expectNotesOnTheirPaths(KeyScriptView& v, int lanes) {
    for (int lane = 0; lane < lanes; ++lane) {
        const cocos2d::Vec2 judge = v.judgePoint(lane), appear = v.appearPoint(lane);
        const cocos2d::Vec2 path = appear - judge;
        for (const cocos2d::Vec2& p : v.notePlaces(lane)) {
            const cocos2d::Vec2 d = p - judge;
            EXPECT_NEAR(d.cross(path) / path.length(), 0, 0.5) << "lane " << lane << " at " << p.x << "," << p.y;
        }
    }
}

TEST_F(KeyScript, AutoPlayOfTheScriptedLayoutGivesFullComboAndItsReplayTheSameResults) {
    ScriptedChart chart = ScriptedChart::make("Auto", CodeChart::generated(4, 80, 150));
    StagePlay* stage = start(info(chart.chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    KeyModeLayer* layer = scripted(stage);
    ASSERT_TRUE(layer);
    KeyScriptView* v = view(stage);
    ASSERT_TRUE(v);
    // The script's tilt turns the field and widens the renderer's culling.
    EXPECT_TRUE(v->isTilted());
    EXPECT_FLOAT_EQ(v->tiltAngle(), 25);
    EXPECT_EQ(cocos2d::Director::getInstance()->getRenderer()->getVerticalCullingFactor(),
              KeyScriptView::kTiltCullingFactor);
    // Lane 4 comes in on a slant; lane 1 straight down.
    EXPECT_EQ(v->judgePoint(3), cocos2d::Vec2(775, 140));
    EXPECT_EQ(v->appearPoint(3), cocos2d::Vec2(900, 720));
    EXPECT_EQ(v->appearPoint(0), cocos2d::Vec2(505, 720));
    ASSERT_TRUE(v->getCombo() && v->getScore() && v->getAccuracy() && v->getMusicBar() && v->getProgress());
    EXPECT_EQ(v->getGauges().size(), 1u);
    // One judgement picture shows every lane's judgements.
    EXPECT_EQ(v->getJudgement(0), v->getJudgement(3));
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_TRUE(v->getKey(lane)) << lane;
        EXPECT_TRUE(v->getHitEffect(lane)) << lane;
        EXPECT_TRUE(v->getPressEffect(lane)) << lane;
    }

    playUntil(stage, 4000);
    EXPECT_GT(v->visibleNoteCount(), 4);
    expectNotesOnTheirPaths(*v, 4);
    playToEnd(stage);
    ASSERT_EQ(stage->getState(), PlayState::Ended);
    Score& score = layer->score();
    EXPECT_EQ(countCode(layer->judgements(), kJudgeBest), 80);
    EXPECT_TRUE(score.isFullCombo());
    EXPECT_FLOAT_EQ(score.getAccuracy(), 100.0f);
    // The column layer plays the same chart without a script to the same score.
    auto plain = CodeChart::generated(4, 80, 150);
    StagePlay* columns = start(info(plain.get(), 2, kModAuto));
    ASSERT_TRUE(columns);
    ASSERT_FALSE(scripted(columns));
    playToEnd(columns);
    EXPECT_EQ(score.getDecimalScore().toString(), columns->getLayer()->score().getDecimalScore().toString());
    for (int i = 0; i < 3; ++i) frame(stage);
    EXPECT_EQ(v->visibleNoteCount(), 0);

    // The auto play's input, written and read back as a replay file keeps it, plays to the same results.
    auto replay = writtenAndRead(layer->record(), kModeKey);
    ASSERT_TRUE(replay);
    StagePlay* watched = start(info(chart.chart.get(), 2, 0, kPlayReplay), std::move(replay));
    ASSERT_TRUE(watched);
    playToEnd(watched);
    KeyModeLayer* again = scripted(watched);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->judgements(), layer->judgements());
    EXPECT_EQ(again->score().getDecimalScore().toString(), score.getDecimalScore().toString());
    EXPECT_EQ(again->score().getMaxCombo(), score.getMaxCombo());
}

TEST_F(KeyScript, LiveKeyPressesAtChosenOffsetsGiveTheirCodesAndTheReplayRepeatsThem) {
    auto notes = std::make_unique<CodeChart>(4);
    // Each note is pressed at a chosen judge time; frames are 16 ms, so the
    // press lands up to 16 ms after it.
    struct Press {
        int lane;
        int32_t note;
        int32_t pressAt;  // relative to the note; no press when above 1000
        int code;
    };
    const Press presses[] = {
        {0, 1000, -30, kJudgeBestEarly}, {1, 1400, -60, kJudgeCoolEarly},  {2, 1800, +50, kJudgeCool},
        {3, 2200, +85, kJudgeGood},      {0, 2600, -100, kJudgeGoodEarly}, {1, 3000, 5000, kJudgeMiss},
    };
    for (const Press& p : presses) notes->tap(p.lane, p.note);
    ScriptedChart chart = ScriptedChart::make("Live", std::move(notes));
    StagePlay* live = start(info(chart.chart.get(), 2, 0));
    ASSERT_TRUE(live);
    KeyModeLayer* layer = scripted(live);
    ASSERT_TRUE(layer);
    const std::vector<int> binding = layer->keyBinding();
    ASSERT_EQ(binding.size(), 4u);
    for (const Press& p : presses) {
        if (p.pressAt > 1000) continue;
        playUntil(live, p.note + p.pressAt);
        live->pressKey(binding[p.lane]);
        frame(live);
        // The lane's key shows pressed while it is held.
        EXPECT_TRUE(view(live)->getKey(p.lane)->isFrameDisplayed(
            cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("key-key-down.png")));
        live->releaseKey(binding[p.lane]);
    }
    playToEnd(live);
    std::vector<int> codes;
    for (const auto& [time, code] : layer->judgements()) codes.push_back(code);
    std::vector<int> expected;
    for (const Press& p : presses) expected.push_back(p.code);
    EXPECT_EQ(codes, expected);

    auto loaded = writtenAndRead(layer->record(), kModeKey);
    ASSERT_TRUE(loaded);
    StagePlay* replay = start(info(chart.chart.get(), 2, 0, kPlayReplay), std::move(loaded));
    ASSERT_TRUE(replay);
    playToEnd(replay);
    EXPECT_EQ(scripted(replay)->judgements(), layer->judgements());
    EXPECT_EQ(scripted(replay)->score().getDecimalScore().toString(), layer->score().getDecimalScore().toString());
}

TEST_F(KeyScript, ABrokenScriptRefusesThePlayWithItsReasonAndNeverCrashes) {
    struct Case {
        const char* name;
        std::string script;
        const char* reason;
    };
    std::string noNote = ScriptedChart::testScript();
    noNote.replace(noNote.find("note-3\n"), 7, "unused\n");
    std::string brokenFrames = ScriptedChart::testScript();
    brokenFrames.replace(brokenFrames.find("frames=kfx-hit/0-4"), 18, "frames=kfx-hit/zero");
    const Case cases[] = {
        {"NoNote", noNote, "no note picture for lane 3"},
        {"BadFrames", brokenFrames, "has errors"},
        {"Newer", "@version 9.0.0\n" + ScriptedChart::testScript(), "has errors"},
        {"SelfInclude", "@include script-key-4K.vui\n", "has errors"},
    };
    for (const Case& c : cases) {
        ScriptedChart chart = ScriptedChart::make(c.name, CodeChart::generated(4, 20, 200), c.script);
        ASSERT_TRUE(KeyModeLayer::hasScript(chart.chart.get()));
        EXPECT_EQ(start(info(chart.chart.get(), 2, kModAuto)), nullptr) << c.name;
        EXPECT_TRUE(logged(c.reason)) << c.name;
        EXPECT_TRUE(logged("2. Create play failed")) << c.name;
    }
}

TEST_F(KeyScript, TheScriptsPauseElementStandsInForTheStagesPauseButton) {
    ScriptedChart chart = ScriptedChart::make("Pause", CodeChart::generated(4, 20, 200));
    StagePlay* stage = start(info(chart.chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    ASSERT_TRUE(view(stage)->getPause());
    EXPECT_TRUE(stage->getHud()->hitsPauseButton(cocos2d::Vec2(1240, 40)));  // the script's, bottom right
    EXPECT_FALSE(stage->getHud()->hitsPauseButton(cocos2d::Vec2(30, 690)));  // the stage's own, hidden
    EXPECT_FALSE(stage->getHud()->hitsPauseButton(cocos2d::Vec2(640, 360)));
}

// A mono 16-bit sound file of a tone of that amplitude (0 for silence).
void writeTone(const std::string& path, float amplitude) {
    const int rate = 44100, samples = rate / 4;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (int i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(amplitude * 32000 * std::sin(i * 2 * 3.14159265 * 440 / rate))));
}

TEST_F(KeyScript, EachJudgedPressSoundsItsClasssSoundFromTheScript) {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase* config = GlobalConfigBase::getInstance();
        config->keySound = true;
        config->keySoundType = 1;
        config->effectVolume = 80;
        config->useNke = true;
    }
    // Best is silent, cool a loud tone; the script names no good sound, which stays the hit sound.
    auto notes = std::make_unique<CodeChart>(4);
    notes->tap(0, 1000);
    notes->tap(1, 1600);
    notes->tap(2, 2200);
    ScriptedChart chart =
        ScriptedChart::make("JudgeSounds", std::move(notes),
                            ScriptedChart::testScript() + "@sound_best silent.wav\n@sound_cool tone.wav\n");
    writeTone(chart.folder + "silent.wav", 0);
    writeTone(chart.folder + "tone.wav", 0.8f);
    StagePlay* stage = start(info(chart.chart.get(), 2, 0));
    ASSERT_TRUE(stage);
    KeyModeLayer* layer = scripted(stage);
    ASSERT_TRUE(layer);
    EXPECT_NE(layer->judgeSound(0), layer->judgeSound(1));
    EXPECT_EQ(layer->judgeSound(2), layer->judgeSound(3));  // both the configured hit sound
    EXPECT_EQ(layer->hitSound(), layer->judgeSound(0));
    // The loudest sample of a few frames after a press at the judge time.
    auto pressAt = [&](double time, int lane) {
        stepTo(stage, time);
        stage->pressKey(layer->keyBinding()[lane]);
        float peak = 0;
        for (int i = 0; i < 4; ++i) {
            // One frame as the fixture runs it, with the samples kept.
            frameTime += 1000.0 * kFrame;
            const auto due = static_cast<uint64_t>(frameTime * AudioEngine::mixerRate / 1000.0);
            for (float s : device->render(static_cast<unsigned>(due - rendered))) peak = std::max(peak, std::fabs(s));
            rendered = due;
            stage->update(kFrame);
        }
        stage->releaseKey(layer->keyBinding()[lane]);
        return peak;
    };
    constexpr float kAudible = 0.01f;
    EXPECT_LT(pressAt(1000, 0), kAudible);        // best: the silent sound
    EXPECT_GT(pressAt(1600 - 60, 1), kAudible);   // cool: the tone
    EXPECT_GT(pressAt(2200 - 100, 2), kAudible);  // good: the hit sound
    std::vector<int> codes;
    for (const auto& [time, code] : layer->judgements()) codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<int>{kJudgeBest, kJudgeCoolEarly, kJudgeGoodEarly}));
}

TEST_F(KeyScript, TheSpeedKeysChangeTheChartsSpeedLevelAlsoInAutoPlay) {
    ScriptedChart chart = ScriptedChart::make("Speed", CodeChart::generated(4, 20, 200));
    chart.chart->setSpeed(0);
    StagePlay* stage = start(info(chart.chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    playUntil(stage, 1500);
    for (int i = 0; i < 3; ++i) {
        stage->pressKey(static_cast<int>(Key::KEY_F4));
        stage->releaseKey(static_cast<int>(Key::KEY_F4));
    }
    EXPECT_EQ(chart.chart->getSpeed(), 3);
    stage->pressKey(static_cast<int>(Key::KEY_F3));
    EXPECT_EQ(chart.chart->getSpeed(), 2);
    playToEnd(stage);
    EXPECT_TRUE(scripted(stage)->score().isFullCombo());
}

// A four-key BMS chart with two background pictures (at 2000 and 3000 ms) in
// a folder with the test script, to which a "bga" element can be added.
struct KeyScriptBga : KeyScript {
    static constexpr const char* kBgaElement = "bga\n size=400x,300x\n pos=640x,400x\n anchor=4\n z=-5\n";

    ChartBMS* load(const std::string& name, const std::string& script) {
        folder = testenv::freshFolder(name);
        writePicture(folder + "red.png", 64, 64, cocos2d::Color4B(220, 40, 40, 255));
        writePicture(folder + "blue.png", 32, 16, cocos2d::Color4B(40, 40, 220, 255));
        // 120 BPM: measure 1 starts at 2000 ms; a note on each of the four lanes.
        std::ofstream(folder + "bga.bms") << "#TITLE Pictures\n#BPM 120\n#BMP01 red.png\n#BMP02 blue.png\n"
                                             "#00111:01000000\n#00112:00010000\n#00113:00000100\n#00114:00000001\n"
                                             "#00104:0102\n#00211:01\n#00214:01\n";
        std::ofstream(folder + "script-key-4K.vui") << script;
        bms = std::make_unique<ChartBMS>();
        if (bms->load((folder + "bga.bms").c_str(), false) != 0) return nullptr;
        return bms.get();
    }
    cocos2d::Texture2D* shown(BGAPlayer* player) const {
        cocos2d::Sprite* sprite = player->layer(BGAItem::kBaseLayer);
        return sprite->isVisible() ? sprite->getTexture() : nullptr;
    }
    cocos2d::Texture2D* picture(const std::string& name) const {
        return cocos2d::Director::getInstance()->getTextureCache()->getTextureForKey(folder + name);
    }

    std::string folder;
    std::unique_ptr<ChartBMS> bms;  // the chart outlives the stage
};

// The player stands in the element's area at its z order, shows each picture
// from its time (also across a jump of several frames), and a retry empties it.
TEST_F(KeyScriptBga, TheBgaElementPlaysTheBmsChartsPicturesInItsArea) {
    ChartBMS* chart = load("ScriptBga", ScriptedChart::testScript() + kBgaElement);
    ASSERT_TRUE(chart);
    ASSERT_EQ(chart->record.column(), 4u);
    ASSERT_EQ(chart->getBgaItems().size(), 2u);
    StagePlay* stage = start(info(chart, 2, kModAuto));
    ASSERT_TRUE(stage);
    KeyScriptView* v = view(stage);
    ASSERT_TRUE(v);
    BGAPlayer* player = v->getBgaPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getParent(), v) << "a z order outside the field's range puts it on the view";
    EXPECT_EQ(player->getLocalZOrder(), -5);
    EXPECT_EQ(player->getContentSize(), cocos2d::Size(400, 300));
    EXPECT_EQ(player->getScaleX(), 1.0f);
    EXPECT_EQ(player->getScaleY(), 1.0f);
    EXPECT_EQ(player->getBoundingBox(), cocos2d::Rect(440, 250, 400, 300));
    ASSERT_NE(picture("red.png"), nullptr);
    ASSERT_NE(picture("blue.png"), nullptr);

    playUntil(stage, 1900);
    EXPECT_EQ(shown(player), nullptr);
    playUntil(stage, 2500);
    EXPECT_EQ(shown(player), picture("red.png"));
    // A jump over the second picture's time without a frame of the view between.
    for (int i = 0; i < 100000 && stage->getJudgeTime() < 3500; ++i) StageFixture::frame(stage);
    v->update(kFrame);
    EXPECT_EQ(shown(player), picture("blue.png"));
    EXPECT_EQ(player->nextEvent(), 2u);

    stage->restart();
    v->update(kFrame);
    EXPECT_EQ(shown(player), nullptr);
    EXPECT_EQ(player->nextEvent(), 0u);
    playUntil(stage, 2500);
    EXPECT_EQ(shown(player), picture("red.png"));
}

// Only a BMS chart whose script has the element gets a player.
TEST_F(KeyScriptBga, NoPlayerWithoutTheElementOrForAnotherFormat) {
    ChartBMS* chart = load("ScriptNoBga", ScriptedChart::testScript());
    ASSERT_TRUE(chart);
    StagePlay* stage = start(info(chart, 2, kModAuto));
    ASSERT_TRUE(stage && view(stage));
    EXPECT_EQ(view(stage)->getBgaPlayer(), nullptr);

    ScriptedChart code = ScriptedChart::make("ScriptBgaCode", CodeChart::generated(4, 20, 200),
                                             ScriptedChart::testScript() + kBgaElement);
    StagePlay* plain = start(info(code.chart.get(), 2, kModAuto));
    ASSERT_TRUE(plain && view(plain));
    EXPECT_EQ(view(plain)->getBgaPlayer(), nullptr);
}

}  // namespace
