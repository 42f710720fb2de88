#pragma once
#include <functional>
#include <string>
#include <vector>

namespace cocos2d {

// UTF-8 to code points; a malformed sequence gives U+FFFD for its first byte.
std::u32string utf8ToUtf32(const std::string& text);

// True for characters of CJK scripts, between any two of which a line may break.
bool isCjkCharacter(char32_t c);

struct TextLine {
    std::u32string text;   // without the spaces at the break
    std::vector<float> x;  // pen position of each character from the line's start
    float width = 0.0f;    // up to the end of the last character's advance
};

// Breaks text into lines at '\n' and, when maxWidth > 0, wherever the next
// character would pass maxWidth: after a space, or before or after a CJK
// character (never before closing punctuation), or, inside a word longer
// than a line, between any two characters. advance gives each character's
// width.
std::vector<TextLine> breakLines(const std::u32string& text, float maxWidth,
                                 const std::function<float(char32_t)>& advance);

}  // namespace cocos2d
