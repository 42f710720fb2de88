/*
 * Reads a chart file's bytes in one go and decodes them to text once per path, bytes and decoding,
 * keeping the four newest results so that repeated loads of one file can share them.
 * ChartFile::read reads every byte and then asks RecentFiles for an entry whose path, decoding and
 * full contents all match. A match is returned as it is; otherwise a new ChartFile is decoded and
 * put in front, pushing out the oldest. The cache is guarded by a mutex, and each file's MD5 is
 * made only on first request.
 */
#include "ChartFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "MD5Generator.h"
#include "TextReader.h"

namespace {

// Handed to TextReader::decodeText for every decoding other than Bytes.
constexpr int64_t kEncodingSample = 65536;

// The whole file, or false when it cannot be opened. A read error ends the
// contents where it happened.
bool readBytes(const std::string& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    // One byte more than the size the file claims, so that a file read whole
    // needs no second call to find its end.
    const size_t expected = ::fstat(fd, &status) == 0 && status.st_size > 0 ? status.st_size + 1 : 65536;
    out.resize(expected);
    size_t got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
        if (got < out.size()) {
            // A pipe or other non-regular file may return short reads before its end, so it keeps
            // reading until read returns 0.
            if (S_ISREG(status.st_mode)) break;  // a regular file ends at a short read
            continue;
        }
        // A full buffer means the file may hold more than fstat claimed, so room is doubled and
        // reading goes on.
        out.resize(2 * out.size());
    }
    ::close(fd);
    out.resize(got);
    return true;
}

// The files read last, newest first.
class RecentFiles {
public:
    // The full bytes are compared, so a file rewritten under the same path misses and is decoded
    // again.
    std::shared_ptr<const ChartFile> find(const std::string& path, const std::string& bytes, TextDecoding decoding) {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& file : _files)
            if (file && file->matches(path, bytes, decoding)) return file;
        return nullptr;
    }

    void clear() {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto& file : _files) file.reset();
    }

    void add(std::shared_ptr<const ChartFile> file) {
        std::lock_guard<std::mutex> lock(_mutex);
        // Each entry moves one slot back, and whatever was in the last of the four slots is
        // released.
        for (size_t i = _files.size() - 1; i > 0; --i) _files[i] = std::move(_files[i - 1]);
        _files[0] = std::move(file);
    }

private:
    std::mutex _mutex;
    std::array<std::shared_ptr<const ChartFile>, 4> _files;
};

RecentFiles recentFiles;

}  // namespace

ChartFile::ChartFile(std::string path, std::string bytes, TextDecoding decoding)
    : _path(std::move(path)), _bytes(std::move(bytes)), _decoding(decoding) {
    if (decoding.kind == TextDecoding::Bytes)
        _text = _bytes;
    else
        TextReader::decodeText(_bytes, decoding.kind == TextDecoding::PreferUtf8, kEncodingSample, decoding.delimiter,
                               _text);
}

bool ChartFile::matches(const std::string& path, const std::string& bytes, TextDecoding decoding) const {
    return _decoding.kind == decoding.kind && _decoding.delimiter == decoding.delimiter && _path == path &&
           _bytes == bytes;
}

const std::string& ChartFile::md5() const {
    // call_once makes concurrent first callers hash only once; the mutable members let a const
    // file cache its digest.
    std::call_once(_hashed, [this] { _md5 = MD5Generator::getInstance()->digestContents(_bytes).toHex(); });
    return _md5;
}

std::shared_ptr<const ChartFile> ChartFile::read(const std::string& path, TextDecoding decoding) {
    std::string bytes;
    if (!readBytes(path, bytes)) return nullptr;
    // On a hit the freshly read bytes are thrown away and the shared, already decoded file is
    // returned.
    if (auto known = recentFiles.find(path, bytes, decoding)) return known;
    auto file = std::make_shared<const ChartFile>(path, std::move(bytes), decoding);
    recentFiles.add(file);
    return file;
}

void ChartFile::forgetRecent() { recentFiles.clear(); }
