// Judging and scoring of a 20,000-note key chart played by auto play: every
// note is pressed at its time, holds tick every 100 ms and are released at
// their end, each result goes to the score and each press to the play record.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "HitObject.h"
#include "JudgeCodes.h"
#include "JudgeKey.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "Score.h"

namespace {

constexpr int kNotes = 20000;

std::vector<std::unique_ptr<HitObjectMania>> makeChart() {
    std::vector<std::unique_ptr<HitObjectMania>> notes;
    for (int i = 0; i < kNotes; ++i) {
        auto note = std::make_unique<HitObjectMania>();
        note->setColumn(static_cast<uint8_t>(i % 7));
        note->start.time = 1000 + i * 90;
        note->end.time = note->start.time;
        note->flags = NoteFlag::Tap;
        if (i % 5 == 4) {
            note->end.time += 450;
            note->flags |= NoteFlag::Hold;
        }
        notes.push_back(std::move(note));
    }
    return notes;
}

void BM_AutoPlayJudgeAndScore(benchmark::State& state) {
    auto notes = makeChart();
    double totalNs = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        JudgeKey judge;
        judge.setLevel(4);
        Score score;
        score.setNoteCount(kNotes);
        score.setJudgeLevel(4, kModRush | kModConst);
        PlayRecord record;
        record.setMode(kModeKey);
        record.reserve(2 * kNotes);
        for (auto& note : notes) note->reset();
        const auto begin = std::chrono::steady_clock::now();
        for (auto& note : notes) {
            HitObject* n = note.get();
            auto* cell = static_cast<PlayRecord::RecordCellKey*>(record.obtainCell());
            cell->time = n->start.time;
            cell->type = 1;
            cell->flag = note->playColumn;
            record.push(cell);
            score.addResult(judge.press(n, n->start.time));
            if (n->flags & NoteFlag::Hold) {
                for (int32_t t = n->start.time; t < n->end.time; t += 16) {
                    int code = judge.holdEnd(n, t);
                    if (code != kJudgeNothing) score.addResult(code);
                }
                score.addResult(judge.release(n, n->end.time));
            }
        }
        benchmark::DoNotOptimize(score.getScore());
        totalNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
        ++runs;
        if (score.getCount(kJudgeBest) != kNotes) state.SkipWithError("auto play missed a note");
    }
    // Time of the judging and scoring loop alone, per note.
    state.counters["ns_per_note"] = totalNs / (static_cast<double>(kNotes) * static_cast<double>(runs));
    state.SetItemsProcessed(static_cast<int64_t>(kNotes) * state.iterations());
}
BENCHMARK(BM_AutoPlayJudgeAndScore)->Unit(benchmark::kMillisecond);

}  // namespace
