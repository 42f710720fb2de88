/*
 * Tests the log writer: each process writes one file, named after its local start time and UTC
 * offset, in the configured log folder. Each line starts with a seconds stamp and the bracketed
 * tag, followed by the level and the formatted text. The fixture recreates the logger and switches
 * debug and timer output off before and after each test, because these switches outlive any one
 * instance. Tests read the file back and look only at the lines added since a count taken
 * beforehand, since earlier tests in the same run write to the same file. Creating the logger also
 * removes old log files, and a logger with no file writes and keeps nothing.
 */
#include "Logger.h"

#include "GlobalConfigBase.h"
#include "TestEnvironment.h"
#include "TimeUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <utime.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TimeUtil is set up before any logger exists, since the line stamps come from it.
        TimeUtil::init();
        Logger::destroyInstance();
        Logger::setDebugEnabled(false);
        Logger::setTimerEnabled(false);
    }
    void TearDown() override {
        Logger::destroyInstance();
        Logger::setDebugEnabled(false);
        Logger::setTimerEnabled(false);
    }

    // Lines written to this run's file since the call.
    std::vector<std::string> newLines(size_t before) {
        auto lines = readLines(Logger::getInstance()->filePath());
        // The count is clamped to the current size so that the start iterator stays inside the
        // vector.
        return std::vector<std::string>(lines.begin() + static_cast<long>(std::min(before, lines.size())), lines.end());
    }
    size_t lineCount() { return readLines(Logger::getInstance()->filePath()).size(); }
};

TEST(LoggerNameTest, FileNameCarriesLocalStartAndOffset) {
    // The offset is given in minutes and written as a sign with hhmm: -210 gives -0330 and 345
    // gives +0545.
    EXPECT_EQ(Logger::fileNameFor(2024, 1, 5, 7, 8, 9, -210), "log-20240105T070809-0330.txt");
    EXPECT_EQ(Logger::fileNameFor(2024, 1, 5, 7, 8, 9, 345), "log-20240105T070809+0545.txt");
    EXPECT_EQ(Logger::fileNameFor(2024, 1, 5, 7, 8, 9, 0), "log-20240105T070809+0000.txt");
    EXPECT_EQ(Logger::fileNameFor(2024, 12, 31, 23, 59, 59, 480), "log-20241231T235959+0800.txt");
}

TEST_F(LoggerTest, FileLivesInTheLogFolderAndLinesHaveTheHeader) {
    Logger* logger = Logger::getInstance();
    ASSERT_FALSE(logger->filePath().empty());
    // The file's folder plus "/" equals the configured log folder, so that path ends in a
    // separator.
    EXPECT_EQ(fs::path(logger->filePath()).parent_path().string() + "/",
              GlobalConfigBase::getPath(GlobalConfigBase::kLogFolder));
    size_t before = lineCount();
    // log, error and print each return the logger, so calls chain; print writes a line at the LOG
    // level too.
    logger->log("General", "hello %d", 5)->error("Config", "bad")->print("Zip", "plain");
    logger->flush();
    auto lines = newLines(before);
    ASSERT_EQ(lines.size(), 3u);
    double seconds = 0;
    char tag[16] = {};
    // The 15 in the format stops the read before the 16-byte tag buffer overflows.
    ASSERT_EQ(sscanf(lines[0].c_str(), "%lf [%15[^]]]", &seconds, tag), 2);
    EXPECT_STREQ(tag, "General");
    EXPECT_NE(lines[0].find("] LOG: hello 5"), std::string::npos);
    EXPECT_NE(lines[1].find("[Config] ERROR: bad"), std::string::npos);
    EXPECT_NE(lines[2].find("[Zip] LOG: plain"), std::string::npos);
}

TEST_F(LoggerTest, LongMessageIsCutToTheLineLimit) {
    size_t before = lineCount();
    std::string message(5000, 'm');
    Logger::getInstance()->log("General", "%s", message.c_str());
    auto lines = newLines(before);
    ASSERT_EQ(lines.size(), 1u);
    // 5000 characters are cut so that each line read back (without its newline) is 4094 characters
    // long.
    EXPECT_EQ(lines[0].size(), 4094u);
}

TEST_F(LoggerTest, DebugLinesOnlyWhileSwitchedOn) {
    size_t before = lineCount();
    // Debug lines are dropped, not held, while debug output is off.
    Logger::getInstance()->debug("Test", "hidden");
    Logger::setDebugEnabled(true);
    Logger::getInstance()->debug("Test", "shown");
    auto lines = newLines(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[Test] DEBUG: shown"), std::string::npos);
}

TEST_F(LoggerTest, TimerMeasuresFromThePreviousCallEvenWhenOff) {
    Logger* logger = Logger::getInstance();
    size_t before = lineCount();
    logger->resetTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // The timer is measured from the previous timer call even while output is off. This call
    // therefore absorbs the 150 ms, and the next one measures less than 100 ms.
    logger->timer("Test", "silent");
    Logger::setTimerEnabled(true);
    logger->timer("Test", "step");
    logger->flush();
    auto lines = newLines(before);
    ASSERT_EQ(lines.size(), 1u);
    double since = 0, ms = -1;
    char text[16] = {};
    ASSERT_EQ(sscanf(lines[0].c_str(), "%lf [Test] TIMER: %15s %lf", &since, text, &ms), 3) << lines[0];
    EXPECT_STREQ(text, "step");
    EXPECT_GE(ms, 0.0);
    EXPECT_LT(ms, 100.0);
}

TEST_F(LoggerTest, OldLogFilesAreRemovedAtCreation) {
    std::string folder = GlobalConfigBase::getPath(GlobalConfigBase::kLogFolder);
    fs::create_directories(folder);
    time_t now = time(nullptr);
    struct {
        const char* name;
        long age;
        bool kept;
    } cases[] = {
        {"log-20200101T000000+0800.txt", 8 * 86400, false},  {"log-20200101T000000Z.txt", 8 * 86400, false},
        {"log-20200102T000000-0330.txt", 604800 - 60, true}, {"log-20200103T000000+0800.txt", 3600, true},
        {"log-2020101T000000+0800.txt", 8 * 86400, true},    {"log-20200101T000000+0800.txt.bak", 8 * 86400, true},
        {"log-20200101T000000+0800.log", 8 * 86400, true},   {"notes.txt", 8 * 86400, true},
    };
    for (auto& c : cases) {
        std::ofstream(folder + c.name) << "x";
        utimbuf times{now - c.age, now - c.age};
        utime((folder + c.name).c_str(), &times);
    }
    // A folder with a log file's name, aged 9 days, must survive the cleanup.
    fs::create_directories(folder + "log-20200104T000000+0800.txt");
    utimbuf old{now - 9 * 86400, now - 9 * 86400};
    utime((folder + "log-20200104T000000+0800.txt").c_str(), &old);

    // Creating the logger runs the cleanup, so the checks follow this call.
    Logger::getInstance();
    for (auto& c : cases) EXPECT_EQ(fs::exists(folder + c.name), c.kept) << c.name;
    EXPECT_TRUE(fs::is_directory(folder + "log-20200104T000000+0800.txt"));
    for (auto& c : cases) fs::remove(folder + c.name);
    fs::remove(folder + "log-20200104T000000+0800.txt");
}

TEST_F(LoggerTest, NewLoggerAfterDestroyAppendsToTheSameFile) {
    Logger::getInstance()->log("General", "first run");
    std::string path = Logger::getInstance()->filePath();
    size_t before = lineCount();
    Logger::destroyInstance();
    Logger::getInstance()->log("General", "second run");
    // A new instance in the same process reuses the file and appends to it.
    EXPECT_EQ(Logger::getInstance()->filePath(), path);
    auto lines = newLines(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("second run"), std::string::npos);
}

TEST_F(LoggerTest, HistoryKeepsWrittenLinesOnly) {
    Logger* logger = Logger::getInstance();
    logger->log("General", "before");
    // History holds only lines written after this call, and the dropped debug line is not among
    // them.
    logger->setKeepHistory();
    logger->log("General", "kept");
    logger->debug("General", "not written");
    auto history = logger->copyHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_NE(history[0].find("LOG: kept"), std::string::npos);
}

TEST_F(LoggerTest, WithoutAFileNothingIsWrittenOrKept) {
    // A temporary "folder" that is a plain file cannot hold the log folder.
    std::string blocker = testenv::freshFolder("blocked") + "file";
    std::ofstream(blocker) << "x";
    std::string oldTmp = getenv("TMPDIR");
    // With TMPDIR set to a plain file, the log folder cannot be made; the old value is restored
    // once the logger exists.
    setenv("TMPDIR", blocker.c_str(), 1);
    Logger* logger = Logger::getInstance();
    setenv("TMPDIR", oldTmp.c_str(), 1);
    EXPECT_TRUE(logger->filePath().empty());
    logger->setKeepHistory();
    logger->log("General", "%s", "lost")->error("General", "lost too");
    // Without a file, even a requested history stays empty.
    EXPECT_TRUE(logger->copyHistory().empty());
}

TEST_F(LoggerTest, LinesFromManyThreadsArriveWhole) {
    size_t before = lineCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Logger::getInstance()->print("Test", "thread %d line %d end", t, i);
        });
    for (auto& th : threads) th.join();
    Logger::getInstance()->flush();
    auto lines = newLines(before);
    ASSERT_EQ(lines.size(), 800u);
    for (auto& line : lines) EXPECT_EQ(line.substr(line.size() - 4), " end") << line;
}

}  // namespace
