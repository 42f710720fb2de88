/*
 * Table and spot checks for the free functions roundForDisplay, formatNumber and numberFrameIndex.
 * The rounding table lists the expected result for each flag. The format checks cover integer,
 * float and time modes. Formats that do not fit the mode are expected to fall back to the mode's
 * default text.
 */
#include <gtest/gtest.h>

#include "Widgets/NumberFormat.h"

namespace {

TEST(NumberFormat, RoundingFlags) {
    struct Case {
        double value;
        unsigned flags;
        long long expected;
    } cases[] = {
        {2.7, 0, 2},
        {-2.7, 0, -2},
        {2.5, kRoundHalfUp, 3},
        {-2.5, kRoundHalfUp, -3},
        {2.5, kRoundAboveHalf, 2},
        {2.6, kRoundAboveHalf, 3},
        {2.1, kRoundAlways, 3},
        {-2.1, kRoundAlways, -3},
        {2.0, kRoundAlways, 2},
        {3.2, kRoundFlipOdd, 4},
        {2.2, kRoundFlipOdd, 2},
        {-2.2, kRoundFlipNegative, -3},
        {0.0, kRoundAlways, 0},
    };
    // From the table: with no flags, values truncate toward zero; kRoundAlways rounds away from
    // zero unless the value is whole; kRoundFlipOdd turns 3.2 into 4 but keeps 2.2 at 2.
    for (const auto& c : cases)
        EXPECT_EQ(roundForDisplay(c.value, c.flags), c.expected) << c.value << " flags " << c.flags;
}

TEST(NumberFormat, ModesAndFormats) {
    // Time mode splits 83456 ms into 1 minute, 23 seconds and 456 ms.
    EXPECT_EQ(formatNumber("%02d:%02d.%03d", kNumberTime, 83456, 0), "01:23.456");
    EXPECT_EQ(formatNumber("%.2f%%", kNumberFloat, 98.765, 0), "98.77%");
    EXPECT_EQ(formatNumber("x%d", kNumberInteger, 12.5, kRoundHalfUp), "x13");
    EXPECT_EQ(formatNumber("%08d", kNumberInteger, 1234, 0), "00001234");
}

TEST(NumberFormat, FormatsThatDoNotFitTheModeFallBack) {
    // A string conversion, two conversions, %n or a length modifier all fall back to plain integer
    // text.
    EXPECT_EQ(formatNumber("%s", kNumberInteger, 5, 0), "5");
    EXPECT_EQ(formatNumber("%d %d", kNumberInteger, 5, 0), "5");
    EXPECT_EQ(formatNumber("%n", kNumberInteger, 5, 0), "5");
    EXPECT_EQ(formatNumber("%ld", kNumberInteger, 5, 0), "5");
    EXPECT_EQ(formatNumber("%d", kNumberFloat, 1.5, 0), "1.50");
    // Time falls back to m:ss.mmm, so 61000 gives 1:01.000.
    EXPECT_EQ(formatNumber("%d", kNumberTime, 61000, 0), "1:01.000");
    // 1e300 is clamped to the largest int.
    EXPECT_EQ(formatNumber("%d", kNumberInteger, 1e300, 0), "2147483647");
    EXPECT_EQ(formatNumber("%0999d", kNumberInteger, 7, 0).size(), 29u) << "kept to the text's 29 characters";
}

TEST(NumberFormat, FrameIndexOfEachCharacter) {
    const char* characters = "0123456789%.-+x:";
    // Each character maps to its position in this string, 0 to 15; any other character gives -1.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(numberFrameIndex(characters[i]), i);
    EXPECT_EQ(numberFrameIndex(' '), -1);
    EXPECT_EQ(numberFrameIndex('a'), -1);
}

}  // namespace
