#include "ScanTime.h"

#include <ctime>

ScanTime modificationTimeOf(const struct stat& info) {
    return {static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

ScanTime modificationTimeOf(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return {};
    return modificationTimeOf(info);
}

ScanTime scanStartTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return {static_cast<int64_t>(now.tv_sec), static_cast<int64_t>(now.tv_nsec)};
}

void setScanTime(vtproto::SongRecord& record, const ScanTime& time) {
    record.set_time(static_cast<uint32_t>(time.seconds));
    // A scan stamped on the whole second keeps 1 ns, so its record is still
    // told apart from one stored without the fraction.
    record.set_time_ns(static_cast<uint32_t>(time.nanoseconds > 0 ? time.nanoseconds : 1));
}

bool changedSinceScan(const ScanTime& changed, const vtproto::SongRecord& record) {
    ScanTime scanned{static_cast<int64_t>(record.time()), static_cast<int64_t>(record.time_ns())};
    if (record.time_ns() == 0) return changed.seconds > scanned.seconds;
    return scanned < changed;
}
