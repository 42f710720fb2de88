#pragma once
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PrintfFormat.h"

template<class T> class InstanceSlot;

// The process-wide log: one text file per run in the log folder, one line per
// call, "%.6f [%s] %s: " (seconds since start, tag, level) then the message.
// Any thread may log; lines reach the file whole.
class Logger {
public:
    static constexpr size_t kLineBuffer = 4096;

    static Logger* getInstance();
    static void destroyInstance();

    // The file name of a run that started at the given local time with the
    // given UTC offset in minutes.
    static std::string fileNameFor(int year, int month, int day, int hour, int minute, int second, int offsetMinutes);

    Logger* print(const char* tag, const char* format, ...) VIRETA_PRINTF(3, 4);
    Logger* log(const char* tag, const char* format, ...) VIRETA_PRINTF(3, 4);
    Logger* info(const char* tag, const char* format, ...) VIRETA_PRINTF(3, 4);
    Logger* debug(const char* tag, const char* format, ...) VIRETA_PRINTF(3, 4);
    Logger* error(const char* tag, const char* format, ...) VIRETA_PRINTF(3, 4);
    // A TIMER line with the milliseconds since the previous timer call (or
    // resetTimer). The mark moves even while TIMER lines are off.
    Logger* timer(const char* tag, const char* text);

    void resetTimer();
    void flush();

    static void setDebugEnabled(bool on);
    static void setTimerEnabled(bool on);
    static bool isDebugEnabled();
    static bool isTimerEnabled();

    // Keeps a copy of every written line in memory (for the log screen); once
    // set it stays set.
    void setKeepHistory();
    std::vector<std::string> copyHistory();

    void vprint(const char* tag, const char* level, const char* format, va_list args, bool flush);
    void writeLine(const char* text, bool flush);

    // The path of this run's log file (empty when no file could be opened).
    const std::string& filePath() const { return _filePath; }

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

private:
    friend class InstanceSlot<Logger>;
    Logger();
    ~Logger() = default;

    void removeOldFiles(const std::string& folder);

    std::unique_ptr<std::ofstream> _stream;
    std::string _filePath;
    std::atomic<uint64_t> _timerMark{0};
    bool _keepHistory = false;
    std::vector<std::string> _history;
};
