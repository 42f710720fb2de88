#pragma once
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

#include "HitObject.h"
#include "JudgeKey.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "Processor.h"
#include "Score.h"
#include "TimePoint.h"

// A key chart built in code: one tempo section and notes in lanes.
struct KeyChart {
    int keyCount = 7;
    std::vector<std::unique_ptr<TimePoint>> ownedSections;
    std::vector<std::unique_ptr<HitObjectMania>> ownedNotes;
    TimePointList sections;
    HitObjectList notes;

    explicit KeyChart(int keys, double msPerBeat = 500);
    HitObjectMania* tap(int lane, int32_t time);
    HitObjectMania* hold(int lane, int32_t start, int32_t end);
    // count notes spread over the lanes every step ms; every fifth a hold.
    static std::unique_ptr<KeyChart> generated(int keys, int count, int32_t step);
};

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

// A play of a key chart without a screen: frames at a fixed step, lane input
// at chosen times, through the key judge, the score, the play record and the
// position processor, with the Luck and Flip column maps of the column layers.
class HeadlessPlay {
public:
    static constexpr int32_t kFrameStep = 16;  // ms per frame
    static constexpr int32_t kGiveUp = 250;    // a note still unjudged this late is missed
    static constexpr int32_t kLeadIn = 2000;   // the play starts this long before the first note

    // A live play stamps a new record; a replay reuses the given record's seed.
    HeadlessPlay(KeyChart& chart, PlayInfo& info, const PlayRecord* replay = nullptr);

    // Presses every note at its time and releases every hold at its end.
    std::vector<LaneInput> autoInput() const;
    // Plays the input (sorted by time) to the end of the chart.
    void run(const std::vector<LaneInput>& input);
    // Plays the recorded cells of a record.
    void replay(const PlayRecord& record);

    const std::vector<Judgement>& judgements() const { return _judgements; }
    Score& score() { return _score; }
    PlayRecord& record() { return _record; }
    JudgeKey& judge() { return _judge; }
    const std::vector<int>& columnMap() const { return _columnMap; }
    const NoteScrollList& positions() const { return *_positions; }

private:
    void buildColumnMap();
    void laneInput(const LaneInput& input);
    void frame(int32_t time);
    void report(int32_t time, int code);

    KeyChart& _chart;
    PlayInfo& _info;
    JudgeKey _judge;
    Score _score;
    PlayRecord _record;
    std::unique_ptr<SpeedSegmentList> _segments;
    std::unique_ptr<NoteScrollList> _positions;
    std::vector<int> _columnMap;
    std::vector<Judgement> _judgements;
};
