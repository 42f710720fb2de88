#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "CodeChart.h"
#include "LaneModeLayer.h"
#include "StageFixture.h"

// One press or release of a lane at a judge time.
struct LaneInput {
    int32_t time;
    int lane;
    bool pressed;
};

// One judgement as the layer reports it.
struct Judgement {
    int32_t time;
    int code;
    bool operator==(const Judgement&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Judgement& j) {
    return out << "{" << j.time << ", " << j.code << "}";
}

// A play of a key chart on the real play stage and key layer, on the headless
// view and the manual sound device: lane input lands at its exact judge time
// (the frame before it is cut short to reach that time), then the stage plays
// on to the end of the chart.
class HeadlessPlay {
public:
    // A live play, or the replay of the record when one is given.
    HeadlessPlay(StageFixture& fixture, std::unique_ptr<PlayInfo> info, std::unique_ptr<PlayRecord> replay = nullptr);

    // The stage took the play.
    bool started() const { return _stage != nullptr; }
    StagePlay* stage() const { return _stage; }

    // Presses every note at its time in its play lane and lets go of taps
    // 30 ms later and of holds at their end.
    std::vector<LaneInput> autoInput() const;
    // Plays the input (sorted by time) with the layer's keys, then to the end.
    void run(const std::vector<LaneInput>& input);
    // Plays to the end: the automatic play or the replay does the input.
    void run() { run({}); }

    std::vector<Judgement> judgements() const;
    LaneModeLayer& layer() const { return *static_cast<LaneModeLayer*>(_stage->getLayer()); }
    Score& score() const { return layer().score(); }
    PlayRecord& record() const { return layer().record(); }
    JudgeBase& judge() const { return layer().judge(); }
    const std::vector<int>& columnMap() const { return layer().columnMap(); }
    const NoteScrollList& positions() const { return layer().positions(); }

private:
    StageFixture& _fixture;
    StagePlay* _stage = nullptr;
};
