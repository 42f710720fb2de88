// A play in auto play of each mode drawn in a 1280 x 720 window from the game's resource
// package, stopped in the middle: the field of the mode with notes on it,
// receptors, judge line and numbers at chosen points. Each frame is saved as
// a PNG to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "AudioEngine.h"
#include "CatchModeLayer.h"
#include "CatchView.h"
#include "CodeChart.h"
#include "GlobalCache.h"
#include "GlobalConfigBase.h"
#include "KeyScriptFixture.h"
#include "KeyScriptView.h"
#include "Widgets/NumberSprite.h"
#include "Widgets/ProgressBar.h"
#include "LaneModeLayer.h"
#include "HPBar.h"
#include "LaneView.h"
#include "MainStage.h"
#include "ManualDevice.h"
#include "JudgeCodes.h"
#include "PackingUtil.h"
#include "PadView.h"
#include "PlayInfo.h"
#include "PlaySubOffset.h"
#include "PlayHud.h"
#include "PlayKit/MusicBar.h"
#include "Widgets/NumberSprite.h"
#include "PrivateDisplay.h"
#include "StageIds.h"
#include "StagePlay.h"
#include "TaikoModeLayer.h"
#include "TaikoView.h"
#include "TestEnvironment.h"
#include "cocos2d.h"
#include "renderer/Image.h"
#include "renderer/ScreenCapture.h"

using namespace cocos2d;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class PlayDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        folder = testenv::freshFolder("PlayDisplay");
        setenv("VIRETA_HOME", folder.c_str(), 1);
        // Every mode's introduction already seen: the play starts at once.
        std::ofstream(folder + "config.json") << "{\"user_offset\": 0, \"graphic_offset\": 0, \"intro_mask\": 4095}";
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
        auto manual = std::make_unique<sound::ManualDevice>();
        device = manual.get();
        AudioEngine::setOutputDevice(std::move(manual));
        AudioEngine::getInstance();
        director = Director::getInstance();
        director->setTimeSource([this] { return now; });
        view = GLView::createWithRect("play", Rect(0, 0, kWidth, kHeight), 1.0f);
        if (!view) GTEST_SKIP() << "no GL window";
        director->setOpenGLView(view);
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::SHOW_ALL);
    }

    void TearDown() override {
        if (!director) return;
        director->end();
        director->mainLoop();
        PoolManager::getInstance()->getCurrentPool()->clear();
        AudioEngine::destroyInstance();
        GlobalConfigBase::destroyInstance();
        PackingUtil::destroyInstance();
    }

    // The play stage as the first screen, playing the chart (in auto play unless told).
    StagePlay* startPlay(VtChart* chart, int32_t mode, int32_t mods = kModAuto) {
        MainStage::registerStage(kStageStart, [chart, mode, mods] {
            auto* info = new PlayInfo();
            info->chart = chart;
            info->mode = mode;
            info->mods = mods;
            info->judgeLevel = 2;
            GlobalCache::getInstance()->clearPlayItems();
            GlobalCache::getInstance()->pushPlayItem(info);
            return StagePlay::create();
        });
        MainStage* main = MainStage::create();
        if (!main) return nullptr;
        director->runWithScene(main);
        frame();
        frame();
        return dynamic_cast<StagePlay*>(main->getCurrentStage());
    }

    // One engine frame (1/60 s unless told) with the sound it plays, to the sample.
    void frame(double seconds = 1.0 / 60) {
        now += seconds;
        played += seconds;
        const auto due = static_cast<uint64_t>(played * AudioEngine::mixerRate);
        device->render(static_cast<unsigned>(due - rendered));
        rendered = due;
        director->mainLoop();
    }
    // Frames, the last one cut short, until the judge time is just past time.
    void stepTo(StagePlay* stage, double time) {
        for (int i = 0; i < 20000 && stage->getJudgeTime() < time; ++i)
            frame(std::min(1.0 / 60, (time + 0.01 - stage->getJudgeTime()) / 1000));
    }

    void playUntil(StagePlay* stage, double judgeTime) {
        for (int i = 0; i < 20000 && stage->getJudgeTime() < judgeTime; ++i) frame();
    }

    // Draws one more frame and reads it back, top row first.
    void capture() {
        bool read = false;
        auto* listener = director->getEventDispatcher()->addCustomEventListener(
            Director::EVENT_AFTER_DRAW, [this, &read](EventCustom*) {
                if (read) return;
                Size frameSize = view->getFrameSize();
                pixels = readFramebufferPixels(static_cast<int>(frameSize.width), static_cast<int>(frameSize.height));
                flipRowsVertically(pixels.data(), static_cast<int>(frameSize.width), static_cast<int>(frameSize.height),
                                   4);
                read = true;
            });
        frame();
        director->getEventDispatcher()->removeEventListener(listener);
        ASSERT_TRUE(read);
    }

    // The pixel at (x, y) from the bottom-left, as the stage places things.
    Color4B at(int x, int y) const {
        const unsigned char* p = &pixels[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    // Saved opaque, as the window shows it (the frame buffer's alpha is not shown).
    void save(const std::string& name) {
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
        const std::string path = std::string(VIRETA_SHOTS) + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        auto* image = new Image();
        image->initWithRawData(pixels.data(), static_cast<ptrdiff_t>(pixels.size()), kWidth, kHeight, 8, false);
        image->saveToFile(path, false);
        image->release();
    }

    std::string folder;
    double now = 100;
    double played = 0;      // seconds of frames run
    uint64_t rendered = 0;  // samples the device rendered
    sound::ManualDevice* device = nullptr;
    Director* director = nullptr;
    GLView* view = nullptr;
    std::vector<unsigned char> pixels;
};

struct LaneCase {
    const char* name;
    int32_t mode;
    int lanes;
};

class LaneModeDisplay : public PlayDisplayTest, public ::testing::WithParamInterface<LaneCase> {};

// Mid-play of a dense chart: notes stand on every lane between the judge line
// and the top, so the field, the notes and the hold bodies are all in view.
TEST_P(LaneModeDisplay, MidPlayShowsTheFieldWithNotes) {
    const LaneCase& c = GetParam();
    auto chart = CodeChart::generated(c.lanes, 400, 45);
    StagePlay* stage = startPlay(chart.get(), c.mode);
    ASSERT_NE(stage, nullptr);
    playUntil(stage, 6000);
    capture();
    save(std::string("play-") + c.name + ".png");

    auto* lanes = dynamic_cast<LaneView*>(stage->getView());
    ASSERT_NE(lanes, nullptr);
    EXPECT_GE(lanes->visibleNoteCount(), c.lanes);
    // The field is drawn dark behind the lanes and the backdrop around it is not.
    const int mid = static_cast<int>(lanes->laneCentre(c.lanes / 2));
    const Color4B field = at(mid, kHeight / 2);
    EXPECT_LT(field.r + field.g + field.b, 3 * 90) << "field at " << mid;
    // Each note on the screen is drawn in its lane: a bright head where the view put it.
    int checked = 0;
    for (const LaneModeLayer::LaneNote& note : lanes->layer()->laneNotes()) {
        const float y = lanes->positionY(note.position->startPosition);
        if (note.position->note->judgeBits || y < 40 || y > kHeight - 40) continue;
        const Color4B p = at(static_cast<int>(lanes->laneCentre(note.lane)), static_cast<int>(y));
        EXPECT_GT(p.r + p.g + p.b, 3 * 140) << c.name << " note in lane " << int(note.lane) << " at y " << y;
        ++checked;
    }
    EXPECT_GT(checked, 3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Modes, LaneModeDisplay,
                         ::testing::Values(LaneCase{"key", kModeKey, 7}, LaneCase{"step", kModeStep, 4},
                                           LaneCase{"dj", kModeDJ, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where a point of a node lands on the screen under the 3D projection (points from the bottom left).
Vec2 screenPoint(const Node* node, const Vec2& point) {
    const Mat4 toClip = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION) *
                        node->getNodeToWorldTransform();
    const Vec4 clip = toClip.transformVector(Vec4(point.x, point.y, 0, 1));
    return Vec2((clip.x / clip.w + 1) / 2 * kWidth, (clip.y / clip.w + 1) / 2 * kHeight);
}

bool bright(const Color4B& p) { return p.r + p.g + p.b > 3 * 140; }
bool dark(const Color4B& p) { return p.r + p.g + p.b < 3 * 70; }

// Mid-play of the test script's tilted four-lane layout: the field leans back
// (its far end narrower than its near end), the notes stand on their lanes'
// paths, lane 4's on a slant, and the keys, numbers and bars sit where the script puts them.
TEST_F(PlayDisplayTest, ScriptedKeyLayoutMidPlay) {
    ScriptedChart chart = ScriptedChart::make("ScriptShot", CodeChart::generated(4, 300, 60));
    StagePlay* stage = startPlay(chart.chart.get(), kModeKey);
    ASSERT_NE(stage, nullptr);
    playUntil(stage, 5000);
    capture();
    save("play-key-script.png");

    auto* v = dynamic_cast<KeyScriptView*>(stage->getView());
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->isTilted());
    const Node* field = v->getField();
    // The track is dark inside the lanes and narrower at its far end.
    const Vec2 nearLeft = screenPoint(field, Vec2(460, 40)), farLeft = screenPoint(field, Vec2(460, 700));
    EXPECT_GT(farLeft.x, nearLeft.x + 10);
    const Vec2 gap = screenPoint(field, Vec2(550, 60));
    EXPECT_TRUE(dark(at(static_cast<int>(gap.x), static_cast<int>(gap.y)))) << gap.x << "," << gap.y;
    // Outside the track the stage's own backdrop shows.
    EXPECT_FALSE(bright(at(200, 360)));
    // Every note head well inside the screen is drawn bright where its lane's path puts it.
    int checked = 0;
    for (int lane = 0; lane < 4; ++lane) {
        for (const Vec2& place : v->notePlaces(lane)) {
            if (place.y < 230 || place.y > 650) continue;
            const Vec2 p = screenPoint(v->getNoteLayer(), place);
            EXPECT_TRUE(bright(at(static_cast<int>(p.x), static_cast<int>(p.y))))
                << "lane " << lane << " note at " << p.x << "," << p.y;
            ++checked;
        }
    }
    EXPECT_GT(checked, 8);
    // Lane 4's notes lean right on their way in.
    const auto slanted = v->notePlaces(3);
    ASSERT_FALSE(slanted.empty());
    EXPECT_GT(slanted.back().x, v->judgePoint(3).x + 20);
    // The judge line crosses the field in the accent colour.
    const Vec2 line = screenPoint(field, Vec2(640, 140));
    EXPECT_GT(at(static_cast<int>(line.x), static_cast<int>(line.y)).b, 180);
    // The combo stands over the field in the middle: its digits are bright.
    int lit = 0;
    for (int x = 600; x < 680; ++x) lit += bright(at(x, 460));
    EXPECT_GT(lit, 4);
    // The gauge is full after a faultless start and its bar is drawn.
    EXPECT_TRUE(at(854, 300).g > 150);
}

// The catch, pad and taiko fields in the middle of an automatic play on the
// play stage, with the stage's background, HUD and pause button around them.
TEST_F(PlayDisplayTest, CatchMidPlayShowsFruitsOverTheCatcher) {
    auto chart = std::make_unique<CodeChart>(1);
    for (int i = 0; i < 60; ++i) chart->fruit(40 + (i * 131) % 432, 1000 + i * 250);
    StagePlay* stage = startPlay(chart.get(), kModeCatch);
    ASSERT_NE(stage, nullptr);
    playUntil(stage, 6000);
    capture();
    save("play-catch.png");
    auto* view = dynamic_cast<CatchView*>(stage->getView());
    ASSERT_NE(view, nullptr);
    const auto& layer = *static_cast<CatchModeLayer*>(stage->getLayer());
    // The catcher's light plate lies just under the plate line, below the catcher's x.
    const Vec2 plate = view->toScreen(layer.catcherX(), layer.plate());
    int lightest = 0;
    for (int dy = 0; dy <= 16; ++dy) {
        const Color4B c = at(static_cast<int>(plate.x), static_cast<int>(plate.y) - dy);
        lightest = std::max(lightest, c.r + c.g + c.b);
    }
    EXPECT_GT(lightest, 3 * 200) << "catcher at " << plate.x << "," << plate.y;
    int drawn = 0;
    for (size_t i = 0; i < layer.objects().size(); ++i) {
        const double ahead = layer.objects()[i].start - layer.judgeTime();
        if (ahead < 300 || ahead > 900) continue;
        const double y = ahead * CatchModeLayer::kFieldHeight / layer.fallTime() + layer.noteSize() / 2;
        const Vec2 centre = view->toScreen(layer.trueX(i), y);
        EXPECT_GT(at(static_cast<int>(centre.x), static_cast<int>(centre.y)).b, 150) << "fruit " << i;
        ++drawn;
    }
    EXPECT_GT(drawn, 1);
}

TEST_F(PlayDisplayTest, PadMidPlayShowsMarkersInTheirCells) {
    auto chart = std::make_unique<CodeChart>(16, true);
    for (int i = 0; i < 80; ++i) {
        const int cell = (i * 7) % 16;
        if (i % 6 == 5)
            chart->hold(cell, 1000 + i * 150, 1000 + i * 150 + 600);
        else
            chart->tap(cell, 1000 + i * 150);
    }
    StagePlay* stage = startPlay(chart.get(), kModePad);
    ASSERT_NE(stage, nullptr);
    playUntil(stage, 5030);
    capture();
    save("play-pad.png");
    auto* view = dynamic_cast<PadView*>(stage->getView());
    ASSERT_NE(view, nullptr);
    int markers = 0;
    for (int cell = 0; cell < PadView::kCells; ++cell) {
        if (!view->marker(cell)->isVisible() || view->burst(cell)->isVisible()) continue;
        ++markers;
        const Vec2 centre = view->cellCentre(cell);
        const float edge = view->marker(cell)->getBoundingBox().size.width * 0.45f;
        const Color4B c = at(static_cast<int>(centre.x - edge), static_cast<int>(centre.y));
        EXPECT_TRUE(c.r > 100 && c.r > c.g + 40 && c.r > c.b + 20) << "cell " << cell;
    }
    EXPECT_GT(markers, 1);
    // The grid stands in the middle of the screen.
    EXPECT_FLOAT_EQ(view->cellCentre(0).x + view->cellCentre(3).x, kWidth);
}

TEST_F(PlayDisplayTest, TaikoMidPlayShowsNotesComingToTheJudgeCircle) {
    auto chart = std::make_unique<CodeChart>(1);
    for (int i = 0; i < 60; ++i) chart->drum((i % 3 == 0 ? 2 : 1) + (i % 5 == 4 ? 2 : 0), 1000 + i * 250);
    StagePlay* stage = startPlay(chart.get(), kModeTaiko);
    ASSERT_NE(stage, nullptr);
    playUntil(stage, 6010);
    capture();
    save("play-taiko.png");
    auto* view = dynamic_cast<TaikoView*>(stage->getView());
    ASSERT_NE(view, nullptr);
    EXPECT_GT(view->shownNotes(), 3);
    const auto& layer = *static_cast<TaikoModeLayer*>(stage->getLayer());
    int checked = 0;
    for (const auto& record : layer.positions()) {
        const double ahead = record->start - layer.judgeTime();
        const float x = view->headX(*record);
        if (ahead < 200 || x > kWidth - 40) continue;
        const Color4B c = at(static_cast<int>(x), static_cast<int>(view->judgePoint().y));
        if (record->taikoType == 1 || record->taikoType == 3)
            EXPECT_TRUE(c.r > 150 && c.r > c.g + 60 && c.r > c.b + 60) << "don at " << x;
        else
            EXPECT_TRUE(c.b > 150 && c.b > c.r + 60) << "kat at " << x;
        ++checked;
    }
    EXPECT_GT(checked, 2);
}

// Keys of a live key-mode play typed on the X server with xdotool, while the
// play stands at the chosen judge times: each press is judged by its offset.
// The window opens on an X server of the test's own, so that no other
// test's window takes the keyboard.
class KeyPlayInput : public PlayDisplayTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") || std::system("command -v xdotool > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "no display or no xdotool";
        display = std::make_unique<PrivateDisplay>();
        if (display->name().empty()) GTEST_SKIP() << "no X server of its own";
        setenv("DISPLAY", display->name().c_str(), 1);
        PlayDisplayTest::SetUp();
    }
    std::string findWindow() {
        for (int attempt = 0; attempt < 50; ++attempt) {
            view->pollEvents();
            FILE* p = popen("xdotool search --name '^play$' 2>/dev/null", "r");
            char line[64] = {0};
            const bool got = p && fgets(line, sizeof line, p);
            if (p) pclose(p);
            if (got) return std::string(line, strcspn(line, "\n"));
            usleep(20000);
        }
        return {};
    }
    // Types the key and takes the window's events (the play's clock stands
    // still meanwhile) until the press reached the layer.
    void type(const std::string& window, const char* keysym, LaneModeLayer& layer) {
        const size_t before = layer.record().getCells().size();
        ASSERT_EQ(std::system(("xdotool key --window " + window + " " + keysym).c_str()), 0);
        for (int i = 0; i < 400 && layer.record().getCells().size() < before + 2; ++i) {
            view->pollEvents();
            usleep(5000);
        }
        ASSERT_EQ(layer.record().getCells().size(), before + 2) << keysym << " pressed and released";
    }
    std::unique_ptr<PrivateDisplay> display;
};

TEST_F(KeyPlayInput, TypedKeysAreJudgedByTheirOffsets) {
    // Level 2: best within 36 ms, cool within 76, good within 110, a miss
    // after; one note left alone is given up 250 ms late.
    struct Press {
        int32_t offset;
        int code;
    };
    const Press presses[] = {
        {0, kJudgeBest},  {-35, kJudgeBestEarly},  {36, kJudgeCool},  {-75, kJudgeCoolEarly},
        {80, kJudgeGood}, {-109, kJudgeGoodEarly}, {110, kJudgeMiss}, {-150, kJudgeMissEarly},
    };
    const char* keysyms[] = {"d", "f", "j", "k"};
    CodeChart chart(4);
    const int count = static_cast<int>(std::size(presses));
    for (int i = 0; i <= count; ++i) chart.tap(i % 4, 1000 + 600 * i);
    StagePlay* stage = startPlay(&chart, kModeKey, 0);
    ASSERT_NE(stage, nullptr);
    auto& layer = *static_cast<LaneModeLayer*>(stage->getLayer());
    using Key = EventKeyboard::KeyCode;
    layer.setKeyBinding({static_cast<int>(Key::KEY_D), static_cast<int>(Key::KEY_F), static_cast<int>(Key::KEY_J),
                         static_cast<int>(Key::KEY_K)});
    const std::string window = findWindow();
    ASSERT_FALSE(window.empty()) << "xdotool cannot find the window";
    ASSERT_EQ(std::system(("xdotool windowfocus --sync " + window).c_str()), 0);
    for (int i = 0; i < count; ++i) {
        stepTo(stage, 1000 + 600 * i + presses[i].offset);
        type(window, keysyms[i % 4], layer);
    }
    stepTo(stage, 1000 + 600 * count + 300);  // the last note is never pressed
    ASSERT_EQ(layer.judgements().size(), static_cast<size_t>(count + 1));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(layer.judgements()[i], std::make_pair(1000 + 600 * i + presses[i].offset, int{presses[i].code}))
            << "note " << i;
    EXPECT_EQ(layer.judgements()[count], std::make_pair(1000 + 600 * count + LaneModeLayer::kGiveUp, int{kJudgeMiss}));
    EXPECT_EQ(layer.score().getMaxCombo(), 6u);
    EXPECT_EQ(layer.score().getCombo(), 0u);
}

}  // namespace

namespace {

// A key play with the offset strip on: the strip hangs from the top edge
// right of the pause button, its zero line across the plot and the dots of
// the judged hits on it; the field and the numbers stay clear of it. The
// gauge bars stand on both sides of the columns, full and green, clear of
// the columns and of the music bar.
TEST_F(PlayDisplayTest, KeyPlayShowsTheOffsetStripAndBothSideBars) {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->showOffset = true;
    }
    auto chart = CodeChart::generated(7, 400, 45);
    StagePlay* stage = startPlay(chart.get(), kModeKey);
    ASSERT_NE(stage, nullptr);
    PlaySubOffset* strip = stage->getOffsetPanel();
    ASSERT_NE(strip, nullptr);
    playUntil(stage, 3000);
    // Hits early and late beside the automatic ones, as a player's would be.
    for (int i = 0; i < 40; ++i) stage->getLayer()->judge().recordOffset((i * 37) % 140 - 70);
    playUntil(stage, 6000);
    capture();
    save("play-key-offset.png");

    const Rect box = strip->getBoundingBox();
    EXPECT_NEAR(box.getMaxY(), kHeight, 1);
    EXPECT_GT(box.getMinX(), 60) << "the pause button keeps its corner";
    // The strip's surface, its white zero line, and a dot on the +50 line.
    const Vec2 origin = box.origin;
    const Color4B surface = at(static_cast<int>(box.getMaxX() - 4), static_cast<int>(box.getMaxY() - 4));
    EXPECT_LT(surface.r + surface.g + surface.b, 3 * 80);
    const int zeroY = static_cast<int>(origin.y + strip->zeroLine());
    // Left of the first column's dot; the line may fall across two pixel rows.
    int brightest = 0;
    for (int y = zeroY - 1; y <= zeroY + 1; ++y) {
        const Color4B zero = at(static_cast<int>(origin.x + strip->plotLeft() + 1), y);
        brightest = std::max(brightest, zero.r + zero.g + zero.b);
    }
    EXPECT_GT(brightest, 3 * 120) << "zero line at " << zeroY;
    const Vec2 dot = origin + strip->lastDot();
    const Color4B red = at(static_cast<int>(dot.x), static_cast<int>(dot.y));
    EXPECT_GT(red.r, red.b + 20) << "dot at " << dot.x << "," << dot.y;
    // The score under the strip, not behind it.
    auto* lanes = dynamic_cast<LaneView*>(stage->getView());
    ASSERT_NE(lanes, nullptr);
    const Rect score = lanes->getHud()->getScore()->getBoundingBox();
    EXPECT_LE(score.getMaxY(), box.getMinY() + 1);

    const HPBar* left = lanes->getSideBar(0);
    const HPBar* right = lanes->getSideBar(1);
    ASSERT_TRUE(left && right);
    const float width = left->size().width;
    EXPECT_LT(left->position().x, lanes->fieldLeft());
    EXPECT_GT(right->position().x, lanes->fieldRight());
    EXPECT_LT(lanes->getMusicBar()->getBoundingBox().getMaxX(), left->position().x - width);
    for (float x : {left->position().x - width / 2, right->position().x + width / 2})
        for (int y : {80, 360, 600}) {
            const Color4B p = at(static_cast<int>(x), y);
            EXPECT_GT(p.g, p.r + 40) << "bar at " << x << "," << y;
            EXPECT_GT(p.g, p.b + 20) << "bar at " << x << "," << y;
        }
}

}  // namespace
