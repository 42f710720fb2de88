/*
 * Tests the line-level grammar of UIS scripts: node headers, "+group" lines, bracket families, "#"
 * comments and "@" commands with their settings. It checks version rules, includes read from
 * fixture files and what clear() keeps. Errors are either counted with their line number, thrown
 * by parse, or turned into a false return from load. What was read before a failure is expected to
 * remain.
 */
#include <gtest/gtest.h>

#include "UISTestSupport.h"

namespace {

using UISParser = UISTest;

TEST_F(UISParser, CommentsAndBlankLinesOnly) {
    UIS uis;
    EXPECT_TRUE(parse(uis, "# a comment\n\n   \n#another\n"));
    EXPECT_EQ(uis._errorCount, 0);
    EXPECT_TRUE(uis.nodes().empty());
}

TEST_F(UISParser, IndentedLinesBeforeAnyNodeAreIgnored) {
    UIS uis;
    // Parameter lines that come before the first node header are dropped without counting an
    // error.
    parse(uis, " pos=1x,1x\n\tsize=2x,2x\nnode\n pos=3x,4x\n");
    EXPECT_EQ(uis._errorCount, 0);
    ASSERT_EQ(uis.nodes().size(), 1u);
    EXPECT_EQ(uis.findNode("node")->getParam(kParamPosition)->getVec2(), cocos2d::Vec2(3, 4));
}

TEST_F(UISParser, GroupLineKeepsTheCurrentNode) {
    UIS uis;
    // "+menu" sets the group for nodes declared after it, but node a stays the current node, so
    // the size line still lands on a.
    parse(uis, "a\n pos=1x,1x\n+menu\n size=5x,6x\nb\n pos=2x,2x\n");
    UISNode* a = uis.findNode("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->_group, "");
    EXPECT_NE(a->getParam(kParamSize), nullptr) << "the group line did not end node a";
    EXPECT_EQ(uis.findNode("b")->_group, "menu");
}

TEST_F(UISParser, BracketListsNameFamilies) {
    struct Case {
        const char* line;
        std::vector<std::string> names;
    } cases[] = {
        {"note-[3-1]", {}},   {"key-[1-2,5]", {"key-1", "key-2", "key-5"}},
        {"x-[ab]", {"x-ab"}}, {"k-[1-4,7]", {"k-1", "k-2", "k-3", "k-4", "k-7"}},
        {"plain", {"plain"}}, {"s-[ 2, -3]", {"s-2", "s--3"}},
    };
    for (const auto& c : cases) {
        UIS uis;
        parse(uis, std::string(c.line) + "\n");
        std::vector<std::string> names;
        for (UISNode* n : uis.nodes()) names.push_back(n->_name);
        EXPECT_EQ(names, c.names) << c.line;
    }
}

TEST_F(UISParser, GroupNodesByNameAndTheDefaultGroup) {
    UIS uis;
    parse(uis, "_hidden\nvisible\n+g\n_inGroup\nother\n");
    auto defaults = uis.getGroupNodes("");
    ASSERT_EQ(defaults.size(), 1u);
    // From the default group only "_hidden" is expected back, while group "g" returns both of its
    // nodes in script order.
    EXPECT_EQ(defaults[0]->_name, "_hidden");
    auto group = uis.getGroupNodes("g");
    ASSERT_EQ(group.size(), 2u);
    EXPECT_EQ(group[0]->_name, "_inGroup");
    EXPECT_EQ(group[1]->_name, "other");
}

TEST_F(UISParser, NodeLinesReopenExistingNodes) {
    UIS uis;
    parse(uis, "+one\nn\n pos=1x,1x\n+two\nn\n size=2x,2x\n");
    ASSERT_EQ(uis.nodes().size(), 1u);
    UISNode* n = uis.findNode("n");
    // Naming a node again adds to the existing node, which keeps the group it had when it was
    // created.
    EXPECT_EQ(n->_group, "one") << "the group is the one of creation";
    EXPECT_NE(n->getParam(kParamPosition), nullptr);
    EXPECT_NE(n->getParam(kParamSize), nullptr);
}

TEST_F(UISParser, CommandErrorsAreCountedWithTheirLine) {
    UIS uis;
    parse(uis, "# line 1\n\n@remove\n@frobnicate now\n@version 1.2\n");
    EXPECT_EQ(uis._errorCount, 3);
    std::string log = newLog();
    // The expected texts are matched exactly as the logger writes them.
    EXPECT_NE(log.find("wrong command at line 3"), std::string::npos) << log;
    EXPECT_NE(log.find("Unkown command frobnicate at line 4"), std::string::npos) << log;
    EXPECT_NE(log.find("Unkown version 1.2"), std::string::npos) << log;
}

TEST_F(UISParser, RemoveDeletesTheNodeAndItsLaterParameters) {
    UIS uis;
    parse(uis, "a\nb\n pos=1x,1x\n@remove b\n pos=2x,2x\n");
    // The pos line after "@remove b" follows a removed node and lands nowhere, without adding an
    // error.
    EXPECT_EQ(uis.findNode("b"), nullptr);
    ASSERT_EQ(uis.nodes().size(), 1u);
    EXPECT_EQ(uis._errorCount, 0);
}

TEST_F(UISParser, SettingsKeepTheFirstValue) {
    UIS uis;
    parse(uis, "@angle 30\n@angle 50\n@view tilt\n@view wide\n@view other\n");
    // A repeated setting keeps its first value. "tilt" and "wide" each set their own setting to 1.
    EXPECT_EQ(uis.getSetting(kSettingAngle), 30);
    EXPECT_EQ(uis.getSetting(kSettingTilted), 1);
    EXPECT_EQ(uis.getSetting(kSettingLayoutFlag), 1);
    // Unknown setting and string ids return 0 and "".
    EXPECT_EQ(uis.getSetting(99), 0);
    EXPECT_EQ(uis.getString(99), "");
}

TEST_F(UISParser, JudgeSoundsOnlyFromAFolderAndTheFirstKept) {
    std::string folder = std::string(VIRETA_FIXTURES) + "/UI/";
    UIS packaged;
    parse(packaged, "@sound_best inner.vui\n");
    // With no folder, judge sounds are not stored.
    EXPECT_EQ(packaged.getString(kStringJudgeSound), "");
    UIS fromFolder;
    parse(fromFolder, "@sound_best inner.vui\n@sound_best outer.vui\n@sound_miss missing.wav\n", folder);
    EXPECT_EQ(fromFolder.getString(kStringJudgeSound), folder + "inner.vui");
    // A sound file that does not exist in the folder leaves its slot empty.
    EXPECT_EQ(fromFolder.getString(kStringJudgeSound + 3), "");
}

TEST_F(UISParser, VersionRule) {
    UIS same;
    EXPECT_TRUE(parse(same, "@version 3.4.7\nnode\n"));
    EXPECT_EQ(same._errorCount, 0);
    UIS newer;
    // A script version newer than 3.4.7 throws out of parse.
    EXPECT_THROW(parse(newer, "@version 3.4.8\n"), std::runtime_error);
    UIS masked;
    // 259 keeps its low 8 bits, 259 - 256 = 3, so this reads as 3.4.7.
    EXPECT_TRUE(parse(masked, "@version 259.4.7\n")) << "each number keeps its low 8 bits";
}

TEST_F(UISParser, NewerScriptIsAFailedLoadNotAnException) {
    UIS uis;
    // load turns the version exception into a false return. Nodes read before the version line
    // stay, and nothing after it is read.
    EXPECT_FALSE(uis.load(fixture("newer.vui")));
    EXPECT_GE(uis._errorCount, 1);
    EXPECT_NE(uis.findNode("before"), nullptr) << "what was read before stays";
    EXPECT_EQ(uis.findNode("after"), nullptr);
    EXPECT_NE(newLog().find("Need upgrade"), std::string::npos);
}

TEST_F(UISParser, WrongExpressionIsAFailedLoad) {
    UIS uis;
    EXPECT_FALSE(uis.load(fixture("broken-expression.vui")));
    EXPECT_GE(uis._errorCount, 1);
    EXPECT_NE(newLog().find("wrong expression at line 4"), std::string::npos) << newLog();
    EXPECT_EQ(uis.findNode("third"), nullptr);
}

TEST_F(UISParser, SelfIncludeStopsWithACountedError) {
    UIS uis;
    // A refused include counts one error but does not fail the load.
    EXPECT_TRUE(uis.load(fixture("self-include.vui")));
    EXPECT_EQ(uis._errorCount, 1);
    EXPECT_NE(uis.findNode("node-b"), nullptr) << "the script goes on after the refused include";
    EXPECT_NE(newLog().find("include cycle"), std::string::npos);
}

TEST_F(UISParser, IncludeCycleThroughTwoFiles) {
    UIS uis;
    EXPECT_TRUE(uis.load(fixture("cycle-a.vui")));
    EXPECT_EQ(uis._errorCount, 1);
    EXPECT_NE(uis.findNode("from-a"), nullptr);
    EXPECT_NE(uis.findNode("from-b"), nullptr);
}

TEST_F(UISParser, IncludedErrorsAddToTheIncludingScript) {
    UIS uis;
    EXPECT_TRUE(uis.load(fixture("outer.vui")));
    // Errors inside an included file are added to the count of the script that includes it.
    EXPECT_EQ(uis._errorCount, 2) << "one unknown keyword in each file";
    EXPECT_NE(uis.findNode("inner-node"), nullptr);
    EXPECT_NE(uis.findNode("after-include"), nullptr);
}

TEST_F(UISParser, MissingFiles) {
    UIS file;
    EXPECT_FALSE(file.load(fixture("absent.vui")));
    // When a file path cannot be opened, "Fail to open" is logged and the count stays at 0. A
    // packaged name that cannot be found is expected to set the count to -1.
    EXPECT_EQ(file._errorCount, 0);
    EXPECT_NE(newLog().find("Fail to open"), std::string::npos);
    UIS packaged;
    EXPECT_FALSE(packaged.load("absent.vui"));
    EXPECT_EQ(packaged._errorCount, -1);
}

TEST_F(UISParser, HostileScriptLoadsWithCountedErrors) {
    UIS uis;
    EXPECT_TRUE(uis.load(fixture("hostile.vui")));
    // bad version, unknown command, wrong command, too many names, unknown keyword, absurd frame range
    EXPECT_GE(uis._errorCount, 6);
    UISNode* ok = uis.findNode("node-ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(uis.findNode("node-1"), nullptr) << "the absurd family makes no nodes";
    // Oversized numbers are expected to be stored as INT32_MAX.
    EXPECT_EQ(ok->getParam(kParamFrames)->_intValue, -3) << "an empty range 5-1";
    EXPECT_EQ(ok->getParam(kParamZOrder)->_intValue, INT32_MAX);
    EXPECT_EQ(ok->getParam(kParamFlags)->_intValue, INT32_MAX);
    const AnimationList* list = uis.getAnimationList("list");
    ASSERT_NE(list, nullptr);
    // The entry with the unknown property is dropped, leaving two of the list's animations.
    EXPECT_EQ(list->size(), 2u) << "the unknown property yields nothing";
}

TEST_F(UISParser, LongLinesAreRefused) {
    UIS uis;
    // A 100000-character line is refused with one error, and its position is never stored.
    parse(uis, "n\n pos=" + std::string(100000, '1') + "x,1x\n");
    EXPECT_EQ(uis._errorCount, 1);
    EXPECT_EQ(uis.findNode("n")->getParam(kParamPosition), nullptr);
}

TEST_F(UISParser, ClearKeepsStringsAndSizes) {
    std::string folder = std::string(VIRETA_FIXTURES) + "/UI/";
    UIS uis;
    parse(uis, "@sound_good inner.vui\n@angle 5\nn\n:l\n a=fade,to=1\n", folder);
    // clear() drops nodes, settings and animation lists, but the stored judge sound path survives.
    uis.clear();
    EXPECT_EQ(uis.findNode("n"), nullptr);
    EXPECT_TRUE(uis.nodes().empty());
    EXPECT_EQ(uis.getSetting(kSettingAngle), 0);
    EXPECT_EQ(uis.getAnimationList("l"), nullptr);
    EXPECT_EQ(uis.getString(kStringJudgeSound + 2), folder + "inner.vui");
}

}  // namespace
