/*
 * Robustness tests that feed the chart readers damaged input and check only that loading returns
 * an accepted code and produces sane notes. Each fixture is mutated many times with a fixed-seed
 * generator, so every run sees the same inputs. Hand-written extreme values and random or empty
 * files are also tried. Every input goes through loadEverything, which runs a header load, splits
 * the chart into sub-charts when there are several, does a full load of each, builds slider paths,
 * and loads and frees the samples.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "ReaderTestSupport.h"
#include "Readers/HitObjectSlider.h"

using namespace readertest;

namespace {

// One fixture per reader format and variant; each is mutated 40 times.
const char* const kFixtures[] = {
    "bms_timing.bme", "bms_lnobj.bms", "pms_basic.pms",    "sm_basic.sm",   "sm_multi.sm",
    "osu_mania.osu",  "osu_catch.osu", "osu_standard.osu", "osu_taiko.osu", "tja_basic.tja",
};

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One random change: flip, insert or delete bytes, duplicate or cut lines,
// or put an absurd number somewhere.
std::string mutate(std::string text, std::mt19937& random) {
    // The NUL entry is built with std::string(1, '\0') because a "\0" literal would convert to an
    // empty string.
    static const std::string absurd[] = {
        "1e308", "-1e308", "0", "-1", "nan", "inf",      "99999999999999999999", "0.0000001",
        ":",     ",",      "#", "[",  "|",   "\xFF\xFE", std::string(1, '\0')};
    // Makes one to four changes, stopping early if the text becomes empty, since random() %
    // text.size() would then divide by zero.
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes && !text.empty(); ++i) {
        const size_t at = random() % text.size();
        switch (random() % 6) {
            case 0: text[at] = static_cast<char>(random() % 256); break;
            case 1: text.insert(at, absurd[random() % std::size(absurd)]); break;
            // erase clamps the count at the end of the string, so cutting near the end is fine.
            case 2: text.erase(at, 1 + random() % 16); break;
            case 3:
                text.resize(at);  // truncated file
                break;
            case 4: {
                const size_t end = text.find('\n', at);
                // Duplicates from at through the next newline inclusive; e.g. for "ab\ncd" with at
                // = 1, "b\n" is inserted to give "ab\nb\ncd". With no newline after at, the rest
                // of the text is copied.
                text.insert(at, text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1));
                break;
            }
            // Inserts one to three copies of a single digit.
            default: text.insert(at, std::string(1 + random() % 3, static_cast<char>('0' + random() % 10))); break;
        }
    }
    return text;
}

// Loads a file like the library does and builds every slider path, so that
// each part of the readers sees the input.
void loadEverything(const std::string& path) {
    auto chart = chartFor(path);
    // A failed ASSERT here returns only from this helper, and the test goes on to its next input.
    ASSERT_TRUE(chart);
    const int code = chart->load(path.c_str(), true);
    // Only 0, -1, -2 and -4 are accepted; any other code fails, and a crash or hang stops the
    // whole test.
    EXPECT_TRUE(code == 0 || code == -1 || code == -2 || code == -4) << code;
    std::vector<std::unique_ptr<VtChart>> charts;
    // A multi-chart file hands out sub-charts until it returns null, and each one is owned by a
    // unique_ptr here.
    if (chart->isMulti()) {
        while (VtChart* sub = chart->nextSubChart()) charts.emplace_back(sub);
    } else {
        charts.push_back(std::move(chart));
    }
    for (auto& each : charts) {
        // The full load passes no path and reuses the file that the header load already read.
        const int full = each->load(nullptr, false);
        EXPECT_TRUE(full == 0 || full == -1 || full == -2 || full == -4) << full;
        buildSliderPaths(each->getNotes());
        // Even on garbage input, no note may end before it starts.
        for (const HitObject* note : each->getNotes()) EXPECT_LE(note->start.time, note->end.time);
        if (std::unique_ptr<SampleList> samples = each->loadSamples()) deleteSamples(*samples);
    }
}

}  // namespace

TEST(BadInput, MutatedFixturesNeverCrashOrHang) {
    // A fixed seed makes every failing copy reproducible from its trace.
    std::mt19937 random(20261212);
    for (const char* name : kFixtures) {
        const std::string original = readFile(fixturePath(name));
        for (int copy = 0; copy < 40; ++copy) {
            const std::string text = mutate(original, random);
            SCOPED_TRACE(std::string(name) + " copy " + std::to_string(copy));
            loadEverything(writeChart(name, text));
        }
    }
}

TEST(BadInput, AbsurdValuesAreRefusedOrSurvived) {
    // A line of a megabyte, empty rows but for its first note.
    const std::string longLine = "1" + std::string((1 << 20) - 1, '0');
    struct Case {
        const char* file;
        std::string text;
    };
    // The cases cover zero, tiny and huge tempos and measure lengths, NaN and huge coordinates,
    // int limits, a zero denominator, and branch commands out of order.
    const Case cases[] = {
        {"a.bms", "#BPM 1e308\n#00111:0101\n"},
        {"a.bms", "#BPM 1e-300\n#00111:0101\n"},
        {"a.bms", "#BPM 120\n#00102:0\n#00111:0101\n#00211:01\n"},
        {"a.bms", "#BPM 120\n#00102:1e308\n#00111:0101\n"},
        {"a.bms", "#BPM 120\n#STOP01 2147483647\n#00109:01\n#00111:01\n"},
        {"a.bms", "#BPM 120\n#00111:" + longLine + "\n"},
        {"a.sm", "#BPMS:0=1e308;\n#NOTES:dance-single::a:1::1000;"},
        {"a.sm", "#BPMS:0=1e-300;\n#STOPS:0=1e308;\n#NOTES:dance-single::a:1::1000,1000;"},
        {"a.sm", "#BPMS:0=120;\n#NOTES:dance-single::a:1::" + longLine + ";"},
        {"a.osu", "[General]\nAudioFilename: a.mp3\nMode: "
                  "3\n[Difficulty]\nCircleSize:100000\n[TimingPoints]\n0,500,4,2,0,100,1,0\n[HitObjects]\n0,0,0,1,0\n0,"
                  "0,9,1,0\n"},
        {"a.osu",
         "[General]\nAudioFilename: a.mp3\nMode: "
         "2\n[Difficulty]\nSliderMultiplier:0\nSliderTickRate:1e308\n[TimingPoints]\n0,1e-308,0,2,0,100,1,0\n0,1e308,4,"
         "2,0,100,1,0\n[HitObjects]\n0,0,0,2,0,B|1e308:1e308|0:0|nan:1,2147483647,1e308\n0,0,100,1,0\n"},
        {"a.osu", "[General]\nAudioFilename: "
                  "a.mp3\n[TimingPoints]\n0,500\n-2147483648,-1e-300,4,2,0,100,0,0\n[HitObjects]\n256,192,0,2,0,P|0:0|"
                  "512:0,1,1e9\n0,0,2147483647,12,0,-5\n"},
        {"a.tja", "BPM:1e308\nOFFSET:0\n#START\n1111,\n#END\n"},
        {"a.tja", "BPM:1e-300\nOFFSET:1e300\n#START\n1111,\n#MEASURE 4/0\n#SCROLL 0\n#DELAY 1e308\n1111,\n#END\n"},
        {"a.tja", "BPM:120\nOFFSET:0\n#START\n" + longLine + ",\n#END\n"},
        {"a.tja", "BPM:120\nOFFSET:0\n#START\n#M\n#BRANCHEND\n#BRANCHSTART\n#M\n#BPMCHANGE 1e-300\n1,\n#N\n"
                  "#MEASURE 999999999/1\n1,\n#BRANCHSTART\n#BRANCHSTART\n#N\n1\n#END\n#START P2\n#M\n1,\n#END\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 120));
        loadEverything(writeChart(c.file, c.text));
    }
}

TEST(BadInput, BinaryGarbageAndEmptyFiles) {
    std::mt19937 random(7);
    for (const char* file : {"g.bms", "g.sm", "g.osu", "g.tja"}) {
        std::string garbage(4096, '\0');
        for (char& c : garbage) c = static_cast<char>(random() % 256);
        loadEverything(writeChart(file, garbage));
        loadEverything(writeChart(file, ""));
        auto missing = chartFor(file);
        // A path that does not exist makes the header load return -2.
        EXPECT_EQ(missing->load((std::string("/nonexistent/") + file).c_str(), true), -2);
    }
}
