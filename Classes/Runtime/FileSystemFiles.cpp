/*
 * Small file helpers on iostreams and stat. They cover a block copy plus size and age queries,
 * which return 0 or false when the file cannot be opened or stat'ed.
 */
#include "FileSystemUtil.h"

#include <sys/stat.h>

#include <fstream>

namespace FileSystemUtil {

int copyFile(const std::string& dst, const std::string& src) {
    if (dst.empty() || src.empty()) return -6;
    if (dst == src) return 0;
    std::ifstream in(src, std::ios::binary);
    if (!in.is_open()) return -2;
    std::ofstream out(dst, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return -2;
    char buffer[8192];
    // The loop also runs for the final partial block, where read fails but gcount is still above
    // zero.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        if (!out.write(buffer, in.gcount())) return -2;
    }
    if (in.bad()) return -2;
    out.close();
    return out.fail() ? -2 : 0;
}

uint64_t getFileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in.is_open()) return 0;
    const std::streamoff end = in.tellg();
    return end > 0 ? uint64_t(end) : 0;
}

time_t getModificationTime(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

bool isOlderThanDays(const std::string& path, int days) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    // The age is compared in seconds; for example, 3 days means more than 259200 seconds.
    return double(time(nullptr) - st.st_mtime) > double(days) * 86400.0;
}

}  // namespace FileSystemUtil
