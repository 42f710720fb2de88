/*
 * Guesses the encoding of a chart text and converts it to UTF-8 with iconv. chooseEncoding scores
 * a byte sample as UTF-8, and sometimes also as GBK and Shift_JIS, then opens the converter of the
 * best score. detectEncoding does this on a stream and rewinds it; decodeText does it on bytes
 * held in memory. readLine then pulls one raw line into _raw, and convertLine turns it into UTF-8,
 * replacing bytes the converter rejects. Only one reader holds a converter handle at a time: a
 * move hands it over and leaves the source with none.
 */
#include "TextReader.h"

#include <algorithm>
#include <cerrno>

#include "Logger.h"
#include "ReaderText.h"

namespace {

// iconv_open reports failure as (iconv_t)-1, so the same value marks a reader with no open
// converter; readLine refuses to read while it is set.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
const char* const kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// glibc's "SHIFT_JIS" maps 0x5C to the yen sign and rejects the NEC extras
// (circled numbers and the like) that Japanese chart files use; its CP932 is
// the table those files are actually written in.
const char* iconvName(const std::string& encoding) { return encoding == "Shift_JIS" ? "CP932" : encoding.c_str(); }

// True when any byte lies outside ASCII; ASCII alone reads alike in all three encodings, so valid
// UTF-8 only counts as clearly UTF-8 when it has such a byte.
bool hasHighByte(const unsigned char* bytes, size_t count) {
    return std::any_of(bytes, bytes + count, [](unsigned char b) { return b >= 0x80; });
}

}  // namespace

TextReader::TextReader(std::istream* stream) : _stream(stream), _converter(kNoConverter) {}

TextReader::~TextReader() { closeConverter(); }

// _candidates and the scratch buffers are not taken over; the moved-from reader keeps no stream
// and no converter, so its destructor closes nothing.
TextReader::TextReader(TextReader&& other) noexcept
    : _stream(other._stream), _converter(other._converter), _lineNumber(other._lineNumber) {
    other._stream = nullptr;
    other._converter = kNoConverter;
}

TextReader& TextReader::operator=(TextReader&& other) noexcept {
    if (this == &other) return *this;
    // The converter this reader already holds is closed before the other's is taken, so that
    // handle is not lost.
    closeConverter();
    _stream = other._stream;
    _converter = other._converter;
    _lineNumber = other._lineNumber;
    other._stream = nullptr;
    other._converter = kNoConverter;
    return *this;
}

void TextReader::closeConverter() {
    if (_converter != kNoConverter) iconv_close(_converter);
    _converter = kNoConverter;
}

// Any open converter is closed first, so a null name leaves the reader without one and returns
// true; otherwise the result is true only when iconv_open accepts the name.
bool TextReader::setEncoding(const char* encoding) {
    closeConverter();
    if (!encoding) return true;
    _converter = iconv_open("UTF-8", iconvName(encoding));
    return _converter != kNoConverter;
}

// UTF-8 is always a candidate. GBK and Shift_JIS are scored too only when UTF-8 is impossible
// (-1), or when neither preferUtf8 nor clearlyUtf8 holds. Example: a valid sample containing a
// two-byte character has utf8 >= 0 and a high byte, so GBK is never scored, even with preferUtf8
// false.
bool TextReader::chooseEncoding(const unsigned char* sample, size_t n, bool preferUtf8) {
    _candidates.clear();
    const int32_t utf8 = scoreUtf8(sample, n);
    _candidates.push_back({"UTF-8", utf8});
    // Valid UTF-8 holding multi-byte characters is taken as UTF-8: accented
    // Latin text would otherwise often score higher as GBK and come out garbled.
    const bool clearlyUtf8 = utf8 >= 0 && hasHighByte(sample, n);
    if ((!preferUtf8 && !clearlyUtf8) || utf8 < 0) {
        _candidates.push_back({"GBK", scoreGbk(sample, n)});
        _candidates.push_back({"Shift_JIS", scoreShiftJis(sample, n)});
    }
    // stable_sort keeps the push order on ties, so UTF-8 wins an equal score, and GBK comes before
    // Shift_JIS.
    std::stable_sort(_candidates.begin(), _candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    // Each score is either -1 or at least 1, so this holds only when every scored candidate
    // rejected the sample; UTF-8 is still opened so a converter exists, but the caller is told the
    // choice failed.
    if (_candidates.front().score <= 0) {
        Logger::getInstance()->debug("Parser", "Unsupported text encoding");
        setEncoding("UTF-8");
        return false;
    }
    setEncoding(_candidates.front().encoding.c_str());
    return true;
}

// Reads up to sampleSize bytes from the current position, scores them, and seeks back to that
// position so readLine starts at the same byte.
bool TextReader::detectEncoding(bool preferUtf8, int64_t sampleSize) {
    closeConverter();
    if (!_stream || sampleSize < 0 || !_stream->good()) return false;

    const std::streampos start = _stream->tellg();
    std::vector<unsigned char> sample(static_cast<size_t>(sampleSize));
    _stream->read(reinterpret_cast<char*>(sample.data()), sampleSize);
    const size_t n = static_cast<size_t>(_stream->gcount());
    // An empty stream or a read error gives no sample; the converter stays closed, so readLine
    // will then fail.
    if (n == 0 || _stream->bad()) return false;

    const bool chosen = chooseEncoding(sample.data(), n, preferUtf8);
    // A sample longer than the rest of the stream sets eofbit and failbit, and seekg does nothing
    // on a failed stream, so the state is cleared first.
    _stream->clear();
    _stream->seekg(start);
    if (!chosen) {
        // On failure the stream is left failed so that later reads stop at once.
        _stream->setstate(std::ios::failbit);
        return false;
    }
    // A UTF-8 byte order mark is skipped only after the rewind and only when UTF-8 was chosen;
    // under GBK or Shift_JIS those bytes are converted like any others.
    if (_candidates.front().encoding == "UTF-8" && n >= 3 && sample[0] == 0xEF && sample[1] == 0xBB &&
        sample[2] == 0xBF)
        _stream->seekg(3, std::ios::cur);
    return true;
}

bool TextReader::readLine(std::string& out, char delimiter) {
    // The end is tested with peek, so a file ending in the delimiter yields no extra empty line.
    if (!_stream || !_stream->good() || _stream->peek() == std::char_traits<char>::eof()) return false;
    // Without a converter (detection not run, or it failed) nothing is read and the stream is
    // failed.
    if (_converter == kNoConverter) {
        _stream->setstate(std::ios::failbit);
        return false;
    }
    _raw.clear();
    std::getline(*_stream, _raw, delimiter);
    convertLine(_raw, out);
    return true;
}

// Loops iconv into the reusable _converted buffer, appending each filled part to out. Once all
// input is consumed, one more call with null input flushes any pending shift state, and the loop
// ends when that flush succeeds. E2BIG only means _converted is full, so the call is repeated for
// the rest.
void TextReader::convertLine(std::string_view raw, std::string& out) {
    ++_lineNumber;
    out.clear();
    _converted.resize(std::max<size_t>(4096, 2 * raw.size()));
    char* in = const_cast<char*>(raw.data());
    size_t inLeft = raw.size();
    bool flushing = false;
    bool replaced = false;
    for (;;) {
        char* outPtr = _converted.data();
        size_t outLeft = _converted.size();
        const size_t result = flushing ? iconv(_converter, nullptr, nullptr, &outPtr, &outLeft)
                                       : iconv(_converter, &in, &inLeft, &outPtr, &outLeft);
        // errno is saved at once because out.append may allocate and change it.
        const int error = errno;
        out.append(_converted.data(), outPtr - _converted.data());
        if (result != static_cast<size_t>(-1)) {
            if (flushing) break;
            flushing = true;
            continue;
        }
        if (error == E2BIG) continue;
        // The sample that chose the encoding may not cover this line: a byte the
        // encoding rejects becomes U+FFFD, and so does a sequence cut off by the
        // end of the line, so that the rest of the text is still read.
        iconv(_converter, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
        out += kReplacementCharacter;
        replaced = true;
        // EINVAL means an incomplete sequence at the end of the line, so everything left is
        // dropped; an invalid byte (EILSEQ) skips just that byte. Example: a GBK line ending in a
        // lone 0x81 gives EINVAL with inLeft 1, adds one U+FFFD, and the next pass flushes.
        const size_t skipped = error == EINVAL ? inLeft : 1;
        in += skipped;
        inLeft -= skipped;
    }
    // One log entry per line, however many bytes were replaced in it.
    if (replaced)
        Logger::getInstance()->log("Parser", "Line %u holds bytes the text encoding cannot read; they are replaced",
                                   _lineNumber);
}

// Converts in one pass, doubling the buffer on E2BIG and resuming after the bytes already written;
// any other error returns false at once.
bool TextReader::convertWhole(std::string_view raw, std::string& out) {
    out.resize(2 * raw.size() + 16);
    char* in = const_cast<char*>(raw.data());
    size_t inLeft = raw.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    for (;;) {
        const size_t result = iconv(_converter, &in, &inLeft, &outPtr, &outLeft);
        if (result != static_cast<size_t>(-1)) break;
        if (errno != E2BIG) return false;
        // The written length is taken before the resize, because resizing may move the buffer and
        // leave outPtr pointing into freed memory.
        const size_t used = outPtr - out.data();
        out.resize(2 * out.size());
        outPtr = out.data() + used;
        outLeft = out.size() - used;
    }
    out.resize(outPtr - out.data());
    return true;
}

// Uses a reader with no stream only for its scoring and converter. Valid UTF-8 is copied
// unchanged. Any other text is converted whole, and if that meets a rejected byte the text is
// redone line by line, so each bad byte becomes U+FFFD.
bool TextReader::decodeText(std::string_view bytes, bool preferUtf8, int64_t sampleSize, char delimiter,
                            std::string& out) {
    out.clear();
    if (bytes.empty() || sampleSize <= 0) return false;
    TextReader reader(nullptr);
    const auto* sample = reinterpret_cast<const unsigned char*>(bytes.data());
    // Only the first sampleSize bytes are scored. Example: for 100000 bytes with sampleSize 4096,
    // only 4096 bytes are scored.
    const size_t n = std::min(bytes.size(), static_cast<size_t>(sampleSize));
    if (!reader.chooseEncoding(sample, n, preferUtf8)) return false;
    const bool utf8 = reader._candidates.front().encoding == "UTF-8";
    if (utf8 && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // The usual case needs no conversion: well-formed UTF-8 converts to itself,
    // and a text the encoding reads throughout converts in one go.
    if (utf8 && ReaderText::isValidUtf8(bytes)) {
        out.assign(bytes);
    } else if (!reader.convertWhole(bytes, out)) {
        // The partial output of convertWhole is dropped, and conversion starts again from the
        // first byte.
        out.clear();
        std::string line;
        size_t start = 0;
        while (start < bytes.size()) {
            // When find returns npos, end becomes bytes.size(), so the last line runs to the end.
            // The delimiter is put back only where one was found, so the output ends in it exactly
            // when the input does.
            const size_t end = std::min(bytes.find(delimiter, start), bytes.size());
            reader.convertLine(bytes.substr(start, end - start), line);
            out += line;
            if (end < bytes.size()) out += delimiter;
            start = end + 1;
        }
    }
    return true;
}

// The score starts at 4, rises by count/2 when a byte order mark leads, and gains the sequence
// length (2 to 4) for each complete multi-byte character. It is -1 for a NUL, a stray continuation
// byte, a lead of 0xC0, 0xC1 or 0xF5 and up, or a lead not followed by continuation bytes.
int32_t TextReader::scoreUtf8(const unsigned char* bytes, size_t count) {
    int32_t score = 4;
    if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        score = 4 + static_cast<int32_t>(count / 2);
    int expected = 0;
    int points = 0;
    bool lastCompleted = false;
    for (size_t i = 0; i < count; ++i) {
        if (expected == 0) {
            // While no sequence is open, the ASCII run measured by plainAsciiPrefix is skipped in
            // one step, leaving i on the first byte past it.
            const size_t run = ReaderText::plainAsciiPrefix(bytes + i, count - i);
            if (run > 0) lastCompleted = false;
            i += run;
            if (i == count) break;
        }
        const unsigned char b = bytes[i];
        lastCompleted = false;
        if (expected > 0) {
            if (b < 0x80 || b > 0xBF) return -1;
            if (--expected == 0) {
                score += points;
                lastCompleted = true;
            }
            continue;
        }
        // 0x80-0xBF cannot start a character, 0xC0 and 0xC1 start only overlong forms, and leads
        // from 0xF5 would encode values above U+10FFFF.
        if (b == 0x00 || (b >= 0x80 && b <= 0xC1) || b >= 0xF5) return -1;
        if (b < 0x80) continue;
        if (b <= 0xDF)
            expected = 1;
        else if (b <= 0xEF)
            expected = 2;
        else
            expected = 3;
        points = expected + 1;
    }
    if (lastCompleted) score += points;
    return score;
}

// The score starts at 3 and gains 1 per lone 0x80. Each two-byte pair adds 10 when the lead is
// 0xB0-0xD7 and the trail is 0xA1 or more, 6 for lead 0xA4 or 0xA5 with such a trail, and 2
// otherwise. It is -1 for NUL, 0xFF or a bad trail. Example: B0 A1 adds 10, 81 40 adds 2.
int32_t TextReader::scoreGbk(const unsigned char* bytes, size_t count) {
    int32_t score = 3;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char b = bytes[i];
        if (b == 0x00 || b == 0xFF) return -1;
        if (b < 0x80) continue;
        if (b == 0x80) {
            score += 1;
            continue;
        }
        if (i + 1 >= count) break;  // a lead byte cut off by the end of the sample
        const unsigned char trail = bytes[++i];
        if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return -1;
        if (trail >= 0xA1)
            score += (b >= 0xB0 && b <= 0xD7) ? 10 : (b == 0xA4 || b == 0xA5) ? 6 : 2;
        else
            score += 2;
    }
    return score;
}

// The score starts at 1 and gains 1 per single byte in 0xA1-0xDF, 10 per pair that passes the
// common test and 2 per other pair. It is -1 for NUL, 0x80, 0xA0, 0xF0 and up, or a bad trail; a
// lead cut off at the end stops scoring without penalty. Example: 88 9F adds 10, 81 40 adds 2.
int32_t TextReader::scoreShiftJis(const unsigned char* bytes, size_t count) {
    int32_t score = 1;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char b = bytes[i];
        if (b == 0x00 || b == 0x80 || b == 0xA0 || b >= 0xF0) return -1;
        if (b < 0x80) continue;
        if (b >= 0xA1 && b <= 0xDF) {
            score += 1;
            continue;
        }
        if (i + 1 >= count) break;
        const unsigned char trail = bytes[++i];
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return -1;
        const bool common = (b >= 0x88 && b <= 0x98) || (b == 0x82 && trail >= 0x9F) || (b == 0x83 && trail <= 0x9E) ||
                            (b == 0x87 && trail <= 0x4F);
        score += common ? 10 : 2;
    }
    return score;
}
