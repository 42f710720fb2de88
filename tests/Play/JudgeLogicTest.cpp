/*
 * Tests the lane input logic for key, circle and triangle layouts. JudgeLogicKey picks a binding
 * row from the lane count, turns keys (through the shared BindingManager row) or touch points
 * (through shape hit tests) into lane presses, and reports them to the layer interface. The
 * FakeLayer logs each call as a string, so a test can check the exact order of lane, note and
 * empty-lane reports. The binding table and the touch switch are process-wide singletons, so tests
 * set what they rely on first and put touch back afterwards.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BindingManager.h"
#include "GlobalConfigBase.h"
#include "JudgeBase.h"
#include "JudgeLogic.h"
#include "NoteFactory.h"

namespace {

// Records every call the lane logic makes on the layer.
class FakeLayer : public JudgeLogicInterface {
public:
    // The logic scans this deque in order to find a lane's note; tests fill it directly.
    const std::deque<HitObject*>& getActiveNotes() override { return active; }
    // Each call is logged as "note" or "lane" (a note was passed or not), "+" or "-" for press or
    // release, then the lane, e.g. "note+0". It always answers true, so the logic's return values
    // come from its own checks.
    bool judgeLaneInput(HitObject* note, bool pressed, int lane) override {
        calls.push_back(std::string(note ? "note" : "lane") + (pressed ? "+" : "-") + std::to_string(lane));
        if (note) judged.push_back(note);
        return true;
    }
    double getJudgeTime() override { return 0; }
    // Called when a lane input finds no open note in that lane; logged as "empty+3" and the like.
    void onEmptyLane(bool pressed, int lane) override {
        calls.push_back(std::string("empty") + (pressed ? "+" : "-") + std::to_string(lane));
    }

    // Filled by each test; the layer never changes it.
    std::deque<HitObject*> active;
    // Every call in arrival order, for exact sequence checks.
    std::vector<std::string> calls;
    // Only the notes passed to judgeLaneInput, in press order.
    std::vector<HitObject*> judged;
};

// The lane is stored as a uint8_t column, so only lanes 0 to 255 survive the cast.
std::unique_ptr<HitObjectMania> laneNote(int lane, int32_t time) {
    auto note = notes::tap(time);
    note->setColumn(static_cast<uint8_t>(lane));
    return note;
}

// touchEnable is global config shared by all tests, so it is written under configMutex;
// loadBindings reads it.
void setTouch(bool on) {
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    GlobalConfigBase::getInstance()->touchEnable = on;
}

// Lane counts map to fixed rows: 7 to 3, 3 to 11, 4 to 0, 10 to 6, 16 to 14. A count with no row
// (12 on a fresh object) gives kNoRow. After a count that has a row, such a count keeps it: 7 and
// then 2 still give row 3.
TEST(JudgeLogicKey, BindingRowOfTheLaneCount) {
    FakeLayer layer;
    const int cases[][2] = {{7, 3}, {3, 11}, {4, 0}, {10, 6}, {16, 14}};
    for (const auto& [count, row] : cases) {
        JudgeLogicKey logic(&layer);
        logic.setKeyCount(count);
        EXPECT_EQ(logic.getBindingRow(), row) << count;
    }
    JudgeLogicKey logic(&layer);
    logic.setKeyCount(12);
    EXPECT_EQ(logic.getBindingRow(), JudgeLogicKey::kNoRow);
    logic.setKeyCount(7);
    logic.setKeyCount(2);
    EXPECT_EQ(logic.getBindingRow(), 3);
}

// Row 11 holds the three-key binding; key 100 sits in lanes 0 and 2, and the scan stops at the
// first lane that holds it.
TEST(JudgeLogicKey, KeysMapThroughTheRow) {
    setTouch(false);
    BindingManager* bindings = BindingManager::getInstance();
    const int row = 11;  // three keys
    bindings->setKey(row, 0, 100);
    bindings->setKey(row, 1, 101);
    bindings->setKey(row, 2, 100);  // bound twice: only the first lane sees it
    FakeLayer layer;
    auto first = laneNote(0, 1000);
    auto second = laneNote(1, 1100);
    layer.active = {first.get(), second.get()};
    JudgeLogicKey logic(&layer);
    logic.setKeyCount(3);
    // No keys are loaded yet, so the key matches nothing and nothing is logged.
    EXPECT_FALSE(logic.onKey(100, true));  // nothing loaded yet
    // False here means the row is complete; an incomplete or missing row makes it true, as a later
    // test shows.
    EXPECT_FALSE(logic.loadBindings());
    EXPECT_TRUE(logic.onKey(100, true));
    // Releasing lane 1 finds the second note, which sits in column 1.
    EXPECT_TRUE(logic.onKey(101, false));
    // An unbound key returns false and logs nothing.
    EXPECT_FALSE(logic.onKey(55, true));
    // Each handled key reports its lane once with no note and then again with the lane's open
    // note.
    EXPECT_EQ(layer.calls, (std::vector<std::string>{"lane+0", "note+0", "lane-1", "note-1"}));
}

TEST(JudgeLogicKey, KeysStopAtTheEndOfAKeptShorterRow) {
    // Twelve lanes have no row of their own and keep the three-key row: the
    // lanes past its end have no key (and the row is never read past its end).
    setTouch(false);
    BindingManager* bindings = BindingManager::getInstance();
    const int row = 11;
    // Keys 200, 201 and 202 fill the row's three slots.
    for (int i = 0; i < 3; ++i) bindings->setKey(row, i, 200 + i);
    FakeLayer layer;
    JudgeLogicKey logic(&layer);
    logic.setKeyCount(3);
    // Twelve lanes have no row of their own, so row 11 is kept from the three-lane setting.
    logic.setKeyCount(12);
    ASSERT_EQ(logic.getBindingRow(), row);
    EXPECT_FALSE(logic.loadBindings());
    // Key 202 is lane 2; with no active notes it is logged as "lane+2" and then "empty+2".
    EXPECT_TRUE(logic.onKey(202, true));
    EXPECT_FALSE(logic.onKey(0, true));
    EXPECT_FALSE(logic.onKey(999, true));
    EXPECT_EQ(layer.calls, (std::vector<std::string>{"lane+2", "empty+2"}));
}

// With touch off, a cleared row for an unknown lane count needs binding and no key maps. With
// touch on, loadBindings no longer asks for binding.
TEST(JudgeLogicKey, IncompleteRowOrUnknownCountNeedsBinding) {
    setTouch(false);
    BindingManager::getInstance()->clearRow(12);
    FakeLayer layer;
    JudgeLogicKey unknown(&layer);
    unknown.setKeyCount(12);
    EXPECT_TRUE(unknown.loadBindings());
    EXPECT_FALSE(unknown.onKey(1, true));
    setTouch(true);
    EXPECT_FALSE(unknown.loadBindings());
    // Touch is switched off again so later tests find the shared config as they expect.
    setTouch(false);
}

// A lane's note is the first active note in that column that is not yet judged. A judged hold
// still takes presses, since its body is still being held.
TEST(JudgeLogicKey, PressFindsTheFirstOpenNoteOfTheLane) {
    FakeLayer layer;
    auto judged = laneNote(1, 900);
    judged->judgeBits = JudgeState::Judged;
    auto held = notes::hold(950, 2000);
    held->setColumn(2);
    held->judgeBits = JudgeState::Judged;  // head judged, hold still on
    auto open = laneNote(1, 1000);
    layer.active = {judged.get(), held.get(), open.get()};
    JudgeLogicKey logic(&layer);
    logic.setKeyCount(4);
    // The judged tap at 900 is skipped, so the open tap at 1000 is judged.
    EXPECT_TRUE(logic.pressLane(1, true));
    EXPECT_TRUE(logic.pressLane(2, true));  // the held long note gets the press again
    // Lane 3 has no note: the call returns false but still reports the empty lane.
    EXPECT_FALSE(logic.pressLane(3, true));
    // Lanes 4 and -1 are outside the four lanes; the last log entry stays "empty+3", so they log
    // nothing.
    EXPECT_FALSE(logic.pressLane(4, true));
    EXPECT_FALSE(logic.pressLane(-1, true));
    EXPECT_EQ(layer.judged, (std::vector<HitObject*>{open.get(), held.get()}));
    EXPECT_EQ(layer.calls.back(), "empty+3");
    // A release in an empty lane also reaches onEmptyLane.
    logic.onLaneInput(3, false);
    EXPECT_EQ(layer.calls.back(), "empty-3");
}

// Rectangles are {x, y, width, height} and include their edges. Where two lanes overlap, the
// lowest lane index wins, so (100, 50) is lane 0 and (0, 0) is lane 0, not the zero-size lane 2.
TEST(JudgeLogicKey, TouchesSlideAcrossRectangles) {
    FakeLayer layer;
    JudgeLogicKey logic(&layer);
    logic.setKeyCount(3);
    logic.addShape({0, 0, 100, 100});
    logic.addShape({100, 0, 100, 100});
    logic.addShape({0, 0, 0, 0});            // a lane without an element
    EXPECT_EQ(logic.hitTest({100, 50}), 0);  // the shared edge belongs to the lower lane
    EXPECT_EQ(logic.hitTest({200, 100}), 1);
    EXPECT_EQ(logic.hitTest({0, 0}), 0);
    EXPECT_EQ(logic.hitTest({201, 50}), -1);

    // A touch that starts outside every shape still reports a press, to lane -1, and no empty-lane
    // report follows.
    EXPECT_TRUE(logic.onTouch({{300, 50}, {300, 50}}, TouchPhase::Began));
    EXPECT_EQ(layer.calls, (std::vector<std::string>{"lane+-1"}));
    layer.calls.clear();
    // Each touch gives its new point first and its previous point second. Moving from lane 0 to
    // lane 1 releases the old lane before pressing the new one.
    logic.onTouch({{150, 50}, {50, 50}}, TouchPhase::Moved);
    EXPECT_EQ(layer.calls, (std::vector<std::string>{"lane-0", "empty-0", "lane+1", "empty+1"}));
    layer.calls.clear();
    // A move inside the same lane reports nothing.
    logic.onTouch({{160, 50}, {150, 50}}, TouchPhase::Moved);
    EXPECT_TRUE(layer.calls.empty());
    // On cancel the lane of the previous point (160, 50) is released; the new point, outside every
    // shape, is not pressed.
    logic.onTouch({{500, 50}, {160, 50}}, TouchPhase::Cancelled);
    EXPECT_EQ(layer.calls, (std::vector<std::string>{"lane-1", "empty-1"}));
}

// Circles are {cx, cy, radius, unused}. A point is inside only when its distance is strictly below
// the radius. (200, 100) is exactly 50 from lane 1's centre and counts as outside. (125, 100) is
// 25 from both centres and goes to lane 0.
TEST(JudgeLogicKeyCircle, InsideMeansCloserThanTheRadius) {
    FakeLayer layer;
    JudgeLogicKeyCircle logic(&layer);
    logic.addShape({100, 100, 50, 0});
    logic.addShape({150, 100, 50, 0});
    EXPECT_EQ(logic.hitTest({120, 100}), 0);
    EXPECT_EQ(logic.hitTest({170, 100}), 1);
    EXPECT_EQ(logic.hitTest({200, 100}), -1);  // exactly on the circle
    EXPECT_EQ(logic.hitTest({125, 100}), 0);   // overlap: the lower lane
}

// Triangles include their edges and corners; a shared edge point such as (50, 50) goes to the
// lower lane. Points on an edge's line but past its corners, (150, 0) and (-50, 150), are outside.
TEST(JudgeLogicKeyTriangle, EdgesAndCornersCountAsInside) {
    FakeLayer layer;
    JudgeLogicKeyTriangle logic(&layer);
    logic.addTriangle({0, 0}, {100, 0}, {0, 100});
    logic.addTriangle({100, 0}, {100, 100}, {0, 100});
    logic.addTriangle({0, 0}, {0, 0}, {0, 0});  // a lane without an element
    EXPECT_EQ(logic.hitTest({10, 10}), 0);
    EXPECT_EQ(logic.hitTest({50, 50}), 0);  // on the shared edge
    EXPECT_EQ(logic.hitTest({90, 90}), 1);
    EXPECT_EQ(logic.hitTest({100, 100}), 1);
    EXPECT_EQ(logic.hitTest({0, 0}), 0);
    EXPECT_EQ(logic.hitTest({101, 50}), -1);
    EXPECT_EQ(logic.hitTest({150, 0}), -1);  // on the line of an edge, beyond the corner
    EXPECT_EQ(logic.hitTest({-50, 150}), -1);
}

// A triangle with all corners on one spot holds only that spot. The collinear triangle of lane 1
// does not take (10, 10), even though that point lies on its segment.
TEST(JudgeLogicKeyTriangle, CollapsedTriangleHoldsOnlyItsSpot) {
    FakeLayer layer;
    JudgeLogicKeyTriangle logic(&layer);
    logic.addTriangle({0, 0}, {0, 0}, {0, 0});
    logic.addTriangle({0, 0}, {50, 50}, {100, 100});  // a line
    EXPECT_EQ(logic.hitTest({0, 0}), 0);
    EXPECT_EQ(logic.hitTest({10, 10}), -1);
    EXPECT_EQ(logic.hitTest({300, 40}), -1);
}

}  // namespace
