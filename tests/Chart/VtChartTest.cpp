/*
 * Tests VtChart behaviour through minimal subclasses. It covers resolving sound files next to the
 * chart, reading and saving scroll speed, status checks, level estimates, choosing the main tempo,
 * and writing a dirty record to the chart store on destruction. The MultiChart tests use FakeMulti
 * readers. Their queued sub-charts come out of nextSubChart in order, each one owned by the
 * caller, with keys and hashes of their own.
 */
#include "ChartMode.h"
#include "ChartTestSupport.h"
#include "DBManager.h"
#include "GlobalConfigBase.h"
#include "Parser.h"
#include "TestEnvironment.h"
#include "Util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace charttest;

namespace {

// A VtChart that reports the VC format and whose load does nothing and returns 0, so tests can
// fill its record directly.
class PlainChart : public VtChart {
public:
    int getFormat() const override { return ChartFormat::VC; }
    int load(const char*, bool) override { return 0; }
};

// A Parser with no data and no time points of its own, used only to call mainBpm and
// updateNoteSpan on lists the tests build.
class SectionParser : public Parser {
public:
    void getTimePoints(TimePointList& out, bool) override { out.clear(); }
    bool hasData() const override { return false; }
};

TimePoint* section(double start, double bpm) {
    auto* p = new TimePoint();
    p->start = start;
    // For example, 120 BPM gives 500 ms per beat.
    p->msPerBeat = 60000.0 / bpm;
    return p;
}

}  // namespace

TEST(VtChart, ResolveFileTriesTheAudioExtensions) {
    std::string folder = testenv::freshFolder("resolve");
    PlainChart chart;
    chart.record.set_path(folder + "a.vc");
    writeFile(folder + "kick.ogg", "x");
    // Names resolve in the folder of the record's path. A missing kick.wav finds kick.ogg, and
    // snare.WAV is matched despite its different case. An empty or unmatched name gives an empty
    // string.
    EXPECT_EQ(chart.resolveFile("kick.wav"), folder + "kick.ogg");
    writeFile(folder + "snare.WAV", "x");
    EXPECT_EQ(chart.resolveFile("snare.wav"), folder + "snare.WAV");
    EXPECT_EQ(chart.resolveFile("kick.ogg"), folder + "kick.ogg");
    EXPECT_EQ(chart.resolveFile(""), "");
    EXPECT_EQ(chart.resolveFile("none.wav"), "");
}

TEST(VtChart, SpeedComesFromTheRecordOrTheModeSetting) {
    PlainChart chart;
    chart.record.set_mode(ChartMode::Key);
    {
        std::lock_guard<std::recursive_mutex> lock(configMutex);
        GlobalConfigBase::getInstance()->modeSpeed[0] = 7;
    }
    // With no speed in the record, the Key-mode setting in modeSpeed[0] is used; the config is
    // read and written under configMutex.
    EXPECT_EQ(chart.getSpeed(), 7);
    chart.setSpeed(15);
    // setSpeed(15) stores 115 in the record, getSpeed gives 15 back, and the mode setting is
    // updated too.
    EXPECT_EQ(chart.record.speed(), 115);
    EXPECT_EQ(chart.getSpeed(), 15);
    std::lock_guard<std::recursive_mutex> lock(configMutex);
    EXPECT_EQ(GlobalConfigBase::getInstance()->modeSpeed[0], 15);
}

TEST(VtChart, StatusOpen) {
    PlainChart chart;
    for (uint32_t status : {0u, 1u, 2u, 3u, 4u}) {
        chart.record.set_status(status);
        // Only statuses 1 and 2 count as not open.
        EXPECT_EQ(chart.isStatusOpen(), status != 1 && status != 2) << status;
    }
}

TEST(VtChart, LevelEstimate) {
    struct Case {
        uint32_t mode, notes, length, column;
        int level;
        double raw;
    };
    // In each row, level is raw rounded to the nearest whole number, for example 4.1667 to 4 and
    // 6.6667 to 7. A 999 ms length yields 0 for both.
    const Case cases[] = {
        {ChartMode::Key, 600, 120000, 4, 4, 4.1667},       {ChartMode::Key, 600, 120000, 7, 3, 3.1497},
        {ChartMode::Pad, 600, 120000, 0, 7, 6.6667},       {ChartMode::Taiko, 360, 120000, 0, 5, 5.0},
        {ChartMode::Taiko, 120, 120000, 0, 1, 1.0},        {ChartMode::Key, 600, 999, 4, 0, 0.0},
        {ChartMode::OsuStandard, 600, 60000, 0, 10, 10.0},
    };
    for (const Case& c : cases) {
        PlainChart chart;
        chart.record.set_mode(c.mode);
        chart.record.set_notes(c.notes);
        chart.record.set_length(c.length);
        chart.record.set_column(c.column);
        double raw = -1.0;
        EXPECT_EQ(estimateLevel(&chart, &raw), c.level) << c.mode << " " << c.column;
        EXPECT_NEAR(raw, c.raw, 0.001) << c.mode << " " << c.column;
    }
    // A null chart gives level 0, and a null raw pointer is accepted.
    EXPECT_EQ(estimateLevel(nullptr, nullptr), 0);
}

TEST(VtChart, MainTempoIsTheLongestLasting) {
    SectionParser parser;
    // The note span runs from 0 to 90000 ms, so 120 BPM lasts 60 s and 150 BPM lasts 30 s.
    parser.updateNoteSpan(0.0);
    parser.updateNoteSpan(90000.0);
    TimePointList two = {section(0.0, 120.0), section(60000.0, 150.0)};
    EXPECT_NEAR(parser.mainBpm(two), 120.0, 1e-9);
    deleteTimePoints(two);

    TimePointList near = {section(0.0, 120.0), section(30000.0, 120.5), section(50000.0, 150.0)};
    // 120 for 30 s and 120.5 for 20 s lie within 1% and together outlast 150.
    double expected = 60000.0 * 50000.0 / (500.0 * 30000.0 + 60000.0 / 120.5 * 20000.0);
    EXPECT_NEAR(parser.mainBpm(near), expected, 1e-9);
    EXPECT_NEAR(expected, 120.2, 0.01);
    deleteTimePoints(near);

    SectionParser empty;
    TimePointList one = {section(0.0, 200.0)};
    // Without a note span, one section gives its own tempo and two sections give the first one's
    // 90.
    EXPECT_NEAR(empty.mainBpm(one), 200.0, 1e-9);
    TimePointList noNotes = {section(0.0, 90.0), section(1000.0, 180.0)};
    EXPECT_NEAR(empty.mainBpm(noNotes), 90.0, 1e-9);
    deleteTimePoints(one);
    deleteTimePoints(noNotes);
}

TEST(VtChart, DirtyChartStoresItsRecordWhenDestroyed) {
    std::string path = testenv::freshFolder("dirty") + "x.vc";
    // The record's key is the decimal bkdrHash of its path.
    std::string key = std::to_string(Util::bkdrHash(path));
    {
        PlainChart chart;
        chart.record.set_path(path);
        chart.record.set_version("Stored");
        chart.dirty = true;
        EXPECT_EQ(chart.getKey(), key);
    }
    // Leaving the scope destroyed the dirty chart, which wrote its record to the chart store under
    // that key.
    vtproto::ChartRecord back;
    ASSERT_TRUE(DBManager::getInstance()->get(DBManager::Chart, key, back));
    EXPECT_EQ(back.version(), "Stored");
}

TEST(MultiChart, SubChartsKeepTheirPositions) {
    FakeMulti reader;
    reader.addSubChart(new FakeMulti(), true);
    reader.addSubChart(new FakeMulti(), true);
    // subindex counts the added sub-charts. Each returned chart keeps its position, 0 or 1, and is
    // owned by the caller; after that the queue yields nullptr.
    EXPECT_EQ(reader.record.subindex(), 2u);
    std::unique_ptr<VtChart> first(reader.nextSubChart());
    std::unique_ptr<VtChart> second(reader.nextSubChart());
    EXPECT_EQ(reader.nextSubChart(), nullptr);
    EXPECT_EQ(first->record.subindex(), 0u);
    EXPECT_EQ(second->record.subindex(), 1u);
    EXPECT_TRUE(first->isMulti());
}

TEST(MultiChart, KeysAndHashesDifferPerChart) {
    std::string path = testenv::freshFolder("multi-hash") + "a.sm";
    // The file holds "3", and loading it yields three sub-charts.
    writeFile(path, "3");
    FakeMulti reader;
    ASSERT_EQ(reader.load(path.c_str(), true), 0);
    std::vector<std::unique_ptr<VtChart>> charts;
    while (VtChart* sub = reader.nextSubChart()) charts.emplace_back(sub);
    ASSERT_EQ(charts.size(), 3u);
    std::string base = std::to_string(Util::bkdrHash(path));
    std::vector<std::string> hashes;
    for (size_t i = 0; i < charts.size(); ++i) {
        // All keys share the path hash and add "_" and the chart's index.
        EXPECT_EQ(charts[i]->getKey(), base + "_" + std::to_string(i));
        charts[i]->rehash();
        hashes.push_back(charts[i]->record.hash());
    }
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(hashes[1], hashes[2]);
    // Changing the file's content changes the hash that rehash computes.
    writeFile(path, "4");
    charts[0]->rehash();
    EXPECT_NE(charts[0]->record.hash(), hashes[0]);
}

namespace {

// A multi-chart that counts how often it is destroyed.
class CountedMulti : public FakeMulti {
public:
    // Holds a reference to the caller's counter, which must outlive the object.
    explicit CountedMulti(int& destroyed) : _destroyed(destroyed) {}
    ~CountedMulti() override { ++_destroyed; }

private:
    int& _destroyed;
};

}  // namespace

TEST(MultiChart, QueuedChartsAreDeletedWithTheReader) {
    int destroyed = 0;
    auto* reader = new CountedMulti(destroyed);
    reader->addSubChart(new CountedMulti(destroyed), true);
    // The reader is queued into itself; the counter makes a double delete visible, since one
    // queued chart plus the reader must give exactly 2.
    reader->addSubChart(reader, true);
    delete reader;  // deletes the queued chart, and itself only once
    EXPECT_EQ(destroyed, 2);
}
