/*
 * Tests how a song record's stored scan time, in whole seconds plus nanoseconds, is compared with
 * a file's change time, and how a scan time is written into the record. changedSinceScan reports a
 * change only when the change time is strictly later. A stored fraction of zero makes the
 * comparison use whole seconds.
 */
#include "ScanTime.h"

#include <gtest/gtest.h>

TEST(ScanTime, ChangedSinceScan) {
    struct Case {
        const char* name;
        uint32_t seconds;
        uint32_t nanoseconds;
        ScanTime changed;
        bool expected;
    };
    const Case cases[] = {
        {"later second", 100, 500, {101, 0}, true},
        {"earlier second", 100, 500, {99, 999}, false},
        {"later in the same second", 100, 500, {100, 501}, true},
        {"at the scan", 100, 500, {100, 500}, false},
        {"earlier in the same second", 100, 500, {100, 499}, false},
        // Records stored without the fraction compare by whole seconds.
        {"old record, same second", 100, 0, {100, 999999}, false},
        {"old record, later second", 100, 0, {101, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vtproto::SongRecord record;
        record.set_time(c.seconds);
        record.set_time_ns(c.nanoseconds);
        EXPECT_EQ(changedSinceScan(c.changed, record), c.expected);
    }
}

TEST(ScanTime, StampOnTheWholeSecondStaysFine) {
    vtproto::SongRecord record;
    // A scan on an exact second is stored with time_ns 1, so it is not read as an old whole-second
    // record, and {100, 2} still counts as later.
    setScanTime(record, {100, 0});
    EXPECT_EQ(record.time(), 100u);
    EXPECT_EQ(record.time_ns(), 1u);
    EXPECT_TRUE(changedSinceScan({100, 2}, record));
}
