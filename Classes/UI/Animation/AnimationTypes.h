#pragma once

namespace cocos2d {

// What a property animation changes on its node.
enum AnimationProperty : int {
    kPropPosition = 1,
    kPropPositionX = 2,
    kPropPositionY = 3,
    kPropRotation = 4,
    kPropOpacity = 5,
    kPropColor = 6,
    kPropScale = 7,
    kPropScaleX = 8,
    kPropScaleY = 9,
    kPropHide = 10,
    kPropShow = 11,
    kPropSkewX = 12,
    kPropSkewY = 13,
    kPropSkew = 14,
    kPropWidth = 16,
    kPropHeight = 17,
    kPropSize = 18,
    kPropFrame = 19,
    kPropEventTag = 20,
    kPropTag = 21,
};

// Flag bits of a property animation.
enum AnimationFlag : int {
    kAnimEaseIn = 0x2,
    kAnimEaseOut = 0x4,
    kAnimLoop = 0x400,
    kAnimPingPong = 0x800,
    kAnimPlayClock = 0x100000,
    kAnimReplace = 0x200000,
    kAnimFromCurrent = 0x400000,
};

}  // namespace cocos2d
