#pragma once
#include <sstream>
#include <string>

#include "../Engine/HeadlessDirector.h"
#include <fstream>

#include "Logger.h"
#include "TestEnvironment.h"
#include "Script/UIS.h"

// A headless 1280x720 director (length unit 1) and helpers to parse script
// text and read what was logged meanwhile.
class UISTest : public HeadlessDirector {
protected:
    void SetUp() override {
        HeadlessDirector::SetUp();
        Logger::getInstance()->setKeepHistory();
        _historyStart = Logger::getInstance()->copyHistory().size();
    }

    // Parses the text as a packaged script (no folder).
    bool parse(UIS& uis, const std::string& text, const std::string& folder = "") {
        std::istringstream in(text);
        return uis.parse(in, folder);
    }

    std::string newLog() const {
        auto lines = Logger::getInstance()->copyHistory();
        std::string out;
        for (size_t i = _historyStart; i < lines.size(); ++i) out += lines[i] + "\n";
        return out;
    }

    static std::string fixture(const std::string& name) { return std::string(VIRETA_FIXTURES) + "/UI/" + name; }

private:
    size_t _historyStart = 0;
};
