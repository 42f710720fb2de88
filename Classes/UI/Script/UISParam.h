#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Animation/AnimationBase.h"
#include "math/Rect.h"
#include "math/Vec2.h"

// Parameter type ids of UI-script nodes (a base plus an index offset where noted).
enum UISParamType : int {
    kParamImage = 1,      // + offset
    kParamPosition = 20,  // + offset
    kParamSize = 40,      // + offset
    kParamZOrder = 60,
    kParamReal = 80,     // + offset
    kParamKind = 100,    // + offset
    kParamFrames = 120,  // + offset
    kParamLength = 140,
    kParamCount = 160,
    kParamPair = 180,   // + offset
    kParamRect = 200,   // + offset
    kParamArray = 220,  // + offset
    kParamAnchor = 221,
    kParamFlip = 222,
    kParamColor = 223,  // + offset
    kParamBlend = 224,
    kParamRotation = 225,
    kParamText = 226,
    kParamFlags = 227,
    kParamTag = 228,
    kParamEventTag = 229,
    kParamOpacity = 230,
    kParamPadding = 231,
    kParamVisible = 232,
    kParamTooltip = 233,
    kParamAlign = 234,
};

// Event kinds a node binds animation lists to; actions are kEventAction + index.
enum UISEventKind : int {
    kEventMotion = 0,
    kEventHover = 1,
    kEventLeave = 2,
    kEventPress = 3,
    kEventRelease = 4,
    kEventAction = 5,
};

// An owned list of property animations.
using AnimationList = std::vector<std::unique_ptr<cocos2d::AnimationBase>>;
// A deep copy: every animation cloned.
AnimationList cloneAnimationList(const AnimationList& list);

// One typed parameter of a script node; the type decides which fields count.
class UISParam {
public:
    explicit UISParam(int type = 0) : _type(type) {}
    UISParam* clone() const { return new UISParam(*this); }

    cocos2d::Vec2 getVec2() const { return _point; }
    // point x, point y, float value, int value.
    cocos2d::Rect getRect() const {
        return cocos2d::Rect(_point.x, _point.y, _floatValue, static_cast<float>(_intValue));
    }
    const std::vector<float>& getArray() const { return _array; }
    // Keeps a copy of as many numbers as the int value says.
    void setArray(const float* values);

    int32_t _type;
    int32_t _intValue = 0;
    float _floatValue = 0.0f;
    std::string _text;
    cocos2d::Vec2 _point;
    std::vector<float> _array;
};
