/*
 * Writes the process-wide log to one file per run, named from the run's local start time and UTC
 * offset. When the logger is created, it deletes earlier runs' log files older than kMaxLogAge.
 * Each level method formats a header and the message into one fixed buffer and passes it to
 * writeLine. writeLine takes gLoggerMutex, so lines from different threads never interleave, and
 * it can keep a copy of each line in memory. Debug and timer lines are switched by process-wide
 * atomic flags.
 */
#include "Logger.h"

#include "GlobalConfigBase.h"
#include "InstanceSlot.h"
#include "TimeUtil.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::mutex gLoggerMutex;
std::atomic<bool> gDebugEnabled{false};
std::atomic<bool> gTimerEnabled{false};

constexpr long kMaxLogAge = 604800;  // seven days

// Names of earlier runs' log files: "log-" 8 digits "T" 6 digits, then a sign
// and 4 digits or "Z", then ".txt" and nothing more.
bool isLogFileName(const char* name) {
    char t[2];
    char extra;
    // Each pattern must match the 't' conversion and then fail the %c at the end of the string. So
    // sscanf returns exactly 1 only when nothing follows ".txt"; a trailing character makes it
    // return 2.
    return sscanf(name, "log-%*7[0-9]%*1[0-9]T%*5[0-9]%*1[0-9]%*1[-+]%*3[0-9]%*1[0-9].tx%1[t]%c", t, &extra) == 1 ||
           sscanf(name, "log-%*7[0-9]%*1[0-9]T%*5[0-9]%*1[0-9]Z.tx%1[t]%c", t, &extra) == 1;
}

}  // namespace

Logger* Logger::getInstance() {
    // Every thread logs: the common case reads the slot without the lock.
    if (Logger* logger = InstanceSlot<Logger>::existing()) return logger;
    // The lock keeps two threads that both saw no logger from creating two.
    std::lock_guard<std::mutex> lock(gLoggerMutex);
    return InstanceSlot<Logger>::get();
}

void Logger::destroyInstance() {
    std::lock_guard<std::mutex> lock(gLoggerMutex);
    InstanceSlot<Logger>::release();
}

std::string Logger::fileNameFor(int year, int month, int day, int hour, int minute, int second, int offsetMinutes) {
    char name[32];
    snprintf(name, sizeof name, "log-%.4d%.2d%.2dT%.2d%.2d%.2d%+.4d.txt", year, month, day, hour, minute, second,
             offsetMinutes + (offsetMinutes / 60) * 40);
    return name;
}

Logger::Logger() {
    _timerMark = TimeUtil::currentTick();
    std::string folder = GlobalConfigBase::getPath(GlobalConfigBase::kLogFolder);
    std::error_code ec;
    // When the folder cannot be made, no file is opened: filePath stays empty and every later line
    // is dropped.
    if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec)) return;
    removeOldFiles(folder);

    DateParts start;
    TimeUtil::toLocalDate(TimeUtil::startTime(), start);
    std::string path = folder + fileNameFor(start.year, start.month, start.day, start.hour, start.minute, start.second,
                                            start.utcOffset);
    // Append mode means a run with the same start second as an earlier one adds to that run's
    // file.
    auto stream = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::app);
    if (!stream->good()) return;
    _stream = std::move(stream);
    _filePath = path;
}

void Logger::removeOldFiles(const std::string& folder) {
    time_t now = time(nullptr);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) continue;
        std::string name = it->path().filename().string();
        if (!isLogFileName(name.c_str())) continue;
        struct stat status;
        if (stat(it->path().c_str(), &status) != 0) continue;
        // Age is taken from the last modification time. An entry whose status cannot be read is
        // skipped, and a failed removal does not stop the sweep.
        if (difftime(now, status.st_mtime) > kMaxLogAge) fs::remove(it->path(), entryError);
    }
}

void Logger::vprint(const char* tag, const char* level, const char* format, va_list args, bool flush) {
    char line[kLineBuffer] = {};
    int header = snprintf(line, sizeof line, "%.6f [%s] %s: ", TimeUtil::secondsSinceStart(), tag, level);
    if (header < 0) return;
    size_t used = std::min(static_cast<size_t>(header), sizeof line - 2);
    // The message gets what is left of 4095 bytes, so the whole line holds at
    // most 4094 bytes before its line feed.
    vsnprintf(line + used, sizeof line - 1 - used, format, args);
    writeLine(line, flush);
}

void Logger::writeLine(const char* text, bool flush) {
    std::lock_guard<std::mutex> lock(gLoggerMutex);
    // Without an open file, the line is neither written nor kept in history.
    if (!_stream) return;
    *_stream << text << '\n';
    if (flush) _stream->flush();
    if (_keepHistory) _history.emplace_back(text);
}

#define VIRETA_LOG_LEVEL(level, flush)                                                                                 \
    va_list args;                                                                                                      \
    va_start(args, format);                                                                                            \
    vprint(tag, level, format, args, flush);                                                                           \
    va_end(args);                                                                                                      \
    return this

// print alone leaves the stream unflushed; log, info, error and debug flush after every line.
Logger* Logger::print(const char* tag, const char* format, ...) { VIRETA_LOG_LEVEL("LOG", false); }

Logger* Logger::log(const char* tag, const char* format, ...) { VIRETA_LOG_LEVEL("LOG", true); }

Logger* Logger::info(const char* tag, const char* format, ...) { VIRETA_LOG_LEVEL("LOG", true); }

Logger* Logger::error(const char* tag, const char* format, ...) { VIRETA_LOG_LEVEL("ERROR", true); }

Logger* Logger::debug(const char* tag, const char* format, ...) {
    // The flag is checked before formatting, so a disabled debug call formats nothing.
    if (!gDebugEnabled.load()) return this;
    VIRETA_LOG_LEVEL("DEBUG", true);
}

#undef VIRETA_LOG_LEVEL

Logger* Logger::timer(const char* tag, const char* text) {
    uint64_t tick = TimeUtil::currentTick();
    // exchange reads the previous mark and stores the new one in one step, so concurrent timer
    // calls each measure from a distinct mark.
    uint64_t mark = _timerMark.exchange(tick);
    if (gTimerEnabled.load()) {
        char line[kLineBuffer] = {};
        snprintf(line, sizeof line, "%.6f [%s] TIMER: %s %+.3f", TimeUtil::ticksToSeconds(tick - TimeUtil::startTick()),
                 tag, text, TimeUtil::ticksToSeconds(tick - mark) * 1000.0);
        writeLine(line, false);
    }
    return this;
}

void Logger::resetTimer() { _timerMark = TimeUtil::currentTick(); }

void Logger::flush() {
    std::lock_guard<std::mutex> lock(gLoggerMutex);
    if (_stream) _stream->flush();
}

void Logger::setDebugEnabled(bool on) { gDebugEnabled = on; }

void Logger::setTimerEnabled(bool on) { gTimerEnabled = on; }

bool Logger::isDebugEnabled() { return gDebugEnabled; }

bool Logger::isTimerEnabled() { return gTimerEnabled; }

void Logger::setKeepHistory() {
    std::lock_guard<std::mutex> lock(gLoggerMutex);
    _keepHistory = true;
}

std::vector<std::string> Logger::copyHistory() {
    std::lock_guard<std::mutex> lock(gLoggerMutex);
    return _history;
}
