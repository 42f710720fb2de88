/*
 * Turns a number into the text that number sprites draw, and maps each character to a digit frame.
 * formatNumber checks a caller's printf format with conversions before using it, so only formats
 * whose conversions match the mode's arguments reach snprintf; any other falls back to a fixed
 * default. In integer mode, roundForDisplay first rounds the value under the rounding flags.
 */
#include "NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdint>

namespace {

// The conversions of a printf format, in order ("d", "f", ...); false for
// anything this formatter does not accept (a "*" width, "%n", an unknown letter).
bool conversions(const std::string& format, std::string& out) {
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        // A lone % at the end leaves i past the end, and the check below fails it.
        ++i;
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::strchr("-+ #0123456789.", format[i])) ++i;
        bool isLong = i < format.size() && format[i] == 'l';
        if (isLong) ++i;
        if (i >= format.size()) return false;
        char c = format[i];
        if (isLong && !std::strchr("fFeEgG", c)) return false;  // a long integer would not match the int passed
        // Example: "%d:%02d.%03d" gives "ddd", and "%.1lf%%" gives "f".
        if (std::strchr("dioxXu", c))
            out += 'd';
        else if (std::strchr("fFeEgG", c))
            out += 'f';
        else
            return false;
    }
    return true;
}

}  // namespace

long long roundForDisplay(double value, unsigned flags) {
    // NaN and infinities show as 0; the clamp keeps the cast within long long.
    if (!std::isfinite(value)) return 0;
    double clamped = std::fmax(std::fmin(value, 9.0e18), -9.0e18);
    long long t = static_cast<long long>(clamped);
    double fraction = std::fabs(clamped - static_cast<double>(t));
    // k grades the dropped fraction: 0 for none, 1 for under a half, 2 for exactly a half, 3 for
    // over. Added to the mode bits, a sum of 4 or more rounds away from zero. So mode 1 needs k 3,
    // mode 2 needs k 2 or more, mode 3 takes any fraction, and mode 0 never rounds away.
    int k = fraction == 0.0 ? 0 : fraction < 0.5 ? 1 : fraction == 0.5 ? 2 : 3;
    int away = static_cast<int>(flags & 3) + k >= 4 ? 1 : 0;
    if ((flags & kRoundFlipOdd) && (t % 2 != 0)) away ^= 1;
    if ((flags & kRoundFlipNegative) && value < 0) away ^= 1;
    // The cast truncates toward zero, so rounding away adds the value's sign. Example: -2.5 in
    // mode 2 gives t -2 and k 2, so the result is -3. 3.5 in mode 2 with 0x4 flips at the odd t of
    // 3 and gives 3.
    int sign = value < 0 ? -1 : 1;
    return t + sign * away;
}

std::string formatNumber(const std::string& format, int mode, double value, unsigned flags) {
    // Formats come from scripts and skins: only the conversions the mode passes are accepted.
    std::string kinds;
    const char* expected = mode == kNumberTime ? "ddd" : mode == kNumberFloat ? "f" : "d";
    bool usable = conversions(format, kinds) && kinds == expected;
    char text[30];
    if (mode == kNumberTime) {
        long long m = std::isfinite(value) ? static_cast<long long>(std::fmax(std::fmin(value, 9.0e15), -9.0e15)) : 0;
        int minutes = static_cast<int>(m / 60000), seconds = static_cast<int>(m / 1000 - (m / 60000) * 60),
            millis = static_cast<int>(m % 1000);
        std::snprintf(text, sizeof text, usable ? format.c_str() : "%d:%02d.%03d", minutes, seconds, millis);
    } else if (mode == kNumberFloat) {
        std::snprintf(text, sizeof text, usable ? format.c_str() : "%.2f", value);
    } else {
        long long n = roundForDisplay(value, flags);
        // Clamped to the int range because the %d conversions take an int.
        int shown = static_cast<int>(std::max<long long>(std::min<long long>(n, INT32_MAX), INT32_MIN));
        std::snprintf(text, sizeof text, usable ? format.c_str() : "%d", shown);
    }
    // snprintf cuts longer text at 29 characters.
    return text;
}

int numberFrameIndex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    switch (c) {
        case '%': return 10;
        case '.': return 11;
        case '-': return 12;
        case '+': return 13;
        case 'x': return 14;
        case ':': return 15;
        default: return -1;
    }
}
