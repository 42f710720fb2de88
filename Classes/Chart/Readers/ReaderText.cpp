#include "ReaderText.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace ReaderText {

namespace {

// strtod and strtoll need a terminated string; chart values are short, and a
// longer text cannot hold a sensible number anyway.
std::string terminated(std::string_view text) { return std::string(text.substr(0, 400)); }

}  // namespace

int32_t toInt(std::string_view text) {
    const std::string s = terminated(text);
    const long long value = std::strtoll(s.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

double toDouble(std::string_view text) {
    double value = 0;
    return readDouble(text, value) ? value : 0.0;
}

bool readDouble(std::string_view text, double& value) {
    const std::string s = terminated(text);
    char* end = nullptr;
    const double parsed = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return false;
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
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of(separators, start);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > start) pieces.push_back(text.substr(start, stop - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return pieces;
}

bool fitsInt32(double value) { return std::isfinite(value) && value > -2147483649.0 && value < 2147483648.0; }

int32_t clampToInt32(double value) {
    if (std::isnan(value)) return 0;
    if (!fitsInt32(value)) return value > 0 ? INT32_MAX : INT32_MIN;
    return static_cast<int32_t>(value);
}

namespace {

template<class Map> std::string mapBytes(std::string_view text, Map map) {
    std::string out(text);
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
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length;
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
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    while (!text.empty()) {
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
