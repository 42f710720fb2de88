/*
 * Text helpers for search, replacement, splitting and ASCII filtering, plus number formatters that
 * write into per-thread static buffers instead of allocating.
 */
#include "StringUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

thread_local char tShortBuffer[30];
thread_local char tLongBuffer[60];

constexpr size_t kShortFormat = 18;
constexpr size_t kLongFormat = 48;

}  // namespace

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty() || text.size() < from.size()) return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Skipping past the inserted text keeps a replacement from being matched again: "aaa" with
        // "a" → "aa" gives "aaaaaa" instead of looping forever.
        pos += to.size();
    }
}

bool caseInsCharCompSingle(char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

size_t findIgnoreCase(const std::string& text, const std::string& needle) {
    // An empty needle matches at position 0, so findIgnoreCase returns 0 for it.
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(), caseInsCharCompSingle) - text.begin();
}

bool containsIgnoreCase(const std::string& text, const std::string& needle) {
    if (text.empty()) return false;
    // A non-empty text with an empty needle gives true.
    return findIgnoreCase(text, needle) != text.size();
}

int split(const std::string& text, char separator, std::vector<std::string>& pieces) {
    int separators = static_cast<int>(std::count(text.begin(), text.end(), separator));
    if (separators == 0) return 0;
    size_t start = 0;
    // For "a,,b" the loop appends "a" and "", the tail "b" follows, and the result is 2.
    for (size_t pos; (pos = text.find(separator, start)) != std::string::npos; start = pos + 1)
        pieces.push_back(text.substr(start, pos - start));
    pieces.push_back(text.substr(start));
    return separators;
}

std::string filterAscii(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c >= 0x01 && c <= 0x7E) out += c;
    return out;
}

const char* getIntStr(int value) {
    snprintf(tShortBuffer, sizeof tShortBuffer, "%d", value);
    return tShortBuffer;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
const char* getIntStr(int value, const char* format) {
    size_t length = strlen(format);
    if (length > kLongFormat) {
        fprintf(stderr, "dont call getIntStr with large string\n");
        return nullptr;
    }
    // Example: "%08d" (4 characters) uses the 30-byte buffer, and a 30-character format uses the
    // 60-byte one; snprintf truncates the output to the chosen size.
    char* buffer = length <= kShortFormat ? tShortBuffer : tLongBuffer;
    size_t size = length <= kShortFormat ? sizeof tShortBuffer : sizeof tLongBuffer;
    snprintf(buffer, size, format, value);
    return buffer;
}

const char* getFloatStr(const char* format, double value) {
    snprintf(tShortBuffer, sizeof tShortBuffer, format, value);
    return tShortBuffer;
}
#pragma GCC diagnostic pop

const char* getFormatStr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the output at 59 characters plus the terminator.
    vsnprintf(tLongBuffer, sizeof tLongBuffer, format, args);
    va_end(args);
    return tLongBuffer;
}

const char* getU64Str(uint64_t value) {
    snprintf(tLongBuffer, sizeof tLongBuffer, "%llu", static_cast<unsigned long long>(value));
    return tLongBuffer;
}
