#pragma once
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

// Removes trailing carriage returns and line feeds.
void stripLineEnd(std::string& line);
std::string_view skipLeadingBlanks(std::string_view text);
std::string_view trimRight(std::string_view text);

// The pieces between separators; empty pieces are dropped.
std::vector<std::string_view> splitNonEmpty(std::string_view text, std::string_view separators);

// True when the double is finite and its truncation fits a signed 32-bit int.
bool fitsInt32(double value);
// The truncated value clamped to the 32-bit range; NaN gives 0.
int32_t clampToInt32(double value);

std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);

// The text as well-formed UTF-8: every byte that does not begin a well-formed
// sequence (stray continuation, truncated, overlong, surrogate or beyond
// U+10FFFF) becomes U+FFFD. Well-formed text comes back unchanged.
std::string validUtf8(std::string_view text);

}  // namespace ReaderText
