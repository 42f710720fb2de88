/*
 * Tests of the TJA reader ChartTJA. A header load makes each #START…#END course of a file a
 * sub-chart. A full load turns a course's measures, #BPMCHANGE, #MEASURE, #DELAY and branch
 * commands into timed taiko notes and tempo sections. Helpers wrap a body into a course, write the
 * text to a file and fully load one course by index. Notes are compared as NoteRow values whose
 * lane is the note digit read from the measure, with 5 for rolls and 7 for balloons.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "ReaderTestSupport.h"
#include "Readers/ChartTJA.h"

using namespace readertest;

namespace {

std::string course(const std::string& header, const std::string& body) {
    return header + "\n#START\n" + body + "\n#END\n";
}

// Every call overwrites the same c.tja file and fully loads the course with the given index.
std::unique_ptr<VtChart> loadCourse(const std::string& text, int subindex, int* code) {
    return loadChart(writeChart("c.tja", text), subindex, code);
}

}  // namespace

TEST(TjaReader, ClockOfACourse) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<NoteRow> notes;
        unsigned length;
    };
    // OFFSET -1.5 puts the first measure at 1500 ms. At 120 BPM a 4/4 measure lasts 2000 ms, split
    // evenly among its positions, so "1010" steps by 500 and "11" by 1000.
    const std::string head = "BPM:120\nOFFSET:-1.5";
    // record.length is where the last measure ends: for two measures, 1500 + 2 × 2000 = 5500.
    // After #BPMCHANGE 240 mid-measure, positions 2 and 3 take 250 ms each, giving taps at 2500
    // and 2750 and an end at 3000. The "empty measure" case ends the first measure at 3500, the
    // empty one at 5500 and adds #DELAY 0.5 to reach 6000. In a ten-position roll each position is
    // 200 ms, so the 8 ends it at 1500 + 1600 = 3100.
    const Case cases[] = {
        {"two measures",
         course(head, "1010,\n1010,"),
         {{1500, 1500, 1, "tap"}, {2500, 2500, 1, "tap"}, {3500, 3500, 1, "tap"}, {4500, 4500, 1, "tap"}},
         5500},
        {"two positions", course(head, "11,"), {{1500, 1500, 1, "tap"}, {2500, 2500, 1, "tap"}}, 3500},
        {"tempo change inside a measure",
         course(head, "11\n#BPMCHANGE 240\n11,"),
         {{1500, 1500, 1, "tap"}, {2000, 2000, 1, "tap"}, {2500, 2500, 1, "tap"}, {2750, 2750, 1, "tap"}},
         3000},
        {"three-four", course(head, "#MEASURE 3/4\n1,\n1,"), {{1500, 1500, 1, "tap"}, {3000, 3000, 1, "tap"}}, 4500},
        {"empty measure",
         course(head, "1,\n#DELAY 0.5\n,\n2,"),
         {{1500, 1500, 1, "tap"}, {6000, 6000, 2, "tap"}},
         8000},
        {"roll", course(head, "5000000080,"), {{1500, 3100, 5, "roll"}}, 3500},
        {"balloon", course("BALLOON:20\n" + head, "7000000080,"), {{1500, 3100, 7, "spinner"}}, 3500},
        {"letters hold positions", course(head, "1A0,"), {{1500, 1500, 1, "tap"}}, 3500},
        {"tempo of zero ignored",
         course(head, "#BPMCHANGE 0\n11,"),
         {{1500, 1500, 1, "tap"}, {2500, 2500, 1, "tap"}},
         3500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code;
        auto chart = loadCourse(c.text, 0, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(rowsOf(*chart), c.notes);
        EXPECT_EQ(chart->record.length(), c.length);
    }
}

TEST(TjaReader, RollsAndBalloonsCountTheirHits) {
    int code;
    auto roll = loadCourse(course("BPM:120\nOFFSET:0", "5000000080,"), 0, &code);
    ASSERT_EQ(code, 0);
    auto* drum = dynamic_cast<HitObjectTaiko*>(roll->getNotes()[0]);
    ASSERT_TRUE(drum);
    // The roll lasts 1600 ms (eight 200 ms positions), and at 15 hits a second that makes 24.
    EXPECT_EQ(drum->hits, 24);
    auto balloon = loadCourse(course("BPM:120\nOFFSET:0\nBALLOON:20,0", "7000000080,\n7,\n7,"), 0, &code);
    ASSERT_EQ(code, 0);
    std::vector<int> hits;
    for (const HitObject* note : balloon->getNotes()) hits.push_back(static_cast<const HitObjectTaiko*>(note)->hits);
    EXPECT_EQ(hits, (std::vector<int>{20, 1, 5}));  // a count of 0 reads as 1, then the default
}

TEST(TjaReader, TempoSectionsFollowTheCommands) {
    int code;
    auto chart = loadChart(fixturePath("tja_basic.tja"), 0, &code);
    ASSERT_EQ(code, 0);
    // One tuple for each TimePoint, and every one must be a TimePointTaiko. Starts are in ms, and
    // 500 ms per beat matches the 120 BPM given as minbpm below.
    std::vector<std::tuple<double, double, double, int, float, bool>> sections;
    for (const TimePoint* t : chart->getTimePoints()) {
        const auto* taiko = dynamic_cast<const TimePointTaiko*>(t);
        ASSERT_TRUE(taiko);
        sections.emplace_back(t->start, t->msPerBeat, t->multiplier, t->beat, t->signature, taiko->barLine);
    }
    const std::vector<std::tuple<double, double, double, int, float, bool>> expected{
        {1500, 500, 1, 0, 4, true}, {3500, 125, 2, 1, 3, true},  {4250, 250, 2, 2, 4, true},
        {8250, 250, 2, 4, 4, true}, {10250, 250, 2, 5, 4, true},
    };
    EXPECT_EQ(sections, expected);
}

TEST(TjaReader, CoursesBecomeSubCharts) {
    ChartTJA chart;
    ASSERT_EQ(chart.load(fixturePath("tja_basic.tja").c_str(), true), 0);
    std::vector<std::unique_ptr<VtChart>> subs;
    while (VtChart* sub = chart.nextSubChart()) subs.emplace_back(sub);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0]->record.subindex(), 0u);
    EXPECT_EQ(subs[0]->record.version(), "Oni Lv.9");
    EXPECT_EQ(subs[0]->record.notes(), 10u);  // the normal branch does not count
    EXPECT_EQ(subs[0]->record.length(), 12250u);
    EXPECT_EQ(subs[0]->record.mode(), 0x400u);
    EXPECT_EQ(subs[0]->record.main_audio(), "song.ogg");
    EXPECT_EQ(subs[0]->record.preview(), 2500u);
    EXPECT_FLOAT_EQ(subs[0]->record.minbpm(), 120);
    EXPECT_FLOAT_EQ(subs[0]->record.maxbpm(), 240);
    EXPECT_EQ(subs[0]->title, "Taiko Fixture");  // the subtitle begins with "--"
    EXPECT_EQ(subs[1]->record.subindex(), 1u);
    EXPECT_EQ(subs[1]->record.version(), "Edit Lv.9");

    // loadChart reads the file again and fully loads course 1 on its own: one tap, one tempo
    // section, and the music sample at a negative time, before the chart's zero.
    int code;
    auto second = loadChart(fixturePath("tja_basic.tja"), 1, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(rowsOf(*second), (std::vector<NoteRow>{{1500, 1500, 1, "tap"}}));
    EXPECT_EQ(second->getTimePoints().size(), 1u);
    EXPECT_EQ(second->firstNoteTime, 1500);
    auto samples = second->loadSamples();
    ASSERT_EQ(samples->size(), 1u);
    EXPECT_EQ((*samples)[0]->time, -2500);
    deleteSamples(*samples);
}

TEST(TjaReader, HeaderValues) {
    struct Case {
        std::string header;
        std::string title, version;
    };
    // TITLE and SUBTITLE join with a space. COURSE 3 reads as Oni and COURSE 0 as Kantan, while a
    // named course stays as written. LEVEL appends "Lv.N", or gives just that when there is no
    // COURSE. Lowercase keys are read and // comments are cut.
    const Case cases[] = {
        {"TITLE:Song\nSUBTITLE:Remix\nCOURSE:3\nLEVEL:9", "Song Remix", "Oni Lv.9"},
        {"TITLE:Song\nCOURSE:Edit", "Song", "Edit"},
        {"title:Song // a comment\ncourse:0", "Song", "Kantan"},
        {"TITLE:Song\nLEVEL:4", "Song", "Lv.4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        ChartTJA chart;
        ASSERT_EQ(chart.load(writeChart("h.tja", course(c.header + "\nBPM:120\nOFFSET:0", "1,")).c_str(), true), 0);
        std::unique_ptr<VtChart> sub(chart.nextSubChart());
        ASSERT_TRUE(sub);
        EXPECT_EQ(sub->title, c.title);
        EXPECT_EQ(sub->record.version(), c.version);
    }
}

TEST(TjaReader, BranchesRunSideBySide) {
    struct Case {
        const char* name;
        std::string body;
        std::vector<NoteRow> notes;
    };
    // Only the #M branch's notes are kept, and the course resumes where that branch ends. In
    // "master first" the normal branch spans two measures, yet the next tap is at 2000 ms, one 120
    // BPM measure after 0. A #BPMCHANGE inside #N does not slow the #M taps at 0 and 1000.
    const Case cases[] = {
        {"master last",
         "#BRANCHSTART p,50,80\n#N\n1,\n#E\n2,\n#H\n3,\n#M\n4,\n#BRANCHEND\n1,",
         {{0, 0, 4, "tap"}, {2000, 2000, 1, "tap"}}},
        {"master first, the course goes on from its end",
         "#BRANCHSTART p,50,80\n#M\n4,\n#N\n1,\n1,\n#BRANCHEND\n2,",
         {{0, 0, 4, "tap"}, {2000, 2000, 2, "tap"}}},
        {"a tempo change in another branch stays there",
         "#BRANCHSTART p,1,2\n#N\n#BPMCHANGE 60\n1,\n#M\n11,\n#BRANCHEND\n1,",
         {{0, 0, 1, "tap"}, {1000, 1000, 1, "tap"}, {2000, 2000, 1, "tap"}}},
        {"a new section without an end",
         "#BRANCHSTART p,1,2\n#N\n1,\n#M\n3,\n#BRANCHSTART p,1,2\n#M\n4,\n#N\n1,",
         {{0, 0, 3, "tap"}, {2000, 2000, 4, "tap"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code;
        auto chart = loadCourse(course("BPM:120\nOFFSET:0", c.body), 0, &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(rowsOf(*chart), c.notes);
    }
}

TEST(TjaReader, CommandsOfRealFilesAreTaken) {
    const std::string header = "BPM:120\nOFFSET:0\nSTYLE:Double";
    const std::string body = "#BMSCROLL\n#LYRIC first words\n#SECTION\n#LEVELHOLD\n#BARLINEOFF\n1,\n"
                             "#DELAY 0.5\n#BARLINEON\n#HBSCROLL\n#SENOTECHANGE 3\n#JPOSSCROLL 1 0 1\n2,";
    // STYLE:Double with #START P1 and #START P2 yields two sub-charts. The many commands in P1
    // leave timing alone, except #DELAY 0.5, which moves the second measure to 2000 + 500 = 2500.
    const std::string text = header + "\n#START P1\n" + body + "\n#END\n#START P2\n1,\n#END\n";
    ChartTJA chart;
    ASSERT_EQ(chart.load(writeChart("double.tja", text).c_str(), true), 0);
    std::vector<std::unique_ptr<VtChart>> subs;
    while (VtChart* sub = chart.nextSubChart()) subs.emplace_back(sub);
    ASSERT_EQ(subs.size(), 2u);

    int code;
    auto first = loadCourse(text, 0, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(rowsOf(*first), (std::vector<NoteRow>{{0, 0, 1, "tap"}, {2500, 2500, 2, "tap"}}));
    auto second = loadCourse(text, 1, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(rowsOf(*second), (std::vector<NoteRow>{{0, 0, 1, "tap"}}));
}

TEST(TjaReader, LoadCodes) {
    struct Case {
        const char* name;
        std::string text;
        int code;
    };
    // A missing, zero or negative BPM fails with -1, and so does an unknown command inside the
    // only course. A file with no course still loads with 0 but hands out no sub-chart.
    const Case cases[] = {
        {"no BPM", course("OFFSET:0", "1,"), -1},
        {"BPM of zero", course("BPM:0\nOFFSET:0", "1,"), -1},
        {"negative BPM", course("BPM:-120\nOFFSET:0", "1,"), -1},
        {"unknown command", course("BPM:120\nOFFSET:0", "#NOSUCHCOMMAND\n1,"), -1},
        {"empty file", "", 0},
        {"no course", "TITLE:Only a header\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartTJA chart;
        EXPECT_EQ(chart.load(writeChart("f.tja", c.text).c_str(), true), c.code);
        if (c.code == 0) EXPECT_EQ(chart.nextSubChart(), nullptr);
    }
}

// Files other players accept: each case's text, the number of sub-charts of a
// header load and the notes of each sub-chart's full load.
TEST(TjaReader, FilesOtherPlayersAcceptAreRead) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::vector<NoteRow>> courses;
    };
    const std::string good = "BPM:120\nOFFSET:0\n";
    // Commands outside any course are skipped, and a course whose BPM is not a number is dropped
    // while the others keep their order. #START with P3 or P12, even after two spaces, still opens
    // a course.
    const Case cases[] = {
        {"no OFFSET: the first measure starts at 0",
         course("BPM:120", "11,"),
         {{{0, 0, 1, "tap"}, {1000, 1000, 1, "tap"}}}},
        {"an unknown command after the end", course(good, "1,") + "#BREAK\n#NOSUCHTHING 3\n", {{{0, 0, 1, "tap"}}}},
        {"an unknown command between courses",
         course(good, "1,") + "#BREAK\n" + course("", "2,"),
         {{{0, 0, 1, "tap"}}, {{0, 0, 2, "tap"}}}},
        {"a course whose BPM is not a number is dropped alone",
         course(good, "1,") + course("BPM:fast", "#NOSUCHTHING\n3,") + course("BPM:60", "2,"),
         {{{0, 0, 1, "tap"}}, {{0, 0, 2, "tap"}}}},
        {"players of any number",
         course(good, "3,") + "#START P3\n1,\n#END\n#START  P12\n2,\n#END\n",
         {{{0, 0, 3, "tap"}}, {{0, 0, 1, "tap"}}, {{0, 0, 2, "tap"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeChart("accept.tja", c.text);
        ChartTJA chart;
        ASSERT_EQ(chart.load(path.c_str(), true), 0);
        std::vector<std::unique_ptr<VtChart>> subs;
        while (VtChart* sub = chart.nextSubChart()) subs.emplace_back(sub);
        ASSERT_EQ(subs.size(), c.courses.size());
        for (size_t i = 0; i < subs.size(); ++i) {
            SCOPED_TRACE(i);
            // Each sub-chart from the header load is fully loaded from its own state; no path is
            // given.
            ASSERT_EQ(subs[i]->load(nullptr, false), 0);
            EXPECT_EQ(rowsOf(*subs[i]), c.courses[i]);
            subs[i]->dirty = false;
        }
    }
}

// OFFSET 2000000 s puts the first measure 2e9 ms before the music; a #DELAY of
// 4000000 s ends the roll 2e9 ms after it: the roll is longer than the 32-bit
// range of times, and counts the hits of the longest one (15 per second).
TEST(TjaReader, RollLongerThanTheRangeOfTimes) {
    int code;
    auto chart = loadCourse(course("BPM:120\nOFFSET:2000000", "5\n#DELAY 4000000\n8,"), 0, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(chart->getNotes().size(), 1u);
    auto* roll = dynamic_cast<HitObjectTaiko*>(chart->getNotes()[0]);
    ASSERT_NE(roll, nullptr);
    // -2e9 still fits in an int, so the start is checked exactly; the end only has to lie past
    // 2e9.
    EXPECT_EQ(roll->start.time, -2000000000);
    EXPECT_GT(roll->end.time, 2000000000);
    // The product is formed in 64 bits because 2147483647 × 15 overflows int32. Dividing by 1000
    // gives 32212254.
    EXPECT_EQ(roll->hits, static_cast<int32_t>(int64_t{INT32_MAX} * 15 / 1000));
}
