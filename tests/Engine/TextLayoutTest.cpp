/*
 * Tests utf8ToUtf32 and breakLines. breakLines takes the text, a maximum width and an advance
 * function, and returns TextLine entries with each line's text, per-character x positions and
 * total width. The lines helper gives every character an advance of 10, so widths map straight to
 * character counts, and keeps only the text. The first case shows that a width of 0 turns wrapping
 * off.
 */
#include <gtest/gtest.h>

#include "2d/TextLayout.h"

using namespace cocos2d;

namespace {

// Every character ten units wide.
std::vector<std::u32string> lines(const std::u32string& text, float width) {
    std::vector<std::u32string> out;
    for (const TextLine& line : breakLines(text, width, [](char32_t) { return 10.0f; })) out.push_back(line.text);
    return out;
}

using Lines = std::vector<std::u32string>;

}  // namespace

TEST(TextLayout, Utf8DecodingReplacesMalformedBytes) {
    EXPECT_EQ(utf8ToUtf32("a\xC3\xA9\xE3\x83\x89\xF0\x9F\x98\x80"), U"a\u00E9\u30C9\U0001F600");
    // Each malformed sequence becomes one U+FFFD and decoding continues after it, so bytes that
    // fail as continuations are read again as ordinary characters.
    EXPECT_EQ(utf8ToUtf32("a\xC3"), U"a\uFFFD");          // cut short
    EXPECT_EQ(utf8ToUtf32("\xE3\x41\x42"), U"\uFFFDAB");  // bad continuation
    EXPECT_EQ(utf8ToUtf32("\xFF"), U"\uFFFD");
    EXPECT_EQ(utf8ToUtf32(""), U"");
}

TEST(TextLayout, BreaksLatinAtSpacesAndCjkBetweenCharacters) {
    struct Case {
        const char* what;
        std::u32string text;
        float width;
        Lines expected;
    };
    const Case cases[] = {
        {"no width, no wrapping", U"hello world", 0, {U"hello world"}},
        {"fits exactly", U"abc", 30, {U"abc"}},
        {"word wrap drops the space", U"ab cd ef", 50, {U"ab cd", U"ef"}},
        {"long word split anywhere", U"abcdefg", 30, {U"abc", U"def", U"g"}},
        {"newlines kept, empty line too", U"a\n\nb", 0, {U"a", U"", U"b"}},
        {"CJK breaks between characters",
         U"\u4E00\u4E8C\u4E09\u56DB\u4E94",
         30,
         {U"\u4E00\u4E8C\u4E09", U"\u56DB\u4E94"}},
        {"closing punctuation stays with its character",
         U"\u4E00\u4E8C\u3002\u4E09",
         20,
         {U"\u4E00", U"\u4E8C\u3002", U"\u4E09"}},
        {"Latin word after CJK moves whole", U"\u4E00ab", 20, {U"\u4E00", U"ab"}},
        {"trailing spaces hang", U"ab   cd", 20, {U"ab", U"cd"}},
    };
    // Worked cases: at width 50 five characters fit, so "ab cd" stays together and the space
    // before "ef" is dropped. At width 20, "ab   cd" lets the extra spaces hang past the edge and
    // vanish.
    for (const Case& c : cases) EXPECT_EQ(lines(c.text, c.width), c.expected) << c.what;
}

TEST(TextLayout, PositionsAndWidthsFollowTheAdvances) {
    std::vector<TextLine> result = breakLines(U"ab cd", 0, [](char32_t c) { return c == U' ' ? 4.0f : 10.0f; });
    ASSERT_EQ(result.size(), 1u);
    // x accumulates the advances: 0, 10, then 20 for the space, then 24 and 34 after its advance
    // of 4. The width is their sum, 44.
    EXPECT_EQ(result[0].x, (std::vector<float>{0, 10, 20, 24, 34}));
    EXPECT_EQ(result[0].width, 44);
}
