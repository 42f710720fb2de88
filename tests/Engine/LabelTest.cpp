/*
 * Checks Label layout with system fonts and a missing TTF path: content size against text length
 * and line height, wrapping under a fixed width, the size an outline adds, and line counts for
 * empty and multi-line strings.
 */
#include <gtest/gtest.h>

#include "2d/Label.h"

using namespace cocos2d;

TEST(Label, SingleLineSizeFollowsTheText) {
    Label* short_ = Label::createWithSystemFont("ab", "Arial", 20);
    Label* long_ = Label::createWithSystemFont("abcdef", "Arial", 20);
    ASSERT_NE(short_, nullptr);
    ASSERT_NE(long_, nullptr);
    EXPECT_EQ(short_->getStringNumLines(), 1);
    EXPECT_GT(short_->getContentSize().width, 10);
    EXPECT_GT(long_->getContentSize().width, short_->getContentSize().width * 2);
    // A single line is exactly as tall as its line height rounded up.
    EXPECT_FLOAT_EQ(short_->getContentSize().height, std::ceil(short_->getLineHeight()));
}

TEST(Label, DimensionsWrapAndFixTheContentSize) {
    Label* label = Label::createWithSystemFont("one two three four five six", "", 20, Size(80, 0));
    EXPECT_GT(label->getStringNumLines(), 2);
    EXPECT_EQ(label->getContentSize().width, 80);
    for (float w : label->getLineWidths()) EXPECT_LE(w, 80);
    // Zero dimensions remove the width limit, so the whole text fits on one line.
    label->setDimensions(0, 0);
    EXPECT_EQ(label->getStringNumLines(), 1);
    label->setDimensions(300, 100);
    EXPECT_EQ(label->getContentSize(), Size(300, 100));

    Label* cjk = Label::createWithSystemFont("\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B", "", 20, Size(45, 0));
    EXPECT_EQ(cjk->getStringNumLines(), 2);  // two full-width characters per line
}

TEST(Label, OutlineAndEmptyTextAndUnknownFont) {
    Label* plain = Label::createWithTTF("Hi", "/no/such/font.ttf", 24);
    ASSERT_NE(plain, nullptr);
    EXPECT_GT(plain->getContentSize().width, 0);  // the system font stands in
    Label* outlined = Label::createWithTTF("Hi", "/no/such/font.ttf", 24);
    outlined->enableOutline(Color4B::BLACK, 3);
    // An outline of 3 adds 3 on each side, so both sides grow by 6.
    EXPECT_FLOAT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 6);
    EXPECT_FLOAT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 6);
    outlined->disableEffect();
    EXPECT_EQ(outlined->getContentSize(), plain->getContentSize());

    plain->setString("");
    // An empty string has no lines and a zero size.
    EXPECT_EQ(plain->getStringNumLines(), 0);
    EXPECT_EQ(plain->getContentSize(), Size(0, 0));
    plain->setString("a\nb");
    EXPECT_EQ(plain->getStringNumLines(), 2);
}
