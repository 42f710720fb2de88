#include "ChartFile.h"

#include <array>
#include <cstdio>

#include "MD5Generator.h"
#include "TextReader.h"

namespace {

constexpr int64_t kEncodingSample = 65536;

// The whole file, or false when it cannot be opened. A read error ends the
// contents where it happened.
bool readBytes(const std::string& path, std::string& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    out.clear();
    std::array<char, 65536> block;
    for (;;) {
        const size_t got = std::fread(block.data(), 1, block.size(), file);
        out.append(block.data(), got);
        if (got < block.size()) break;
    }
    std::fclose(file);
    return true;
}

// The files read last, newest first.
class RecentFiles {
public:
    std::shared_ptr<const ChartFile> find(const std::string& path, const std::string& bytes, TextDecoding decoding) {
        std::lock_guard<std::mutex> lock(_mutex);
        for (const auto& file : _files)
            if (file && file->matches(path, bytes, decoding)) return file;
        return nullptr;
    }

    void add(std::shared_ptr<const ChartFile> file) {
        std::lock_guard<std::mutex> lock(_mutex);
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
    std::call_once(_hashed, [this] { _md5 = MD5Generator::getInstance()->digestContents(_bytes).toHex(); });
    return _md5;
}

std::shared_ptr<const ChartFile> ChartFile::read(const std::string& path, TextDecoding decoding) {
    std::string bytes;
    if (!readBytes(path, bytes)) return nullptr;
    if (auto known = recentFiles.find(path, bytes, decoding)) return known;
    auto file = std::make_shared<const ChartFile>(path, std::move(bytes), decoding);
    recentFiles.add(file);
    return file;
}
