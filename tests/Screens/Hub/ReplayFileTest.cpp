/*
 * Writes replay files field by field with BinaryStream and checks what openReplayFile reports and
 * what it leaves in a SongSelection. The fixture adds one song of one chart in a fresh folder.
 * write() turns a ReplayFields value into a file, so each test changes one field of
 * fieldsOfChart() to reach one check. A good file selects the matching chart and set and keeps the
 * replay record. Refused files must also undo a replay read before them, while an unreadable path
 * leaves the selection as it was.
 */
#include "BinaryStream.h"
#include "ChartManager.h"
#include "ChartSet.h"
#include "HubTestSupport.h"
#include "MainThreadQueue.h"
#include "PlayInfo.h"
#include "PlayRecord.h"
#include "ReplayFile.h"
#include "SongSelection.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The fields of a replay file as the result screen writes them.
struct ReplayFields {
    // Leading marker string; any other text makes the reader answer NotAReplay, as the "wrong
    // head" case shows.
    std::string head = "vr format head";
    // Empty by default; fieldsOfChart fills it with the chart's 32-character record hash. A
    // three-character hash gives NotAReplay, while a 32-character hash of no known chart gives
    // ChartMissing.
    std::string hash;
    // Written both into the header and as the PlayRecord's mode; a mode of 6 is refused.
    uint32_t mode = kModeKey;
    uint32_t mods = kModHide;
    // Stored into selection.info->judgeLevel when accepted; 5 is refused.
    uint32_t judgeLevel = 3;
    // Marker written before the record body; a different string such as "vr datum" is refused.
    std::string dataMark = "vr data";
    // Number of record cells written; zero gives an empty record, which is refused.
    int cells = 3;
    // When set, write() stops after the judge level, so the file ends before the data mark.
    bool truncate = false;
};

class ReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Destroying the chart manager singleton first leaves a library that holds only the song
        // added here.
        ChartManagerImpl::destroyInstance();
        folder = testenv::freshFolder("hub-replay");
        set = hubtest::addSong(folder + "Song/", 1);
        ASSERT_NE(set, nullptr);
        chart = set->getCharts().front();
        // Later cases depend on this length: the missing-chart test uses a hash of 32 'a' so that
        // it passes the length check.
        ASSERT_EQ(chart->record.hash().size(), 32u);
    }
    void TearDown() override {
        // Pending main-thread tasks are dropped before the manager is destroyed, so none left by
        // this test runs in a later one.
        MainThreadQueue::getInstance().clear();
        ChartManagerImpl::destroyInstance();
    }

    // The order is fixed: head, a format number, hash, version, title, artist, six counts, mode,
    // mods, judge level, then the data mark and the serialized record. Every call overwrites the
    // same play.vr, so the refusal loop reuses one path.
    std::string write(const ReplayFields& fields) {
        const std::string path = folder + "play.vr";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        BinaryStream stream(nullptr, &file);
        stream.writeString(fields.head.c_str());
        stream.writeUInt32(0x030407);
        stream.writeString(fields.hash.c_str());
        // Read back as result.version, followed by result.title and result.artist.
        stream.writeString("Hard");
        stream.writeString("Song Title");
        stream.writeString("Song Artist");
        // Six fixed values, all 100, fill the fields between the artist and the mode; no test
        // checks them.
        for (int i = 0; i < 6; ++i) stream.writeUInt32(100);
        stream.writeUInt32(fields.mode);
        stream.writeUInt32(fields.mods);
        stream.writeUInt32(fields.judgeLevel);
        if (fields.truncate) return path;
        stream.writeString(fields.dataMark.c_str());
        PlayRecord record;
        record.setMode(static_cast<int32_t>(fields.mode));
        // Cell i sits at time 100 * i, so the default three cells are at 0, 100 and 200.
        for (int i = 0; i < fields.cells; ++i) {
            PlayRecord::RecordCellBase* cell = record.obtainCell();
            cell->time = 100 * i;
            cell->type = 1;
            record.push(cell);
        }
        record.write(stream);
        return path;
    }

    // The baseline good file: every default field plus the real hash of the fixture's chart.
    ReplayFields fieldsOfChart() const {
        ReplayFields fields;
        fields.hash = chart->record.hash();
        return fields;
    }

    std::string folder;
    ChartSet* set = nullptr;
    VtChart* chart = nullptr;
    // One selection serves every step of a test, so state left by one openReplayFile call is
    // visible to the next.
    SongSelection selection;
};

TEST_F(ReplayFileTest, AGoodReplaySelectsItsChartAndWaitsForThePlay) {
    const ReplayOpenResult result = openReplayFile(write(fieldsOfChart()), selection);
    ASSERT_EQ(result.status, ReplayOpenResult::Ready);
    EXPECT_EQ(result.title, "Song Title");
    EXPECT_EQ(result.artist, "Song Artist");
    EXPECT_EQ(result.version, "Hard");
    EXPECT_EQ(selection.chart, chart);
    EXPECT_EQ(selection.set, set);
    EXPECT_EQ(selection.info->playType, kPlayReplay);
    EXPECT_EQ(selection.info->mods, kModHide);
    EXPECT_EQ(selection.info->judgeLevel, 3);
    ASSERT_NE(selection.replay(), nullptr);
    EXPECT_EQ(selection.replay()->getCells().size(), 3u);
}

TEST_F(ReplayFileTest, AMissingChartShowsTheFileDetails) {
    ReplayFields fields = fieldsOfChart();
    // The length is valid but no chart has this hash, so the reader gets past the header, reports
    // the file's details and selects nothing.
    fields.hash = std::string(32, 'a');
    const ReplayOpenResult result = openReplayFile(write(fields), selection);
    EXPECT_EQ(result.status, ReplayOpenResult::ChartMissing);
    EXPECT_EQ(result.title, "Song Title");
    EXPECT_EQ(selection.chart, nullptr);
}

TEST_F(ReplayFileTest, BadFilesAreRefusedAndLeaveNoReplayBehind) {
    struct Case {
        const char* what;
        void (*change)(ReplayFields&);
        ReplayOpenResult::Status status;
    } const cases[] = {
        {"wrong head", [](ReplayFields& f) { f.head = "something else"; }, ReplayOpenResult::NotAReplay},
        {"short hash", [](ReplayFields& f) { f.hash = "abc"; }, ReplayOpenResult::NotAReplay},
        {"mode 6", [](ReplayFields& f) { f.mode = 6; }, ReplayOpenResult::Refused},
        {"judge level 5", [](ReplayFields& f) { f.judgeLevel = 5; }, ReplayOpenResult::Refused},
        {"no data mark", [](ReplayFields& f) { f.dataMark = "vr datum"; }, ReplayOpenResult::Refused},
        {"empty record", [](ReplayFields& f) { f.cells = 0; }, ReplayOpenResult::Refused},
        {"cut short", [](ReplayFields& f) { f.truncate = true; }, ReplayOpenResult::Refused},
    };
    // Each case first loads a good replay, so the refusal that follows must clear a replay, a
    // chart and a replay play type that are really there.
    for (const Case& c : cases) {
        // A replay read before must not survive a refused one.
        ASSERT_EQ(openReplayFile(write(fieldsOfChart()), selection).status, ReplayOpenResult::Ready);
        ReplayFields fields = fieldsOfChart();
        c.change(fields);
        EXPECT_EQ(openReplayFile(write(fields), selection).status, c.status) << c.what;
        EXPECT_EQ(selection.replay(), nullptr) << c.what;
        EXPECT_EQ(selection.chart, nullptr) << c.what;
        // A refused file puts the play type back from kPlayReplay to kPlayNormal.
        EXPECT_EQ(selection.info->playType, kPlayNormal) << c.what;
    }
}

TEST_F(ReplayFileTest, AnUnreadableFileChangesNothing) {
    // The selection is set by hand so the test can see that a missing file leaves it alone.
    selection.chart = chart;
    selection.set = set;
    EXPECT_EQ(openReplayFile(folder + "absent.vr", selection).status, ReplayOpenResult::Unreadable);
    EXPECT_EQ(selection.chart, chart);
    // Drops the hand-set pointers before the fixture goes away.
    selection.clear();
}

}  // namespace
