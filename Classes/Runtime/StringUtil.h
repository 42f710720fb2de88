#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "PrintfFormat.h"

// Small text jobs shared by the whole program.

// Replaces every occurrence of `from` in `text`, left to right, without
// overlaps.
void replaceAll(std::string& text, const std::string& from, const std::string& to);
bool caseInsCharCompSingle(char a, char b);
// Position of the first case-insensitive occurrence; text.size() when none.
size_t findIgnoreCase(const std::string& text, const std::string& needle);
bool containsIgnoreCase(const std::string& text, const std::string& needle);
// Appends the pieces between separators (empty ones included) and returns the
// number of separators; with none, returns 0 and appends nothing.
int split(const std::string& text, char separator, std::vector<std::string>& pieces);
// Keeps the bytes 0x01..0x7E.
std::string filterAscii(const std::string& text);

// Number formatting into this thread's buffers: a short one of 30 bytes and a
// long one of 60. A result stays valid until the next call on the same buffer
// in the same thread.
const char* getIntStr(int value);
// Formats of up to 18 characters use the short buffer, 19 to 48 the long one;
// a longer format gives null.
const char* getIntStr(int value, const char* format);
const char* getFloatStr(const char* format, double value);
const char* getFormatStr(const char* format, ...) VIRETA_PRINTF(1, 2);
const char* getU64Str(uint64_t value);
