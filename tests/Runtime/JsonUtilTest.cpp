/*
 * Tests the free JSON helpers: parse reports success, parseRaw reports only through the document's
 * error flag, and typed getters walk a key path and return defaults for missing keys and wrong
 * kinds. The as* conversions are looser than the getters: they truncate and clamp numbers but fall
 * back to the given default for other kinds.
 */
#include "JsonUtil.h"

#include <gtest/gtest.h>

namespace {

// The EXPECT inside reports the failing text, but the document is returned anyway so the test can
// go on.
rapidjson::Document parsed(const char* text) {
    rapidjson::Document d;
    EXPECT_TRUE(JsonUtil::parse(d, text)) << text;
    return d;
}

TEST(JsonUtilTest, ParseReportsErrors) {
    rapidjson::Document d;
    EXPECT_FALSE(JsonUtil::parse(d, "{\"a\":"));
    EXPECT_TRUE(d.HasParseError());
    EXPECT_FALSE(JsonUtil::parse(d, std::string("[1,,]")));
    EXPECT_TRUE(JsonUtil::parse(d, std::string("[1]")));
}

TEST(JsonUtilTest, NullTextIsAParseErrorNotACrash) {
    rapidjson::Document d;
    EXPECT_FALSE(JsonUtil::parse(d, static_cast<const char*>(nullptr)));
    EXPECT_TRUE(d.HasParseError());
    // parseRaw returns nothing, so a null text shows up only as HasParseError.
    JsonUtil::parseRaw(d, nullptr);
    EXPECT_TRUE(d.HasParseError());
}

TEST(JsonUtilTest, ParseRawSkipsByteOrderMarkOnlyBeforeText) {
    rapidjson::Document d;
    JsonUtil::parseRaw(d, "\xEF\xBB\xBF{\"a\":1}");
    ASSERT_FALSE(d.HasParseError());
    EXPECT_EQ(JsonUtil::getInt(d, "a"), 1);
    // A byte order mark with no text after it leaves nothing to parse and is an error.
    JsonUtil::parseRaw(d, "\xEF\xBB\xBF");
    EXPECT_TRUE(d.HasParseError());
}

TEST(JsonUtilTest, DeeplyNestedInputDoesNotExhaustTheStack) {
    const size_t depth = 1000000;
    std::string open(depth, '[');
    rapidjson::Document d;
    // The unclosed million-deep array fails, while the balanced one parses under parseRaw without
    // exhausting the stack.
    EXPECT_FALSE(JsonUtil::parse(d, open));
    JsonUtil::parseRaw(d, (open + std::string(depth, ']')).c_str());
    EXPECT_FALSE(d.HasParseError());
}

TEST(JsonUtilTest, TypedGettersGiveDefaultsForBrokenPathsAndWrongKinds) {
    auto d = parsed(R"({"data":{"id":7,"f":3.0,"s":"x","big":18446744073709551615,"ok":true},"str":"text"})");
    EXPECT_EQ(JsonUtil::getInt(d, "data", "id"), 7);
    // The getters do not convert between kinds: 3.0 is a double, so getInt gives 0, and getBool on
    // an int gives false.
    EXPECT_EQ(JsonUtil::getInt(d, "data", "f"), 0);
    EXPECT_EQ(JsonUtil::getInt(d, "str", "id"), 0);
    EXPECT_EQ(JsonUtil::getInt(d, "missing", "id"), 0);
    EXPECT_EQ(JsonUtil::getString(d, "data", "s"), "x");
    // A broken path ends on the last value reached: here the string itself.
    EXPECT_EQ(JsonUtil::getString(d, "str", "deeper"), "text");
    EXPECT_EQ(JsonUtil::getUint64(d, "data", "big"), 18446744073709551615ULL);
    EXPECT_TRUE(JsonUtil::getBool(d, "data", "ok"));
    EXPECT_FALSE(JsonUtil::getBool(d, "data", "id"));
    EXPECT_EQ(JsonUtil::getDouble(d, "data", "f"), 3.0);
    EXPECT_EQ(JsonUtil::getDouble(d, "data", "id"), 0.0);
    EXPECT_TRUE(JsonUtil::getValue(d, "nothing").IsNull());
}

TEST(JsonUtilTest, IntArrayFillsZeroForMissingOrOtherItems) {
    auto d = parsed(R"({"a":[5,"x",7],"o":{}})");
    int out[4] = {9, 9, 9, 9};
    // Slots past the array's end and non-int items become 0, and the call returns true.
    EXPECT_TRUE(JsonUtil::getIntArray(d, out, 4, "a"));
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(out[3], 0);
    // An object is not an array, so the call returns false.
    EXPECT_FALSE(JsonUtil::getIntArray(d, out, 4, "o"));
}

TEST(JsonUtilTest, AsConversions) {
    auto d = parsed(R"([3.7, -3.7, 5, "s", 1e300, null])");
    // asInt truncates toward zero (3.7 gives 3, -3.7 gives -3), clamps 1e300 to INT_MAX and
    // returns the default for a string.
    EXPECT_EQ(JsonUtil::asInt(d[0], -1), 3);
    EXPECT_EQ(JsonUtil::asInt(d[1], -1), -3);
    EXPECT_EQ(JsonUtil::asInt(d[2], -1), 5);
    EXPECT_EQ(JsonUtil::asInt(d[3], -1), -1);
    EXPECT_EQ(JsonUtil::asInt(d[4], -1), INT_MAX);
    EXPECT_EQ(JsonUtil::asDouble(d[2], 0), 5.0);
    EXPECT_EQ(JsonUtil::asDouble(d[5], 1.5), 1.5);
    // asString returns the default for any non-string, here the int 5.
    EXPECT_STREQ(JsonUtil::asString(d[3], "def"), "s");
    EXPECT_STREQ(JsonUtil::asString(d[2], "def"), "def");
}

}  // namespace
