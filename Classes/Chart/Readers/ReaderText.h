#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Small text jobs of the chart readers. Numbers are read the C way (leading
// digits only, anything after them ignored) but never overflow: integers are
// clamped to the 32-bit range and a text without a number reads as 0.
namespace ReaderText {

int32_t toInt(std::string_view text);
double toDouble(std::string_view text);
// Reads a decimal number; false when the text does not start with one.
bool readDouble(std::string_view text, double& value);

// The text without its trailing carriage returns and line feeds.
std::string_view withoutLineEnd(std::string_view line);
std::string_view skipLeadingBlanks(std::string_view text);
std::string_view trimRight(std::string_view text);

// The pieces between separators; empty pieces are dropped.
std::vector<std::string_view> splitNonEmpty(std::string_view text, std::string_view separators);

// Hands the pieces splitNonEmpty would give to visit, one by one, without
// making a list of them.
template<class Visit> void forEachPiece(std::string_view text, std::string_view separators, Visit visit) {
    const auto isSeparator = [separators](char c) {
        for (char separator : separators)
            if (c == separator) return true;
        return false;
    };
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i])) continue;
        if (i > start) visit(text.substr(start, i - start));
        start = i + 1;
    }
}

// True when the double is finite and its truncation fits a signed 32-bit int.
inline bool fitsInt32(double value) { return value > -2147483649.0 && value < 2147483648.0; }
// The truncated value clamped to the 32-bit range; NaN gives 0.
inline int32_t clampToInt32(double value) {
    if (value != value) return 0;  // NaN
    if (!fitsInt32(value)) return value > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int32_t>(value);
}

std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);

// The text as well-formed UTF-8: every byte that does not begin a well-formed
// sequence (stray continuation, truncated, overlong, surrogate or beyond
// U+10FFFF) becomes U+FFFD. Well-formed text comes back unchanged.
std::string validUtf8(std::string_view text);
// True when validUtf8 would give the text back unchanged.
bool isValidUtf8(std::string_view text);
// The number of leading bytes that are ASCII characters other than NUL
// (0x01 to 0x7F), counted eight at a time.
size_t plainAsciiPrefix(const unsigned char* bytes, size_t count);

// The lines of a text in order, each up to the next delimiter (not kept); a
// text that ends with the delimiter has no empty last line.
class Lines {
public:
    Lines(std::string_view text, char delimiter) : _rest(text), _delimiter(delimiter) {}

    bool next(std::string_view& line) {
        if (_rest.empty()) return false;
        const size_t end = _rest.find(_delimiter);
        line = _rest.substr(0, end);
        _rest.remove_prefix(end == _rest.npos ? _rest.size() : end + 1);
        return true;
    }

private:
    std::string_view _rest;
    char _delimiter;
};

}  // namespace ReaderText
