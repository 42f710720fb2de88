/*
 * Records the start instant on both the monotonic clock and the wall clock, and converts wall
 * times to calendar fields with integer day arithmetic. split breaks a WallTime into a day number,
 * a minute of day, a second and nanoseconds. fillFromDay turns those into a civil date, an ISO
 * weekday, a day of year and an ISO week. Local dates take their fields from localtime_r and
 * derive the UTC offset from them.
 */
#include "TimeUtil.h"

#include <sys/time.h>

namespace TimeUtil {
namespace {

WallTime gStartTime;
uint64_t gStartTick = 0;

constexpr int64_t kMinSeconds = -44241894835200LL;
constexpr int64_t kMaxSeconds = 44117570764799LL;
constexpr int64_t kEpochDay = 719468;  // 1970-01-01 counted from 0000-03-01

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    // Division here rounds toward minus infinity: floorDiv(-1, 86400) is -1 where / gives 0, so a
    // moment before 1970 lands on the previous day.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Day number (from 0000-03-01) of a proleptic Gregorian date.
int64_t dayNumber(int64_t year, int month, int day) {
    // Years start in March, so the leap day is the last day of the year, and January and February
    // count with the previous year. For 1970-01-01: year 1969, era 4, yoe 369, mp 10, doy 306, doe
    // 135080, giving 584388 + 135080 = 719468, which is kEpochDay.
    year -= month <= 2;
    int64_t era = floorDiv(year, 400);
    int64_t yoe = year - era * 400;
    int64_t mp = (month + 9) % 12;
    int64_t doy = (153 * mp + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

Civil civilFromDay(int64_t z) {
    int64_t era = floorDiv(z, 146097);
    int64_t doe = z - era * 146097;
    // Turns the day of a 400-year era (146097 days) back into a year of that era, correcting for
    // the 4-, 100- and 400-year leap rules.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the next calendar year in the March-based count.
    return {yoe + era * 400 + (month <= 2), month, day};
}

// Maps day numbers to ISO weekdays 1..7; kEpochDay 719468 gives (719470 mod 7) + 1 = 4, a
// Thursday.
int isoWeekday(int64_t z) { return static_cast<int>(floorMod(z + 2, 7)) + 1; }

void fillFromDay(int64_t z, int64_t minuteOfDay, int second, int nanos, int offset, DateParts& out) {
    Civil c = civilFromDay(z);
    out.year = static_cast<int32_t>(c.year);
    out.month = c.month;
    out.day = c.day;
    out.weekday = isoWeekday(z);
    out.dayOfYear = static_cast<int32_t>(z - dayNumber(c.year, 1, 1) + 1);
    // The ISO week belongs to the year of its Thursday.
    int64_t thursday = z - out.weekday + 4;
    Civil t = civilFromDay(thursday);
    out.isoYear = static_cast<int32_t>(t.year);
    // For 1970-01-01, a Thursday, thursday is that same day, so the week is 0/7 + 1 = 1.
    out.isoWeek = static_cast<int32_t>((thursday - dayNumber(t.year, 1, 1)) / 7 + 1);
    out.hour = static_cast<int32_t>(minuteOfDay / 60);
    out.minute = static_cast<int32_t>(minuteOfDay % 60);
    out.second = second;
    out.nanosecond = nanos;
    out.utcOffset = offset;
}

struct SplitTime {
    int64_t day;
    int64_t minuteOfDay;
    int second;
    int nanos;
};

bool split(const WallTime& time, SplitTime& out) {
    if (time.microseconds < 0 || time.microseconds > 999999) return false;
    if (time.seconds < kMinSeconds || time.seconds > kMaxSeconds) return false;
    // secOfDay stays in 0..86399 for negative seconds: -1 gives day -1 and 86399, which is
    // 23:59:59.
    int64_t days = floorDiv(time.seconds, 86400);
    int64_t secOfDay = time.seconds - days * 86400;
    out.day = days + kEpochDay;
    out.minuteOfDay = secOfDay / 60;
    out.second = static_cast<int>(secOfDay % 60);
    out.nanos = static_cast<int>(time.microseconds * 1000);
    return true;
}

}  // namespace

int init() {
    timespec mono{};
    timeval wall{};
    if (clock_gettime(CLOCK_MONOTONIC, &mono) != 0 || gettimeofday(&wall, nullptr) != 0) return -1;
    gStartTick = static_cast<uint64_t>(mono.tv_sec) * 1000000000ULL + static_cast<uint64_t>(mono.tv_nsec);
    gStartTime = {wall.tv_sec, wall.tv_usec};
    return 0;
}

WallTime startTime() { return gStartTime; }

uint64_t startTick() { return gStartTick; }

uint64_t currentTick() {
    timespec mono{};
    clock_gettime(CLOCK_MONOTONIC, &mono);
    return static_cast<uint64_t>(mono.tv_sec) * 1000000000ULL + static_cast<uint64_t>(mono.tv_nsec);
}

double ticksToSeconds(uint64_t ticks) { return static_cast<double>(ticks) / 1e9; }

// Before init gStartTick is 0, so this gives the raw monotonic time.
double secondsSinceStart() { return ticksToSeconds(currentTick() - gStartTick); }

WallTime now() {
    timeval wall{};
    gettimeofday(&wall, nullptr);
    return {wall.tv_sec, wall.tv_usec};
}

int toUtcDate(const WallTime& time, DateParts& out) {
    out = DateParts{};
    SplitTime s;
    if (!split(time, s)) return kBadTime;
    fillFromDay(s.day, s.minuteOfDay, s.second, s.nanos, 0, out);
    return 0;
}

int toLocalDate(const WallTime& time, DateParts& out) {
    out = DateParts{};
    SplitTime s;
    if (!split(time, s)) return kBadTime;
    tm local{};
    // Rebuilds the input's whole seconds from the split parts for localtime_r.
    time_t seconds = static_cast<time_t>((s.day - kEpochDay) * 86400 + s.minuteOfDay * 60 + s.second);
    if (localtime(seconds, local) != 0) return kBadTime;
    int64_t localDay = dayNumber(int64_t(local.tm_year) + 1900, 1, 1) + local.tm_yday;
    int64_t localMinute = local.tm_hour * 60 + local.tm_min;
    // Example: UTC 23:30 (1410) on day D shown locally as 01:30 (90) on day D+1 gives 90 + 1440 −
    // 1410 = 120 minutes east.
    int offset = static_cast<int>(localMinute + (localDay - s.day) * 1440 - s.minuteOfDay);
    fillFromDay(localDay, localMinute, local.tm_sec, s.nanos, offset, out);
    return 0;
}

int gmtime(time_t seconds, tm& out) {
    if (gmtime_r(&seconds, &out)) return 0;
    out = tm{};
    return kBadTime;
}

int localtime(time_t seconds, tm& out) {
    if (localtime_r(&seconds, &out)) return 0;
    out = tm{};
    return kBadTime;
}

tm toTm(const DateParts& parts) {
    tm t{};
    t.tm_sec = parts.second;
    t.tm_min = parts.minute;
    t.tm_hour = parts.hour;
    t.tm_mday = parts.day;
    t.tm_mon = parts.month - 1;
    t.tm_year = parts.year - 1900;
    // ISO Sunday 7 becomes tm's 0; tm_isdst -1 lets mktime decide on daylight saving.
    t.tm_wday = parts.weekday == 7 ? 0 : parts.weekday;
    t.tm_yday = parts.dayOfYear - 1;
    t.tm_isdst = -1;
    return t;
}

bool isStartDate(int year, int month, int day) {
    DateParts d;
    if (toLocalDate(gStartTime, d) != 0) return false;
    return d.year == year && d.month == month && d.day == day;
}

namespace {

time_t localMidnight(int year, int month, int day) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    // tm_isdst 0 makes mktime read the fields as standard time; mktime also normalises
    // out-of-range fields such as day 32.
    t.tm_isdst = 0;
    return mktime(&t);
}

}  // namespace

bool isTimeBetween(time_t time, int year1, int month1, int day1, int year2, int month2, int day2) {
    return time >= localMidnight(year1, month1, day1) && time < localMidnight(year2, month2, day2);
}

bool isNowBetween(int year1, int month1, int day1, int year2, int month2, int day2) {
    // ::time picks the C library's clock rather than a TimeUtil name.
    return isTimeBetween(::time(nullptr), year1, month1, day1, year2, month2, day2);
}

}  // namespace TimeUtil
