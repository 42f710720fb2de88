/*
 * Tests the string helpers: replaceAll, case-insensitive search, split, filterAscii, and the
 * printf-style formatters that return pointers into buffers kept per thread. Each table case gives
 * the input, the arguments and the exact expected result.
 */
#include "StringUtil.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(StringUtilTest, ReplaceAllScansLeftToRightWithoutOverlap) {
    struct {
        std::string text, from, to, expected;
    } cases[] = {
        {"a\\b\\", "\\", "/", "a/b/"}, {"\\", "\\", "/", "/"},   {"aXXb", "XX", "Y", "aYb"},
        {"aXXXb", "XX", "Y", "aYXb"},  {"", "X", "Y", ""},       {"X", "XX", "Y", "X"},
        {"aa", "a", "aa", "aaaa"},     {"a¥b", "¥", "/", "a/b"},
    };
    for (auto& c : cases) {
        std::string text = c.text;
        replaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST(StringUtilTest, CaseInsensitiveSearch) {
    EXPECT_EQ(findIgnoreCase("Hello World", "WORLD"), 6u);
    // A miss returns the text length, 5, and an empty needle is found at 0.
    EXPECT_EQ(findIgnoreCase("Hello", "xyz"), 5u);
    EXPECT_EQ(findIgnoreCase("Hello", ""), 0u);
    EXPECT_TRUE(containsIgnoreCase("Freedom Dive", "dom d"));
    EXPECT_FALSE(containsIgnoreCase("Freedom", "dive"));
    // An empty needle counts as contained in "a" but not in empty text.
    EXPECT_TRUE(containsIgnoreCase("a", ""));
    EXPECT_FALSE(containsIgnoreCase("", ""));
    EXPECT_TRUE(caseInsCharCompSingle('q', 'Q'));
    EXPECT_FALSE(caseInsCharCompSingle('q', 'p'));
}

TEST(StringUtilTest, SplitKeepsEmptyPiecesAndLeavesTextWithoutSeparatorAlone) {
    std::vector<std::string> pieces{"kept"};
    // The return value is the number of separators. New pieces are appended after what the vector
    // already holds, and empty pieces between or after separators are kept. Text without a
    // separator adds nothing.
    EXPECT_EQ(split("a,,b", ',', pieces), 2);
    EXPECT_EQ(pieces, (std::vector<std::string>{"kept", "a", "", "b"}));
    pieces.clear();
    EXPECT_EQ(split("abc", ',', pieces), 0);
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(split("a,", ',', pieces), 1);
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", ""}));
}

TEST(StringUtilTest, FilterAsciiKeepsPrintableAndTab) {
    std::string text = std::string("a\tb\x7f") + '\0' + "c\xE4\xBD\xA0!";
    // Only tab and printable ASCII survive. DEL, NUL and the three multi-byte UTF-8 bytes are
    // dropped.
    EXPECT_EQ(filterAscii(text), "a\tbc!");
}

TEST(StringUtilTest, NumberBuffersAreSeparateAndTruncate) {
    const char* shortResult = getIntStr(42);
    EXPECT_STREQ(shortResult, "42");
    // The 20-character format gives an 18-character result in a buffer separate from the one
    // holding "42".
    const char* longResult = getIntStr(7, "value is now: %d ..");  // 20 characters
    EXPECT_STREQ(longResult, "value is now: 7 ..");
    EXPECT_STREQ(shortResult, "42");
    // A 49-character format gives nullptr, and a 100-character result is cut to 59 characters.
    EXPECT_EQ(getIntStr(1, std::string(49, 'x').c_str()), nullptr);
    // 1.005f is stored slightly below 1.005, so it rounds down to "1.00".
    EXPECT_STREQ(getFloatStr("%.2f", 1.005f), "1.00");
    EXPECT_STREQ(getU64Str(18446744073709551615ULL), "18446744073709551615");
    EXPECT_EQ(strlen(getFormatStr("%s", std::string(100, 'y').c_str())), 59u);
}

TEST(StringUtilTest, EachThreadHasItsOwnBuffers) {
    const char* mine = getU64Str(1);
    // The other thread's call uses its own buffer, leaving this thread's "1" intact.
    std::thread other([] { getU64Str(2); });
    other.join();
    EXPECT_STREQ(mine, "1");
}

}  // namespace
