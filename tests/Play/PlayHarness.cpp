/*
 * Drives a real play stage from a test. The constructor starts the stage through the fixture.
 * autoInput builds a press and release per lane note, and run steps the fixture to each event's
 * time and presses or releases the lane's bound key before playing to the end. judgements copies
 * the layer's (time, code) pairs into comparable structs.
 */
#include "PlayHarness.h"

#include <algorithm>

HeadlessPlay::HeadlessPlay(StageFixture& fixture, std::unique_ptr<PlayInfo> info, std::unique_ptr<PlayRecord> replay)
    : _fixture(fixture) {
    // start may give null when the stage refuses the play; layer() and the methods that use it
    // need a started stage.
    _stage = fixture.start(std::move(info), std::move(replay));
}

// A tap at 1000 in lane 2 yields a press at 1000 and a release at 1030. A hold is released at its
// end time instead.
std::vector<LaneInput> HeadlessPlay::autoInput() const {
    std::vector<LaneInput> input;
    for (const LaneModeLayer::LaneNote& laneNote : layer().laneNotes()) {
        const HitObject* note = laneNote.position->note;
        input.push_back({note->start.time, laneNote.lane, true});
        const int32_t release = (note->flags & NoteFlag::Hold) ? note->end.time : note->start.time + 30;
        input.push_back({release, laneNote.lane, false});
    }
    // A stable sort keeps events with equal times in the order they were made.
    std::stable_sort(input.begin(), input.end(),
                     [](const LaneInput& a, const LaneInput& b) { return a.time < b.time; });
    return input;
}

void HeadlessPlay::run(const std::vector<LaneInput>& input) {
    // event.lane indexes the key list directly without a check, so each lane must be one the layer
    // has a key for.
    const std::vector<int>& keys = layer().keyBinding();
    for (const LaneInput& event : input) {
        // Stepping first makes each key land at the event's exact judge time; input must be sorted
        // by time.
        _fixture.stepTo(_stage, event.time);
        if (event.pressed)
            _stage->pressKey(keys[event.lane]);
        else
            _stage->releaseKey(keys[event.lane]);
    }
    // After the last input, the chart plays out so later notes are judged too.
    _fixture.playToEnd(_stage);
}

std::vector<Judgement> HeadlessPlay::judgements() const {
    std::vector<Judgement> out;
    for (const auto& [time, code] : layer().judgements()) out.push_back({time, code});
    return out;
}
