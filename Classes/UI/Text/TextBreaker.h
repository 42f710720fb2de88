#pragma once
#include <functional>
#include <string>
#include <vector>

// Breaks a UTF-8 text into at most maxLines lines no wider than maxWidth,
// at character boundaries (any character; spaces have no special role); the
// last line ends with "…" when text remains. measure gives the drawn width
// of a string. maxLines 0 or 1 gives one line.
std::vector<std::string> breakTextLines(const std::string& text, int maxLines, float maxWidth,
                                        const std::function<float(const std::string&)>& measure);

// Byte offsets of the characters of a UTF-8 text, followed by its length.
std::vector<size_t> characterStarts(const std::string& text);
