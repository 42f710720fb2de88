#pragma once
#include "ChartReaderRegistry.h"
#include "Readers/ChartSM.h"
#include "ChartVC.h"
#include "Logger.h"
#include "MultiChart.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

// Charts for the set and library tests: own-format charts that count their
// loads, and a multi-chart format whose file holds the number of its charts.
namespace charttest {

inline std::atomic<int> vcLoads{0};
inline std::atomic<int> multiLoads{0};

class CountingVC : public ChartVC {
public:
    int load(const char* path, bool headerOnly) override {
        ++vcLoads;
        return ChartVC::load(path, headerOnly);
    }
};

class FakeMulti : public MultiChart {
public:
    int getFormat() const override { return ChartFormat::StepMania; }
    int load(const char* path, bool headerOnly) override {
        ++multiLoads;
        if (path) record.set_path(path);
        std::ifstream in(record.path());
        int count = 0;
        if (!(in >> count) || count <= 0) return ChartLoad::Unreadable;
        record.set_mode(0x20);
        record.set_column(4);
        title = "Multi Song";
        for (int i = 0; i < count; ++i) {
            auto* sub = new FakeMulti();
            record.set_version("v" + std::to_string(i));
            record.set_notes(static_cast<uint32_t>(10 * (count - i)));
            record.set_length(10000);
            addSubChart(sub, true);
        }
        return ChartLoad::Ok;
    }
};

// Installs the counting readers for ".vc" and ".sm" while it lives, then puts
// the game's own readers back.
class CountingReaders {
public:
    CountingReaders() {
        vcLoads = 0;
        multiLoads = 0;
        ChartReaderRegistry::instance().add(".vc", [] { return new CountingVC(); });
        ChartReaderRegistry::instance().add(".sm", [] { return new FakeMulti(); });
    }
    ~CountingReaders() {
        ChartReaderRegistry::instance().add(".vc", [] { return new ChartVC(); });
        ChartReaderRegistry::instance().add(".sm", [] { return new ChartSM(); });
    }
};

// Whether a line of the kept log history holds the text.
inline bool logHas(const std::string& text) {
    for (const std::string& line : Logger::getInstance()->copyHistory()) {
        if (line.find(text) != std::string::npos) return true;
    }
    return false;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A small key chart with the given title, version and number of notes.
inline std::string keyChart(const std::string& title, const std::string& version, int notes, int bpm = 120) {
    std::string text = R"({"meta": {"mode": 0, "mode_ext": {"column": 4}, "background": "bg.jpg", "version": ")" +
                       version + R"(", "song": {"title": ")" + title +
                       R"(", "artist": "Someone"}}, "time": [{"beat": [0], "bpm": )" + std::to_string(bpm) +
                       R"(}], "note": [)";
    for (int i = 0; i < notes; ++i)
        text += (i ? ", " : "") + std::string(R"({"beat": [)") + std::to_string(i) + R"(], "column": )" +
                std::to_string(i % 4) + "}";
    return text + "]}";
}

}  // namespace charttest
