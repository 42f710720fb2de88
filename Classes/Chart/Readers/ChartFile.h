#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// How a reader wants the text of its chart file.
struct TextDecoding {
    enum Kind {
        Bytes,       // the bytes as written
        PreferUtf8,  // UTF-8 unless the text cannot be UTF-8, then GBK or Shift_JIS
        Detect,      // the best of UTF-8, GBK and Shift_JIS
    };
    Kind kind = Bytes;
    char delimiter = '\n';  // the end of a line (a statement), where a bad byte stops counting
};

// The contents of one chart file, read in one go and decoded to UTF-8 (a
// byte order mark dropped), with the MD5 of its bytes made when first asked.
class ChartFile {
public:
    ChartFile(std::string path, std::string bytes, TextDecoding decoding);

    const std::string& text() const { return _text; }
    // 32 hex characters.
    const std::string& md5() const;

    // The file's contents, or null when it cannot be opened. The sub-charts
    // of one file are loaded one after another: a load that finds the same
    // bytes as a recent one of the same path and decoding takes its text and
    // hash instead of decoding and hashing again.
    static std::shared_ptr<const ChartFile> read(const std::string& path, TextDecoding decoding);

    // Drops the recent files, so that the next load of each reads it anew
    // (and their memory is freed once no chart holds them).
    static void forgetRecent();

    bool matches(const std::string& path, const std::string& bytes, TextDecoding decoding) const;

private:
    std::string _path;
    std::string _bytes;
    TextDecoding _decoding;
    std::string _text;
    mutable std::once_flag _hashed;
    mutable std::string _md5;
};
