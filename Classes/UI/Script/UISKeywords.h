/*
 * Turns script words into 64-bit hashes at compile time so parsers can compare keywords with
 * switch cases, not strings. keyword multiplies the running hash by 131 and adds each byte,
 * wrapping modulo 2^64; the uiskw constants are these hashes for each recognised word. Constant
 * names need not match their word: kReal is "value", kKind is "type" and kPosition is "pos".
 */
#pragma once
#include <cstdint>

// Keywords of UI scripts are matched by the bkdr hash of the word (the same
// hash as Util::bkdrHash), so a switch can name them.
constexpr uint64_t keyword(const char* text) {
    // Worked example: keyword("to") is 116 * 131 + 111 = 15307, and a one-letter word hashes to
    // its byte, so keyword("a") is 97.
    uint64_t h = 0;
    while (*text) h = h * 131 + static_cast<unsigned char>(*text++);
    return h;
}

namespace uiskw {

// Commands.
constexpr uint64_t kRemove = keyword("remove");
// Two words used in one switch must hash differently, or their case labels collide and the switch
// does not compile.
constexpr uint64_t kJudgeBest = keyword("sound_best");
constexpr uint64_t kJudgeCool = keyword("sound_cool");
constexpr uint64_t kJudgeGood = keyword("sound_good");
constexpr uint64_t kJudgeMiss = keyword("sound_miss");
constexpr uint64_t kAngle = keyword("angle");
constexpr uint64_t kView = keyword("view");
constexpr uint64_t kViewWide = keyword("wide");
constexpr uint64_t kViewTilt = keyword("tilt");
constexpr uint64_t kInclude = keyword("include");
constexpr uint64_t kTexpack = keyword("texpack");
constexpr uint64_t kVersion = keyword("version");

// Parameter keywords.
constexpr uint64_t kImage = keyword("image");
constexpr uint64_t kPosition = keyword("pos");
constexpr uint64_t kSize = keyword("size");
constexpr uint64_t kZOrder = keyword("z");
constexpr uint64_t kReal = keyword("value");
// The word "type" is hashed here, so a script writes type and the reader stores it as kParamKind.
constexpr uint64_t kKind = keyword("type");
constexpr uint64_t kFrames = keyword("frames");
constexpr uint64_t kLength = keyword("length");
constexpr uint64_t kCount = keyword("count");
constexpr uint64_t kPair = keyword("pair");
constexpr uint64_t kRect = keyword("rect");
constexpr uint64_t kArray = keyword("array");
constexpr uint64_t kAnchor = keyword("anchor");
constexpr uint64_t kFlip = keyword("flip");
constexpr uint64_t kColor = keyword("color");
constexpr uint64_t kBlend = keyword("blend");
constexpr uint64_t kRotation = keyword("rotation");
constexpr uint64_t kText = keyword("text");
constexpr uint64_t kLangText = keyword("lang");
constexpr uint64_t kFlags = keyword("flags");
constexpr uint64_t kTag = keyword("tag");
constexpr uint64_t kEventTag = keyword("event");
constexpr uint64_t kOpacity = keyword("opacity");
constexpr uint64_t kPadding = keyword("padding");
constexpr uint64_t kVisible = keyword("visible");
constexpr uint64_t kTooltip = keyword("tooltip");
constexpr uint64_t kAlign = keyword("align");
constexpr uint64_t kParent = keyword("parent");
constexpr uint64_t kOnMotion = keyword("motion");
constexpr uint64_t kOnHover = keyword("hover");
constexpr uint64_t kOnLeave = keyword("leave");
constexpr uint64_t kOnPress = keyword("press");
constexpr uint64_t kOnRelease = keyword("release");
constexpr uint64_t kOnAction = keyword("action");

// Animation line keys (long and short forms).
constexpr uint64_t kAnim = keyword("anim");
constexpr uint64_t kAnimShort = keyword("a");
constexpr uint64_t kFrom = keyword("from");
constexpr uint64_t kFromShort = keyword("f");
constexpr uint64_t kTo = keyword("to");
constexpr uint64_t kRepeat = keyword("repeat");
constexpr uint64_t kRepeatShort = keyword("r");
constexpr uint64_t kTime = keyword("time");
constexpr uint64_t kTimeShort = keyword("t");
constexpr uint64_t kPlayTime = keyword("playtime");
constexpr uint64_t kEase = keyword("ease");
constexpr uint64_t kEaseShort = keyword("e");
constexpr uint64_t kEaseIn = keyword("in");
constexpr uint64_t kEaseOut = keyword("out");
constexpr uint64_t kFill = keyword("fill");
constexpr uint64_t kDelay = keyword("delay");

}  // namespace uiskw
