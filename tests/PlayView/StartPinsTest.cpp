// The pins over the first notes: where they go, how they move on the play
// clock, and that every attempt reuses them.
#include "2d/Sprite.h"
#include "Artwork.h"
#include "CodeChart.h"
#include "DrivenLayer.h"
#include "HeadlessDirector.h"
#include "LaneModeLayer.h"
#include "LaneView.h"
#include "PackingUtil.h"
#include "PadModeLayer.h"
#include "PadView.h"
#include "StageFixture.h"
#include "StartPins.h"

namespace {

using cocos2d::Sprite;
using cocos2d::Vec2;

// A fixture with the game's package mounted, for the pin's picture.
template<class Base> struct Packaged : Base {
    // The package must load with result 0, after the base setup.
    void SetUp() override {
        Base::SetUp();
        ASSERT_EQ(PackingUtil::getInstance()->load(VIRETA_PACKAGE, true), 0);
    }
    // Destroying the package singleton after the base teardown means the next test loads it again.
    void TearDown() override {
        Base::TearDown();
        PackingUtil::destroyInstance();
    }
};

struct PinMotion : Packaged<HeadlessDirector> {};

TEST_F(PinMotion, APinDropsInFadesInThenDropsOutFadesOutAndHides) {
    ASSERT_TRUE(Artwork::loadSheet("play-key"));
    cocos2d::Node* parent = cocos2d::Node::create();
    StartPins pins;
    pins.attach(parent);
    Sprite* pin = pins.place(Vec2(200, 100), 60, 13);
    ASSERT_TRUE(pin);
    EXPECT_FLOAT_EQ(pin->getScaledSize().height, 60);
    // The anchor is at the bottom centre, so y is the pin's foot.
    EXPECT_EQ(pin->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(pin->getLocalZOrder(), 13);
    EXPECT_EQ(pin->getParent(), parent);
    // play ms, y, opacity: in from one height above over -1500..-1000, out one
    // height below over -500..0, hidden from 1 ms on.
    const struct {
        double ms;
        float y;
        int opacity;
    } cases[] = {{-2000, 160, 0},  {-1500, 160, 0},  {-1250, 130, 128}, {-1000, 100, 255},
                 {-700, 100, 255}, {-500, 100, 255}, {-250, 70, 128},   {0, 40, 0}};
    // Halfway through the drop-in, at -1250 ms, y is 160 - 30 = 130 and opacity about 128. Halfway
    // out, at -250 ms, y is 100 - 30 = 70.
    for (const auto& c : cases) {
        pins.update(c.ms);
        EXPECT_TRUE(pin->isVisible()) << c.ms;
        EXPECT_NEAR(pin->getPositionY(), c.y, 0.01f) << c.ms;
        // A tolerance of 1 allows for rounding of half of 255.
        EXPECT_NEAR(pin->getOpacity(), c.opacity, 1) << c.ms;
        EXPECT_FLOAT_EQ(pin->getPositionX(), 200) << c.ms;
    }
    pins.update(1);
    EXPECT_FALSE(pin->isVisible());
    // A new attempt: the same sprite comes back, nothing new is made.
    pins.clear();
    // After clear(), place() hands back the same sprite, here at a new x.
    EXPECT_EQ(pins.place(Vec2(50, 100), 60, 13), pin);
    pins.update(-1250);
    EXPECT_TRUE(pin->isVisible());
    EXPECT_NEAR(pin->getPositionY(), 130, 0.01f);
    EXPECT_EQ(pins.pins().size(), 1u);
}

struct LanePins : Packaged<StageFixture> {
    LaneView* view(StagePlay* stage) { return dynamic_cast<LaneView*>(stage->getView()); }
    // Each visible pin adds 1 through the bool.
    static int shown(const StartPins& pins) {
        int n = 0;
        for (Sprite* pin : pins.pins()) n += pin->isVisible();
        return n;
    }
};

// Two notes share the first time, a third comes later: two pins over the judge
// line in the first notes' lanes; a retry places the same two again.
TEST_F(LanePins, TheFirstNotesOfEveryLaneModeGetPinsOnTheJudgeLine) {
    for (int32_t mode : {kModeKey, kModeStep, kModeDJ}) {
        // DJ charts get 8 columns, the others 4.
        CodeChart chart(mode == kModeDJ ? 8 : 4);
        chart.tap(1, 3000);
        chart.tap(3, 3000);
        chart.tap(0, 3500);
        chart.tap(2, 3000);
        StagePlay* stage = start(info(&chart, 2, kModAuto, kPlayNormal, mode));
        ASSERT_TRUE(stage) << mode;
        LaneView* lanes = view(stage);
        ASSERT_TRUE(lanes) << mode;
        frame(stage);
        // One frame and one view update are needed before pins are placed.
        lanes->update(kFrame);
        const StartPins& pins = lanes->startPins();
        ASSERT_EQ(pins.pins().size(), 2u) << mode;
        ASSERT_EQ(shown(pins), 2) << mode;
        const auto& notes = lanes->layer()->laneNotes();
        for (int i = 0; i < 2; ++i) {
            const Sprite* pin = pins.pins()[i];
            // Pin i is matched to laneNotes()[i], so pins follow the layer's note order.
            const int lane = notes[i].lane;
            EXPECT_FLOAT_EQ(pin->getPositionX(), lanes->laneCentre(lane)) << mode;
            // The foot stands one pin height above the judge line, the drop-in start height seen
            // in PinMotion.
            EXPECT_FLOAT_EQ(pin->getPositionY(), lanes->judgeLineY() + pin->getScaledSize().height) << mode;
            EXPECT_EQ(pin->getLocalZOrder(), 13) << mode;
        }
        // Frames are played until display time reaches 1 ms, from which pins are hidden; the bound
        // of 300 stops the loop if it never gets there.
        for (int i = 0; i < 300 && lanes->layer()->displayTime() < 1; ++i) {
            frame(stage);
            lanes->update(kFrame);
        }
        EXPECT_EQ(shown(pins), 0) << mode;
        const std::vector<Sprite*> before = pins.pins();
        stage->restart();
        lanes->update(kFrame);
        // restart() reuses the same sprites and shows both again.
        EXPECT_EQ(pins.pins(), before) << mode;
        EXPECT_EQ(shown(pins), 2) << mode;
    }
}

TEST_F(LanePins, EditorTestPlaysShowNoPins) {
    CodeChart chart(4);
    chart.tap(1, 3000);
    auto play = info(&chart, 2, kModAuto);
    // Turning startHints off is what suppresses the pins.
    play->startHints = false;
    StagePlay* stage = start(std::move(play));
    ASSERT_TRUE(stage);
    frame(stage);
    view(stage)->update(kFrame);
    EXPECT_EQ(shown(view(stage)->startPins()), 0);
}

struct PadPins : Packaged<HeadlessDirector> {
    void TearDown() override {
        // This balances the retain after creation, which keeps the view alive through the test.
        if (view) view->release();
        Packaged<HeadlessDirector>::TearDown();
    }
    PadView* view = nullptr;
};

TEST_F(PadPins, TheFirstPadNotesGetPinsOnTheirCells) {
    CodeChart chart(16, true);
    chart.tap(5, 2000);
    chart.tap(10, 2000);
    chart.tap(3, 2500);
    // DrivenLayer runs the pad layer's clock directly, without a stage.
    DrivenLayer<PadModeLayer> play(chart, kModePad);
    view = PadView::create(&play.layer, cocos2d::Size(1280, 720));
    ASSERT_TRUE(view);
    view->retain();
    play.setTime(-1000);
    view->update(0.016f);
    const auto& pins = view->startPins().pins();
    ASSERT_EQ(pins.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Only the two notes at 2000 ms get pins, on cells 5 and 10; the 2500 ms note gets none.
        const int cell = i == 0 ? 5 : 10;
        EXPECT_TRUE(pins[i]->isVisible());
        EXPECT_FLOAT_EQ(pins[i]->getPositionX(), view->marker(cell)->getPositionX()) << cell;
        EXPECT_FLOAT_EQ(pins[i]->getPositionY(), view->marker(cell)->getPositionY()) << cell;
        // The pin is half a cell tall and drawn at z order 31.
        EXPECT_FLOAT_EQ(pins[i]->getScaledSize().height, 0.5f * view->cellSize());
        EXPECT_EQ(pins[i]->getLocalZOrder(), 31);
    }
}

}  // namespace
