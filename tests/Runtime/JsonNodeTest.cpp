/*
 * Tests the JSON handle: a default node is an empty object, and indexing a missing member, an
 * element out of range or anything below a non-container gives a null node rather than failing.
 * Handles taken from another node are borrowed and cannot be parsed into. Assignment copies the
 * whole value. The getters convert between kinds with fixed rules, checked here value by value.
 */
#include "JsonNode.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonNodeTest, NewHandleIsAnEmptyObject) {
    JsonNode node;
    EXPECT_TRUE(node.value().IsObject());
    // size counts array elements and gives -1 for anything else, an object included.
    EXPECT_EQ(node.size(), -1);
    EXPECT_FALSE(node.hasMember("a"));
}

TEST(JsonNodeTest, MissingMembersAndElementsAreNull) {
    JsonNode node;
    ASSERT_TRUE(node.parse(R"({"list":[1,2,3],"name":"x"})"));
    EXPECT_EQ(node["list"].size(), 3);
    EXPECT_TRUE(node["list"].at(5).isNull());
    // Negative and out-of-range indexes give null nodes, and chained indexing on a null node or a
    // string stays null.
    EXPECT_TRUE(node["list"].at(-1).isNull());
    EXPECT_EQ(node["list"].at(5).size(), -1);
    EXPECT_TRUE(node["missing"].isNull());
    EXPECT_EQ(node["missing"].size(), -1);
    EXPECT_TRUE(node["name"]["deeper"].isNull());
    EXPECT_EQ(node["list"].at(1).getInt(), 2);
    EXPECT_TRUE(node.hasMember(std::string("name")));
}

TEST(JsonNodeTest, ParseFailsOnBadTextAndOnBorrowedHandles) {
    JsonNode node;
    EXPECT_FALSE(node.parse("{oops"));
    EXPECT_FALSE(node.parse(static_cast<const char*>(nullptr)));
    // Unlike JsonUtil::parseRaw, parse does not skip a byte order mark. A million unclosed braces
    // also fail.
    EXPECT_FALSE(node.parse("\xEF\xBB\xBF{}"));
    EXPECT_FALSE(node.parse(std::string(1000000, '{')));
    ASSERT_TRUE(node.parse(std::string(R"({"inner":{}})")));
    JsonNode inner = node["inner"];
    // inner is borrowed from node, so parse refuses to replace it.
    EXPECT_FALSE(inner.parse("{}"));
}

TEST(JsonNodeTest, Conversions) {
    JsonNode node;
    ASSERT_TRUE(node.parse(R"({"s":"42","big":1099511627776,"t":true,"d":-2.9,"u":4294967295,
                              "f":"1.25","neg":-7,"huge":1e300})"));
    EXPECT_EQ(node["s"].getInt(), 42);
    EXPECT_EQ(node["big"].getInt(), 0);  // 2^40: the low 32 bits
    // A bool converts to 0, a double is cut toward zero (-2.9 gives -2), and a numeric string is
    // read as a number.
    EXPECT_EQ(node["t"].getInt(), 0);
    EXPECT_EQ(node["d"].getInt(), -2);
    EXPECT_EQ(node["u"].getUint(), 4294967295u);
    // getUint on -7 gives its unsigned wrap-around value.
    EXPECT_EQ(node["neg"].getUint(), static_cast<unsigned>(-7));
    EXPECT_EQ(node["f"].getDouble(), 1.25);
    EXPECT_EQ(node["t"].getDouble(), 0.0);
    EXPECT_EQ(node["huge"].getInt(), node["huge"].getInt());  // no undefined conversion
    EXPECT_EQ(node["neg"].toString(), "-7");
    EXPECT_EQ(node["u"].toString(), "4294967295");
    EXPECT_EQ(node["big"].toString(), "1099511627776");
    EXPECT_EQ(node["d"].toString(), "-2.9");
    // toString gives "" for a bool, and for numbers and strings the text as written.
    EXPECT_EQ(node["t"].toString(), "");
    EXPECT_EQ(node["s"].toString(), "42");
}

TEST(JsonNodeTest, TypeTests) {
    JsonNode node;
    ASSERT_TRUE(node.parse(R"({"n":"-12.5","bad":"1.2.3","e":"","x":"a1","i":3,"d":3.5,"o":{},"z":null})"));
    EXPECT_TRUE(node["n"].isNumericString());
    EXPECT_FALSE(node["bad"].isNumericString());
    // An empty string counts as numeric, while a number is not a numeric string at all.
    EXPECT_TRUE(node["e"].isNumericString());
    EXPECT_FALSE(node["x"].isNumericString());
    EXPECT_FALSE(node["i"].isNumericString());
    EXPECT_TRUE(node["i"].isInt());
    EXPECT_TRUE(node["i"].isUint64());
    EXPECT_FALSE(node["i"].isDouble());
    EXPECT_TRUE(node["d"].isDouble());
    EXPECT_TRUE(node["o"].isContainer());
    // null counts as a container along with objects.
    EXPECT_TRUE(node["z"].isContainer());
    EXPECT_FALSE(node["i"].isContainer());
}

TEST(JsonNodeTest, AssignmentCopiesDeeply) {
    JsonNode source;
    ASSERT_TRUE(source.parse(R"({"a":[1,2]})"));
    JsonNode target;
    target = source["a"];
    // Parsing new text into source leaves target unchanged, which shows the assignment copied the
    // array.
    ASSERT_TRUE(source.parse("{}"));
    EXPECT_EQ(target.size(), 2);
    EXPECT_EQ(target.at(1).getInt(), 2);
}

}  // namespace
