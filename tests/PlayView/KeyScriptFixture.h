#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "CodeChart.h"
#include "TestEnvironment.h"

// A key chart in a folder of its own that carries the test key-mode script
// (or a changed copy of it).
struct ScriptedChart {
    std::string folder;
    std::unique_ptr<CodeChart> chart;

    static std::string testScript() {
        std::ifstream in(VIRETA_TEST_DATA "script-key-4K.vui");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The chart in a fresh folder; the script is written there under its key count's name unless empty.
    static ScriptedChart make(const std::string& name, std::unique_ptr<CodeChart> chart,
                              const std::string& script = testScript()) {
        ScriptedChart out{testenv::freshFolder(name), std::move(chart)};
        out.chart->record.set_path(out.folder + "chart.vc");
        if (!script.empty())
            std::ofstream(out.folder + "script-key-" + std::to_string(out.chart->record.column()) + "K.vui") << script;
        return out;
    }
};
