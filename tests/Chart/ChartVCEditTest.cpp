/*
 * Checks the editable chart by writing charts out and reading them back. Most tests load a source
 * with loadFully, save it to a second path, load that copy into a fresh ChartVCEdit and compare
 * the two with expectSameNotes and expectSameTiming. Those helpers match notes, time points and
 * samples by index, so both lists must come out in the same order. Other tests inspect the JSON
 * text from toJson directly, the records set by setModeGroup and initFromMusic, and what save does
 * when it cannot write. Every chart has dirty cleared before it goes out of scope.
 */
#include "ChartMode.h"
#include "ChartTestSupport.h"
#include "ChartVCEdit.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using charttest::readFile;
using charttest::writeFile;

namespace {

// Fixture song folder, ending in a slash so file names can be appended directly.
const std::string kSong = std::string(VIRETA_FIXTURES) + "/chart/song/";

// Loads a chart fully; the record is not stored when the chart goes.
void loadFully(ChartVC& chart, const std::string& path) {
    // A load result of 0 means success; the path is streamed into the failure message so a failing
    // case names its file.
    ASSERT_EQ(chart.load(path.c_str(), false), 0) << path;
    chart.dirty = false;
}

// The size ASSERT returns before the loop, so a shorter list is never indexed past its end.
void expectSameNotes(VtChart& a, VtChart& b) {
    ASSERT_EQ(a.getNotes().size(), b.getNotes().size());
    for (size_t i = 0; i < a.getNotes().size(); ++i) {
        const HitObject* x = a.getNotes()[i];
        const HitObject* y = b.getNotes()[i];
        EXPECT_EQ(x->start.pos, y->start.pos) << i;
        EXPECT_EQ(x->end.pos, y->end.pos) << i;
        EXPECT_EQ(x->start.time, y->start.time) << i;
        EXPECT_EQ(x->end.time, y->end.time) << i;
        EXPECT_EQ(x->flags, y->flags) << i;
        EXPECT_EQ(x->soundName, y->soundName) << i;
        EXPECT_EQ(x->volume, y->volume) << i;
        // typeid on the dereferenced pointers compares dynamic types, so a slide read back as a
        // plain note fails here even when every shared field matches.
        EXPECT_EQ(typeid(*x), typeid(*y)) << i;
    }
}

// Compares time points by beat position, tempo, multiplier and signature, then samples by time,
// volume, offset and sound name.
void expectSameTiming(VtChart& a, VtChart& b) {
    ASSERT_EQ(a.getTimePoints().size(), b.getTimePoints().size());
    for (size_t i = 0; i < a.getTimePoints().size(); ++i) {
        const TimePoint* x = a.getTimePoints()[i];
        const TimePoint* y = b.getTimePoints()[i];
        // Casting both sides to const BeatTime& makes the comparison use only the beat position
        // part of each time point.
        EXPECT_EQ(static_cast<const BeatTime&>(*x), static_cast<const BeatTime&>(*y)) << i;
        EXPECT_DOUBLE_EQ(x->msPerBeat, y->msPerBeat) << i;
        EXPECT_DOUBLE_EQ(x->multiplier, y->multiplier) << i;
        EXPECT_FLOAT_EQ(x->signature, y->signature) << i;
    }
    ASSERT_EQ(a.getSamples().size(), b.getSamples().size());
    for (size_t i = 0; i < a.getSamples().size(); ++i) {
        EXPECT_EQ(a.getSamples()[i]->time, b.getSamples()[i]->time) << i;
        EXPECT_EQ(a.getSamples()[i]->volume, b.getSamples()[i]->volume) << i;
        EXPECT_EQ(a.getSamples()[i]->offset, b.getSamples()[i]->offset) << i;
        EXPECT_EQ(a.getSamples()[i]->soundName, b.getSamples()[i]->soundName) << i;
    }
}

}  // namespace

TEST(ChartVCEdit, WrittenChartsReadBackEqual) {
    std::string folder = testenv::freshFolder("roundtrip");
    // Shared by every case: beat 0 at 150 BPM with multiplier 1.5, then a change at [4, 1, 2]
    // (beat 4 plus 1/2) to 100 BPM with signature 7 and multiplier 0.5. This sends a fractional
    // position and all the optional timing fields through the writer.
    const char* timing =
        R"("time": [{"beat": [0], "bpm": 150, "multiplier": 1.5}, {"beat": [4, 1, 2], "bpm": 100, "signature": 7, "multiplier": 0.5}])";
    struct Case {
        const char* name;
        std::string text;
    };
    // One chart each for the catch (mode 3), taiko (mode 5) and pad (mode 4) note shapes. The
    // catch chart has slides with x and endx, a type 3 note, a sounded type 1 entry with volume
    // and offset, and a test start. The taiko chart has a note with a sound, and the pad chart has
    // cells given by index and endindex.
    const Case cases[] = {
        {"catch",
         std::string(R"({"meta": {"mode": 3, "mode_ext": {"speed": 8}}, )") + timing +
             R"(, "note": [)"
             R"({"beat": [1], "x": 100, "endx": 400, "endbeat": [2, 1, 3]}, {"beat": [2], "x": 512}, {"beat": [3], "type": 3, "endbeat": [4, 0, 1]},)"
             R"({"beat": [0, 1, 4], "sound": "kick.wav", "type": 1, "vol": 200, "offset": -15}], "extra": {"test": {"start": 700}}})"},
        {"taiko", std::string(R"({"meta": {"mode": 5}, )") + timing +
                      R"(, "note": [{"beat": [1]}, {"beat": [2], "sound": "a.wav", "vol": 30}]})"},
        {"pad",
         std::string(R"({"meta": {"mode": 4}, )") + timing +
             R"(, "note": [{"beat": [1], "index": 3, "endindex": 9, "endbeat": [3, 0, 1]}, {"beat": [2], "index": 15}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = folder + c.name + ".vc";
        std::string copy = folder + c.name + "-copy.vc";
        // Source and copy sit side by side in one folder, so relative sound names resolve against
        // the same place for both.
        writeFile(source, c.text);
        ChartVCEdit original;
        loadFully(original, source);
        ASSERT_EQ(original.save(copy), 0);
        ChartVCEdit back;
        loadFully(back, copy);
        expectSameNotes(original, back);
        expectSameTiming(original, back);
        // Beyond notes and timing, the test start and the record's mode and speed must survive the
        // write.
        EXPECT_EQ(back.testStart, original.testStart);
        EXPECT_EQ(back.record.mode(), original.record.mode());
        EXPECT_EQ(back.record.speed(), original.record.speed());
    }

    // Reloads the catch copy left on disk by the loop to check actual values, which the
    // side-by-side comparison would pass if both sides lost them alike.
    ChartVCEdit catchBack;
    loadFully(catchBack, folder + "catch-copy.vc");
    auto* slide = dynamic_cast<HitObjectCatchSlide*>(catchBack.getNotes()[0]);
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->endX, 400);
    EXPECT_EQ(catchBack.testStart, 700);
    // The sounded type 1 entry of the catch chart comes back as the first sample, with its volume
    // of 200 intact.
    EXPECT_EQ(catchBack.getSamples()[0]->volume, 200);
    EXPECT_FLOAT_EQ(catchBack.getTimePoints()[1]->signature, 7.0f);
}

TEST(ChartVCEdit, TaikoNotesKeepTheirKindsHitsAndColumns) {
    std::string folder = testenv::freshFolder("taiko-kinds");
    writeFile(
        folder + "taiko.vc",
        R"({"meta": {"mode": 5}, "time": [{"beat": [0], "bpm": 120}], "note": [)"
        R"({"beat": [1], "style": 1, "column": 1}, {"beat": [2], "style": 3},)"
        R"({"beat": [3], "endbeat": [4, 0, 1], "style": 4}, {"beat": [5], "endbeat": [6, 0, 1], "style": 7, "hits": 20, "column": 1},)"
        R"({"beat": [7], "endbeat": [8, 0, 1], "style": 6}]})");
    ChartVCEdit original;
    loadFully(original, folder + "taiko.vc");
    ASSERT_EQ(original.save(folder + "copy.vc"), 0);
    ChartVCEdit back;
    loadFully(back, folder + "copy.vc");
    expectSameNotes(original, back);
    struct Kind {
        int32_t type, hits;
        bool fixedHits;
        int32_t column;
    };
    // Expected values per note, in file order. Styles 1 and 3 give types 2 and 4 with 1 and 2
    // hits. The style 4 roll spans beats 3 to 4, which is 1500 to 2000 ms at 120 BPM; 500 ms at 15
    // hits a second is 7.5, kept as 7. Style 7 with "hits": 20 becomes type 9 with that fixed
    // count. The style 6 note over beats 7 to 8 gets 6 hits from its 500 ms. Only notes that give
    // a column read 1; the rest read 0.
    const Kind kinds[] = {{2, 1, false, 1}, {4, 2, false, 0}, {5, 7, false, 0}, {9, 20, true, 1}, {7, 6, false, 0}};
    ASSERT_EQ(back.getNotes().size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i) {
        SCOPED_TRACE(i);
        // The original is checked as well, so the expected type is shown to come from the reader
        // and not only to survive the writer.
        auto* a = dynamic_cast<const HitObjectTaiko*>(original.getNotes()[i]);
        auto* b = dynamic_cast<const HitObjectTaiko*>(back.getNotes()[i]);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->type, kinds[i].type);
        EXPECT_EQ(b->type, kinds[i].type);
        EXPECT_EQ(b->hits, kinds[i].hits);
        EXPECT_EQ(b->fixedHits, kinds[i].fixedHits);
        EXPECT_EQ(b->column, kinds[i].column);
    }
}

// The fixture carries metadata and editor settings that the comparison helpers do not cover, so
// the copy is checked against known values.
TEST(ChartVCEdit, FixtureRoundTripKeepsMetadata) {
    std::string path = testenv::freshFolder("fixture-copy") + "key.vc";
    ChartVCEdit original;
    loadFully(original, kSong + "key.vc");
    ASSERT_EQ(original.save(path), 0);
    ChartVCEdit back;
    loadFully(back, path);
    expectSameNotes(original, back);
    expectSameTiming(original, back);
    EXPECT_EQ(back.record.version(), "Hard");
    EXPECT_EQ(back.record.cid(), 77u);
    EXPECT_EQ(back.record.preview(), 12000u);
    EXPECT_EQ(back.record.column(), 4u);
    EXPECT_EQ(back.title, "Fixture Song");
    EXPECT_EQ(back.divide, 8);
    EXPECT_EQ(back.speed, 50);
    EXPECT_TRUE(back.autosave);
    EXPECT_FALSE(back.noteLock);
}

TEST(ChartVCEdit, WriterOutputDetails) {
    ChartVCEdit chart;
    // Built in memory without a load; notes are pushed straight into the list, so toJson writes
    // them exactly as set here.
    chart.setModeGroup(ChartMode::StepMania);
    auto* hold = new HitObjectMania();
    hold->start.pos.beat = 2;
    hold->start.pos.denominator = 1;
    hold->end.pos.beat = 3;
    hold->end.pos.numerator = 1;
    hold->end.pos.denominator = 2;
    hold->soundName = "a.wav";
    hold->volume = 200;
    // This note ends at beat 0 while it starts at beat 1, and the writer leaves out its endbeat,
    // as the [0,0,1] check below shows.
    auto* endsAtZero = new HitObjectMania();
    endsAtZero->start.pos.beat = 1;
    endsAtZero->start.pos.denominator = 1;
    endsAtZero->end.pos.beat = 0;
    endsAtZero->end.pos.denominator = 1;
    chart.getNotes().push_back(hold);
    chart.getNotes().push_back(endsAtZero);
    std::string text = chart.toJson();
    chart.dirty = false;
    // Positions are written as [beat, numerator, denominator] without spaces inside. Beat 2 over
    // denominator 1 gives [2,0,1], and 3 plus 1/2 gives [3,1,2].
    EXPECT_NE(text.find("\"beat\": [2,0,1]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"endbeat\": [3,1,2]"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"endbeat\": [0,0,1]"), std::string::npos) << text;
    // Volume 200 is written as -56, which is 200 − 256; the round-trip test shows a volume of 200
    // surviving a write and read.
    EXPECT_NE(text.find("\"vol\": -56"), std::string::npos) << text;
    // A chart that was never loaded writes default editor settings of divide 4 and speed 100.
    EXPECT_NE(text.find("\"divide\": 4"), std::string::npos) << text;
    EXPECT_NE(text.find("\"speed\": 100"), std::string::npos) << text;
    // The text ends without a trailing newline.
    EXPECT_NE(text.back(), '\n');
}

// The record holds a mode value that differs from the group passed in; the expected pairs are
// fixed here as numbers. Group 0x02 also sets record speed 5 and modeNumber 3, and group 0x04
// leaves mode 0.
TEST(ChartVCEdit, ModeGroupsAndNewCharts) {
    ChartVCEdit key, catchChart, other;
    key.setModeGroup(0x20);
    EXPECT_EQ(key.record.mode(), 0x40u);
    catchChart.setModeGroup(0x02);
    EXPECT_EQ(catchChart.record.mode(), 0x80u);
    EXPECT_EQ(catchChart.record.speed(), 5);
    EXPECT_EQ(catchChart.modeNumber, 3);
    other.setModeGroup(0x04);
    EXPECT_EQ(other.record.mode(), 0u);

    ChartVCEdit music;
    music.record.set_path(kSong + "new.vc");
    // The music name is resolved against the chart's own folder, which is why the path is set
    // first.
    music.initFromMusic("kick.ogg");
    ASSERT_EQ(music.getSamples().size(), 1u);
    EXPECT_EQ(music.getSamples()[0]->time, 0);
    EXPECT_EQ(music.getSamples()[0]->soundPath, kSong + "kick.ogg");
    ASSERT_EQ(music.getTimePoints().size(), 1u);
    // 500 ms per beat is 120 BPM (60000 / 120).
    EXPECT_DOUBLE_EQ(music.getTimePoints()[0]->msPerBeat, 500.0);
    EXPECT_EQ(music.record.column(), 4u);
    EXPECT_TRUE(music.loaded);
    // A chart made from music counts as loaded and is already dirty, so dirty is cleared before
    // the chart goes out of scope.
    EXPECT_TRUE(music.dirty);
    music.dirty = false;
}

TEST(ChartVCEdit, FailedSaveReportsAndKeepsTheOldFile) {
    std::string folder = testenv::freshFolder("save-fail");
    ChartVCEdit chart;
    chart.setModeGroup(ChartMode::Key);
    // A missing parent folder makes save fail with -2, and save does not create that folder.
    EXPECT_EQ(chart.save(folder + "missing/x.vc"), -2);
    EXPECT_FALSE(std::filesystem::exists(folder + "missing"));

    // A folder standing where the chart should go cannot be replaced.
    std::filesystem::create_directories(folder + "taken.vc/inner");
    // A folder in the chart's place also gives -2. The folder and its content stay, and no
    // taken.vc.saving file is left behind.
    EXPECT_EQ(chart.save(folder + "taken.vc"), -2);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "taken.vc/inner"));
    EXPECT_FALSE(std::filesystem::exists(folder + "taken.vc.saving"));

    std::string path = folder + "ok.vc";
    writeFile(path, "old");
    // An existing file at the target is overwritten with the chart text.
    EXPECT_EQ(chart.save(path), 0);
    EXPECT_NE(readFile(path), "old");
    chart.dirty = false;
}
