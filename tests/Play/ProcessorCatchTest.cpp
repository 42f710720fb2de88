/*
 * Checks how ProcessorCatch turns a chart into a list of CatchObject entries and how AutoCatcher
 * moves toward a target. CatchChart builds fruits and spinners that the chart owns. buildNotes
 * takes the chart's list and returns the converted objects, or nullptr for an empty chart, and
 * writes their number to its count argument. The conversion turns spinners into evenly spaced
 * bananas, splits sliders and catch slides into fruits, and links a fruit to the next through
 * dashLink when the catcher cannot walk between them. The AutoCatcher tests call setup, reset and
 * setTarget, then step at rising times, each starting with a step at time 0 before the step they
 * check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AutoCatcher.h"
#include "Logger.h"
#include "NoteFactory.h"
#include "ProcessorCatch.h"
#include "Readers/HitObjectSlider.h"

namespace {

struct CatchChart : notes::OwnedNotes {
    // A fruit has equal start and end times and default flags.
    HitObjectOsu* fruit(int32_t x, int32_t time) {
        auto note = std::make_unique<HitObjectOsu>();
        note->x = x;
        note->start.time = time;
        note->end.time = time;
        return add(std::move(note));
    }
    HitObjectOsu* spinner(int32_t start, int32_t end) {
        auto note = std::make_unique<HitObjectOsu>();
        // Spinners sit at x 256; buildNotes replaces each one with bananas.
        note->flags = NoteFlag::Spinner;
        note->x = 256;
        note->start.time = start;
        note->end.time = end;
        return add(std::move(note));
    }
};

bool historyContains(const std::string& text) {
    // Searches the logger's kept history, so a test must call setKeepHistory before the messages
    // it looks for are logged.
    for (const std::string& line : Logger::getInstance()->copyHistory())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

std::vector<int32_t> bananaXs(CatchChart& chart) {
    ProcessorCatch processor;
    uint32_t count = 0;
    // A new processor for each call, so repeated calls on one chart start from the same state.
    auto list = processor.buildNotes(chart.list, count);
    std::vector<int32_t> xs;
    for (const CatchObject& o : *list)
        if (o.object->flags == NoteFlag::CatchItem) xs.push_back(o.object->x);
    return xs;
}

TEST(ProcessorCatch, EmptyChartGivesNoList) {
    Logger::getInstance()->setKeepHistory();
    ProcessorCatch processor;
    HitObjectList none;
    uint32_t count = 7;
    // An empty list yields nullptr and still resets count, here from 7 to 0.
    EXPECT_EQ(processor.buildNotes(none, count), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(historyContains("Empty note container"));
}

TEST(ProcessorCatch, SpinnersBecomeBananas) {
    Logger::getInstance()->setKeepHistory();
    struct Case {
        int32_t start, end;
        std::vector<int32_t> times;
    };
    // Bananas run from the spinner start to its end. The interval count is the duration over 100
    // ms, rounded, and the spacing is the duration over that count, truncated. 1000 ms gives 10
    // intervals and 11 bananas, and 40 ms rounds to 0, leaving one banana. 250 ms gives 2.5,
    // rounded to 3 intervals of 83.3 ms. A zero-length spinner yields nothing.
    const Case cases[] = {
        {1000, 1000, {}},
        {1000, 1040, {1000}},
        {1000, 2000, {1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 2000}},
        {0, 240, {0, 120, 240}},
        {0, 250, {0, 83, 166, 250}},  // 2.5 rounds up to 3
    };
    for (const Case& c : cases) {
        CatchChart chart;
        chart.spinner(c.start, c.end);
        ProcessorCatch processor;
        uint32_t count = 0;
        auto list = processor.buildNotes(chart.list, count);
        ASSERT_NE(list, nullptr);
        std::vector<int32_t> times;
        for (const CatchObject& o : *list) {
            times.push_back(static_cast<int32_t>(o.start));
            EXPECT_EQ(o.object->flags, NoteFlag::CatchItem);
            // Each banana gets these fixed fields, a position within 0..512 and never a dash link.
            EXPECT_EQ(o.object->hitSound, 0x10);
            EXPECT_EQ(o.object->start.pos.denominator, 233u);
            EXPECT_GE(o.object->x, 0);
            EXPECT_LE(o.object->x, 512);
            EXPECT_EQ(o.dashLink, nullptr);
        }
        EXPECT_EQ(times, c.times) << c.start << ".." << c.end;
        EXPECT_EQ(count, c.times.size());
    }
    EXPECT_TRUE(historyContains("Invalid note at 1000"));
}

TEST(ProcessorCatch, BananasRepeatForTheSameChart) {
    CatchChart a;
    a.spinner(0, 3000);
    CatchChart b;
    b.spinner(0, 3000);
    std::vector<int32_t> first = bananaXs(a);
    // 3000 ms over 100 ms gives 30 intervals, so 31 bananas.
    EXPECT_EQ(first.size(), 31u);
    EXPECT_EQ(bananaXs(a), first);
    // Equal charts give equal banana positions, across repeated calls and across separate chart
    // objects.
    EXPECT_EQ(bananaXs(b), first);
    b.fruit(100, 5000);
    // Adding a fruit changes the positions, so they depend on the chart's content and not only on
    // the spinner.
    EXPECT_NE(bananaXs(b), first);
}

TEST(ProcessorCatch, FruitsFarApartNeedADash) {
    struct Case {
        int32_t gap;
        bool linked;
    };
    // The fruits are 300 units apart: 100 ms is too short to walk, which links the first to the
    // second, while 400 ms is enough and leaves both unlinked.
    const Case cases[] = {{100, true}, {400, false}};
    for (const Case& c : cases) {
        CatchChart chart;
        chart.fruit(100, 1000);
        chart.fruit(400, 1000 + c.gap);
        ProcessorCatch processor;
        uint32_t count = 0;
        auto list = processor.buildNotes(chart.list, count);
        ASSERT_EQ(count, 2u);
        // dashLink points into the returned list itself, so it stays valid only while that list
        // lives.
        EXPECT_EQ((*list)[0].dashLink, c.linked ? &(*list)[1] : nullptr) << c.gap;
        EXPECT_EQ((*list)[1].dashLink, nullptr);
    }
}

TEST(ProcessorCatch, ChangingDirectionCosts20Units) {
    // From 256 a forced move right to 330 (catcher at 295..365) or left to 182
    // (catcher at 147..217); the next fruit lies 50 units beyond the near edge.
    auto linked = [](int32_t firstX, int32_t nextX, int32_t gap) {
        CatchChart chart;
        chart.fruit(256, 0);
        chart.fruit(firstX, 1000);
        chart.fruit(nextX, 1000 + gap);
        uint32_t count = 0;
        auto list = ProcessorCatch().buildNotes(chart.list, count);
        return (*list)[1].dashLink != nullptr;
    };
    // Both pairs are 120 units apart; a link appears below 70 ms after a turn and below 50 ms
    // without one, so each threshold is checked from both sides.
    EXPECT_TRUE(linked(330, 210, 69));  // a turn: 50 + 20
    EXPECT_FALSE(linked(330, 210, 70));
    EXPECT_TRUE(linked(182, 62, 49));  // no turn: 50
    EXPECT_FALSE(linked(182, 62, 50));
}

TEST(ProcessorCatch, BananasDoNotBreakAChain) {
    CatchChart chart;
    chart.fruit(100, 1000);
    chart.spinner(1020, 1080);
    chart.fruit(400, 1100);
    ProcessorCatch processor;
    uint32_t count = 0;
    auto list = processor.buildNotes(chart.list, count);
    // 60 ms rounds to one interval, so bananas at 1020 and 1080.
    ASSERT_EQ(count, 4u);  // two fruits around the two bananas of a 60 ms spinner
    const CatchObject& first = list->front();
    const CatchObject& last = list->back();
    EXPECT_EQ(first.object->x, 100);
    // The first fruit's link skips both bananas and reaches the fruit at 1100, 300 units away in
    // 100 ms.
    EXPECT_EQ(first.dashLink, &last);
}

TEST(ProcessorCatch, CatchSlideGivesItsHeadAndAnEndFruit) {
    CatchChart chart;
    auto slide = std::make_unique<HitObjectCatchSlide>();
    slide->flags = NoteFlag::CatchSlide;
    slide->x = 50;
    slide->endX = 450;
    slide->start.time = 1000;
    slide->end.time = 1500;
    // The end fruit takes its position fraction from the slide's end, which the test reads back as
    // denominator 3.
    slide->end.pos.numerator = 1;
    slide->end.pos.denominator = 3;
    chart.add(std::move(slide));
    ProcessorCatch processor;
    uint32_t count = 0;
    auto list = processor.buildNotes(chart.list, count);
    ASSERT_EQ(count, 2u);
    auto* head = dynamic_cast<HitObjectCatchSlide*>((*list)[0].object.get());
    ASSERT_NE(head, nullptr);
    // The head keeps the slide type and its endX, and is followed by one end fruit placed at endX
    // at the end time.
    EXPECT_EQ(head->flags, NoteFlag::CatchSlide);
    EXPECT_EQ(head->endX, 450);
    EXPECT_EQ((*list)[1].object->x, 450);
    EXPECT_EQ((*list)[1].start, 1500);
    EXPECT_EQ((*list)[1].object->start.pos.denominator, 3u);
}

TEST(ProcessorCatch, SliderGivesSpanFruitsDropletsAndAnEndFruit) {
    CatchChart chart;
    auto slider = std::make_unique<HitObjectSlider>();
    slider->flags = NoteFlag::Roll;
    slider->x = 100;
    slider->y = 100;
    slider->start.time = 1000;
    slider->end.time = 2000;
    slider->start.pos.denominator = 1;
    slider->pixelLength = 200;
    // Two spans over 1000 ms: out to x 300 by 1500 ms, then back to 100 by 2000 ms.
    slider->repeatCount = 2;
    slider->startMsPerBeat = 500;
    slider->sliderMultiplier = 1;
    slider->velocityRatio = 1;
    slider->tickRate = 1;
    slider->controlPoints = {{300, 100}};
    chart.add(std::move(slider));
    ProcessorCatch processor;
    uint32_t count = 0;
    auto list = processor.buildNotes(chart.list, count);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(count, 3u);
    EXPECT_EQ(list->front().start, 1000);
    EXPECT_EQ(list->front().object->x, 100);
    EXPECT_EQ(list->back().start, 2000);
    EXPECT_EQ(list->back().object->x, 100);  // two spans end where they began
    bool returnFruit = false;
    for (const CatchObject& o : *list) {
        // Records whether the object at 1500 ms, the turn between spans, lies at the control point
        // 300.
        if (o.start == 1500) returnFruit = o.object->x == 300;
        EXPECT_GE(o.start, 1000);
        EXPECT_LE(o.start, 2000);
    }
    EXPECT_TRUE(returnFruit);
}

TEST(ProcessorCatch, SliderWithoutRepeatsAddsNothing) {
    CatchChart chart;
    auto slider = std::make_unique<HitObjectSlider>();
    slider->flags = NoteFlag::Roll;
    slider->start.time = 0;
    slider->end.time = 100;
    slider->repeatCount = 0;
    slider->controlPoints = {{10, 10}};
    chart.add(std::move(slider));
    uint32_t count = 9;
    // A slider with no spans yields no objects, but unlike an empty chart it still yields a list.
    auto list = ProcessorCatch().buildNotes(chart.list, count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 0u);
}

TEST(AutoCatcher, InsideTheMarginStaysAndClearsDash) {
    AutoCatcher catcher;
    catcher.setup(1.0f, 100);
    catcher.reset(200);
    // setup's second value gives a margin of 100 / 2.5 = 40 units; the target is 30 away, inside
    // it, so the catcher stays at 200 and dash is cleared.
    catcher.setTarget(230, 1000);  // 30 < 100 / 2.5
    bool dash = true;
    EXPECT_EQ(catcher.step(dash, 0), 200.0f);
    EXPECT_FALSE(dash);
}

TEST(AutoCatcher, WalksWithTimeToSpareAndDashesWhenShort) {
    AutoCatcher catcher;
    catcher.setup(1.0f, 0);
    catcher.reset(0);
    catcher.setTarget(100, 1000);
    bool dash = true;
    // The checked step decides using the time left at that step: 990 ms is enough to walk 100
    // units at half of speed 1, so 10 ms moves 5.
    catcher.step(dash, 0);
    EXPECT_EQ(catcher.step(dash, 10), 5.0f);  // half speed
    EXPECT_FALSE(dash);

    catcher.reset(0);
    catcher.setTarget(100, 150);  // reach 150 > 100 but 75 < 100: full speed with dash
    catcher.step(dash, 0);
    EXPECT_EQ(catcher.step(dash, 10), 10.0f);
    EXPECT_TRUE(dash);

    catcher.reset(0);
    catcher.setTarget(100, 50);  // out of reach: proportional, closing at the target time
    catcher.step(dash, 0);
    EXPECT_EQ(catcher.step(dash, 10), 25.0f);  // 100 / 40 ms left x 10 ms
    EXPECT_TRUE(dash);
    // At the target time the catcher lands exactly on the target.
    EXPECT_EQ(catcher.step(dash, 50), 100.0f);
}

TEST(AutoCatcher, PassedTargetTimeMovesStraightToTheTarget) {
    for (double late : {0.0, 5.0}) {
        AutoCatcher catcher;
        catcher.setup(0.5f, 0);
        catcher.reset(0);
        // Once the target time is reached or passed, the step goes straight to the target whatever
        // the speed, and dash is set.
        catcher.setTarget(-300, 100);
        bool dash = false;
        catcher.step(dash, 90);
        float x = catcher.step(dash, 100 + late);
        EXPECT_EQ(x, -300.0f) << late;
        EXPECT_TRUE(dash);
    }
}

TEST(AutoCatcher, LongFrameStopsAtTheTargetInsteadOfPassingIt) {
    struct Case {
        double targetTime, firstStep, secondStep;
        bool dash;
    };
    // Walking with a frame of 500 ms, and a proportional step whose frame
    // passes the target time (1 ms left, 49 ms frame).
    const Case cases[] = {{10000, 0, 500, false}, {50, 0, 49, true}, {50, 0, 60, true}};
    for (const Case& c : cases) {
        AutoCatcher catcher;
        catcher.setup(1.0f, 0);
        catcher.reset(0);
        catcher.setTarget(10, c.targetTime);
        // dash starts opposite to the expected value, so the step must set it either way.
        bool dash = !c.dash;
        catcher.step(dash, c.firstStep);
        // Unclamped, walking 500 ms at 0.5 units per ms would reach 250, and the proportional
        // step, 10 units over 1 ms left, would reach 490 in a 49 ms frame.
        EXPECT_EQ(catcher.step(dash, c.secondStep), 10.0f) << c.targetTime << " " << c.secondStep;
        EXPECT_EQ(dash, c.dash);
        // A later step with the catcher already on the target keeps it there.
        EXPECT_EQ(catcher.step(dash, c.secondStep + 16), 10.0f);
    }
}

}  // namespace
