/*
 * Table tests of the ReaderText helpers. They cover repairing and checking UTF-8, reading integers
 * and doubles the way strtoll and strtod read them, and measuring the run of plain ASCII at the
 * start of a byte buffer. Each test walks a case array under SCOPED_TRACE, so a failed expectation
 * names the case that broke.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Readers/ReaderText.h"

TEST(ReaderTextUtf8, StrayBytesBecomeReplacementCharacters) {
    // The three-byte UTF-8 form of U+FFFD. It is the replacement character that each rejected byte
    // turns into.
    const std::string bad = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // Replacement is per byte, not per broken sequence. The overlong slash gives two replacements,
    // the four-byte value beyond U+10FFFF gives four, and a lead byte before '(' gives one while
    // the '(' is kept.
    const Case cases[] = {
        {"ASCII", "Title 1", "Title 1"},
        {"two, three and four bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB5", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x8E\xB5"},
        {"Latin-1 byte", "Caf\xE9!", "Caf" + bad + "!"},
        {"Shift_JIS pair", "\x82\xA0", bad + bad},
        {"truncated at the end", "a\xE6\x97", "a" + bad + bad},
        {"overlong slash", "\xC0\xAF", bad + bad},
        {"overlong three bytes", "\xE0\x80\xAF", bad + bad + bad},
        {"surrogate", "\xED\xA0\x80", bad + bad + bad},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad + bad},
        {"lead without continuation", "\xC3(", bad + "("},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReaderText::validUtf8(c.in), c.out);
        // A text counts as valid exactly when repairing it changes nothing, so each case also
        // checks the predicate against the repair.
        EXPECT_EQ(ReaderText::isValidUtf8(c.in), c.in == c.out);
    }
}

// Numbers read as the C library reads them (strtoll, strtod), whatever the
// reading takes as a shortcut.
TEST(ReaderTextNumbers, ReadAsTheCLibraryReadsThem) {
    // integer is what toInt returns, clamped to the int32 range. isNumber and real are what
    // readDouble reports and writes.
    struct Case {
        std::string text;
        int32_t integer;
        bool isNumber;
        double real;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // toInt stops at the first character that is not a digit, so "1e3" and "+12.5x" give 1 and 12,
    // and "0x1A" gives 0. readDouble accepts exponents, hex, inf and Infinity. A text that
    // overflows clamps the integer to INT32_MAX or INT32_MIN, and turns the double into an
    // infinity or 0.
    const Case cases[] = {
        {"42", 42, true, 42},
        {"  \t-7,3", -7, true, -7},
        {"+12.5x", 12, true, 12.5},
        {"+-1", 0, false, 0},
        {"+ 1", 0, false, 0},
        {"- 1", 0, false, 0},
        {".5", 0, true, 0.5},
        {"5.", 5, true, 5},
        {"1e3", 1, true, 1000},
        {"1e", 1, true, 1},
        {"0x1A", 0, true, 26},
        {"-0X10", 0, true, -16},
        {"inf", 0, true, inf},
        {"-Infinity", 0, true, -inf},
        {"1e999", 1, true, inf},
        {"1e-999", 1, true, 0},
        {"99999999999", INT32_MAX, true, 99999999999.0},
        {"-99999999999999999999999", INT32_MIN, true, -1e23},
        {"abc", 0, false, 0},
        {"", 0, false, 0},
        {std::string(401, ' ') + "5", 0, false, 0},  // only the start of a long text is read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(ReaderText::toInt(c.text), c.integer);
        double real = -1;
        EXPECT_EQ(ReaderText::readDouble(c.text, real), c.isNumber);
        // The double is compared only when the text is a number, because a failed read makes no
        // promise about real.
        if (c.isNumber) EXPECT_DOUBLE_EQ(real, c.real);
    }
    // NaN never equals itself, so it cannot sit in the table with EXPECT_DOUBLE_EQ; it is checked
    // on its own with isnan.
    double nan = 0;
    ASSERT_TRUE(ReaderText::readDouble("nan", nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(ReaderTextAscii, PlainPrefixStopsAtHighBytesAndNul) {
    struct Case {
        std::string text;
        size_t prefix;
    };
    // The prefix counts bytes below 0x80 up to the first NUL or high byte. 0x7F still counts, and
    // a text made only of such bytes is counted whole, as the 16-byte row shows.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"0123456789abcdef", 16},
        {"0123456789\xC3\xA9", 10},
        {std::string("01234567\0", 9) + "9", 8},
        {std::string("0123\0", 5), 4},
        {"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x80", 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReaderText::plainAsciiPrefix(reinterpret_cast<const unsigned char*>(c.text.data()), c.text.size()),
                  c.prefix);
    }
}
