#include "LaneModeLayer.h"
#include "LaneView.h"
#include "PlayHud.h"
#include "PlayKit/MusicBar.h"
#include "PlayKit/ScoreSprite.h"
#include "StageFixture.h"

namespace {

// The lane view is driven by hand here: the stage is not in a running scene.
struct LaneViewTest : StageFixture {
    LaneView* view(StagePlay* stage) { return dynamic_cast<LaneView*>(stage->getView()); }
    void step(StagePlay* stage) {
        frame(stage);
        view(stage)->update(kFrame);
    }
    void stepUntil(StagePlay* stage, double judgeTime) {
        for (int i = 0; i < 100000 && stage->getJudgeTime() < judgeTime; ++i) step(stage);
    }
};

TEST_F(LaneViewTest, EveryLaneModeDrawsItsNotesAboveTheJudgeLineInTheirLanes) {
    for (int32_t mode : {kModeKey, kModeStep, kModeDJ}) {
        auto chart = CodeChart::generated(mode == kModeStep ? 4 : mode == kModeDJ ? 8 : 7, 300, 40);
        StagePlay* stage = start(info(chart.get(), 2, kModAuto, kPlayNormal, mode));
        ASSERT_TRUE(stage);
        LaneView* lanes = view(stage);
        ASSERT_NE(lanes, nullptr) << mode;
        stepUntil(stage, 3000);
        EXPECT_GT(lanes->visibleNoteCount(), 5) << mode;
        // Notes ahead of the judge time are on the far side of the judge line.
        const auto& notes = lanes->layer()->laneNotes();
        for (const auto& note : notes) {
            if (note.position->note->start.time <= stage->getJudgeTime() + 50) continue;
            const float y = lanes->positionY(note.position->startPosition);
            if (mode == kModeStep)
                EXPECT_LT(y, lanes->judgeLineY()) << "step notes rise";
            else
                EXPECT_GT(y, lanes->judgeLineY()) << mode;
            break;
        }
        EXPECT_LT(lanes->fieldLeft(), lanes->laneCentre(0));
        EXPECT_GT(lanes->fieldRight(), lanes->laneCentre(lanes->layer()->keyCount() - 1));
    }
}

// A retry puts the chart back at its start at once: the view does not take the
// end of the last play for the new one and drop every note.
TEST_F(LaneViewTest, RetryShowsTheChartFromItsStartAgain) {
    auto chart = CodeChart::generated(4, 200, 100);
    StagePlay* stage = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    LaneView* lanes = view(stage);
    stepUntil(stage, 9000);
    stage->restart();
    lanes->update(kFrame);  // the view may run before the stage's next step
    stepUntil(stage, 600);
    EXPECT_GT(lanes->visibleNoteCount(), 0);
    const auto& first = lanes->layer()->laneNotes().front();
    EXPECT_GT(lanes->positionY(first.position->startPosition), lanes->judgeLineY());
}

// Judgements reach the music bar by their note's time: a bin whose notes are
// all judged is coloured, and a retry clears the colours but keeps the notes.
TEST_F(LaneViewTest, JudgementsFillTheMusicBarAndARetryClearsIt) {
    auto chart = CodeChart::generated(4, 90, 100);
    StagePlay* stage = start(info(chart.get(), 2, kModAuto));
    ASSERT_TRUE(stage);
    LaneView* lanes = view(stage);
    for (int i = 0; i < 100000 && stage->getState() != PlayState::Ended; ++i) step(stage);
    MusicBar* bar = lanes->getMusicBar()->getBar();
    ASSERT_TRUE(bar->notesComplete());
    int notes = 0;
    for (int bin = 0; bin < 90; ++bin) {
        notes += bar->noteCount(bin);
        if (bar->noteCount(bin)) EXPECT_NE(bar->judgedClasses(bin), 0) << bin;
    }
    EXPECT_EQ(notes, 90);
    stage->restart();
    lanes->update(kFrame);
    for (int bin = 0; bin < 90; ++bin) EXPECT_EQ(bar->judgedClasses(bin), 0) << bin;
    EXPECT_EQ(bar->noteCount(bar->binOf(1000)), 2);  // 1000 and 1100 share the first bin
}

}  // namespace
