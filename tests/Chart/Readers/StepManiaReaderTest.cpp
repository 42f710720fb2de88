/*
 * Tests of the StepMania reader ChartSM. A header load splits a file into sub-charts, one for each
 * #NOTES block that holds notes. A full load turns #OFFSET, #BPMS and #STOPS into note times. Most
 * cases write a small .sm text with writeChart and read it back, either through loadChart or
 * through ChartSM::load with the header flag, and then compare the notes as NoteRow values from
 * rowsOf. After a header load, nextSubChart hands out one new sub-chart per call until it returns
 * null; the caller owns each one and frees it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ReaderTestSupport.h"
#include "Readers/ChartSM.h"
#include "Readers/ParserSM.h"

using namespace readertest;

namespace {

// The record fields of one sub-chart, copied out so the sub-chart can be deleted at once.
struct SubChart {
    unsigned subindex;
    unsigned columns;
    std::string version;
    unsigned notes;
};

// Header-loads the file and puts the load code in *code. It then drains nextSubChart, copying each
// sub-chart's fields and deleting it, so the returned vector owns no chart.
std::vector<SubChart> headerLoad(const std::string& path, int* code) {
    ChartSM chart;
    *code = chart.load(path.c_str(), true);
    std::vector<SubChart> subs;
    while (VtChart* sub = chart.nextSubChart()) {
        subs.push_back({sub->record.subindex(), sub->record.column(), sub->record.version(), sub->record.notes()});
        delete sub;
    }
    return subs;
}

}  // namespace

TEST(StepManiaReader, EveryBlockWithNotesIsASubChart) {
    int code;
    const auto subs = headerLoad(fixturePath("sm_multi.sm"), &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(subs.size(), 2u);  // the middle block has no note
    EXPECT_EQ(subs[0].subindex, 0u);
    EXPECT_EQ(subs[0].columns, 4u);
    EXPECT_EQ(subs[0].version, "Beginner");
    EXPECT_EQ(subs[0].notes, 1u);
    // subindex follows the block's place in the file, not the count of sub-charts. Skipping the
    // empty middle block leaves the gap 0, 2.
    EXPECT_EQ(subs[1].subindex, 2u);
    EXPECT_EQ(subs[1].columns, 5u);
    EXPECT_EQ(subs[1].version, "Crazy");
}

// Both sub-charts come from the same file bytes, yet after rehash their keys and record hashes
// must differ. They still share the file's title.
TEST(StepManiaReader, SubChartsShareTheFileButNotTheirKeys) {
    ChartSM chart;
    ASSERT_EQ(chart.load(fixturePath("sm_multi.sm").c_str(), true), 0);
    std::unique_ptr<VtChart> a(chart.nextSubChart()), b(chart.nextSubChart());
    ASSERT_TRUE(a && b);
    a->rehash();
    b->rehash();
    EXPECT_NE(a->getKey(), b->getKey());
    EXPECT_NE(a->record.hash(), b->record.hash());
    EXPECT_EQ(a->title, "Multi Fixture");
}

TEST(StepManiaReader, HeaderRecordOfTheFixture) {
    ChartSM chart;
    ASSERT_EQ(chart.load(fixturePath("sm_basic.sm").c_str(), true), 0);
    std::unique_ptr<VtChart> sub(chart.nextSubChart());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->title, "StepMania Fixture");
    EXPECT_EQ(sub->artist, "Fixture Artist");
    EXPECT_EQ(sub->record.creator(), "Fixture Author");
    EXPECT_EQ(sub->record.main_audio(), "song.ogg");
    EXPECT_EQ(sub->record.mode(), 0x20u);
    EXPECT_EQ(sub->record.notes(), 5u);  // tails are not counted
    EXPECT_EQ(sub->record.length(), 7750u - 500u);
    EXPECT_FLOAT_EQ(sub->record.minbpm(), 120);
    EXPECT_FLOAT_EQ(sub->record.maxbpm(), 240);
}

// At 120 BPM a beat lasts 500 ms. #OFFSET:-0.5 moves beat 0 to 500 ms, so beat 4 is at 500 + 4 ×
// 500 = 2500. With a 1.5 s stop at beat 2 and 240 BPM from beat 4, beat 4 is at 2 × 500 + 1500 + 2
// × 500 = 3500, and beat 6 adds two 250 ms beats to reach 4000. Tempos of 0 and -60 are skipped,
// so 120 BPM holds and beat 4 is at 2000.
TEST(StepManiaReader, Timeline) {
    struct Case {
        std::string statements;
        double beat;
        double ms;
    };
    const Case cases[] = {
        {"#OFFSET:-0.5;#BPMS:0=120;", 0, 500},        {"#OFFSET:-0.5;#BPMS:0=120;", 4, 2500},
        {"#BPMS:0=120,4=240;#STOPS:2=1.5;", 2, 1000},  // a note on a stop is hit when it begins
        {"#BPMS:0=120,4=240;#STOPS:2=1.5;", 4, 3500}, {"#BPMS:0=120,4=240;#STOPS:2=1.5;", 6, 4000},
        {"#BPMS:0=120,2=0,3=-60;", 4, 2000},  // tempos of zero or less are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements + " beat " + std::to_string(c.beat));
        // One note at the wanted beat: rows of 48 per measure put it on the grid.
        const int measure = static_cast<int>(c.beat) / 4;
        // There are 48 rows per 4 beats, so 12 rows per beat. For example, beat 6 gives measure 1
        // and row (6 − 4) × 12 = 24.
        const int row = static_cast<int>((c.beat - measure * 4) * 12);
        std::string data;
        for (int m = 0; m <= measure; ++m) {
            // Each row is four columns and each measure is 48 rows. A comma separates measures and
            // a semicolon closes the last one, so the single note is the only 1 in the data.
            for (int r = 0; r < 48; ++r) data += (m == measure && r == row) ? "1000" : "0000";
            data += m == measure ? ";" : ",";
        }
        const std::string path = writeChart("t.sm", c.statements + "#NOTES:dance-single:d:Easy:1::" + data);
        int code;
        auto chart = loadChart(path, 0, &code);
        ASSERT_EQ(code, 0);
        ASSERT_EQ(chart->getNotes().size(), 1u);
        // Note times are whole milliseconds, so the expected double is truncated before comparing.
        EXPECT_EQ(chart->getNotes()[0]->start.time, static_cast<int>(c.ms));
    }
}

// At 120 BPM a measure lasts 2000 ms and is split evenly into its rows of four characters. With 16
// characters there are four rows of 500 ms, so the tap in row 3 lands at 1500. With 12 characters
// there are three rows, so row 2 is at 2 × 2000 / 3, truncated to 1333.
TEST(StepManiaReader, NoteRows) {
    struct Case {
        std::string data;
        std::vector<NoteRow> notes;
    };
    const Case cases[] = {
        {"1001", {{0, 0, 0, "tap"}, {0, 0, 3, "tap"}}},
        {"M000", {}},
        {"2000,0000,3000", {{0, 4000, 0, "hold"}}},
        {"2000,2000,3000", {{0, 4000, 0, "hold"}}},  // the second head is ignored
        {"4000L000,3000", {{0, 2000, 0, "hold"}, {1000, 1000, 0, "tap"}}},
        {"0200", {{0, 0, 1, "tap"}}},  // a head without a tail
        {"1000 1000", {{0, 0, 0, "tap"}, {2000, 2000, 0, "tap"}}},
        {"1000,,1000", {{0, 0, 0, "tap"}, {2000, 2000, 0, "tap"}}},
        {"100000", {{0, 0, 0, "tap"}}},  // only whole rows are read
        {"1000000000001000", {{0, 0, 0, "tap"}, {1500, 1500, 0, "tap"}}},
        {"100000001000", {{0, 0, 0, "tap"}, {1333, 1333, 0, "tap"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const std::string path =
            writeChart("r.sm", "#BPMS:0=120;#NOTES:dance-single:d:Easy:1::1000,0000,0000,0000," + c.data + ";");
        int code;
        auto chart = loadChart(path, 0, &code);
        ASSERT_EQ(code, 0);
        // The first measure holds a marker tap at 0 ms; the case starts at measure 4 (8000 ms).
        std::vector<NoteRow> shifted;
        for (NoteRow row : rowsOf(*chart)) {
            // Skips only the first row kept, the tap at 0 ms in lane 0; a later tap with the same
            // values would still be compared.
            if (row.start == 0 && row.lane == 0 && row.kind == "tap" && shifted.empty() && row.end == 0) continue;
            shifted.push_back({row.start - 8000, row.end - 8000, row.lane, row.kind});
        }
        EXPECT_EQ(shifted, c.notes);
    }
}

// Measure 1 starts at 2000 ms. A note on its first row has beat 0, so pos.beat counts from the
// start of its measure, not from the start of the chart.
TEST(StepManiaReader, PositionsCountBeatsWithinTheMeasure) {
    const std::string path = writeChart("p.sm", "#BPMS:0=120;#NOTES:dance-single:d:Easy:1::0000,1000000000000000;");
    int code;
    auto chart = loadChart(path, 0, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(chart->getNotes().size(), 1u);
    const NotePosition& start = chart->getNotes()[0]->start;
    EXPECT_EQ(start.measure, 1);
    EXPECT_EQ(start.pos.beat, 0);
    EXPECT_EQ(start.time, 2000);
}

// #DISPLAYBPM fills record.bpm with 150, while timing still comes from #BPMS. The // line inside
// the note data is dropped, so only one note is counted.
TEST(StepManiaReader, StatementsAndComments) {
    const std::string path = writeChart(
        "c.sm", "#TITLE:a;#DISPLAYBPM:150;#BPMS:0=120;\n#NOTES:dance-single:d:Easy:1::\n// 1111 ignored\n1000;");
    ChartSM chart;
    ASSERT_EQ(chart.load(path.c_str(), true), 0);
    std::unique_ptr<VtChart> sub(chart.nextSubChart());
    ASSERT_TRUE(sub);
    EXPECT_FLOAT_EQ(sub->record.bpm(), 150);
    EXPECT_EQ(sub->record.notes(), 1u);
    // stripValue drops a // comment up to its line end, and removes tabs and CR/LF. The space
    // before z is kept, so "a\t//x\ny\r\n z" becomes "ay z".
    EXPECT_EQ(ChartSM::stripValue("a\t//x\ny\r\n z"), "ay z");
}

// A missing #BPMS and a #BPMS whose only tempo is 0 both fail with -1. After that failure no
// sub-chart is handed out.
TEST(StepManiaReader, WithoutATempoTheLoadFails) {
    for (const char* text : {"#NOTES:dance-single:d:Easy:1::1000;", "#BPMS:0=0;#NOTES:dance-single:d:Easy:1::1000;"}) {
        SCOPED_TRACE(text);
        ChartSM chart;
        EXPECT_EQ(chart.load(writeChart("n.sm", text).c_str(), true), -1);
        EXPECT_EQ(chart.nextSubChart(), nullptr);
    }
}

TEST(StepManiaReader, MusicSample) {
    ChartSM chart;
    ASSERT_EQ(chart.load(fixturePath("sm_basic.sm").c_str(), true), 0);
    auto samples = chart.loadSamples();
    ASSERT_EQ(samples->size(), 1u);
    EXPECT_EQ((*samples)[0]->soundName, "song.ogg");
    EXPECT_EQ((*samples)[0]->time, 0);
    deleteSamples(*samples);
    ChartSM silent;
    ASSERT_EQ(silent.load(fixturePath("sm_multi.sm").c_str(), true), 0);
    EXPECT_TRUE(silent.loadSamples()->empty());
}

// At 120 BPM with a stop of one second on beat 1 (500 ms): what lies on its
// beat is hit when it begins, what follows waits for its end.
TEST(StepManiaReader, HoldsOnTheBeatOfAStop) {
    struct Case {
        std::string rows;  // one measure of four rows
        std::vector<NoteRow> notes;
    };
    // Four rows per measure make each row one 500 ms beat. The stop covers 500 to 1500 ms, so
    // anything on beat 2 is at 1000 + 1000 = 2000. A tail on beat 1 ends at the stop's start, 500,
    // while a hold that starts on beat 1 runs to 2000.
    const Case cases[] = {
        {"2000\n3000\n0000\n0000", {{0, 500, 0, "hold"}}},
        {"0000\n2000\n3000\n0000", {{500, 2000, 0, "hold"}}},
        {"0000\n1001\n0100\n0000", {{500, 500, 0, "tap"}, {500, 500, 3, "tap"}, {2000, 2000, 1, "tap"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const std::string path =
            writeChart("h.sm", "#BPMS:0=120;\n#STOPS:1=1;\n#NOTES:dance-single:d:Easy:1::\n" + c.rows + "\n;");
        int code;
        auto chart = loadChart(path, 0, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(rowsOf(*chart), c.notes);
    }
}

// The fixture puts comments where they could cut statements apart. The header fields and both taps
// must still come through.
TEST(StepManiaReader, CommentsAreRemovedBeforeStatementsAreSplit) {
    int code;
    auto chart = loadChart(fixturePath("sm_comments.sm"), 0, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(chart->title, "Comment Fixture");
    EXPECT_EQ(chart->artist, "Fixture Artist");
    EXPECT_EQ(chart->record.creator(), "Fixture Author");
    EXPECT_EQ(chart->record.version(), "Hard");
    EXPECT_EQ(rowsOf(*chart), (std::vector<NoteRow>{{500, 500, 0, "tap"}, {1000, 1000, 3, "tap"}}));
}

TEST(StepManiaReader, TheLastStatementNeedsNoSemicolonAndTheLastCommentNoLineEnd) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::string head = "#TITLE:T;#BPMS:0=120;\n//--- dance-single: a comment\n";
    // Three ways a file can end: a trailing comment holding "; #TITLE:X" that must not open a
    // statement, a missing final semicolon, and CRLF line ends with the comma on its own line.
    // Each must give title T and two notes.
    const Case cases[] = {
        {"comment on the last line", head + "#NOTES:dance-single::Easy:1::1000,0100;\n// end; #TITLE:X"},
        {"no semicolon at the end", head + "#NOTES:dance-single::Easy:1::1000,0100"},
        {"line ends of all kinds", head + "#NOTES:dance-single::Easy:1::\r\n1000\r\n,\r\n0100\r\n;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeChart("s.sm", c.text);
        int code;
        auto chart = loadChart(path, 0, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(chart->title, "T");
        EXPECT_EQ(chart->record.notes(), 2u);
        EXPECT_EQ(chart->getNotes().size(), 2u);
        chart->dirty = false;
    }
}
