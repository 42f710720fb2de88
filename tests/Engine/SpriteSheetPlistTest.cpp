/*
 * Tests parseSpriteSheet, which reads plist XML into a SheetDescription holding the texture file
 * name and one SheetFrameEntry per frame. The plist helper wraps frame entries in a full document
 * with a metadata format number and texture name. Format 2 uses the frame, offset, rotated and
 * sourceSize keys; format 3 uses textureRect, spriteOffset, spriteSourceSize and textureRotated;
 * format 0 uses separate integer and real fields. All three yield the same rect, rotation, offset
 * and original size fields.
 */
#include <gtest/gtest.h>

#include "2d/SpriteSheetPlist.h"

using namespace cocos2d;

namespace {

std::string plist(const std::string& frames, int format, const std::string& texture = "sheet.png") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>frames</key><dict>)" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture + "</string></dict></dict></plist>";
}

}  // namespace

TEST(SpriteSheetPlist, FormatTwoWithRotatedAndTrimmedFrames) {
    std::string xml = plist(R"(
<key>a.png</key><dict>
  <key>frame</key><string>{{2,4},{30,20}}</string>
  <key>offset</key><string>{1,-2}</string>
  <key>rotated</key><true/>
  <key>sourceColorRect</key><string>{{3,1},{30,20}}</string>
  <key>sourceSize</key><string>{34,26}</string>
</dict>
<key>b.png</key><dict>
  <key>frame</key><string>{{40,0},{8,8}}</string>
  <key>offset</key><string>{0,0}</string>
  <key>rotated</key><false/>
  <key>sourceSize</key><string>{8,8}</string>
</dict>)",
                            2);
    SheetDescription sheet;
    // a also carries a sourceColorRect, but the checked values come from frame, offset and
    // sourceSize.
    ASSERT_TRUE(parseSpriteSheet(xml, sheet));
    EXPECT_EQ(sheet.textureFileName, "sheet.png");
    ASSERT_EQ(sheet.frames.size(), 2u);
    const SheetFrameEntry& a = sheet.frames[0];
    EXPECT_EQ(a.name, "a.png");
    EXPECT_EQ(a.rect, Rect(2, 4, 30, 20));
    EXPECT_TRUE(a.rotated);
    EXPECT_EQ(a.offset, Vec2(1, -2));
    EXPECT_EQ(a.originalSize, Size(34, 26));
    // Frames keep the order they appear in the document.
    EXPECT_FALSE(sheet.frames[1].rotated);
}

TEST(SpriteSheetPlist, FormatThreeAndFormatZero) {
    SheetDescription sheet;
    ASSERT_TRUE(parseSpriteSheet(plist(R"(
<key>c</key><dict>
  <key>textureRect</key><string>{{1,2},{3,4}}</string>
  <key>spriteSize</key><string>{3,4}</string>
  <key>spriteOffset</key><string>{0.5,0}</string>
  <key>spriteSourceSize</key><string>{5,6}</string>
  <key>textureRotated</key><true/>
</dict>)",
                                       3),
                                 sheet));
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_EQ(sheet.frames[0].rect, Rect(1, 2, 3, 4));
    EXPECT_TRUE(sheet.frames[0].rotated);
    EXPECT_EQ(sheet.frames[0].offset, Vec2(0.5f, 0));
    EXPECT_EQ(sheet.frames[0].originalSize, Size(5, 6));

    ASSERT_TRUE(parseSpriteSheet(plist(R"(
<key>d</key><dict>
  <key>x</key><integer>7</integer><key>y</key><integer>8</integer>
  <key>width</key><integer>9</integer><key>height</key><integer>10</integer>
  <key>offsetX</key><real>1</real><key>offsetY</key><real>2</real>
  <key>originalWidth</key><integer>11</integer><key>originalHeight</key><integer>-12</integer>
</dict>)",
                                       0),
                                 sheet));
    // sheet is reused from the format 3 parse, and a count of 1 shows each parse replaces earlier
    // frames rather than appending.
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_EQ(sheet.frames[0].rect, Rect(7, 8, 9, 10));
    // A negative original height is taken by magnitude: -12 becomes 12.
    EXPECT_EQ(sheet.frames[0].originalSize, Size(11, 12));
}

TEST(SpriteSheetPlist, BrokenInputIsRejectedOrSkipped) {
    SheetDescription sheet;
    // Empty text, a truncated document and one without a frames dictionary each make the call
    // return false.
    EXPECT_FALSE(parseSpriteSheet("", sheet));
    EXPECT_FALSE(parseSpriteSheet("<plist><dict><key>frames</key>", sheet));
    EXPECT_FALSE(parseSpriteSheet("<plist><dict><key>other</key><dict/></dict></plist>", sheet));
    // A frame without a readable rectangle is left out; the rest stay.
    ASSERT_TRUE(parseSpriteSheet(plist(R"(
<key>bad</key><dict><key>frame</key><string>{{1,2}}</string><key>sourceSize</key><string>{1,1}</string></dict>
<key>good</key><dict><key>frame</key><string>{{0,0},{1,1}}</string><key>sourceSize</key><string>{1,1}</string></dict>
<key>notadict</key><string>x</string>)",
                                       2),
                                 sheet));
    // bad's rect string has only one pair and notadict's value is not a dict, so both are dropped
    // while the call still succeeds with good alone.
    ASSERT_EQ(sheet.frames.size(), 1u);
    EXPECT_EQ(sheet.frames[0].name, "good");
}
