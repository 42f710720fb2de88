/*
 * Tests the writer's text: a pretty layout with four-space indents, keyed int arrays kept on one
 * line, doubles that always show a fraction or an exponent, non-finite doubles written as null,
 * and 64-bit integers written exactly.
 */
#include "JsonWriter.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>

namespace {

TEST(JsonWriterTest, PrettyObjectWithOneLineKeyedArrays) {
    JsonWriter w;
    w.startObject(nullptr);
    w.writeInt("i", -3);
    w.writeIntArray("a", {1, -2, 3});
    w.startArray("items");
    // With a null key the unsigned values go straight into the open "items" array, one per line,
    // with no brackets of their own.
    w.writeUintArray(nullptr, {4, 5});
    w.endArray();
    w.startObject("empty");
    w.endObject();
    w.writeString("s", "q\"\\\n");
    w.endObject();
    EXPECT_STREQ(w.getString(), "{\n"
                                "    \"i\": -3,\n"
                                "    \"a\": [1,-2,3],\n"
                                "    \"items\": [\n"
                                "        4,\n"
                                "        5\n"
                                "    ],\n"
                                "    \"empty\": {},\n"
                                "    \"s\": \"q\\\"\\\\\\n\"\n"
                                "}");
}

TEST(JsonWriterTest, DoublesReadBackExactlyWithAFraction) {
    struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0.0"}, {-0.0, "-0.0"}, {2.0, "2.0"}, {0.1, "0.1"}, {1e21, "1e21"}};
    for (auto& c : cases) {
        JsonWriter w;
        w.writeDouble(nullptr, c.value);
        EXPECT_STREQ(w.getString(), c.text);
    }
}

TEST(JsonWriterTest, NonFiniteDoublesKeepTheTextValid) {
    JsonWriter w;
    w.startObject(nullptr);
    w.writeDouble("nan", std::nan(""));
    w.writeDouble("inf", -INFINITY);
    w.writeDouble("next", 1.5);
    w.endObject();
    // NaN and infinity become null, and the comma before the next member is still written.
    EXPECT_STREQ(w.getString(), "{\n    \"nan\": null,\n    \"inf\": null,\n    \"next\": 1.5\n}");
    rapidjson::Document document;
    EXPECT_FALSE(document.Parse(w.getString()).HasParseError());
}

TEST(JsonWriterTest, WideIntegers) {
    JsonWriter w;
    w.startArray(nullptr);
    // No double holds -9007199254740993, so the exact digits show the integer is written as an
    // integer.
    w.writeInt64(nullptr, -9007199254740993LL);
    w.writeUint64(nullptr, 18446744073709551615ULL);
    w.writeUint(nullptr, 4294967295u);
    w.endArray();
    EXPECT_STREQ(w.getString(), "[\n    -9007199254740993,\n    18446744073709551615,\n    4294967295\n]");
}

}  // namespace
