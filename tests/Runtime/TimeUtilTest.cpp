/*
 * Tests TimeUtil's conversion of WallTime, whole seconds plus microseconds, into DateParts for UTC
 * and local time, including ISO week fields. It also tests toTm, isTimeBetween and the start
 * clock. ZoneGuard swaps the TZ variable for one scope, and utcSeconds builds expected instants
 * with timegm, which reads its fields as UTC.
 */
#include "TimeUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets TZ for one test and restores it afterwards.
class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        const char* old = getenv("TZ");
        _had = old != nullptr;
        // The old value is copied, because setenv may invalidate the pointer that getenv returned.
        if (_had) _old = old;
        setenv("TZ", zone, 1);
        // tzset makes the C library reread TZ. The destructor calls it again after restoring the
        // old value.
        tzset();
    }
    ~ZoneGuard() {
        if (_had)
            setenv("TZ", _old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool _had = false;
    std::string _old;
};

int64_t utcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return timegm(&t);
}

struct UtcCase {
    int year, month, day;
    // weekday runs from Monday = 1 to Sunday = 7. isoYear and isoWeek follow ISO 8601, so days
    // near New Year can belong to the neighbouring year.
    int weekday, dayOfYear, isoYear, isoWeek;
};

class UtcDateTest : public ::testing::TestWithParam<UtcCase> {};

TEST_P(UtcDateTest, GivesCalendarAndIsoWeekFields) {
    const UtcCase& c = GetParam();
    DateParts d;
    ASSERT_EQ(TimeUtil::toUtcDate({utcSeconds(c.year, c.month, c.day, 13, 14, 15), 250}, d), 0);
    EXPECT_EQ(d.year, c.year);
    EXPECT_EQ(d.month, c.month);
    EXPECT_EQ(d.day, c.day);
    EXPECT_EQ(d.weekday, c.weekday);
    EXPECT_EQ(d.dayOfYear, c.dayOfYear);
    EXPECT_EQ(d.isoYear, c.isoYear);
    EXPECT_EQ(d.isoWeek, c.isoWeek);
    EXPECT_EQ(d.hour, 13);
    EXPECT_EQ(d.minute, 14);
    EXPECT_EQ(d.second, 15);
    // The second field of the WallTime is microseconds, so 250 becomes 250000 ns.
    EXPECT_EQ(d.nanosecond, 250000);
    EXPECT_EQ(d.utcOffset, 0);
}

// A Sunday that falls in week 53 of the previous ISO year, a Monday in week 1 of the next, a leap
// day, an instant before 1970 and one in 1900 are all checked.
INSTANTIATE_TEST_SUITE_P(Dates, UtcDateTest,
                         ::testing::Values(UtcCase{1970, 1, 1, 4, 1, 1970, 1}, UtcCase{2021, 1, 3, 7, 3, 2020, 53},
                                           UtcCase{2024, 12, 30, 1, 365, 2025, 1}, UtcCase{2024, 2, 29, 4, 60, 2024, 9},
                                           UtcCase{1969, 12, 31, 3, 365, 1970, 1},
                                           UtcCase{1900, 3, 1, 4, 60, 1900, 9}));

TEST(TimeUtilTest, FarDatesOutsideTheCLibraryRangeConvert) {
    DateParts d;
    // 0000-03-01 is day 0 of the count; -62162035200 is its midnight in UTC.
    ASSERT_EQ(TimeUtil::toUtcDate({-62162035200LL, 0}, d), 0);
    EXPECT_EQ(d.year, 0);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.day, 1);
    // This is the largest value shown to be accepted; one second more fails in the next test.
    ASSERT_EQ(TimeUtil::toUtcDate({44117570764799LL, 0}, d), 0);
    EXPECT_EQ(d.hour, 23);
    EXPECT_EQ(d.second, 59);
}

TEST(TimeUtilTest, OutOfRangeInputGivesMinusSixAndZeroFields) {
    for (WallTime bad :
         {WallTime{0, 1000000}, WallTime{0, -1}, WallTime{44117570764800LL, 0}, WallTime{-44241894835201LL, 0}}) {
        DateParts d;
        // year is preset to 99, so the check shows that a failed call zeroes the fields.
        d.year = 99;
        EXPECT_EQ(TimeUtil::toUtcDate(bad, d), -6);
        EXPECT_EQ(d.year, 0);
        EXPECT_EQ(d.month, 0);
        EXPECT_EQ(TimeUtil::toLocalDate(bad, d), -6);
        EXPECT_EQ(d.day, 0);
    }
}

TEST(TimeUtilTest, LocalDateCarriesTheUtcOffset) {
    struct {
        const char* zone;
        int offset;
        int day, hour, minute;
    } cases[] = {
        {"UTC0", 0, 1, 0, 30},
        {"<+0545>-5:45", 345, 1, 6, 15},
        {"<-0330>3:30", -210, 31, 21, 0},
    };
    for (const auto& c : cases) {
        ZoneGuard zone(c.zone);
        DateParts d;
        ASSERT_EQ(TimeUtil::toLocalDate({utcSeconds(2024, 1, 1, 0, 30), 0}, d), 0) << c.zone;
        EXPECT_EQ(d.utcOffset, c.offset) << c.zone;
        EXPECT_EQ(d.day, c.day) << c.zone;
        EXPECT_EQ(d.hour, c.hour) << c.zone;
        EXPECT_EQ(d.minute, c.minute) << c.zone;
    }
}

TEST(TimeUtilTest, ToTmMapsSundayToZero) {
    DateParts d;
    ASSERT_EQ(TimeUtil::toUtcDate({utcSeconds(2021, 1, 3), 0}, d), 0);
    // toTm maps weekday 7 to tm_wday 0 and makes tm_yday zero-based, so the third of January gives
    // 2. tm_isdst is -1.
    tm t = TimeUtil::toTm(d);
    EXPECT_EQ(t.tm_wday, 0);
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_year, 121);
    EXPECT_EQ(t.tm_yday, 2);
    EXPECT_EQ(t.tm_isdst, -1);
}

TEST(TimeUtilTest, IsTimeBetweenIncludesTheFirstMidnightOnly) {
    ZoneGuard zone("<+0800>-8");
    // These are local midnights in a zone 8 hours east: the range includes the first date's
    // midnight and stops just before the second date's midnight.
    time_t first = utcSeconds(2017, 1, 26) - 8 * 3600;
    time_t second = utcSeconds(2017, 2, 12) - 8 * 3600;
    EXPECT_TRUE(TimeUtil::isTimeBetween(first, 2017, 1, 26, 2017, 2, 12));
    EXPECT_FALSE(TimeUtil::isTimeBetween(first - 1, 2017, 1, 26, 2017, 2, 12));
    EXPECT_TRUE(TimeUtil::isTimeBetween(second - 1, 2017, 1, 26, 2017, 2, 12));
    EXPECT_FALSE(TimeUtil::isTimeBetween(second, 2017, 1, 26, 2017, 2, 12));
}

TEST(TimeUtilTest, StartClockIsRecordedAndAdvances) {
    // init records the start time that startTime, isStartDate and secondsSinceStart read.
    ASSERT_EQ(TimeUtil::init(), 0);
    DateParts d;
    ASSERT_EQ(TimeUtil::toLocalDate(TimeUtil::startTime(), d), 0);
    EXPECT_TRUE(TimeUtil::isStartDate(d.year, d.month, d.day));
    EXPECT_FALSE(TimeUtil::isStartDate(d.year + 1, d.month, d.day));
    EXPECT_GE(TimeUtil::secondsSinceStart(), 0.0);
    EXPECT_LT(TimeUtil::secondsSinceStart(), 5.0);
}

}  // namespace
