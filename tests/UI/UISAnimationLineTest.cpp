/*
 * Checks the UI script reader: length expressions with units, animation lines parsed into typed
 * animation objects, named animation lists and references to them, element ids on nodes, and
 * listing images to preload. Lengths use a reference size of 400 x 200, so a percent reads the
 * width on the horizontal axis and the height on the vertical. A line that parses yields one
 * animation owned by the caller; a line that breaks a rule yields null.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UISTestSupport.h"

using namespace cocos2d;

namespace {

class UISLengths : public UISTest {
protected:
    void SetUp() override {
        UISTest::SetUp();
        uis = std::make_unique<UIS>();
        uis->_refSize = Size(400, 200);
    }
    std::unique_ptr<UIS> uis;
};

TEST_F(UISLengths, TermsUnitsAndSteps) {
    // Vertically, 100x-20% is 100 - 40 = 60, and 7+3x adds a plain 7 to 3; .5x and x5 read as 0,
    // 30x$10x stops at the unknown sign and keeps 30, and 1 0 x skips the spaces.
    struct Case {
        const char* text;
        bool horizontal;
        float expected;
    } cases[] = {
        {"50%", true, 200},      {"50%", false, 100},   {"10x", true, 10},      {"10", true, 10},
        {"100x-20%", false, 60}, {"-10x+5x", true, -5}, {"12.5x", true, 12.5f}, {".5x", true, 0},
        {"30x$10x", true, 30},   {"", true, 0},         {"x5", true, 0},        {"1 0 x", true, 10},
        {"%", true, 0},          {"7+3x", true, 10},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(uis->evalExpr(c.text, c.horizontal), c.expected) << c.text;
}

TEST_F(UISLengths, PlainNumbersFollowTheVisibleHeight) {
    view->setFrameSize(1920, 1080);
    view->setDesignResolutionSize(1920, 1080, ResolutionPolicy::SHOW_ALL);
    UIS tall;
    // A 1080-high view scales plain numbers by 1080 / 720, so 10 becomes 15, while 10x stays 10.
    EXPECT_FLOAT_EQ(tall.evalExpr("10", true), 15.0f);
    EXPECT_FLOAT_EQ(tall.evalExpr("10x", true), 10.0f);
}

TEST_F(UISLengths, AbsurdNumbersStayFinite) {
    float v = uis->evalExpr(std::string(400, '9') + "x", true);
    // A 400-digit number exceeds any float, yet the result must stay finite.
    EXPECT_TRUE(std::isfinite(v));
}

using UISAnimationLines = UISLengths;

TEST_F(UISAnimationLines, FadeWithTimePairAndClampedPercent) {
    std::unique_ptr<AnimationBase> a(uis->parseAnimation("a=fade, from=0, to=150, t=(100,+400)"));
    auto* f = dynamic_cast<AnimationFloat*>(a.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->_property, kPropOpacity);
    // to=150 on opacity yields 255, the top of its range; in t=(100,+400) the plus makes 400 a
    // duration, ending at 500.
    EXPECT_FLOAT_EQ(f->_to, 255.0f);
    EXPECT_EQ(f->_startTime, 100);
    EXPECT_EQ(f->_endTime, 500);
}

TEST_F(UISAnimationLines, RepeatForms) {
    std::unique_ptr<AnimationBase> ping(uis->parseAnimation("a=movex,to=10x,t=100,r=r3"));
    // r=r3 sets ping-pong with three repeats; repeat=(2,500) loops twice with a gap of 500.
    EXPECT_TRUE(ping->_flags & kAnimPingPong);
    EXPECT_EQ(ping->_repeatCount, 3);
    std::unique_ptr<AnimationBase> loop(uis->parseAnimation("a=movex,to=10x,t=100,repeat=(2,500)"));
    EXPECT_TRUE(loop->_flags & kAnimLoop);
    EXPECT_FALSE(loop->_flags & kAnimPingPong);
    EXPECT_EQ(loop->_repeatCount, 2);
    EXPECT_EQ(loop->_repeatGap, 500);
}

TEST_F(UISAnimationLines, ValuesByClass) {
    std::unique_ptr<AnimationBase> move(uis->parseAnimation("a=move,from=(10x,50%),to=(0x,0x),time=200"));
    auto* v = dynamic_cast<AnimationVec2*>(move.get());
    ASSERT_NE(v, nullptr);
    // 50% on the vertical axis is 100 of the 200-high reference.
    EXPECT_EQ(v->_from, Vec2(10, 100));
    std::unique_ptr<AnimationBase> scale(uis->parseAnimation("a=sc,f=0.5,to=2"));
    // A single scale value applies to both axes.
    EXPECT_EQ(static_cast<AnimationVec2*>(scale.get())->_from, Vec2(0.5f, 0.5f));
    std::unique_ptr<AnimationBase> tint(uis->parseAnimation("a=tint,f=#ff0000,to=#00ff00"));
    EXPECT_EQ(static_cast<AnimationColor3*>(tint.get())->_to, Color3B(0, 255, 0));
    std::unique_ptr<AnimationBase> tag(uis->parseAnimation("a=event,to=12.9"));
    // The event value is truncated: 12.9 gives 12.
    EXPECT_EQ(static_cast<AnimationInt*>(tag.get())->_to, 12);
    std::unique_ptr<AnimationBase> fill(uis->parseAnimation("a=fade,f=fill,to=0"));
    EXPECT_TRUE(fill->_flags & kAnimFromCurrent);
    std::unique_ptr<AnimationBase> play(uis->parseAnimation("a=hide,playtime=300"));
    EXPECT_TRUE(play->_flags & kAnimPlayClock);
}

TEST_F(UISAnimationLines, EasingKeywordsAndCurves) {
    std::unique_ptr<AnimationBase> in(uis->parseAnimation("a=fade,to=100,t=100,e=in"));
    EXPECT_TRUE(in->_flags & kAnimEaseIn);
    EXPECT_NE(in->_interpolation, nullptr);
    std::unique_ptr<AnimationBase> curve(uis->parseAnimation("a=fade,to=100,t=100,ease=(0.1,0.2,0.3,0.4)"));
    EXPECT_NE(curve->_interpolation, nullptr);
    std::unique_ptr<AnimationBase> other(uis->parseAnimation("a=fade,to=100,t=100,e=bounce"));
    // An unknown easing word still parses but leaves no interpolation.
    EXPECT_EQ(other->_interpolation, nullptr);
}

TEST_F(UISAnimationLines, LinesThatYieldNothing) {
    const char* lines[] = {
        "to=100,a=fade",         // property not first
        "a=fade,a=move",         // duplicated
        "a=wobble",              // unknown property
        "a=fade,to=1,",          // trailing comma
        "a=fade,to",             // no value
        "a=fade,to=#ff0000",     // colour for a float
        "a=move,to=5",           // a number for a point that is not scale
        "a=fade,to=(1,2)",       // a pair for a float
        "a=show,to=1",           // any value for show
        "a=fade,to=(1,2,3)",     // two inner commas
        "a=fade,e=(1,2)",        // easing with one inner comma
        "a=fade,e=(1,2,3,x,5)",  // easing that is not four numbers
        "a=fade,colour=1",       // unknown key
    };
    // Each line breaks the one rule noted beside it and must yield null, not a partial animation.
    for (const char* line : lines) {
        std::unique_ptr<AnimationBase> a(uis->parseAnimation(line));
        EXPECT_EQ(a, nullptr) << line;
    }
}

TEST_F(UISAnimationLines, UnclosedParenthesisDropsTheLastItem) {
    std::unique_ptr<AnimationBase> a(uis->parseAnimation("a=fade,to=100,t=(100,+400"));
    ASSERT_NE(a, nullptr);
    // The unclosed pair loses its last item, so no end time is set; three items in parentheses set
    // none either.
    EXPECT_EQ(a->_endTime, 0);
    std::unique_ptr<AnimationBase> b(uis->parseAnimation("a=fade,to=100,t=(1,2,3)"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->_endTime, 0) << "a time with two inner commas sets no time";
}

TEST_F(UISAnimationLines, ReferencesCopyAndDelay) {
    parse(*uis, ":l\n a=fade,to=100,t=(0,100)\n a=movex,to=5x,t=(50,+50)\n");
    EXPECT_EQ(uis->parseAnimationRef("nope"), nullptr);
    EXPECT_EQ(uis->parseAnimationRef("nope delay=5"), nullptr);
    auto plain = uis->parseAnimationRef("l");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ((*plain)[1]->_startTime, 50);
    // Repeated delays add: 100 + 200 = 300, so the first entry starts at 300 and the second ends
    // at 100 + 300 = 400.
    auto delayed = uis->parseAnimationRef("l delay=100, delay=200");
    EXPECT_EQ((*delayed)[0]->_startTime, 300);
    EXPECT_EQ((*delayed)[1]->_endTime, 400);
    auto broken = uis->parseAnimationRef("l delay=100,oops,delay=5");
    EXPECT_EQ((*broken)[0]->_startTime, 100) << "settings stop at the broken item";
    EXPECT_EQ(uis->getAnimationList("l")->at(0)->_startTime, 0) << "the named list is untouched";
}

TEST_F(UISAnimationLines, ListDefinedTwiceAppends) {
    // :l-[1,2] defines l-1 and l-2; the second :l-1 adds to l-1 instead of replacing it.
    parse(*uis, ":l-[1,2]\n a=fade,to=1\n:l-1\n a=hide\n");
    EXPECT_EQ(uis->getAnimationList("l-1")->size(), 2u);
    EXPECT_EQ(uis->getAnimationList("l-2")->size(), 1u);
}

using UISPlayElements = UISTest;

TEST_F(UISPlayElements, ElementIdsNameNodes) {
    UIS uis;
    parse(uis, "key-20\nnote-1\njudge-20\nhp-1\nhp-2\nhp--18\nkey-0\npause\nscore-hp\n");
    struct Case {
        int id;
        const char* name;
    } cases[] = {{20, "key-20"},  {21, "note-1"}, {100, "judge-20"}, {120, "hp-1"},    {121, "hp-2"},
                 {101, "hp--18"}, {0, "key-0"},   {134, "pause"},    {122, "score-hp"}};
    for (const auto& c : cases) {
        UISNode* n = uis.findNodeByKey(c.id);
        ASSERT_NE(n, nullptr) << c.id;
        EXPECT_EQ(n->_name, c.name);
        EXPECT_EQ(n->_keyId, c.id);
    }
    EXPECT_EQ(uis.findNodeByKey(135), nullptr);
    EXPECT_EQ(uis.findNodeByKey(123), nullptr) << "a missing node is no error";
    EXPECT_EQ(uis.findNode("key-20")->_keyId, 20);
}

TEST_F(UISPlayElements, PreloadListsExistingImagesOnly) {
    std::string folder = testenv::freshFolder("preload");
    auto touch = [&](const std::string& name) { std::ofstream(folder + name) << "x"; };
    touch("sheet.png");
    touch("sheet.plist");
    touch("half.png");
    touch("hit-2.png");
    touch("note.png");
    std::ofstream(folder + "s.vui") << "@texpack sheet\n@texpack half\nn\n image=\"note.png\n image2=gone.png\n"
                                       " frames=hit/1-3\n@include other.vui\n";
    std::vector<std::string> files{"kept"};
    // Only existing files are appended after kept: sheet gives its png and plist, half lacks a
    // plist and gives nothing, gone.png and the included script are absent, and of hit/1-3 only
    // hit-2.png exists.
    UIS::preloadImages(folder + "s.vui", files);
    EXPECT_EQ(files, (std::vector<std::string>{"kept", folder + "sheet.png", folder + "sheet.plist",
                                               folder + "note.png", folder + "hit-2.png"}));
    std::vector<std::string> none;
    // Without the folder the script is not found, and the list stays empty.
    UIS::preloadImages("s.vui", none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
