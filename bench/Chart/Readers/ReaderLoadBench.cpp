// Full loads of generated charts of each foreign format, 20,000 notes each:
// charts per second (items) and MB/s (bytes).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchFolders.h"
#include "Readers/ChartBMS.h"
#include "Readers/ChartOsu.h"
#include "Readers/ChartSM.h"
#include "Readers/ChartTJA.h"

namespace {

constexpr int kNotes = 20000;

// BMS text with one note per line over 8 channels and 8 notes per measure, so 20000 notes span
// measures 1 to 2500. The measure is printed modulo 1000 to fit its three-digit field.
std::string bmsText() {
    std::string text = "#TITLE Bench\n#BPM 150\n#WAV01 a.wav\n";
    static const int channels[] = {16, 11, 12, 13, 14, 15, 18, 19};
    char line[64];
    for (int i = 0; i < kNotes; ++i) {
        const int measure = i / 8 + 1;
        const int slot = i % 8;
        std::snprintf(line, sizeof line, "#%03d%02d:", measure % 1000, channels[slot]);
        text += line;
        // Eight two-digit slots per line, with 01 only in the note's own slot.
        for (int k = 0; k < 8; ++k) text += k == slot ? "01" : "00";
        text += '\n';
        // On the first note of every 50th measure a hex tempo line is added: measure 50 gets 120 +
        // 50 = 170, written AA.
        if (slot == 0 && measure % 50 == 0)
            std::snprintf(line, sizeof line, "#%03d03:%02X\n", measure % 1000, 120 + measure % 60), text += line;
    }
    return text;
}

// StepMania text with one arrow per row across four columns and 16 rows per measure, so 20000
// notes fill 1250 measures. Tempo changes at beats 400 and 800, with one stop at beat 200.
std::string smText() {
    std::string text = "#TITLE:Bench;\n#BPMS:0=150,400=160,800=170;\n#STOPS:200=0.5;\n#NOTES:\n     dance-single:\n"
                       "     :\n     Hard:\n     9:\n     0,0,0,0,0:\n";
    static const char* const rows[] = {"1000\n", "0100\n", "0010\n", "0001\n"};
    for (int i = 0; i < kNotes; ++i) {
        text += rows[i % 4];
        if (i % 16 == 15) text += ",\n";
    }
    return text + ";\n";
}

std::string osuText() {
    std::string text = "osu file format v14\n\n[General]\nAudioFilename: a.mp3\nMode: 3\n\n[Difficulty]\nCircleSize:7\n"
                       "SliderMultiplier:1.4\n\n[TimingPoints]\n";
    // Twenty uninherited 400 ms points 50 s apart, each followed 25 s later by an inherited -50
    // point.
    for (int i = 0; i < 20; ++i)
        text += std::to_string(i * 50000) + ",400,4,2,0,100,1,0\n" + std::to_string(i * 50000 + 25000) +
                ",-50,4,2,0,100,0,0\n";
    text += "\n[HitObjects]\n";
    for (int i = 0; i < kNotes; ++i) {
        // x picks one of 7 columns: 36 + 73k for k = 0 to 6, i.e. 36, 109, up to 474.
        const int x = 36 + 73 * (i % 7);
        // Objects start 50 ms apart. Every tenth is a hold (type 128) ending 40 ms after its
        // start; the rest are taps (type 1).
        if (i % 10 == 0)
            text += std::to_string(x) + ",192," + std::to_string(i * 50) + ",128,0," + std::to_string(i * 50 + 40) +
                    ":0:0:0:0:\n";
        else
            text += std::to_string(x) + ",192," + std::to_string(i * 50) + ",1,0,0:0:0:0:\n";
    }
    return text;
}

std::string tjaText() {
    std::string text = "TITLE:Bench\nBPM:150\nOFFSET:-1\nCOURSE:3\nLEVEL:9\n\n#START\n";
    // 20000/16 = 1250 measures of 16 nonzero symbols. A BPMCHANGE precedes every 40th measure, and
    // since i%30 on multiples of 40 is only 0, 10 or 20, the tempos cycle 140, 150, 160.
    for (int i = 0; i < kNotes / 16; ++i) {
        if (i % 40 == 0) text += "#BPMCHANGE " + std::to_string(140 + i % 30) + "\n";
        text += "1212121234341212,\n";
    }
    return text + "#END\n";
}

// The record a library scan would store for the file's first chart.
template<class Chart> vtproto::ChartRecord scannedRecord(const std::string& path) {
    // The file is loaded with true, as a library scan does, and the first sub-chart's record is
    // preferred when one exists.
    Chart scanned;
    scanned.load(path.c_str(), true);
    scanned.dirty = false;
    // The unique_ptr owns the sub-chart. dirty is cleared on both charts so neither is stored when
    // destroyed.
    std::unique_ptr<VtChart> first(scanned.nextSubChart());
    if (first) first->dirty = false;
    return first ? first->record : scanned.record;
}

template<class Chart> void fullLoad(benchmark::State& state, const std::string& fileName, const std::string& text) {
    const std::string path = benchfolders::root() + "/readers/" + fileName;
    benchfolders::writeFile(path, text);
    // The record is built once, untimed. Each iteration copies it into a fresh chart and calls
    // load with a null path, so the timed work is the full load alone.
    const vtproto::ChartRecord record = scannedRecord<Chart>(path);
    for (auto _ : state) {
        Chart chart;
        chart.record = record;
        const int code = chart.load(nullptr, false);
        // Requires at least kNotes/2 = 10000 notes, a looser bound than the exact count checked
        // for the own format.
        if (code != 0 || chart.getNotes().size() < kNotes / 2) {
            state.SkipWithError("the generated chart did not load");
            break;
        }
        benchmark::DoNotOptimize(chart.getNotes().data());
        chart.dirty = false;  // nothing is stored
    }
    // Items are charts and bytes are the generated text size per load, which gives charts per
    // second and MB/s.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// Each file name's extension matches the format its reader parses.
void BM_LoadBms(benchmark::State& state) { fullLoad<ChartBMS>(state, "bench.bme", bmsText()); }

void BM_LoadStepMania(benchmark::State& state) { fullLoad<ChartSM>(state, "bench.sm", smText()); }

void BM_LoadOsuMania(benchmark::State& state) { fullLoad<ChartOsu>(state, "bench.osu", osuText()); }

void BM_LoadTja(benchmark::State& state) { fullLoad<ChartTJA>(state, "bench.tja", tjaText()); }

}  // namespace

BENCHMARK(BM_LoadBms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStepMania)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadOsuMania)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTja)->Unit(benchmark::kMillisecond);
