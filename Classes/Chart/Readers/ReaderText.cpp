/*
 * Text helpers for the chart readers: number reading that cannot overflow, trimming, splitting,
 * byte-wise case mapping and UTF-8 checking. The number readers look only at the first
 * kLongestNumber bytes and ignore whatever follows the number. readDouble uses std::from_chars for
 * plain decimal text and falls back to strtod for hexadecimal and out-of-range values. validUtf8
 * and isValidUtf8 share sequenceLength, so the check and the repair agree on what is well-formed.
 */
#include "ReaderText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace ReaderText {

namespace {

// Chart values are short; a longer text cannot hold a sensible number, and
// only its start is read.
constexpr size_t kLongestNumber = 400;

// A fixed set of C whitespace characters that does not depend on the locale, unlike the
// std::isspace used by the trimming helpers.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view afterSpaces(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    return text.substr(i);
}

// strtod on a terminated copy: for what from_chars reads differently
// (hexadecimal numbers, values out of the double range).
bool readDoubleTheCWay(std::string_view text, double& value) {
    // The copy gives strtod a terminated string. Given the original text, strtod skips blanks and
    // a sign itself.
    const std::string s(text);
    char* end = nullptr;
    const double parsed = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return false;
    value = parsed;
    return true;
}

}  // namespace

int32_t toInt(std::string_view text) {
    text = afterSpaces(text.substr(0, kLongestNumber));
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr int64_t kBeyond = int64_t{INT32_MAX} + 1;  // every larger magnitude clamps alike
    int64_t magnitude = 0;
    // Each step clamps at kBeyond, so the int64 cannot overflow however many digits follow:
    // "99999999999" stops at 2147483648.
    for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min(kBeyond, magnitude * 10 + (text[i] - '0'));
    // The negative side keeps kBeyond because -2147483648 is INT32_MIN; the positive side clamps
    // to INT32_MAX. "12ab" reads as 12.
    return static_cast<int32_t>(negative ? -magnitude : std::min<int64_t>(magnitude, INT32_MAX));
}

double toDouble(std::string_view text) {
    double value = 0;
    return readDouble(text, value) ? value : 0.0;
}

// Reads as strtod does: blanks, a sign, then a decimal or hexadecimal number,
// "inf" or "nan".
bool readDouble(std::string_view text, double& value) {
    text = text.substr(0, kLongestNumber);
    std::string_view number = afterSpaces(text);
    // from_chars rejects a leading plus, so it is stripped here; "+-5" is refused rather than read
    // as -5.
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        if (!number.empty() && number.front() == '-') return false;
    }
    const std::string_view magnitude = number.starts_with('-') ? number.substr(1) : number;
    // from_chars does not read a 0x prefix, so hexadecimal text goes to strtod unchanged, sign
    // included.
    if (magnitude.starts_with("0x") || magnitude.starts_with("0X")) return readDoubleTheCWay(text, value);
    double parsed;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
    // For text such as "1e999" strtod gives infinity instead of failing; end is unused, so "3.5ms"
    // reads as 3.5.
    if (error == std::errc::result_out_of_range) return readDoubleTheCWay(text, value);
    if (error != std::errc()) return false;
    value = parsed;
    return true;
}

std::string_view withoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

std::string_view skipLeadingBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return text.substr(i);
}

std::string_view trimRight(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) --n;
    return text.substr(0, n);
}

std::vector<std::string_view> splitNonEmpty(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    forEachPiece(text, separators, [&](std::string_view piece) { pieces.push_back(piece); });
    return pieces;
}

namespace {

template<class Map> std::string mapBytes(std::string_view text, Map map) {
    std::string out(text);
    // Each byte passes through unsigned char first, as the C character functions require.
    for (char& c : out) c = static_cast<char>(map(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::string toLower(std::string_view text) {
    return mapBytes(text, [](unsigned char c) { return std::tolower(c); });
}

std::string toUpper(std::string_view text) {
    return mapBytes(text, [](unsigned char c) { return std::toupper(c); });
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of text, 0 when there is none.
size_t sequenceLength(std::string_view text) {
    // text must not be empty: byte(0) is read unchecked, and both callers test for empty first.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length;
    // The narrowed ranges reject overlong forms (E0, F0), surrogates (ED) and code points above
    // U+10FFFF (F4); C0, C1 and F5 upward never lead a sequence.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // The size test comes first, so byte(1) is read only when the whole sequence fits; a lone E2
    // at the end gives 0.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

size_t plainAsciiPrefix(const unsigned char* bytes, size_t count) {
    constexpr uint64_t kLow = 0x0101010101010101u;
    constexpr uint64_t kHigh = 0x8080808080808080u;
    size_t i = 0;
    // Whole 8-byte words are tested at once, and memcpy avoids an unaligned load. The loop below
    // rescans the failing word byte by byte and reads the tail.
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        // A high bit set, or a zero byte (the classic test), ends the run.
        if ((word & kHigh) != 0 || ((word - kLow) & ~word & kHigh) != 0) break;
    }
    while (i < count && bytes[i] != 0 && bytes[i] < 0x80) ++i;
    return i;
}

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
        text.remove_prefix(plainAsciiPrefix(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
        if (text.empty()) break;
        // plainAsciiPrefix also stops at NUL, which is a well-formed one-byte sequence and is
        // stepped over here.
        if (static_cast<unsigned char>(text.front()) < 0x80) {
            text.remove_prefix(1);
            continue;
        }
        const size_t length = sequenceLength(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const size_t length = sequenceLength(text);
        if (length == 0) {
            // The UTF-8 bytes of U+FFFD. Only one byte is dropped per failure, so E2 82 followed
            // by A gives two U+FFFD and then A.
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
        } else {
            out += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    return out;
}

}  // namespace ReaderText
