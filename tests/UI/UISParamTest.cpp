/*
 * Tests how UIS reads indented parameter lines into typed records on each node. It covers units,
 * percentages, points relative to other nodes, stepped values across bracket families, index
 * digits on keywords, and event bindings to named animation lists. Each test parses inline text
 * through the UISTest helper and reads records back with findNode and getParam. Failures are
 * checked both by _errorCount and by the log text written since SetUp, and a few cases show which
 * faults are counted, which are dropped and which throw.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UISTestSupport.h"

using cocos2d::Vec2;

namespace {

using UISParams = UISTest;

TEST_F(UISParams, PercentagesReferToTheParentNamedBefore) {
    UIS uis;
    parse(uis, "box\n size=400x,300x\n"
               "before\n size=50%,50%\n parent=box\n"
               "after\n parent=box\n size=50%,50%\n");
    // The size line comes before the parent line, so 50% is taken of the 1280x720 screen (640,
    // 360). In "after" the parent comes first, so 50% of box's 400x300 gives (200, 150).
    EXPECT_EQ(uis.findNode("before")->getParam(kParamSize)->getVec2(), Vec2(640, 360));
    EXPECT_EQ(uis.findNode("after")->getParam(kParamSize)->getVec2(), Vec2(200, 150));
    EXPECT_EQ(uis.findNode("after")->_parent, "box");
}

TEST_F(UISParams, PointsRelativeToAnotherNode) {
    UIS uis;
    parse(uis, "anchor\n pos=100x,50x\n size=10x,10x\n"
               "right\n pos=anchor 10x,0x\n"
               "same\n pos=anchor =\n"
               "second\n pos2=anchor 1x,1x\n"
               "lost\n pos=nobody 1x,1x\n"
               "bare\n pos=anchor 1x,1x\n size=bare 5x,5x\n");
    EXPECT_EQ(uis.findNode("right")->getParam(kParamPosition)->getVec2(), Vec2(110, 50));
    // "=" takes the other node's point unchanged.
    EXPECT_EQ(uis.findNode("same")->getParam(kParamPosition)->getVec2(), Vec2(100, 50));
    // second has no pos2 of its own, so anchor's pos (100, 50) plus (1, 1) gives (101, 51).
    EXPECT_EQ(uis.findNode("second")->getParam(kParamPosition + 1)->getVec2(), Vec2(101, 51))
        << "a node without the offset type lends its base type";
    // An unknown node is logged as an error, and the offset is used alone as (1, 1).
    EXPECT_EQ(uis.findNode("lost")->getParam(kParamPosition)->getVec2(), Vec2(1, 1));
    // bare refers to its own size, which is not set yet, so the base is (0, 0) and the result is
    // (5, 5).
    EXPECT_EQ(uis.findNode("bare")->getParam(kParamSize)->getVec2(), Vec2(5, 5)) << "no size yet: base (0, 0)";
    EXPECT_EQ(uis._errorCount, 2);
    EXPECT_NE(newLog().find("no such node at line 11"), std::string::npos) << newLog();
    EXPECT_NE(newLog().find("no such node param at line 14"), std::string::npos);
}

TEST_F(UISParams, FamiliesStepPositionsTagsAndRotations) {
    UIS uis;
    // "$" gives the step between family members. x goes 100, 150, 200 and so on; tags go 5, 7, 9
    // and so on. z has no step, so every member gets 3.
    parse(uis, "key-[1-4]\n pos=100x$50x,200x\n tag=5$2\n rotation=10.7$5\n z=3\n");
    float xs[] = {100, 150, 200, 250};
    int tags[] = {5, 7, 9, 11};
    // Only the first member keeps the fraction. The later members are expected to be 15, 20 and
    // 25.
    float rotations[] = {10.7f, 15, 20, 25};
    for (int i = 0; i < 4; ++i) {
        UISNode* n = uis.findNode("key-" + std::to_string(i + 1));
        EXPECT_EQ(n->getParam(kParamPosition)->getVec2(), Vec2(xs[i], 200)) << i;
        EXPECT_EQ(n->getParam(kParamTag)->_intValue, tags[i]) << i;
        EXPECT_FLOAT_EQ(n->getParam(kParamRotation)->_floatValue, rotations[i]) << i;
        EXPECT_EQ(n->getParam(kParamZOrder)->_intValue, 3) << i;
    }
}

TEST_F(UISParams, ValuesOfEachType) {
    UIS uis;
    uis._textResolver = [](const std::string& key) { return "<" + key + ">"; };
    parse(uis, "n\n"
               " flags=1+2\n flags=12\n"
               " opacity=50\n"
               " anchor=4\n"
               " value2=2.5\n"
               " type=3\n"
               " count=16\n"
               " pair=0.5,2\n"
               " rect=1x,2x,3x,4.9x\n"
               " padding=10x,0x,10x,0x\n"
               " array=10x,20x,30x\n"
               " color=#ff8000\n"
               " text=\"Hello {name}!\n"
               " tooltip=\"Tip/20x,300x\n"
               " align=2\n"
               " visible=0\n"
               " length=12.5x\n");
    UISNode* n = uis.findNode("n");
    EXPECT_EQ(uis._errorCount, 0) << newLog();
    // The second flags line replaces the first record rather than adding a new one; the final
    // check shows the record also keeps its position.
    EXPECT_EQ(n->getParam(kParamFlags)->_intValue, 12) << "set twice: one record, the last value";
    // 50% of 255 is 127.5, which is stored as 127.
    EXPECT_EQ(n->getParam(kParamOpacity)->_intValue, 127);
    EXPECT_EQ(n->getParam(kParamAnchor)->_intValue, 4);
    // The digit 2 after the keyword selects the type one past the base, here kParamReal + 1.
    EXPECT_FLOAT_EQ(n->getParam(kParamReal + 1)->_floatValue, 2.5f);
    EXPECT_EQ(n->getParam(kParamKind)->_intValue, 3);
    EXPECT_EQ(n->getParam(kParamCount)->_intValue, 16);
    EXPECT_EQ(n->getParam(kParamPair)->getVec2(), Vec2(0.5f, 2));
    // Rect values are stored as whole numbers, so 4.9 becomes 4.
    EXPECT_EQ(n->getParam(kParamRect)->getRect(), cocos2d::Rect(1, 2, 3, 4));
    EXPECT_EQ(n->getParam(kParamPadding)->getRect(), cocos2d::Rect(10, 0, 10, 0));
    EXPECT_EQ(n->getParam(kParamArray)->getArray(), (std::vector<float>{10, 20, 30}));
    // The array record also stores its element count.
    EXPECT_EQ(n->getParam(kParamArray)->_intValue, 3);
    EXPECT_EQ(n->getParam(kParamColor)->_text, "#ff8000");
    EXPECT_EQ(n->getParam(kParamText)->_text, "Hello <name>!");
    // The tooltip value is split at "/" into its text, an int of 20 and a float of 300.
    EXPECT_EQ(n->getParam(kParamTooltip)->_text, "Tip");
    EXPECT_EQ(n->getParam(kParamTooltip)->_intValue, 20);
    EXPECT_FLOAT_EQ(n->getParam(kParamTooltip)->_floatValue, 300);
    EXPECT_EQ(n->getParam(kParamAlign)->_intValue, 2);
    EXPECT_EQ(n->getParam(kParamVisible)->_intValue, 0);
    EXPECT_FLOAT_EQ(n->getParam(kParamLength)->_floatValue, 12.5f);
    EXPECT_EQ(n->params().front()->_type, kParamFlags) << "a replaced record keeps its place";
}

TEST_F(UISParams, AnchorPairAndIndexDigits) {
    UIS uis;
    parse(uis, "n\n anchor=1,0\n image3=\"missing.png\n color0=#000000\n action9=:a=show\n action=:a=hide\n "
               "action1=:a=hide\n");
    UISNode* n = uis.findNode("n");
    // An anchor given as a pair has no preset, so it is marked -1 and carries the point itself.
    EXPECT_EQ(n->getParam(kParamAnchor)->_intValue, -1);
    EXPECT_EQ(n->getParam(kParamAnchor)->getVec2(), Vec2(1, 0));
    // image3 maps to kParamImage + 2 and color0 maps to kParamColor - 1: the offset is always the
    // digit minus 1.
    ASSERT_NE(n->getParam(kParamImage + 2), nullptr);
    EXPECT_EQ(n->getParam(kParamImage + 2)->_text, "missing.png");
    EXPECT_NE(n->getParam(kParamColor - 1), nullptr) << "digit 0 gives offset -1";
    EXPECT_EQ(n->events().count(kEventAction + 8), 1u);
    // "action" and "action1" both resolve to kEventAction, so they share one event entry.
    EXPECT_EQ(n->events().count(kEventAction), 1u);
    EXPECT_EQ(uis._errorCount, 1) << "the missing image";
    EXPECT_NE(newLog().find("can't find file missing.png"), std::string::npos);
}

TEST_F(UISParams, MalformedValuesAreCountedOrDropped) {
    UIS uis;
    parse(uis, "n\n nonsense=1\n rect=1,2,3\n array=10x\n frames=nothing\n tooltip=plain\n =5\n parent=n\n");
    UISNode* n = uis.findNode("n");
    EXPECT_EQ(n->getParam(kParamRect), nullptr);
    EXPECT_EQ(n->getParam(kParamArray), nullptr);
    // The six counted errors are listed below. "array=10x" only logs "empty array" and adds no
    // count.
    EXPECT_EQ(n->_parent, "") << "a node is not its own parent";
    // unknown keyword, rect, frames, tooltip, the line without a keyword, own parent; the array counts nothing
    EXPECT_EQ(uis._errorCount, 6) << newLog();
    EXPECT_NE(newLog().find("empty array"), std::string::npos);
    EXPECT_NE(newLog().find("wrong parameter at line 7"), std::string::npos);
}

TEST_F(UISParams, NumberPairWithoutACommaStopsTheParse) {
    UIS uis;
    // The missing comma is counted as an error first, and then a runtime_error ends the parse.
    EXPECT_THROW(parse(uis, "n\n pair=5\n"), std::runtime_error);
    EXPECT_EQ(uis._errorCount, 1);
}

TEST_F(UISParams, EventsBindLinesAndNamedListsToEveryNode) {
    UIS uis;
    parse(uis, ":pulse\n a=scale,from=1,to=2,t=100\n a=fade,to=100,t=100\n"
               "b-[1-3]\n hover=pulse delay=100,delay=200\n press=:a=movex,to=10x,t=50\n leave=absent\n");
    for (int i = 1; i <= 3; ++i) {
        UISNode* n = uis.findNode("b-" + std::to_string(i));
        ASSERT_EQ(n->events().count(kEventHover), 1u);
        const AnimationList& hover = n->events().at(kEventHover);
        ASSERT_EQ(hover.size(), 2u);
        // The two delays add up to 300, so with t=100 the first animation runs from 300 to 400.
        EXPECT_EQ(hover[0]->_startTime, 300);
        EXPECT_EQ(hover[0]->_endTime, 400);
        EXPECT_EQ(n->events().at(kEventPress).size(), 1u);
        // Binding a list that does not exist adds no event and no error.
        EXPECT_EQ(n->events().count(kEventLeave), 0u) << "a missing list binds nothing";
    }
    // Each node in the family gets its own copy of the animations, not a shared one.
    EXPECT_NE(uis.findNode("b-1")->events().at(kEventHover)[0].get(),
              uis.findNode("b-2")->events().at(kEventHover)[0].get());
    EXPECT_EQ(uis._errorCount, 0);
}

TEST_F(UISParams, SumFlagsAndSubstitution) {
    EXPECT_EQ(UIS::sumFlags("1+2"), 3);
    EXPECT_EQ(UIS::sumFlags("16"), 16);
    // sumFlags adds the integer found in each "+"-separated term: in "a4+b" only the 4 counts.
    EXPECT_EQ(UIS::sumFlags("a4+b"), 4);
    UIS uis;
    EXPECT_EQ(uis.substituteText("a{b}c"), "a{b}c") << "no resolver: kept as written";
    uis._textResolver = [](const std::string& key) { return key == "b" ? "B" : "?"; };
    EXPECT_EQ(uis.substituteText("a{b}c{x}"), "aBc?");
    // A brace that is never closed drops the rest of the text: "a{b}c{open" becomes "aBc".
    EXPECT_EQ(uis.substituteText("a{b}c{open"), "aBc");
}

TEST_F(UISParams, CloneOwnsItsOwnArray) {
    UIS uis;
    parse(uis, "src\n array=1x,2x\n pos=3x,4x\n+g\n");
    // The clone owns its own array, so the array is still readable after clear() frees the source.
    // The clone takes neither the name nor the events.
    std::unique_ptr<UISNode> copy(uis.findNode("src")->clone());
    uis.clear();
    ASSERT_NE(copy->getParam(kParamArray), nullptr);
    EXPECT_EQ(copy->getParam(kParamArray)->getArray(), (std::vector<float>{1, 2}));
    EXPECT_EQ(copy->_name, "");
    EXPECT_TRUE(copy->events().empty());
}

TEST_F(UISParams, PaddedSize) {
    UIS uis;
    parse(uis, "a\n size=100x,50x\n padding=1x,2x,3x,4x\nb\n padding=1x,2x,3x,4x\n");
    // Padding (1, 2, 3, 4) adds 2 + 4 to the width and 1 + 3 to the height: 100 + 6 and 50 + 4.
    EXPECT_EQ(uis.findNode("a")->getPaddedSize(), cocos2d::Size(106, 54));
    // With no size set, the padded size is zero even though padding is given.
    EXPECT_EQ(uis.findNode("b")->getPaddedSize(), cocos2d::Size::ZERO);
}

}  // namespace
