#include <gtest/gtest.h>

#include "Readers/ReaderText.h"

TEST(ReaderTextUtf8, StrayBytesBecomeReplacementCharacters) {
    const std::string bad = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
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
    }
}
