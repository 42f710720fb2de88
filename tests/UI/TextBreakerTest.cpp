/*
 * Checks the breaking of UTF-8 text into at most a given number of lines of a given width, with an
 * ellipsis closing the last line when text is left over. The measure counts characters through
 * characterStarts, whose size is one more than the character count.
 */
#include <gtest/gtest.h>

#include "Text/TextBreaker.h"

namespace {

// Every character is 10 units wide; the ellipsis too.
float measure(const std::string& text) { return 10.0f * static_cast<float>(characterStarts(text).size() - 1); }

using Lines = std::vector<std::string>;

TEST(TextBreaker, OneLineCutWithAnEllipsisOnlyWhenNeeded) {
    EXPECT_EQ(breakTextLines("abcde", 1, 50, measure), (Lines{"abcde"}));
    // Six characters need 60, so four plus the ellipsis fill the 50; a limit of 0 lines acts as 1.
    EXPECT_EQ(breakTextLines("abcdef", 1, 50, measure), (Lines{"abcd\xE2\x80\xA6"}));
    EXPECT_EQ(breakTextLines("abcdef", 0, 50, measure), (Lines{"abcd\xE2\x80\xA6"}));
    EXPECT_TRUE(breakTextLines("", 2, 50, measure).empty());
}

TEST(TextBreaker, MultiByteCharactersAreNeverSplit) {
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += "\xE3\x81\x82";  // 30 bytes
    EXPECT_EQ(characterStarts(ten).size(), 11u);
    Lines lines = breakTextLines(ten, 2, 40, measure);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 12u) << "four whole characters";
    EXPECT_EQ(lines[1], "\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE2\x80\xA6");
}

TEST(TextBreaker, GreedyLinesThenAnEllipsisOnTheLast) {
    // Sixteen characters fill two lines of five; the six left exceed 50, so the third keeps four
    // and the ellipsis.
    EXPECT_EQ(breakTextLines("abcdefghijklmnop", 3, 50, measure), (Lines{"abcde", "fghij", "klmn\xE2\x80\xA6"}));
    EXPECT_EQ(breakTextLines("abcdefghij", 3, 50, measure), (Lines{"abcde", "fghij"}));
    EXPECT_EQ(breakTextLines("abcdefghijk", 3, 50, measure), (Lines{"abcde", "fghij", "k"}));
    EXPECT_EQ(breakTextLines("a b c", 2, 30, measure), (Lines{"a b", " c"})) << "spaces are plain characters";
}

TEST(TextBreaker, NarrowerThanOneCharacter) {
    // A line narrower than any character still takes one, and the last holds only the ellipsis.
    EXPECT_EQ(breakTextLines("abcd", 3, 5, measure), (Lines{"a", "b", "\xE2\x80\xA6"}));
}

}  // namespace
