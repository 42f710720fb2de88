#include "GlobalConfigBase.h"
#include "Hud/PausePanel.h"
#include "Hud/StageHud.h"
#include "JudgeCodes.h"
#include "PadGrid.h"
#include "PadModeLayer.h"
#include "PointerFixture.h"

namespace {

using cocos2d::Vec2;

PadModeLayer& pad(StagePlay* stage) { return *static_cast<PadModeLayer*>(stage->getLayer()); }
PadGrid grid(StagePlay* stage) { return PadGrid(stage->getLayer()->viewSize()); }

// Sixteen taps, one in each cell, 400 ms apart from 1000 ms on; then a hold in
// cell 5 and a tap in cell 6 just after it.
std::unique_ptr<CodeChart> cellChart() {
    auto chart = std::make_unique<CodeChart>(16, true);
    for (int cell = 0; cell < 16; ++cell) chart->tap(cell, 1000 + cell * 400);
    chart->hold(5, 8000, 9000);
    chart->tap(6, 9200);
    return chart;
}

// How far from its note each cell is pressed (ms): on time, early and late
// within the windows, and outside them.
constexpr int32_t kOffsets[16] = {0, -30, 45, -70, 90, 0, -100, 20, 130, -10, 60, 0, -50, 0, 100, 5};

std::string scoreText(StagePlay* stage) { return stage->getLayer()->score().getDecimalScore().toString(); }

struct PadPointer : PointerFixture {
    void SetUp() override {
        PointerFixture::SetUp();
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->touchEnable = false;
    }
};

TEST(PadGridTest, PointsOnTheGridFindTheirCellAndPointsBesideItNone) {
    const PadGrid grid(cocos2d::Size(1280, 720));  // cells of 180 from x 280
    struct Case {
        Vec2 point;
        int cell;
    };
    const Case cases[] = {
        {{290, 710}, 0},   {{999, 710}, 3},    {{290, 10}, 12},   {{999, 10}, 15},  {{370, 540}, 0},
        {{370, 539}, 4},   {{370, 540.5f}, 0}, {{370, 360}, 4},   {{280, 360}, 4},  {{279.5f, 360}, -1},
        {{1000, 360}, -1}, {{100, 360}, -1},   {{1200, 100}, -1}, {{500, 720}, -1}, {{500, -1}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(grid.cellAt(c.point), c.cell) << c.point.x << "," << c.point.y;
    for (int cell = 0; cell < 16; ++cell) EXPECT_EQ(grid.cellAt(grid.centre(cell)), cell);
    // Portrait: the grid is the bottom square; nothing above it.
    const PadGrid tall(cocos2d::Size(720, 1280));
    EXPECT_EQ(tall.cellAt(Vec2(10, 715)), 0);
    EXPECT_EQ(tall.cellAt(Vec2(10, 730)), -1);
}

TEST_F(PadPointer, ClickedCellsAreJudgedLikeTheirKeysAndClicksBesideTheGridPressNothing) {
    auto chart = cellChart();
    // The keys' play first, then the same times clicked (plays on one sound device run one at a time).
    StagePlay* keys = enter(info(chart.get(), 2, 0, kPlayNormal, kModePad));
    ASSERT_TRUE(keys);
    for (int cell = 0; cell < 16; ++cell) {
        stepTo(keys, 1000 + cell * 400 + kOffsets[cell]);
        keys->pressKey(pad(keys).keyBinding()[cell]);
        keys->releaseKey(pad(keys).keyBinding()[cell]);
    }
    playToEnd(keys);
    StagePlay* clicks = enter(info(chart.get(), 2, 0, kPlayNormal, kModePad));
    ASSERT_TRUE(clicks);
    for (int cell = 0; cell < 16; ++cell) {
        stepTo(clicks, 1000 + cell * 400 + kOffsets[cell]);
        click(clicks, grid(clicks).centre(cell));
        // Beside the grid at the same time: nothing is pressed or recorded.
        const size_t cells = pad(clicks).record().getCells().size();
        click(clicks, Vec2(100, 200 + cell * 20));
        click(clicks, Vec2(1200, 200 + cell * 20));
        EXPECT_EQ(pad(clicks).record().getCells().size(), cells);
    }
    playToEnd(clicks);
    std::vector<int> codes;
    for (const auto& [time, code] : pad(clicks).judgements()) codes.push_back(code);
    // By the offsets in the windows of 36, 76 and 110 ms, then the hold and the last tap never pressed.
    EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 4, 0, 5, 0, 6, 1, 2, 0, 3, 0, 4, 0, 6, 6}));
    EXPECT_EQ(pad(clicks).judgements(), pad(keys).judgements());
    EXPECT_EQ(scoreText(clicks), scoreText(keys));
    EXPECT_EQ(pad(clicks).score().getMaxCombo(), pad(keys).score().getMaxCombo());
    // Each click is one press and one release of its cell, at the time it was judged.
    const auto& cells = pad(clicks).record().getCells();
    ASSERT_EQ(cells.size(), 32u);
    for (int cell = 0; cell < 16; ++cell) {
        const auto* down = static_cast<const PlayRecord::RecordCellKey*>(cells[2 * cell]);
        const auto* up = static_cast<const PlayRecord::RecordCellKey*>(cells[2 * cell + 1]);
        EXPECT_EQ(down->flag, cell);
        EXPECT_EQ(down->type, 1);
        EXPECT_EQ(up->flag, cell);
        EXPECT_EQ(up->type, 2);
    }
}

TEST_F(PadPointer, ADragLetsGoOfEachCellItLeavesAndPressesEachCellItEnters) {
    auto chart = std::make_unique<CodeChart>(16, true);
    chart->tap(4, 1000);
    chart->tap(5, 1300);
    chart->tap(6, 1600);
    StagePlay* stage = enter(info(chart.get(), 2, 0, kPlayNormal, kModePad));
    ASSERT_TRUE(stage);
    const PadGrid cells = grid(stage);
    playUntil(stage, 1000);
    press(stage, cells.centre(4));
    // Moving within the cell changes nothing.
    moveTo(stage, cells.centre(4) + Vec2(30, -20));
    EXPECT_EQ(pad(stage).record().getCells().size(), 1u);
    playUntil(stage, 1300);
    moveTo(stage, cells.centre(5));
    playUntil(stage, 1600);
    moveTo(stage, cells.centre(6));
    release();
    playToEnd(stage);
    EXPECT_EQ(countCode(pad(stage).judgements(), kJudgeBest), 3);
    std::vector<std::pair<int, int>> input;  // (type, cell)
    for (const PlayRecord::RecordCellBase* cell : pad(stage).record().getCells())
        input.emplace_back(cell->type, static_cast<const PlayRecord::RecordCellKey*>(cell)->flag);
    EXPECT_EQ(input, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}, {1, 5}, {2, 5}, {1, 6}, {2, 6}}));
}

TEST_F(PadPointer, AHoldPressedByAKeyAndTheMouseEndsOnlyWhenBothLetGo) {
    auto chart = std::make_unique<CodeChart>(16, true);
    chart->hold(5, 1000, 2000);
    StagePlay* stage = enter(info(chart.get(), 2, 0, kPlayNormal, kModePad));
    ASSERT_TRUE(stage);
    const int key = pad(stage).keyBinding()[5];
    playUntil(stage, 1000);
    stage->pressKey(key);
    press(stage, grid(stage).centre(5));
    playUntil(stage, 1300);
    stage->releaseKey(key);  // the mouse still holds the cell
    EXPECT_TRUE(pad(stage).isCellDown(5));
    playUntil(stage, 2010);
    release();
    playToEnd(stage);
    EXPECT_TRUE(pad(stage).score().isFullCombo());
    EXPECT_EQ(countCode(pad(stage).judgements(), kJudgeMiss), 0);
    EXPECT_EQ(pad(stage).record().getCells().size(), 4u);
}

TEST_F(PadPointer, ThePauseButtonAndPanelTakeTheirClicksAndTheFieldKeepsItsOwn) {
    auto chart = cellChart();
    StagePlay* stage = enter(info(chart.get(), 2, 0, kPlayNormal, kModePad));
    ASSERT_TRUE(stage);
    Vec2 pauseButton;
    ASSERT_TRUE(findPoint(
        stage, [&](const Vec2& p) { return stage->getHud()->hitsPauseButton(p); }, pauseButton));
    playUntil(stage, 1000);
    // A click on a cell plays the cell and leaves the play running.
    click(stage, grid(stage).centre(0));
    EXPECT_EQ(stage->getState(), PlayState::Running);
    EXPECT_EQ(pad(stage).record().getCells().size(), 2u);
    // A click on the pause button pauses and plays nothing.
    click(stage, pauseButton);
    EXPECT_EQ(stage->getState(), PlayState::Countdown);
    EXPECT_TRUE(stage->getPausePanel()->isShown());
    for (int i = 0; i < 2; ++i) director->getActionManager()->update(1.0f);  // the panel slides in
    // The panel's buttons act; cells clicked while paused play nothing.
    Vec2 offsetUp;
    ASSERT_TRUE(findPoint(
        stage, [&](const Vec2& p) { return stage->getPausePanel()->hit(p) == PausePanel::Action::OffsetUp; },
        offsetUp));
    const int32_t offset = chart->record.offset();
    click(stage, offsetUp);
    EXPECT_EQ(chart->record.offset(), offset + 1);
    click(stage, grid(stage).centre(1));
    EXPECT_EQ(pad(stage).record().getCells().size(), 2u);
    // The pause button again starts the countdown; the click plays no cell.
    click(stage, pauseButton);
    EXPECT_EQ(stage->getState(), PlayState::Resuming);
    EXPECT_EQ(pad(stage).record().getCells().size(), 2u);
}

TEST_F(PadPointer, AClickedPlayWithAPauseInAHoldIsReplayedToTheSameResult) {
    auto chart = cellChart();
    StagePlay* live = enter(info(chart.get(), 2, 0, kPlayNormal, kModePad));
    ASSERT_TRUE(live);
    const PadGrid cells = grid(live);
    for (int cell = 0; cell < 16; ++cell) {
        playUntil(live, 1000 + cell * 400 + kOffsets[cell]);
        press(live, cells.centre(cell));
        // Every other cell is dragged on to the next one before it lets go.
        if (cell % 2) moveTo(live, cells.centre((cell + 1) % 16));
        release();
    }
    // The hold is clicked, the play paused while it is held, and let go after the countdown.
    playUntil(live, 8000);
    press(live, cells.centre(5));
    playUntil(live, 8300);
    live->pressKey(static_cast<int>(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE));
    for (int i = 0; i < 5; ++i) frame(live);
    live->togglePause();
    for (int i = 0; i < 120 && live->getState() != PlayState::Running; ++i) frame(live);
    release();
    playUntil(live, 9200);
    click(live, cells.centre(6));
    playToEnd(live);
    PadModeLayer& played = pad(live);
    EXPECT_GT(countCode(played.judgements(), kJudgeMiss), 0);

    auto loaded = writtenAndRead(played.record(), kModePad);
    ASSERT_TRUE(loaded);
    StagePlay* replay = enter(info(chart.get(), 2, 0, kPlayReplay, kModePad), std::move(loaded));
    ASSERT_TRUE(replay);
    // The player's clicks during the replay change nothing.
    playUntil(replay, 1000);
    click(replay, cells.centre(0));
    playToEnd(replay);
    EXPECT_EQ(pad(replay).judgements(), played.judgements());
    EXPECT_EQ(scoreText(replay), scoreText(live));
    EXPECT_EQ(pad(replay).score().getMaxCombo(), played.score().getMaxCombo());
    EXPECT_EQ(pad(replay).score().getCombo(), played.score().getCombo());
    EXPECT_EQ(pad(replay).score().getGauge(), played.score().getGauge());
}

TEST_F(PadPointer, WithTouchPlayTheTurnedStageFindsTheCellUnderTheWindowPoint) {
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->touchEnable = true;
    }
    auto chart = std::make_unique<CodeChart>(16, true);
    for (int cell = 0; cell < 16; ++cell) chart->tap(cell, 1000 + cell * 300);
    StagePlay* stage = enter(info(chart.get(), 2, 0, kPlayNormal, kModePad));
    ASSERT_TRUE(stage);
    // The stage stands upright in the wide window: its field is as tall as the window is wide.
    EXPECT_EQ(stage->getLayer()->viewSize().width, 720);
    EXPECT_EQ(stage->getLayer()->viewSize().height, 1280);
    for (int cell = 0; cell < 16; ++cell) {
        playUntil(stage, 1000 + cell * 300);
        click(stage, grid(stage).centre(cell));
    }
    playToEnd(stage);
    EXPECT_EQ(countCode(pad(stage).judgements(), kJudgeBest), 16);
}

}  // namespace
