/*
 * Decodes UTF-8 into code points and breaks text into lines, first at '\n' and then greedily
 * inside each paragraph using per-character advances. Each paragraph is measured once. A line
 * grows until the next character would pass maxWidth. It is then cut after the last position that
 * breakAllowedAfter accepts, or just before the overflowing character when there is none. Trailing
 * spaces are trimmed from each line, and leading spaces are skipped at the start of the next.
 */
#include "2d/TextLayout.h"

namespace cocos2d {

std::u32string utf8ToUtf32(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte sets the number of continuation bytes: 0xxxxxxx takes 0, 110xxxxx takes 1,
        // 1110xxxx takes 2 and 11110xxx takes 3. Anything else is marked 4 and rejected.
        size_t extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 4;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // A sequence that would run past the end fails. On any failure only one byte is consumed,
        // so decoding resumes at the next byte.
        bool ok = extra < 4 && i + extra < text.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok || c > 0x10FFFF) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

bool isCjkCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

namespace {

// Characters that must not begin a line.
bool isClosingPunctuation(char32_t c) {
    static const std::u32string closing = U"、。，．！？）」』】〕〉》ー…・：；,.!?;:)]}";
    return closing.find(c) != std::u32string::npos;
}

bool breakAllowedAfter(const std::u32string& p, size_t i) {
    // The last character can always end a line.
    if (i + 1 >= p.size()) return true;
    if (isClosingPunctuation(p[i + 1])) return false;
    // Example: in "ab cd" a break is allowed after the space but not after 'b'. Between two CJK
    // characters a break is always allowed unless the second is closing punctuation.
    return p[i] == U' ' || isCjkCharacter(p[i]) || isCjkCharacter(p[i + 1]);
}

// Cuts [begin, end) without its trailing spaces. Advances 5, 7 and 6 give x values 0, 5 and 12 and
// a width of 18.
void appendLine(std::vector<TextLine>& lines, const std::u32string& p, size_t begin, size_t end,
                const std::vector<float>& adv) {
    while (end > begin && p[end - 1] == U' ') --end;
    TextLine line;
    float pen = 0.0f;
    for (size_t i = begin; i < end; ++i) {
        line.text.push_back(p[i]);
        line.x.push_back(pen);
        pen += adv[i];
    }
    line.width = pen;
    lines.push_back(std::move(line));
}

void breakParagraph(std::vector<TextLine>& lines, const std::u32string& p, float maxWidth,
                    const std::function<float(char32_t)>& advance) {
    std::vector<float> adv(p.size());
    for (size_t i = 0; i < p.size(); ++i) adv[i] = advance(p[i]);
    size_t start = 0;
    // An empty paragraph still adds an empty line, so "a\n\nb" gives three lines.
    if (p.empty()) {
        appendLine(lines, p, 0, 0, adv);
        return;
    }
    while (start < p.size()) {
        float width = 0.0f;
        size_t end = start;
        size_t lastBreak = SIZE_MAX;
        while (end < p.size()) {
            // A space always fits because it is trimmed at the cut. The first character of a line
            // always fits, so a too-wide character still makes progress. A maxWidth of 0 or less
            // turns wrapping off.
            bool fits = maxWidth <= 0 || width + adv[end] <= maxWidth || p[end] == U' ' || end == start;
            if (!fits) break;
            width += adv[end];
            if (breakAllowedAfter(p, end)) lastBreak = end;
            ++end;
        }
        if (end == p.size()) {
            appendLine(lines, p, start, end, adv);
            return;
        }
        // Example: maxWidth 10, each advance 3, "ab cd". The space fits at width 9 and is a break
        // point, and 'c' would reach 12. The cut falls after the space, giving "ab" with width 6,
        // then "cd".
        size_t cut = lastBreak != SIZE_MAX ? lastBreak + 1 : end;
        appendLine(lines, p, start, cut, adv);
        start = cut;
        while (start < p.size() && p[start] == U' ') ++start;
    }
}

}  // namespace

std::vector<TextLine> breakLines(const std::u32string& text, float maxWidth,
                                 const std::function<float(char32_t)>& advance) {
    std::vector<TextLine> lines;
    size_t begin = 0;
    while (true) {
        size_t nl = text.find(U'\n', begin);
        // Splitting at every '\n' means a trailing newline yields a final empty line.
        std::u32string paragraph = text.substr(begin, nl == std::u32string::npos ? std::u32string::npos : nl - begin);
        breakParagraph(lines, paragraph, maxWidth, advance);
        if (nl == std::u32string::npos) break;
        begin = nl + 1;
    }
    return lines;
}

}  // namespace cocos2d
