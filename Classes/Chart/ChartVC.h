#pragma once
#include "VtChart.h"

#include <rapidjson/document.h>

#include <functional>

// A chart of the system's own JSON format (".vc"): key, catch, pad or taiko.
class ChartVC : public VtChart {
public:
    int32_t modeNumber = 0;  // "meta"."mode": 0 key, 3 catch, 4 pad, 5 taiko
    std::string skin;        // UI script of the chart folder
    std::string bga;         // background-animation script of the chart folder

    int getFormat() const override { return ChartFormat::VC; }
    int load(const char* path, bool headerOnly) override;
    std::unique_ptr<SampleList> loadSamples() override;
    void getResourceFiles(std::vector<std::string>& out) override;
    int initFrom(VtChart* source) override;
    std::string resolveFile(const std::string& name) override;

    // Appends the images a UI script names to the list. Reading scripts is the
    // UI layer's business, so that layer installs it; without one the scripts
    // are listed without their images.
    using ScriptImageLister = std::function<void(const std::string& script, std::vector<std::string>& images)>;
    static void setScriptImageLister(ScriptImageLister lister);

    // Reads the editor's settings from the parsed document; nothing here.
    virtual void readExtra(const rapidjson::Document& doc) {}

private:
    int readMeta(const rapidjson::Value& meta);
};

// False for names that would leave the chart folder: absolute paths and
// names with a ".." component.
bool isSafeResourceName(const std::string& name);

// Reads and parses a chart text; false (and a log line) when the file is
// unreadable or empty, or when it is not a JSON object.
bool readChartDocument(const std::string& path, rapidjson::Document& doc, bool& unreadable);
