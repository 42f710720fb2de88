/*
 * Checks how ChartVC reads .vc JSON charts. It covers a full load of the fixture song, a
 * header-only load and what that leaves out, and the sample and resource lists. It also covers the
 * error codes and filtering applied to malformed, out-of-range or escaping input. Each test loads
 * a ChartVC, inspects its record, notes, time points or samples, and clears dirty before the chart
 * is destroyed. The fixture turns on log history once for the suite, which logHas needs in order
 * to find the messages the reader writes.
 */
#include "ChartTestSupport.h"
#include "ChartVC.h"
#include "ChartVCEdit.h"
#include "Logger.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using charttest::logHas;
using charttest::readFile;
using charttest::writeFile;

namespace {

const std::string kSong = std::string(VIRETA_FIXTURES) + "/chart/song/";

// Key chart meta with four columns, for prepending to hand-written bodies; it has no braces of its
// own, so each use opens the object first.
const char* kKeyHead = R"("meta": {"mode": 0, "mode_ext": {"column": 4}}, )";

class ChartVCTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so every test's log lines are kept.
    static void SetUpTestSuite() { Logger::getInstance()->setKeepHistory(); }
};

}  // namespace

TEST_F(ChartVCTest, FullLoadReadsEverything) {
    ChartVC chart;
    ASSERT_EQ(chart.load((kSong + "key.vc").c_str(), false), 0);
    const vtproto::ChartRecord& r = chart.record;
    EXPECT_EQ(r.mode(), 0x40u);
    EXPECT_EQ(r.column(), 4u);
    EXPECT_EQ(r.version(), "Hard");
    EXPECT_EQ(r.creator(), "tester");
    EXPECT_EQ(r.bgimage(), "bg.jpg");
    EXPECT_EQ(r.cid(), 77u);
    EXPECT_EQ(r.preview(), 12000u);
    EXPECT_EQ(r.notes(), 5u);
    EXPECT_EQ(r.length(), 4500u);
    EXPECT_FLOAT_EQ(r.bpm(), 120.0f);
    EXPECT_FLOAT_EQ(r.minbpm(), 120.0f);
    EXPECT_FLOAT_EQ(r.maxbpm(), 240.0f);
    // A full load produces a 32-character hash; the header-only load below leaves it empty.
    EXPECT_EQ(r.hash().size(), 32u);
    EXPECT_EQ(chart.title, "Fixture Song");
    EXPECT_EQ(chart.artist, "Fixture Artist");
    EXPECT_EQ(chart.testStart, 1000);
    EXPECT_TRUE(chart.isLoaded());
    // A full load leaves dirty set; clearing it keeps the record from being stored when the chart
    // is destroyed.
    EXPECT_TRUE(chart.dirty);
    chart.dirty = false;

    ASSERT_EQ(chart.getTimePoints().size(), 2u);
    EXPECT_DOUBLE_EQ(chart.getTimePoints()[1]->start, 4000.0);
    EXPECT_FLOAT_EQ(chart.getTimePoints()[1]->signature, 3.0f);

    HitObjectList& notes = chart.getNotes();
    // Six notes are loaded while the record's note count is 5, so the count and the list length
    // are not interchangeable.
    ASSERT_EQ(notes.size(), 6u);
    EXPECT_EQ(notes[0]->start.time, 0);
    // The first two notes share time 0 and both carry SameTime; the third, at 1000 ms, does not.
    EXPECT_TRUE(notes[0]->flags & NoteFlag::SameTime);
    EXPECT_TRUE(notes[1]->flags & NoteFlag::SameTime);
    EXPECT_FALSE(notes[2]->flags & NoteFlag::SameTime);
    EXPECT_EQ(notes[2]->start.time, 1000);
    EXPECT_EQ(notes[2]->soundPath, kSong + "kick.ogg");
    // Hold is the only flag on the fifth note, which ends 750 ms after its 2000 ms start.
    EXPECT_EQ(notes[4]->flags, NoteFlag::Hold);
    EXPECT_EQ(notes[4]->start.time, 2000);
    EXPECT_EQ(notes[4]->end.time, 2750);
    EXPECT_EQ(notes[5]->start.time, 4500);
    // Sound names are joined to the chart folder with their case kept as written, here snare.WAV.
    EXPECT_EQ(notes[5]->soundPath, kSong + "snare.WAV");
    EXPECT_EQ(notes[5]->volume, 60);
    // A note with no end gets an end time equal to its start.
    EXPECT_EQ(notes[3]->end.time, notes[3]->start.time);

    ASSERT_EQ(chart.getSamples().size(), 1u);
    const SampleObject* hat = chart.getSamples()[0];
    EXPECT_EQ(hat->time, 485);
    EXPECT_EQ(hat->volume, 44);
    EXPECT_EQ(hat->soundPath, kSong + "hat.wav");
}

TEST_F(ChartVCTest, HeaderLoadTakesSpanFromFileOrderAndKeepsNoNotes) {
    ChartVC chart;
    ASSERT_EQ(chart.load((kSong + "key.vc").c_str(), true), 0);
    chart.dirty = false;
    EXPECT_EQ(chart.record.notes(), 5u);
    // A header load gives length 3500 where the full load gives 4500, while the note count of 5 is
    // the same.
    EXPECT_EQ(chart.record.length(), 3500u);
    EXPECT_TRUE(chart.getNotes().empty());
    EXPECT_TRUE(chart.getSamples().empty());
    // isLoaded stays false and no hash is made, which tells a header-loaded chart apart from a
    // full one.
    EXPECT_FALSE(chart.isLoaded());
    EXPECT_TRUE(chart.record.hash().empty());
}

TEST_F(ChartVCTest, LoadSamplesTakesEverySound) {
    ChartVC chart;
    ASSERT_EQ(chart.load((kSong + "key.vc").c_str(), true), 0);
    chart.dirty = false;
    // loadSamples works after a header-only load and returns a new list. The test passes its
    // entries to deleteSamples before the unique_ptr frees the list itself.
    std::unique_ptr<SampleList> samples = chart.loadSamples();
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->size(), 3u);
    deleteSamples(*samples);
}

TEST_F(ChartVCTest, ResourceFilesThatExist) {
    ChartVC chart;
    ASSERT_EQ(chart.load((kSong + "key.vc").c_str(), true), 0);
    chart.dirty = false;
    std::vector<std::string> files;
    chart.getResourceFiles(files);
    // The chart, its background and hat.wav; kick.wav and snare.wav exist only under other names.
    ASSERT_EQ(files.size(), 3u);
    // In this order: the chart file, its background, then sounds.
    EXPECT_EQ(files[0], kSong + "key.vc");
    EXPECT_EQ(files[1], kSong + "bg.jpg");
    EXPECT_EQ(files[2], kSong + "hat.wav");
}

TEST_F(ChartVCTest, BadInputGetsItsCodeAndIsLeftAlone) {
    std::string folder = testenv::freshFolder("bad-vc");
    std::string head = kKeyHead;
    struct Case {
        const char* name;
        std::string text;
        int code;
    };
    // Expected codes by kind. -2 is for an empty or missing file. -7 is for broken JSON or a
    // missing or invalid required part: meta, a known mode, at most 10 columns, a non-empty time
    // list, a note list. -1 is for bad time point values: zero or negative tempo, malformed beat
    // arrays, numbers given as text. Extreme but well-typed numbers still load with 0.
    const Case cases[] = {
        {"empty", "", -2},
        {"not-json", "{\"meta\": {", -7},
        {"array-root", "[1, 2, 3]", -7},
        {"no-meta", R"({"time": [{"beat": [0], "bpm": 120}], "note": []})", -7},
        {"unknown-mode", R"({"meta": {"mode": 2}, "time": [{"beat": [0], "bpm": 120}], "note": []})", -7},
        {"eleven-columns",
         R"({"meta": {"mode": 0, "mode_ext": {"column": 11}}, "time": [{"beat": [0], "bpm": 120}], "note": []})", -7},
        {"ten-columns",
         R"({"meta": {"mode": 0, "mode_ext": {"column": 10}}, "time": [{"beat": [0], "bpm": 120}], "note": []})", 0},
        {"no-time", "{" + head + R"("note": []})", -7},
        {"empty-time", "{" + head + R"("time": [], "note": []})", -7},
        {"zero-tempo", "{" + head + R"("time": [{"beat": [0], "bpm": 0}, {"beat": [4], "bpm": -120}], "note": []})",
         -1},
        {"bad-beat-arrays",
         "{" + head +
             R"("time": [{"beat": [], "bpm": 120}, {"beat": [0, 0, 1, 9], "bpm": 120}, {"beat": [0, -1, 2], "bpm": 120}], "note": []})",
         -1},
        {"no-note", "{" + head + R"("time": [{"beat": [0], "bpm": 120}]})", -7},
        {"huge-numbers",
         "{" + head +
             R"("time": [{"beat": [2147483647], "bpm": 1e308}, {"beat": [0], "bpm": 1e-300}], "note": [{"beat": [2147483647, 4000000000, 0], "column": 1}, {"beat": [-2147483648], "column": 99999999999}]})",
         0},
        {"text-numbers", "{" + head + R"("time": [{"beat": ["0"], "bpm": "120"}], "note": []})", -1},
    };
    for (const Case& c : cases) {
        std::string path = folder + c.name + ".vc";
        writeFile(path, c.text);
        ChartVC chart;
        EXPECT_EQ(chart.load(path.c_str(), false), c.code) << c.name;
        chart.dirty = false;
        // Comparing the bytes after each load shows that neither a failed nor a successful load
        // writes to the chart file.
        EXPECT_EQ(readFile(path), c.text) << c.name;
    }
    ChartVC missing;
    // A missing file gives the same -2 as an empty one and logs the path it could not read.
    EXPECT_EQ(missing.load((folder + "missing.vc").c_str(), false), -2);
    EXPECT_TRUE(logHas("Cannot read chart " + folder + "missing.vc"));
}

TEST_F(ChartVCTest, NamesOutsideTheFolderAreRefused) {
    std::string folder = testenv::freshFolder("escape") + "song/";
    std::filesystem::create_directories(folder);
    // The target file really exists one level above the song folder, so only the name check can
    // keep it out.
    writeFile(folder + "../secret.wav", "RIFF");
    writeFile(
        folder + "c.vc",
        "{" + std::string(R"("meta": {"mode": 0, "mode_ext": {"column": 4}, "background": "../secret.wav"}, )") +
            R"("time": [{"beat": [0], "bpm": 120}], "note": [{"beat": [1], "column": 0, "sound": "../secret.wav"}, {"beat": [2], "column": 0, "sound": "/etc/passwd"}]})");
    ChartVC chart;
    // The load still succeeds. The parent-relative and the absolute names are each cleared, while
    // the notes carrying them are kept.
    ASSERT_EQ(chart.load((folder + "c.vc").c_str(), false), 0);
    chart.dirty = false;
    EXPECT_EQ(chart.record.bgimage(), "");
    ASSERT_EQ(chart.getNotes().size(), 2u);
    EXPECT_EQ(chart.getNotes()[0]->soundPath, "");
    EXPECT_EQ(chart.getNotes()[1]->soundPath, "");
    EXPECT_TRUE(logHas("../secret.wav lies outside the chart folder"));
    std::vector<std::string> files;
    chart.getResourceFiles(files);
    // Only the chart file remains as a resource once the background and both sounds are cleared.
    EXPECT_EQ(files.size(), 1u);
}

TEST_F(ChartVCTest, ModeSpecificEntries) {
    std::string folder = testenv::freshFolder("modes");
    struct Case {
        const char* name;
        const char* meta;
        const char* notes;
        size_t count;
    };
    // Per mode, how many of the given notes survive. Pad keeps only the note with index 15; an
    // endindex of 16 or a missing index drops a note. Taiko keeps one of styles 8, 7 and -1. Catch
    // keeps the type 3 note and the slide ending at x 500, dropping x 600 and endx 513. A key
    // chart drops every note without a column.
    const Case cases[] = {
        {"pad", R"({"mode": 4})",
         R"([{"beat": [0], "index": 3, "endindex": 16}, {"beat": [1], "index": 15}, {"beat": [2]}])", 1},
        {"taiko", R"({"mode": 5})",
         R"([{"beat": [0], "style": 8}, {"beat": [1], "style": 7}, {"beat": [2], "style": -1}])", 1},
        {"catch", R"({"mode": 3, "mode_ext": {"speed": 7}})",
         R"([{"beat": [0], "type": 3}, {"beat": [1], "x": 600}, {"beat": [2], "x": 10, "endx": 513}, {"beat": [3], "x": 10, "endx": 500}])",
         2},
        {"key-no-column", R"({"mode": 0, "mode_ext": {"column": 7}})",
         R"([{"beat": [0]}, {"beat": [1], "type": 1}, {"beat": [2], "sound": "a.wav"}])", 0},
    };
    for (const Case& c : cases) {
        std::string path = folder + c.name + ".vc";
        writeFile(path, std::string("{\"meta\": ") + c.meta + R"(, "time": [{"beat": [0], "bpm": 120}], "note": )" +
                            c.notes + "}");
        ChartVC chart;
        ASSERT_EQ(chart.load(path.c_str(), false), 0) << c.name;
        chart.dirty = false;
        EXPECT_EQ(chart.getNotes().size(), c.count) << c.name;
    }

    ChartVC pad;
    pad.load((folder + "pad.vc").c_str(), false);
    pad.dirty = false;
    auto* cell = dynamic_cast<HitObjectPad*>(pad.getNotes()[0]);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->startCell, 15);
    // The kept pad note had no endindex, so its end cell reads 0.
    EXPECT_EQ(cell->endCell, 0);

    ChartVC taiko;
    taiko.load((folder + "taiko.vc").c_str(), false);
    taiko.dirty = false;
    auto* balloon = dynamic_cast<HitObjectTaiko*>(taiko.getNotes()[0]);
    ASSERT_NE(balloon, nullptr);
    // The one taiko note kept reads as type 9.
    EXPECT_EQ(balloon->type, 9);

    ChartVC catchChart;
    catchChart.load((folder + "catch.vc").c_str(), false);
    catchChart.dirty = false;
    EXPECT_EQ(catchChart.record.speed(), 7);
    // getSpeed does not return the record's speed: 7 in the record reads -93 here.
    EXPECT_EQ(catchChart.getSpeed(), -93);
    EXPECT_EQ(catchChart.getNotes()[0]->flags, NoteFlag::Spinner);
    auto* slide = dynamic_cast<HitObjectCatchSlide*>(catchChart.getNotes()[1]);
    ASSERT_NE(slide, nullptr);
    // The slide ending at 513 was dropped, so index 1 holds the one ending at 500.
    EXPECT_EQ(slide->endX, 500);
}

// 15 hits per second of a roll at 120 BPM. Beats -5,000,000 and 5,000,000 lie
// 2.5e9 ms before and after the start: that roll spans more than the 32-bit
// range of times and counts the hits of the longest roll.
TEST_F(ChartVCTest, TaikoRollsCountHitsFromTheirLength) {
    struct Case {
        const char* name;
        const char* beats;
        int32_t start, end, hits;
    };
    // At 120 BPM a beat is 500 ms, so beats 2 and 5 are 1000 and 2500 ms. 1500 ms at 15 hits a
    // second is 22.5, kept as 22. In the second case both ends are clamped to the int32 limits.
    const Case cases[] = {
        {"three beats", R"("beat": [2], "endbeat": [5, 0, 1])", 1000, 2500, 22},
        {"longer than the range of times", R"("beat": [-5000000], "endbeat": [5000000, 0, 1])", INT32_MIN, INT32_MAX,
         static_cast<int32_t>(int64_t{INT32_MAX} * 15 / 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = testenv::freshFolder("taiko-roll") + "roll.vc";
        writeFile(path, std::string(R"({"meta": {"mode": 5}, "time": [{"beat": [0], "bpm": 120}], "note": [{)") +
                            c.beats + R"(, "style": 4}]})");
        ChartVC chart;
        ASSERT_EQ(chart.load(path.c_str(), false), 0);
        chart.dirty = false;
        auto* roll = dynamic_cast<HitObjectTaiko*>(chart.getNotes()[0]);
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(roll->start.time, c.start);
        EXPECT_EQ(roll->end.time, c.end);
        EXPECT_EQ(roll->hits, c.hits);
    }
}

TEST_F(ChartVCTest, TestStartOutsideTheSpanReadsZero) {
    std::string path = testenv::freshFolder("test-start") + "t.vc";
    writeFile(
        path,
        "{" + std::string(kKeyHead) +
            R"("time": [{"beat": [0], "bpm": 120}], "note": [{"beat": [1], "column": 0}], "extra": {"test": {"start": 99999}}})");
    ChartVC chart;
    ASSERT_EQ(chart.load(path.c_str(), false), 0);
    chart.dirty = false;
    EXPECT_EQ(chart.testStart, 0);
}
