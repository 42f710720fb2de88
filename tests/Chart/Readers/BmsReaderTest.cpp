/*
 * Tests for ChartBMS, which reads BMS, BME and PMS files. Header loads (load(path, true)) fill the
 * title, the record and the counts but no notes, while loadChart also does the full load that
 * produces note rows. Rows are compared as start, end, lane and "tap" or "hold". Most timings
 * assume 120 BPM, where a measure lasts 2000 ms and measure n starts at n × 2000 ms. Helpers write
 * the chart, and any files it names, into the chart folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "ReaderTestSupport.h"
#include "Readers/ChartBMS.h"

using namespace readertest;

namespace {

// Returns the chart even when loading fails, so that the code and the fields can both be checked.
std::unique_ptr<ChartBMS> headerLoad(const std::string& fileName, const std::string& text, int* code) {
    auto chart = std::make_unique<ChartBMS>();
    *code = chart->load(writeChart(fileName, text).c_str(), true);
    return chart;
}

// Lanes in the order rowsOf returns the rows.
std::vector<int> columnsOf(VtChart& chart) {
    std::vector<int> columns;
    for (const NoteRow& row : rowsOf(chart)) columns.push_back(row.lane);
    return columns;
}

// The times of the chart's sample list, which is freed.
std::vector<int> sampleTimes(ChartBMS& chart) {
    std::vector<int> times;
    auto samples = chart.loadSamples();
    EXPECT_TRUE(samples);
    // After the failed expectation, an empty list is returned.
    if (!samples) return times;
    for (SampleObject* s : *samples) {
        times.push_back(s->time);
        // Each sample object belongs to the caller and is deleted as soon as its time is read.
        delete s;
    }
    return times;
}

// Writes the chart and a small file of each name beside it; returns the chart's path.
std::string chartWithFiles(const std::string& fileName, const std::string& text,
                           const std::vector<std::string>& files) {
    const std::string path = writeChart(fileName, text);
    // Each named file gets one byte so that lookups can find it on disk.
    for (const std::string& file : files) std::ofstream(chartFolderOf(path) + file) << "x";
    return path;
}

}  // namespace

TEST(BmsReader, HeaderLoadNamesTheVersion) {
    struct Case {
        std::string file, header;
        std::string title, version;
    };
    // A trailing bracket becomes the version, and the title keeps the space before it. DIFFICULTY
    // 4 with PLAYLEVEL 7 gives "Another(Lv.7)" and DIFFICULTY 0 gives nothing. Otherwise the file
    // name without its extension is used, which also happens when the title is only a bracket.
    const Case cases[] = {
        {"x.bms", "#TITLE Song [Hyper]\n", "Song ", "Hyper"},
        {"x.bms", "#TITLE Song\n#DIFFICULTY 4\n#PLAYLEVEL 7\n", "Song", "Another(Lv.7)"},
        {"x.bms", "#TITLE Song\n#DIFFICULTY 0\n", "Song", ""},
        {"my chart.bme", "#TITLE Song\n", "Song", "my chart"},
        {"xy.bms", "#TITLE [Only]\n", "[Only]", "xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        int code;
        // A tempo and a note are appended so that every header loads with code 0.
        auto chart = headerLoad(c.file, c.header + "#BPM 120\n#00111:01\n", &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(chart->title, c.title);
        EXPECT_EQ(chart->record.version(), c.version);
    }
}

TEST(BmsReader, HeaderLoadFillsTheRecord) {
    int code;
    auto chart = headerLoad("x.bms", "#BPM 120\n#BPM01 240\n#00111:0101\n#00308:01\n#00312:01\n", &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(chart->record.mode(), 0x10u);
    // "0101" on channel 11 holds two notes and channel 12 holds one; the channel 08 change to
    // #BPM01 gives the maximum of 240.
    EXPECT_EQ(chart->record.notes(), 3u);
    EXPECT_EQ(chart->record.column(), 2u);  // columns 1 and 2 without the scratch
    EXPECT_FLOAT_EQ(chart->record.bpm(), 120);
    EXPECT_FLOAT_EQ(chart->record.minbpm(), 120);
    EXPECT_FLOAT_EQ(chart->record.maxbpm(), 240);
    EXPECT_EQ(chart->record.length(), 4000u);  // measure 1 at 2000 ms, measure 3 at 6000 ms
    // A header load reads no notes.
    EXPECT_TRUE(chart->getNotes().empty());
}

TEST(BmsReader, ColumnsFollowTheChannels) {
    struct Case {
        std::string file, lines;
        int code;
        std::vector<int> columns;
        unsigned recordColumns;
    };
    // Lanes and the column count depend on the whole set of channels used: the same four channels
    // give 7 columns alone and 8 when channel 16 is added. In the PMS cases, using channels 13 and
    // 17 together fails with -1.
    const Case cases[] = {
        {"a.bme", "#00111:01\n#00115:01\n#00118:01\n#00119:01\n#00116:01\n", 0, {0, 1, 5, 6, 7}, 8},
        {"a.bme", "#00111:01\n#00115:01\n#00118:01\n#00119:01\n", 0, {0, 4, 5, 6}, 7},
        {"a.bms", "#00117:01\n#00115:01\n", 0, {4, 4}, 5},  // 7 and 5 share a column
        {"a.pms", "#00113:01\n#00114:01\n#00115:01\n#00122:01\n#00123:01\n", 0, {0, 1, 2, 3, 4}, 5},
        {"a.pms", "#00111:01\n#00125:01\n", 0, {0, 8}, 9},
        // Button 1 unused but button 2 used: no note leaves the chart.
        {"a.pms", "#00112:01\n#00113:01\n", 0, {0, 1}, 5},
        {"a.pms", "#00113:01\n#00117:01\n", -1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.lines);
        const std::string path = writeChart(c.file, "#BPM 120\n" + c.lines);
        int code;
        auto chart = loadChart(path, 0, &code);
        ASSERT_EQ(code, c.code);
        // A failed load has no rows to compare.
        if (code != 0) continue;
        EXPECT_EQ(columnsOf(*chart), c.columns);
        EXPECT_EQ(chart->record.column(), c.recordColumns);
    }
}

TEST(BmsReader, LongNotes) {
    struct Case {
        std::string lines;
        std::vector<NoteRow> notes;
        unsigned counted;
    };
    // "AA00ZZ00" splits measure 1 into four slots, so AA falls at 2000 ms and ZZ at 3000 ms.
    // Channel 51 pairs ids into holds, an unpaired start stays a tap, and LNTYPE 1 without LNOBJ
    // leaves two taps.
    const Case cases[] = {
        {"#00151:AA00AA00\n#00251:AA\n", {{2000, 3000, 0, "hold"}, {4000, 4000, 0, "tap"}}, 2},
        {"#LNOBJ ZZ\n#00111:AA00ZZ00\n", {{2000, 3000, 0, "hold"}}, 1},
        {"#LNTYPE 1\n#00111:AA00ZZ00\n", {{2000, 2000, 0, "tap"}, {3000, 3000, 0, "tap"}}, 2},
        // Lines written out of order still join by position.
        {"#00251:AA\n#00151:AA\n", {{2000, 4000, 0, "hold"}}, 1},
        {"#LNOBJ ZZ\n#00211:ZZ\n#00111:AA\n", {{2000, 4000, 0, "hold"}}, 1},
        {"#00351:00AA\n#00151:AA\n#00251:AA\n", {{2000, 4000, 0, "hold"}, {7000, 7000, 0, "tap"}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string path = writeChart("l.bms", "#BPM 120\n" + c.lines);
        int code;
        auto header = std::make_unique<ChartBMS>();
        // The header load already counts notes, and a hold counts as one.
        ASSERT_EQ(header->load(path.c_str(), true), 0);
        EXPECT_EQ(header->record.notes(), c.counted);
        auto chart = loadChart(path, 0, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(rowsOf(*chart), c.notes);
    }
}

TEST(BmsReader, SidesOfADoubleChart) {
    const std::string path = writeChart("d.bme", "#BPM 120\n#WAV01 a.wav\n#00121:01\n");
    int code;
    auto chart = loadChart(path, 0, &code);
    // The only note is on channel 21, the second side, so the default full load returns -4 and
    // sets hasSecondSide.
    EXPECT_EQ(code, -4);
    auto* bms = static_cast<ChartBMS*>(chart.get());
    EXPECT_TRUE(bms->hasSecondSide);
    bms->playSecondSide = true;
    // Choosing the second side and reloading without a path puts its note in lane 0.
    EXPECT_EQ(bms->load(nullptr, false), 0);
    EXPECT_EQ(rowsOf(*bms), (std::vector<NoteRow>{{2000, 2000, 0, "tap"}}));
    bms->playSecondSide = false;
    // Changing the side back leaves the chart unloaded.
    EXPECT_FALSE(bms->isLoaded());
}

TEST(BmsReader, SoundsImagesAndBackgroundEvents) {
    const std::string text = "#BPM 120\n#WAV01 sub\\kick.wav\n#WAV02 sub\xC2\xA5kick.wav\n#WAV01 other.wav\n"
                             "#BMP01 back.png\n#BMP02 movie.mpg\n"
                             "#00111:0102\n#00101:01\n#00104:0102\n#00107:03\n#00112:03\n#WAV03 late.wav\n";
    const std::string path = writeChart("sounds.bms", text);
    const std::string folder = chartFolderOf(path);
    std::filesystem::create_directory(folder + "sub");
    std::ofstream(folder + "sub/kick.ogg") << "x";
    std::ofstream(folder + "late.wav") << "x";
    int code;
    auto chart = loadChart(path, 0, &code);
    ASSERT_EQ(code, 0);
    auto* bms = static_cast<ChartBMS*>(chart.get());
    const std::string kick = folder + "sub/kick.ogg";
    // "sub\kick.wav" resolves to the existing sub/kick.ogg: the backslash separates folders, and a
    // file with another extension is accepted. The name given for "02" resolves to the same file.
    EXPECT_EQ(bms->resolveFile("01"), kick);
    EXPECT_EQ(bms->resolveFile("02"), kick);
    EXPECT_EQ(bms->resolveFile(""), "");
    // An id defined after its use still resolves here, after the load.
    EXPECT_EQ(bms->resolveFile("03"), folder + "late.wav");
    ASSERT_EQ(bms->getNotes().size(), 3u);
    // "03" is defined after the line that uses it: its note has no sound.
    for (const HitObject* note : bms->getNotes()) EXPECT_EQ(note->soundPath, note->soundName == "03" ? "" : kick);
    // Channel 01 adds one background sample, at 2000 ms.
    ASSERT_EQ(bms->getSamples().size(), 1u);
    EXPECT_EQ(bms->getSamples()[0]->time, 2000);

    std::multiset<std::tuple<int, int, std::string>> events;
    for (const BGAItem* item : bms->getBgaItems()) events.insert({item->time, item->layer, item->file});
    // Channel 04 "0102" gives back.png at 2000 ms and, for 02, a layer-1 event with 0x40 and no
    // file at 3000 ms. Channel 07 "03", which has no #BMP03, gives the layer-2 form at 2000 ms.
    const std::multiset<std::tuple<int, int, std::string>> expected{
        {2000, 1, "back.png"}, {3000, 1 | 0x40, ""}, {2000, 2 | 0x40, ""}};
    EXPECT_EQ(events, expected);
}

TEST(BmsReader, SampleListCoversBothSides) {
    const std::string path = writeChart("s.bme", "#BPM 120\n#WAV01 a\n#WAV02 b\n#00101:01\n#00111:02\n#00221:0102\n");
    std::ofstream(chartFolderOf(path) + "a.wav") << "x";
    std::ofstream(chartFolderOf(path) + "b.ogg") << "x";
    ChartBMS chart;
    ASSERT_EQ(chart.load(path.c_str(), true), 0);
    const std::vector<int> times = sampleTimes(chart);
    // Channel 01 at 2000 ms, channel 11 at 2000 ms, and the second side's "0102" on channel 21 at
    // 4000 and 5000 ms: a header-loaded chart's sample list covers both sides, in time order.
    EXPECT_EQ(times, (std::vector<int>{2000, 2000, 4000, 5000}));
}

TEST(BmsReader, SampleListJoinsLongNotesByPosition) {
    // The end of the first hold is written before its start: only the starts sound.
    const std::string path = writeChart("ln.bms", "#BPM 120\n#WAV02 b\n#00251:02\n#00151:0200\n#00351:02\n");
    std::ofstream(chartFolderOf(path) + "b.ogg") << "x";
    ChartBMS chart;
    ASSERT_EQ(chart.load(path.c_str(), true), 0);
    const std::vector<int> times = sampleTimes(chart);
    // The start at 2000 ms pairs with the end at 4000 ms, so only 2000 sounds; the id in measure 3
    // begins a new hold at 6000 ms.
    EXPECT_EQ(times, (std::vector<int>{2000, 6000}));
}

TEST(BmsReader, FailuresAndCodes) {
    struct Case {
        std::string text;
        int header;
    };
    const Case cases[] = {
        {"#TITLE no notes\n#BPM 120\n", -1},
        {"#00111:01\n", -1},           // no tempo
        {"#BPM 0\n#00111:01\n", -1},   // a tempo that cannot be played
        {"#BPM 120\n#00111:00\n", 0},  // a note line without notes still counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int code;
        headerLoad("f.bms", c.text, &code);
        EXPECT_EQ(code, c.header);
    }
    int code;
    auto empty = loadChart(writeChart("e.bms", "#BPM 120\n#00111:00\n"), 0, &code);
    // The same text that passes the header load gets -4 on the full load, the code also seen for a
    // chart whose notes are all on the second side.
    EXPECT_EQ(code, -4);
}

TEST(BmsReader, KeywordsAndIdsIgnoreCase) {
    struct Case {
        std::string text;
        std::vector<NoteRow> notes;
    };
    // At 240 BPM a measure lasts 1000 ms, so a note halfway through measure 1 lands at 2500 ms. A
    // stop of 192 adds 2000 ms, giving 2000 + 2000 + 1000 = 5000.
    const Case cases[] = {
        {"#bpm 120\n#00111:AA\n", {{2000, 2000, 0, "tap"}}},
        {"#Bpm 120\n#bpm01 240\n#00108:01\n#00111:00AA\n", {{2500, 2500, 0, "tap"}}},
        {"#BPM 120\n#BPMaz 240\n#00108:AZ\n#00111:00AA\n", {{2500, 2500, 0, "tap"}}},
        {"#BPM 120\n#BPMAZ 240\n#00108:az\n#00111:00AA\n", {{2500, 2500, 0, "tap"}}},
        {"#BPM 120\n#stop01 192\n#00109:01\n#00111:00AA\n", {{5000, 5000, 0, "tap"}}},
        {"#BPM 120\n#STOPzz 192\n#00109:ZZ\n#00111:00AA\n", {{5000, 5000, 0, "tap"}}},
        {"#BPM 120\n#lnobj zz\n#00111:AA00ZZ00\n", {{2000, 3000, 0, "hold"}}},
        {"#BPM 120\n#LNOBJ ZZ\n#00111:AA00zz00\n", {{2000, 3000, 0, "hold"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int code;
        auto chart = loadChart(writeChart("case.bms", c.text), 0, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(rowsOf(*chart), c.notes);
    }
}

TEST(BmsReader, LowerCaseSoundsImagesAndTitle) {
    const std::string path =
        chartWithFiles("lower.bms",
                       "#title Song\n#bpm 120\n#wav0a kick.wav\n#WAVbb snare.wav\n#bmp0a back.png\n"
                       "#00111:0Abb\n#00112:0a\n#00101:Bb\n#00104:0A\n",
                       {"kick.wav", "snare.wav"});
    const std::string folder = chartFolderOf(path);
    int code;
    auto chart = loadChart(path, 0, &code);
    ASSERT_EQ(code, 0);
    auto* bms = static_cast<ChartBMS*>(chart.get());
    EXPECT_EQ(bms->title, "Song");
    EXPECT_EQ(bms->resolveFile("0a"), folder + "kick.wav");
    EXPECT_EQ(bms->resolveFile("BB"), folder + "snare.wav");
    ASSERT_EQ(bms->getNotes().size(), 3u);
    for (const HitObject* note : bms->getNotes()) EXPECT_FALSE(note->soundPath.empty()) << note->soundName;
    ASSERT_EQ(bms->getSamples().size(), 1u);
    EXPECT_EQ(bms->getSamples()[0]->soundPath, folder + "snare.wav");
    ASSERT_EQ(bms->getBgaItems().size(), 1u);
    EXPECT_EQ(bms->getBgaItems()[0]->file, "back.png");
}

TEST(BmsReader, HeaderValuesLoseTrailingBlanks) {
    const std::string path =
        chartWithFiles("blanks.bms",
                       "#TITLE My Song [Hyper] \t\r\n#BPM 120 \n#WAV01 kick.wav \n#WAV02 my snare.wav\t\n"
                       "#LNOBJ ZZ \n#00111:01000200\n#00211:ZZ\n",
                       {"kick.wav", "my snare.wav"});
    const std::string folder = chartFolderOf(path);

    ChartBMS header;
    ASSERT_EQ(header.load(path.c_str(), true), 0);
    EXPECT_EQ(header.title, "My Song ");
    EXPECT_EQ(header.record.version(), "Hyper");

    int code;
    auto chart = loadChart(path, 0, &code);
    ASSERT_EQ(code, 0);
    auto* bms = static_cast<ChartBMS*>(chart.get());
    EXPECT_EQ(bms->resolveFile("01"), folder + "kick.wav");
    EXPECT_EQ(bms->resolveFile("02"), folder + "my snare.wav");
    // 02 at 3000 ms holds until ZZ at the start of measure 2 (4000 ms) because of LNOBJ ZZ.
    EXPECT_EQ(rowsOf(*bms), (std::vector<NoteRow>{{2000, 2000, 0, "tap"}, {3000, 4000, 0, "hold"}}));
}

TEST(BmsReader, BadBytesAfterTheSampleDoNotCutTheChart) {
    // The 70000-character line puts the note lines far into the file, and a line with a non-ASCII
    // byte sits between the two notes; both notes must still be read.
    const std::string text = "#BPM 120\n" + std::string(70000, '*') + "\n#00111:AA\n*bad\x80\n#00211:AA\n";
    int code;
    auto chart = loadChart(writeChart("long.bms", text), 0, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(rowsOf(*chart), (std::vector<NoteRow>{{2000, 2000, 0, "tap"}, {4000, 4000, 0, "tap"}}));
}

// At 120 BPM a four-beat measure lasts 2000 ms; measure 1 starts at 2000 ms.
TEST(BmsReader, MeasureLengthsInARow) {
    struct Case {
        const char* name;
        std::string lines;
        int ms;  // of a note at the start of measure 5
    };
    // For "one", measure 1 at 0.75 lasts 1500 ms and measures 2 to 4 last 2000 ms each, so measure
    // 5 starts at 2000 + 1500 + 6000 = 9500 ms.
    const Case cases[] = {
        {"one", "#00102:0.75\n", 2000 + 1500 + 3 * 2000},
        {"two in a row", "#00102:0.75\n#00202:0.5\n", 2000 + 1500 + 1000 + 2 * 2000},
        {"three in a row", "#00102:0.75\n#00202:0.5\n#00302:1.25\n", 2000 + 1500 + 1000 + 2500 + 2000},
        {"written backwards", "#00302:1.25\n#00202:0.5\n#00102:0.75\n", 2000 + 1500 + 1000 + 2500 + 2000},
        {"with a gap", "#00102:0.75\n#00302:0.5\n", 2000 + 1500 + 2000 + 1000 + 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code;
        // The checked note sits at the very start of measure 5.
        auto chart = loadChart(writeChart("m.bms", "#BPM 120\n" + c.lines + "#00511:AA\n"), 0, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(rowsOf(*chart), (std::vector<NoteRow>{{c.ms, c.ms, 0, "tap"}}));
    }
}

// At 120 BPM: a stop of 192 (one measure, 2000 ms) at the middle of measure 1
// (3000 ms). What lies on its beat is hit when it begins; later notes wait.
TEST(BmsReader, NotesOnTheBeatOfAStopAreHitWhenItBegins) {
    struct Case {
        const char* name;
        std::string lines;
        std::vector<NoteRow> notes;
    };
    // "0001" places the stop at the second half of measure 1.
    const std::string stop = "#BPM 120\n#STOP01 192\n#00109:0001\n";
    // For the tap after the stop, "000011" puts the note at two thirds of measure 1: 2000 + 1333 =
    // 3333 ms, plus the 2000 ms stop gives 5333. For two stops on one beat, measure 2 begins at
    // 4000 + 2000 = 6000 ms, and the note on the stops' beat is hit at 6000.
    const Case cases[] = {
        {"tap on the stop", "#00111:AAAA\n", {{2000, 2000, 0, "tap"}, {3000, 3000, 0, "tap"}}},
        {"tap after the stop", "#00111:000011\n", {{5333, 5333, 0, "tap"}}},
        {"hold ending on the stop", "#00151:AAAA\n", {{2000, 3000, 0, "hold"}}},
        {"hold starting on the stop", "#00151:00AA\n#00251:AA\n", {{3000, 6000, 0, "hold"}}},
        {"long-note end id on the stop", "#LNOBJ ZZ\n#00111:AAZZ\n", {{2000, 3000, 0, "hold"}}},
        {"two stops on one beat", "#00209:01\n#00209:01\n#00211:AA\n", {{6000, 6000, 0, "tap"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code;
        auto chart = loadChart(writeChart("s.bms", stop + c.lines), 0, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(rowsOf(*chart), c.notes);
    }
}
