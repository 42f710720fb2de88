/*
 * SetUp saves VIRETA_HOME and LANGUAGE, points VIRETA_HOME at a fresh folder named after the
 * current test, and sets LANGUAGE to en. TearDown releases ThreadingUtil and then the
 * configuration, and puts both variables back. load writes config.json before calling getInstance,
 * because the instance reads the file only when it is created.
 */
#pragma once
#include "GlobalConfigBase.h"
#include "TestEnvironment.h"
#include "ThreadingUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Gives each configuration test its own writable folder and a fixed system
// language, and releases the configuration (which writes the file) at the end.
class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _oldHome = getenv("VIRETA_HOME");
        const char* language = getenv("LANGUAGE");
        _hadLanguage = language != nullptr;
        if (_hadLanguage) _oldLanguage = language;
        folder = testenv::freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("VIRETA_HOME", folder.c_str(), 1);
        setenv("LANGUAGE", "en", 1);
    }

    void TearDown() override {
        // ThreadingUtil is released before the configuration, so no queued save is still pending
        // when the final write happens.
        ThreadingUtil::destroyInstance();
        GlobalConfigBase::destroyInstance();
        setenv("VIRETA_HOME", _oldHome.c_str(), 1);
        // LANGUAGE is restored only if it existed and is removed otherwise, so one test's language
        // does not leak into the next.
        if (_hadLanguage)
            setenv("LANGUAGE", _oldLanguage.c_str(), 1);
        else
            unsetenv("LANGUAGE");
    }

    // Binary mode writes the text byte for byte, with no newline translation, so a byte order mark
    // or exact whitespace reaches the file unchanged.
    void writeConfig(const std::string& text) { std::ofstream(folder + "config.json", std::ios::binary) << text; }

    std::string readConfig() {
        std::ifstream in(folder + "config.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Only the first getInstance reads the file, which is why tests release the instance before
    // loading different text.
    GlobalConfigBase* load(const std::string& text) {
        writeConfig(text);
        return GlobalConfigBase::getInstance();
    }

    std::string folder;

private:
    std::string _oldHome;
    std::string _oldLanguage;
    bool _hadLanguage = false;
};
