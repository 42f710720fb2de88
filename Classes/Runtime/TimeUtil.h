#pragma once
#include <cstdint>
#include <ctime>

// Calendar fields of one moment, in UTC or local time.
struct DateParts {
    int32_t year = 0;
    int32_t month = 0;      // 1..12
    int32_t day = 0;        // 1..31
    int32_t isoYear = 0;    // ISO 8601 week-based year
    int32_t isoWeek = 0;    // 1..53
    int32_t weekday = 0;    // ISO: 1 Monday .. 7 Sunday
    int32_t dayOfYear = 0;  // 1..366
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t nanosecond = 0;
    int32_t utcOffset = 0;  // minutes east of UTC
};

// Wall-clock seconds and microseconds since 1970-01-01 UTC.
struct WallTime {
    int64_t seconds = 0;
    int64_t microseconds = 0;
};

// The process start clock and calendar conversions. The calendar arithmetic
// is proleptic Gregorian on a day count from 0000-03-01, so it holds far
// outside the C library's range.
namespace TimeUtil {

constexpr int kBadTime = -6;

// Records the start time on the wall clock and on the monotonic clock.
// Returns 0, or -1 when a clock cannot be read.
int init();

WallTime startTime();
// Monotonic tick of the start; ticks are nanoseconds (timebase 1/1).
uint64_t startTick();
uint64_t currentTick();
// Seconds between two ticks.
double ticksToSeconds(uint64_t ticks);
// Seconds elapsed since init().
double secondsSinceStart();
WallTime now();

int toUtcDate(const WallTime& time, DateParts& out);
int toLocalDate(const WallTime& time, DateParts& out);

// Thread-safe private copies of the C library's conversions; -6 and a zeroed
// tm when the C library fails.
int gmtime(time_t seconds, tm& out);
int localtime(time_t seconds, tm& out);

tm toTm(const DateParts& parts);

// Whether the local calendar date of the start time is the given date.
bool isStartDate(int year, int month, int day);
// Whether now is at or after local midnight of the first date and before
// local midnight of the second.
bool isNowBetween(int year1, int month1, int day1, int year2, int month2, int day2);
// The same test for a given wall-clock time.
bool isTimeBetween(time_t time, int year1, int month1, int day1, int year2, int month2, int day2);

}  // namespace TimeUtil
