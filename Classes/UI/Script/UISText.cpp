/*
 * Converts numbers and trims text for the UI-script reader, and holds its regular expressions,
 * each compiled on first use in a function-local static and shared from then on.
 */
#include "UISText.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace uistext {

// Reading stops at the first non-digit, so '12px' gives 12 and text without digits gives 0.
int toInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i++] - '0');
        // The value is capped at INT_MAX + 1 while reading, so long digit runs cannot overflow,
        // and '-2147483648' still reaches INT_MIN exactly.
        if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

float toFloat(const std::string& text) {
    // strtod reads the longest numeric prefix. NaN and infinity become 0, and values beyond float
    // range are clamped to ±3.0e38.
    double v = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(v)) return 0.0f;
    if (v > 3.0e38) return 3.0e38f;
    if (v < -3.0e38) return -3.0e38f;
    return static_cast<float>(v);
}

std::string trimRight(const std::string& text) {
    size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// Only an opening quote is removed; a closing quote stays.
std::string unquote(const std::string& text) { return !text.empty() && text[0] == '"' ? text.substr(1) : text; }

#define UIS_REGEX(name, pattern)                                                                                       \
    const std::regex& name() {                                                                                         \
        static const std::regex re(pattern);                                                                           \
        return re;                                                                                                     \
    }

// bracketList needs a prefix ending in '-' and a list that runs to a bracket at the end of the
// text.
UIS_REGEX(bracketList, R"(^([^\[\]]+-)\[(.+)\]$)")
UIS_REGEX(parameterLine, R"(([^=\d\s]+)(\d?)=(.+))")
UIS_REGEX(commandLine, R"(@(\S+)\s(\S+))")
UIS_REGEX(frameRange, R"((.+)\/(\d+)-(\d+))")
UIS_REGEX(fourNumbers, R"(([^,]+),([^,]+),([^,]+),([^,]+))")
UIS_REGEX(versionNumbers, R"((\d+)\.(\d+)\.(\d+))")
UIS_REGEX(tooltipValue, R"((.+)\/([^,]+),([^,]+))")

#undef UIS_REGEX

}  // namespace uistext
