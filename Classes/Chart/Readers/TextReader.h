#pragma once
#include <cstddef>
#include <cstdint>
#include <iconv.h>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

// Reads a chart text of unknown encoding (UTF-8, GBK or Shift_JIS) line by
// line and hands out every line converted to UTF-8. The encoding is guessed
// once from a sample at the start of the stream by scoring each candidate.
//
// Usage: construct over an open stream, call detectEncoding once, then
// readLine until it returns false. The caller owns the stream.
class TextReader {
public:
    struct Candidate {
        std::string encoding;  // "UTF-8", "GBK" or "Shift_JIS"
        int32_t score;         // -1: the sample cannot be text in this encoding
    };

    explicit TextReader(std::istream* stream);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    TextReader(TextReader&& other) noexcept;
    TextReader& operator=(TextReader&& other) noexcept;

    // Opens a converter from the named encoding to UTF-8 (null: closes it).
    bool setEncoding(const char* encoding);

    // Scores a sample of up to sampleSize bytes, rewinds the stream and opens
    // the converter of the best candidate. False when nothing could be chosen.
    bool detectEncoding(bool preferUtf8, int64_t sampleSize);

    // Reads up to the next delimiter (consumed, not kept) and converts it.
    // Bytes the encoding rejects become U+FFFD (logged once per line). False
    // at the end of the stream.
    bool readLine(std::string& out, char delimiter);

    // Decodes a whole text held in memory as detectEncoding and readLine would
    // read it from a stream: the encoding guessed from the first sampleSize
    // bytes, a UTF-8 byte order mark dropped, each line (up to delimiter)
    // converted and ended by the delimiter. False, with out empty, when no
    // encoding could be chosen.
    static bool decodeText(std::string_view bytes, bool preferUtf8, int64_t sampleSize, char delimiter,
                           std::string& out);

    // The candidates of the last detection, best first.
    const std::vector<Candidate>& getCandidates() const { return _candidates; }

    static int32_t scoreUtf8(const unsigned char* bytes, size_t count);
    static int32_t scoreGbk(const unsigned char* bytes, size_t count);
    static int32_t scoreShiftJis(const unsigned char* bytes, size_t count);

private:
    void closeConverter();
    // Scores the sample and opens the converter of the best candidate; false
    // when no candidate can read it.
    bool chooseEncoding(const unsigned char* sample, size_t count, bool preferUtf8);
    // Converts one line with the open converter into out (replacing).
    void convertLine(std::string_view raw, std::string& out);
    // Converts the whole text at once; false when it holds a byte the
    // encoding rejects (out is then incomplete).
    bool convertWhole(std::string_view raw, std::string& out);

    std::istream* _stream;
    iconv_t _converter;
    std::vector<Candidate> _candidates;
    std::string _raw;
    std::string _converted;
    uint32_t _lineNumber = 0;  // lines read since construction
};
