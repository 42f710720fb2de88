#pragma once
#include "db.pb.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

// Times of chart files and of set scans to the nanosecond, so that a file
// changed within the same second as the last scan of its set is still seen as
// changed. A song record keeps the whole seconds in `time` (its date for
// sorting) and the rest in `time_ns`; a record without the rest compares by
// whole seconds only.
struct ScanTime {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;

    bool operator<(const ScanTime& other) const {
        return seconds != other.seconds ? seconds < other.seconds : nanoseconds < other.nanoseconds;
    }
};

ScanTime modificationTimeOf(const struct stat& info);
// Zero when the file cannot be read.
ScanTime modificationTimeOf(const std::string& path);
// Read from the clock the file system stamps modification times with, so a
// file changed after the scan began never carries an older time.
ScanTime scanStartTime();
void setScanTime(vtproto::SongRecord& record, const ScanTime& time);
bool changedSinceScan(const ScanTime& changed, const vtproto::SongRecord& record);
