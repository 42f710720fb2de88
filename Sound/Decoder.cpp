/*
 * Picks a decoder backend by file extension and provides the shared checks and the in-memory byte
 * cursor that the backends read through.
 */
#include "Decoder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "FfmpegDecoder.h"
#include "SndfileDecoder.h"

namespace sound {
namespace {

std::string lowerExtension(const std::string& path) {
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    // A dot that comes before the last slash belongs to a directory name, so "a.dir/file" has no
    // extension. "Music/Theme.M4A" gives ".m4a".
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

}  // namespace

int64_t MemoryCursor::read(void* out, int64_t count) {
    // The count is clamped to zero when the position is at or past the end, so the read copies
    // nothing and returns 0.
    int64_t n = std::clamp<int64_t>(size - pos, 0, count);
    if (n > 0) std::memcpy(out, data + pos, static_cast<size_t>(n));
    pos += n;
    return n;
}

int64_t MemoryCursor::seek(int64_t offset, int whence) {
    int64_t base = whence == SEEK_CUR ? pos : whence == SEEK_END ? size : 0;
    int64_t target = base + offset;
    // Seeking exactly to the end is allowed; any target outside 0..size leaves the position
    // unchanged.
    if (target < 0 || target > size) return -1;
    pos = target;
    return pos;
}

int validateInfo(const SoundInfo& info) {
    if (info.rate < kMinRate || info.rate > kMaxRate) return ErrUnsupported;
    if (info.channels < 1 || info.channels > kMaxChannels) return ErrUnsupported;
    // Rate and channel count are checked first, so an unsupported format reports ErrUnsupported
    // even when its length is also unusable.
    if (info.frames <= 0) return ErrBadData;
    return Ok;
}

std::unique_ptr<Decoder> openDecoder(const Source& source, int& result) {
    std::string ext = lowerExtension(source.path);
    if (ext == ".m4a" || ext == ".aac") return FfmpegDecoder::open(source, result);
    return SndfileDecoder::open(source, result);
}

}  // namespace sound
