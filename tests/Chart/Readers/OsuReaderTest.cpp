/*
 * Loads osu-format text through ChartOsu and checks what comes out: load codes, offset correction,
 * timing sections and measures, beat snapping of notes, slider timing and defaults, metadata,
 * samples, colours and mania columns. osuText assembles a file from its sections, writeChart from
 * the support code puts it on disk, and fullLoad runs the two calls a chart needs in order: a
 * header load given the path, then a full load given nullptr that reads the notes. Fixture charts
 * go through loadChart, buildSliderPaths and rowsOf from the same support code instead.
 */
#include <gtest/gtest.h>

#include "ReaderTestSupport.h"
#include "Readers/ChartOsu.h"
#include "Readers/HitObjectSlider.h"

using namespace readertest;

namespace {

// The extra text lands after [Difficulty] and before [TimingPoints], so a case can add its own
// sections there; an empty general or difficulty string still leaves each section header in place.
std::string osuText(const std::string& general, const std::string& difficulty, const std::string& timing,
                    const std::string& objects, const std::string& extra = "") {
    return "osu file format v14\n\n[General]\nAudioFilename: a.mp3\n" + general + "\n[Difficulty]\n" + difficulty +
           "\n" + extra + "\n[TimingPoints]\n" + timing + "\n[HitObjects]\n" + objects + "\n";
}

// Two circles 1000 ms apart; a single circle makes the full load fail, so most cases use this
// pair.
const std::string kTwoCircles = "256,192,0,1,0,0:0:0:0:\n256,192,1000,1,0,0:0:0:0:";

// The full load runs only when the header load returned 0, and *code holds whichever result came
// last, so a failing header load is reported with its own code.
std::unique_ptr<ChartOsu> fullLoad(const std::string& text, int* code) {
    auto chart = std::make_unique<ChartOsu>();
    const std::string path = writeChart("c.osu", text);
    *code = chart->load(path.c_str(), true);
    if (*code == 0) *code = chart->load(nullptr, false);
    return chart;
}

}  // namespace

// A chart that loads must hold exactly the two circles, which also shows that the slider with the
// curve letter X in the last case is left out rather than kept or failing the load.
TEST(OsuReader, LoadCodes) {
    struct Case {
        const char* name;
        std::string text;
        int code;
    };
    // Every failing case here returns -1: no audio line, mode 5, a mania key count of 12 or none
    // at all, objects with no timing section, an unclosed bracket, an offset that is not a number,
    // and object lines that make no note.
    const Case cases[] = {
        {"two circles", osuText("", "", "0,500,4,2,0,100,1,0", kTwoCircles), 0},
        {"one circle has no length", osuText("", "", "0,500,4,2,0,100,1,0", "256,192,0,1,0,0:0:0:0:"), -1},
        {"no audio", "[TimingPoints]\n0,500,4,2,0,100,1,0\n[HitObjects]\n" + kTwoCircles + "\n", -1},
        {"unknown mode", osuText("Mode: 5", "", "0,500,4,2,0,100,1,0", kTwoCircles), -1},
        {"mania circle size", osuText("Mode: 3", "CircleSize:12", "0,500,4,2,0,100,1,0", kTwoCircles), -1},
        {"mania without circle size", osuText("Mode: 3", "", "0,500,4,2,0,100,1,0", kTwoCircles), -1},
        {"objects before timing", "[General]\nAudioFilename: a.mp3\n[HitObjects]\n" + kTwoCircles + "\n", -1},
        {"unmatched bracket", osuText("", "", "0,500,4,2,0,100,1,0", kTwoCircles, "[Colours"), -1},
        {"bad offset correction", osuText("OffsetCorrection: abc", "", "0,500,4,2,0,100,1,0", kTwoCircles), -1},
        {"no notes in the full load", osuText("", "", "0,500,4,2,0,100,1,0", "0,0,0,16,0\n0,0,5,16,0"), -1},
        {"unknown curve", osuText("", "", "0,500,4,2,0,100,1,0", kTwoCircles + "\n0,0,500,2,0,X|1:1,1,100"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code;
        auto chart = fullLoad(c.text, &code);
        EXPECT_EQ(code, c.code);
        if (code == 0) EXPECT_EQ(chart->getNotes().size(), 2u);
    }
}

TEST(OsuReader, OffsetCorrection) {
    struct Case {
        std::string line;
        int offset;
    };
    // With no line the offset is -23, and a correction is subtracted from it: 10 gives -33, and
    // -2.5 gives -20.5, recorded as -21.
    const Case cases[] = {{"", -23}, {"OffsetCorrection: 10", -33}, {"OffsetCorrection: -2.5", -21}};
    for (const Case& c : cases) {
        int code;
        auto chart = fullLoad(osuText(c.line, "", "0,500,4,2,0,100,1,0", kTwoCircles), &code);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(chart->record.offset(), c.offset) << c.line;
    }
}

TEST(OsuReader, TimingPointsCountMeasures) {
    int code;
    auto chart = fullLoad(osuText("", "",
                                  "0,500,4,2,0,100,1,0\n1000,-100,4,2,0,100,0,0\n1500,-50,4,2,0,100,0,0\n"
                                  "1750,-50,4,2,0,100,0,0\n4001,500,4,2,0,100,1,0\n6000,400,3,2,0,100,1,8\n"
                                  "8003,400,3,2,0,100,1,0",
                                  kTwoCircles),
                          &code);
    ASSERT_EQ(code, 0);
    // Each section is compared as start, ms per beat, multiplier, measure and beat within the
    // measure; for example 1500 ms at 500 ms per beat is beat 3 of measure 0.
    std::vector<std::tuple<double, double, double, int, double>> sections;
    for (const TimePoint* t : chart->getTimePoints())
        sections.emplace_back(t->start, t->msPerBeat, t->multiplier, t->beat, t->position);
    const std::vector<std::tuple<double, double, double, int, double>> expected{
        {0, 500, 1, 0, 0},
        {1500, 250, 2, 0, 3},  // the -100 line repeats the tempo and is dropped, so is the second -50
        {4001, 500, 1, 2, 0},  // within 2 ms after the line of measure 2
        {6000, 400, 1, 3, 0},
        {8003, 400, 1, 5, 0},  // measure 4 has three beats: its line is at 7200, the next at 8400
    };
    EXPECT_EQ(sections, expected);
    // The section at 6000 comes from the line ending in 8, and that line alone sets
    // omitFirstBarLine.
    const auto* omitted = dynamic_cast<const TimePointOsu*>(chart->getTimePoints()[3]);
    ASSERT_TRUE(omitted);
    EXPECT_TRUE(omitted->omitFirstBarLine);
    // BPM is 60000 over ms per beat: 500 ms gives the minimum 120 and the 250 ms section gives the
    // maximum 240, so the section scaled by an inherited line counts toward the range.
    EXPECT_FLOAT_EQ(chart->record.minbpm(), 120);
    EXPECT_FLOAT_EQ(chart->record.maxbpm(), 240);
}

TEST(OsuReader, ShortTimingLinesDoNotInherit) {
    int code;
    // Lines of only two fields still parse, and the tempo line at 4000 lands on measure 2 because
    // the inherited point at 2000 leaves the grid of four 500 ms beats per measure unchanged.
    auto chart = fullLoad(osuText("", "", "0,500\n2000,-50\n4000,250", kTwoCircles), &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(chart->getTimePoints().size(), 3u);
    EXPECT_DOUBLE_EQ(chart->getTimePoints()[1]->msPerBeat, 250);  // a negative length inherits
    EXPECT_EQ(chart->getTimePoints()[2]->beat, 2);
}

TEST(OsuReader, NotesSnapToTheBeatGrid) {
    struct Case {
        int time;
        int measure, whole;
        unsigned numerator, denominator;
    };
    // Measures last 2000 ms here: 2250 ms is half a beat into measure 1, 1999 ms snaps forward
    // onto that measure's line at 2000, and 1350 ms is 2.7 beats, whole 2 and 7/10.
    const Case cases[] = {
        {126, 0, 0, 1, 4},    // 1 ms after a quarter beat
        {128, 0, 0, 11, 43},  // 3 ms after: no longer on the grid
        {2250, 1, 0, 1, 2},  {1999, 1, 0, 0, 1}, {1350, 0, 2, 7, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        int code;
        auto chart = fullLoad(
            osuText("", "", "0,500,4,2,0,100,1,0", "0,0,5000,1,0\n0,0," + std::to_string(c.time) + ",1,0"), &code);
        ASSERT_EQ(code, 0);
        const NotePosition& p = chart->getNotes()[0]->start;
        EXPECT_EQ(p.time, c.time);
        EXPECT_EQ(p.measure, c.measure);
        EXPECT_EQ(p.pos.beat, c.whole);
        EXPECT_EQ(p.pos.numerator, c.numerator);
        EXPECT_EQ(p.pos.denominator, c.denominator);
    }
}

TEST(OsuReader, SlidersTakeTheirTimingAndDefaults) {
    struct Case {
        const char* name;
        std::string difficulty;
        int end;
        double multiplier;
        float tickRate;
    };
    // At 500 ms per beat a multiplier of 1.4 covers 140 pixels per beat, so the 280-pixel line
    // lasts two beats and ends at 2000; at 2.8 it lasts one beat and ends at 1500. An empty
    // Difficulty section yields multiplier 1.4 and tick rate 1.
    const Case cases[] = {
        {"given", "SliderMultiplier:1.4\nSliderTickRate:2", 2000, 1.4, 2.0f},
        {"osu defaults", "", 2000, 1.4, 1.0f},
        {"double speed", "SliderMultiplier:2.8", 1500, 2.8, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code;
        auto chart = fullLoad(
            osuText("Mode: 0", c.difficulty, "0,500,4,2,0,100,1,0", "0,0,1000,2,0,L|280:0,1,280\n0,0,3000,1,0"), &code);
        ASSERT_EQ(code, 0);
        auto* slider = dynamic_cast<HitObjectSlider*>(chart->getNotes()[0]);
        ASSERT_TRUE(slider);
        EXPECT_EQ(slider->end.time, c.end);
        EXPECT_DOUBLE_EQ(slider->sliderMultiplier, c.multiplier);
        EXPECT_FLOAT_EQ(slider->tickRate, c.tickRate);
        EXPECT_DOUBLE_EQ(slider->startMsPerBeat, 500);
        EXPECT_DOUBLE_EQ(slider->velocityRatio, 1);
        EXPECT_EQ(slider->flags, NoteFlag::Roll);
        ASSERT_EQ(slider->controlPoints.size(), 2u);  // its own start, then the line's point
    }
}

TEST(OsuReader, CatchSliderPathAndTicks) {
    int code;
    auto chart = loadChart(fixturePath("osu_catch.osu"), 0, &code);
    ASSERT_EQ(code, 0);
    // Path and ticks are read only after buildSliderPaths has run over every note; the loop then
    // keeps the last slider among them.
    buildSliderPaths(chart->getNotes());
    HitObjectSlider* slider = nullptr;
    for (HitObject* note : chart->getNotes())
        if (auto* s = dynamic_cast<HitObjectSlider*>(note)) slider = s;
    ASSERT_TRUE(slider);
    const auto& path = slider->getPath();
    ASSERT_GE(path.size(), 2u);
    EXPECT_DOUBLE_EQ(path.back().distance, 280);
    EXPECT_DOUBLE_EQ(path.back().x, 280);
    // The single tick lies halfway along the 280-pixel path, at x 140, and on a whole beat, so its
    // denominator is 1.
    EXPECT_EQ(slider->getTickTimes(), std::vector<int32_t>{1500});
    ASSERT_EQ(slider->getTickPoints().size(), 1u);
    EXPECT_DOUBLE_EQ(slider->getTickPoints()[0].x, 140);
    EXPECT_EQ(slider->getTickDenominators(), std::vector<int32_t>{1});
    EXPECT_EQ(chart->record.speed(), 9);  // the approach rate of a catch chart
}

TEST(OsuReader, HeaderLoadReadsMetadataAndCountsNotes) {
    ChartOsu chart;
    // A header load alone fills the title, artist and record, including note count and length, but
    // leaves getNotes empty.
    ASSERT_EQ(chart.load(fixturePath("osu_mania.osu").c_str(), true), 0);
    EXPECT_EQ(chart.title, "Mania Fixture");
    EXPECT_EQ(chart.artist, "Fixture Artist");
    EXPECT_EQ(chart.record.creator(), "Fixture Author");
    EXPECT_EQ(chart.record.version(), "7K Hard");
    EXPECT_EQ(chart.record.mode(), 1u);
    EXPECT_EQ(chart.record.column(), 7u);
    EXPECT_EQ(chart.record.notes(), 5u);
    EXPECT_EQ(chart.record.length(), 3000u);
    EXPECT_EQ(chart.record.preview(), 500u);
    EXPECT_TRUE(chart.getNotes().empty());
    chart.title = "changed";
    // The full load with nullptr reuses the path given to the header load.
    ASSERT_EQ(chart.load(nullptr, false), 0);
    EXPECT_EQ(chart.title, "changed");  // a full load leaves the metadata alone
    EXPECT_EQ(chart.approachRate(), 5);
    EXPECT_EQ(chart.overallDifficulty(), 8);
}

TEST(OsuReader, InvalidUtf8TextsAreStoredReadable) {
    // Title, artist, creator, version, audio and background names each carry bytes that are not
    // valid UTF-8; the checks below show each such byte replaced in place while the readable text
    // around it is kept.
    const std::string text = "osu file format v14\n\n[General]\nAudioFilename: m\xFCsic.mp3\n\n[Metadata]\n"
                             "Title:Caf\xE9\nArtist:\x82\xA0\nCreator:Ma\xEFker\nVersion:Hard \xFF\n\n[Events]\n"
                             "0,0,\"bg\xE9.jpg\",0,0\n\n[TimingPoints]\n0,500,4,1,0,100,1,0\n\n[HitObjects]\n" +
                             kTwoCircles + "\n";
    ChartOsu chart;
    ASSERT_EQ(chart.load(writeChart("latin.osu", text).c_str(), true), 0);
    EXPECT_EQ(chart.title, "Caf\xEF\xBF\xBD");
    EXPECT_EQ(chart.artist, "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(chart.record.creator(), "Ma\xEF\xBF\xBDker");
    EXPECT_EQ(chart.record.version(), "Hard \xEF\xBF\xBD");
    EXPECT_EQ(chart.record.main_audio(), "m\xEF\xBF\xBDsic.mp3");
    EXPECT_EQ(chart.record.bgimage(), "bg\xEF\xBF\xBD.jpg");
    // The store keeps records in a form that refuses strings that are not UTF-8.
    vtproto::ChartRecord stored;
    EXPECT_TRUE(stored.ParseFromString(chart.record.SerializeAsString()));
    EXPECT_EQ(stored.version(), chart.record.version());
}

TEST(OsuReader, SamplesAndColours) {
    // The Events section gives a background, one sample in the Sample form with volume 70 and one
    // line starting with 5; Combo2 lists only one component.
    const std::string text = osuText("", "", "0,500,4,2,0,100,1,0", kTwoCircles,
                                     "[Events]\n//Background\n0,0,\"bg.jpg\",0,0\nSample,750,0,\"kick.wav\",70\n"
                                     "5,250,0,\"snare.wav\"\n[Colours]\nCombo1 : 255,128,0\nCombo2 : 9");
    const std::string path = writeChart("s.osu", text);
    ChartOsu chart;
    ASSERT_EQ(chart.load(path.c_str(), true), 0);
    EXPECT_EQ(chart.record.bgimage(), "bg.jpg");
    ASSERT_EQ(chart.load(nullptr, false), 0);
    // Samples come back ordered by time: snare at 250 ms first, then kick at 750 ms with its
    // volume of 70.
    ASSERT_EQ(chart.getSamples().size(), 2u);
    EXPECT_EQ(chart.getSamples()[0]->soundName, "snare.wav");
    EXPECT_EQ(chart.getSamples()[0]->time, 250);
    EXPECT_EQ(chart.getSamples()[0]->numerator, 1u);  // half a beat at 500 ms per beat
    EXPECT_EQ(chart.getSamples()[0]->denominator, 2u);
    EXPECT_EQ(chart.getSamples()[1]->volume, 70);
    // Missing colour components are filled with 255, so Combo2 : 9 becomes 9, 255, 255.
    const std::vector<std::array<uint8_t, 3>> colours{{255, 128, 0}, {9, 255, 255}};
    EXPECT_EQ(chart.colours(), colours);

    // loadSamples returns a separate list that begins with the main audio file; its entries belong
    // to the caller and are freed by deleteSamples.
    auto list = chart.loadSamples();
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0]->soundName, "a.mp3");
    EXPECT_EQ((*list)[1]->soundName, "kick.wav");
    deleteSamples(*list);
}

TEST(OsuReader, SpeedAndDifficultyRange) {
    // Approach rate 5 maps to the middle value, 0 and 10 to the ends, and values between are
    // linear: 7 gives 1200 + (450 - 1200) * 2 / 5 = 900.
    EXPECT_DOUBLE_EQ(ChartOsu::difficultyRange(5, 1800, 1200, 450), 1200);
    EXPECT_DOUBLE_EQ(ChartOsu::difficultyRange(10, 1800, 1200, 450), 450);
    EXPECT_DOUBLE_EQ(ChartOsu::difficultyRange(0, 1800, 1200, 450), 1800);
    EXPECT_DOUBLE_EQ(ChartOsu::difficultyRange(7, 1800, 1200, 450), 900);
    int code;
    auto chart = fullLoad(osuText("Mode: 0", "ApproachRate:8", "0,500,4,2,0,100,1,0", kTwoCircles), &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(chart->getSpeed(), 8);
    // The speed follows the approach rate of 8, so setSpeed leaves it unchanged.
    chart->setSpeed(3);
    EXPECT_EQ(chart->getSpeed(), 8);
}

TEST(OsuReader, ManiaColumnsSplitThePlayfieldEvenly) {
    struct Case {
        int keys;
        int x;
        int column;
    };
    // Column = floor(x * keys / 512), clamped to the key count.
    const Case cases[] = {
        {7, 438, 5}, {7, 439, 6}, {7, 36, 0},  {7, 511, 6}, {7, 600, 6}, {7, -20, 0},
        {4, 64, 0},  {4, 127, 0}, {4, 128, 1}, {4, 448, 3}, {9, 398, 6}, {10, 460, 8},
    };
    // With 7 keys, 438 * 7 / 512 is 5.99 and gives column 5 while 439 gives 6.002 and column 6;
    // 600 would give 8 and -20 gives -1 before clamping.
    for (const Case& c : cases) {
        SCOPED_TRACE("keys " + std::to_string(c.keys) + ", x " + std::to_string(c.x));
        int code;
        auto chart = fullLoad(
            osuText("Mode: 3", "CircleSize:" + std::to_string(c.keys), "0,500,4,2,0,100,1,0",
                    std::to_string(c.x) + ",192,0,1,0,0:0:0:0:\n" + std::to_string(c.x) + ",192,1000,1,0,0:0:0:0:"),
            &code);
        ASSERT_EQ(code, 0);
        // rowsOf reports each mania column as the lane and sorts by start time, so row 0 is the
        // circle at 0 ms; the one at 1000 only supplies the second note.
        EXPECT_EQ(rowsOf(*chart)[0].lane, c.column);
    }
}

// Timing: a tempo point at 0 ms and one at 1000 ms, both 500 ms per beat; at
// 1000 ms an inherited point doubles the slider velocity (-50). A slider of 140
// pixels at the default multiplier 1.4 then lasts half a beat, 250 ms.
TEST(OsuReader, SliderVelocityPointAtATempoPointsTime) {
    int code;
    // Both timing points share the slider's start time, and the checks show the inherited one is
    // applied on top of the tempo point rather than replacing it.
    auto chart = fullLoad(osuText("Mode: 2", "", "0,500,4,2,0,100,1,0\n1000,500,4,2,0,100,1,0\n1000,-50,4,2,0,100,0,0",
                                  "0,0,0,1,0\n0,0,1000,2,0,L|140:0,1,140"),
                          &code);
    ASSERT_EQ(code, 0);
    HitObjectSlider* slider = nullptr;
    for (HitObject* note : chart->getNotes())
        if (auto* s = dynamic_cast<HitObjectSlider*>(note)) slider = s;
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->end.time, 1250);
    EXPECT_DOUBLE_EQ(slider->startMsPerBeat, 250);
    EXPECT_DOUBLE_EQ(slider->velocityRatio, 0.5);
}

// At the default multiplier 1.4 and 500 ms per beat, 100 pixels last 357 ms.
TEST(OsuReader, SliderWithoutALengthRunsItsCurve) {
    struct Case {
        const char* name;
        std::string slider;
    };
    const Case cases[] = {
        {"length 0", "0,0,1000,2,0,L|60:80,1,0"},
        {"negative length", "0,0,1000,2,0,L|60:80,1,-30"},
        {"no length field", "0,0,1000,2,0,L|60:80,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int code;
        auto chart = fullLoad(osuText("Mode: 2", "", "0,500,4,2,0,100,1,0", "0,0,0,1,0\n" + c.slider), &code);
        ASSERT_EQ(code, 0);
        auto* slider = dynamic_cast<HitObjectSlider*>(chart->getNotes()[1]);
        ASSERT_TRUE(slider);
        // The length comes from the curve itself: the line from (0, 0) to (60, 80) is 100 pixels
        // long, and 100 / 140 beats at 500 ms is 357.1 ms, truncated to 357 after the start at
        // 1000.
        EXPECT_DOUBLE_EQ(slider->pixelLength, 100);
        EXPECT_EQ(slider->end.time, 1357);
        slider->buildPath(false);
        ASSERT_GE(slider->getPath().size(), 2u);
        EXPECT_DOUBLE_EQ(slider->getPath().back().x, 60);
        EXPECT_DOUBLE_EQ(slider->getPath().back().y, 80);
    }
}
