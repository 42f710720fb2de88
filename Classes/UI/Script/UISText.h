#pragma once
#include <cstdint>
#include <regex>
#include <string>

// Small text helpers of the UI-script reader.
namespace uistext {

// Like atoi, without overflow: leading blanks, a sign, digits; clamped to int.
int toInt(const std::string& text);
// Like atof; 0 for text that is no number.
float toFloat(const std::string& text);
// The text without trailing spaces, tabs, CR and LF.
std::string trimRight(const std::string& text);
// The text without one leading double quote.
std::string unquote(const std::string& text);

// The expressions of the reader, compiled once.
const std::regex& bracketList();
const std::regex& parameterLine();
const std::regex& commandLine();
const std::regex& frameRange();
const std::regex& fourNumbers();
const std::regex& versionNumbers();
const std::regex& tooltipValue();

// Lines longer than this are refused: the expressions recurse per character.
constexpr size_t kMaxLineLength = 4096;

}  // namespace uistext
