/*
 * Turns one animation line such as "anim=move,from=(0,0),to=(10,20),time=0,+300" into an animation
 * object. splitItems cuts the line into key=value items and counts the commas inside parentheses.
 * parseAnimation reads the items in order. The first must name the animated property, which
 * chooses the animation class; later keys fill its values, timing, repeat and easing. Any bad item
 * makes the whole line fail with null. parseAnimationRef copies a named list and shifts its times
 * by a delay.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Animation/AnimationBase.h"
#include "UIS.h"
#include "UISKeywords.h"
#include "UISText.h"
#include "Util.h"
#include "Util/UIUtilNumbers.h"
#include "base/CCConsole.h"

using namespace cocos2d;
using uistext::toFloat;
using uistext::toInt;

namespace {

// One "key=value" item with the commas it held inside parentheses.
struct Item {
    // The key and value have all blanks removed, and the value keeps no parentheses.
    std::string key;
    std::string value;
    // Counts the commas that stayed inside the value, which tells a single number from a pair (1)
    // or a bezier quadruple (3).
    int innerCommas = 0;
};

// Splits an animation line into items; blanks are dropped everywhere. An
// unclosed "(" drops the last item. False for an item without key or value.
bool splitItems(const std::string& line, std::vector<Item>& items) {
    std::string text;
    int depth = 0, innerCommas = 0;
    // Rejects items with no '=', an empty key or an empty value, so "=5", "a=" and "abc" fail the
    // whole split; every accepted value therefore has at least one character.
    auto finish = [&]() {
        size_t eq = text.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return false;
        items.push_back({text.substr(0, eq), text.substr(eq + 1), innerCommas});
        text.clear();
        innerCommas = 0;
        return true;
    };
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // Parentheses only track nesting and are dropped: "to=(10,20)" becomes key "to", value
        // "10,20", one inner comma. A ')' with no open '(' is ignored.
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (c == ',' && depth == 0) {
            if (!finish()) return false;
        } else {
            if (c == ',') ++innerCommas;
            text += c;
        }
    }
    // With "a=1,b=(2" the split succeeds with only a=1.
    if (depth > 0) return true;  // the unclosed last item is dropped
    return finish();
}

// A property word compared by hash in both its long and short spelling.
struct PropertyWord {
    uint64_t longForm, shortForm;
    int property;
};

const PropertyWord kPropertyWords[] = {
    {keyword("move"), keyword("m"), kPropPosition},    {keyword("movex"), keyword("mx"), kPropPositionX},
    {keyword("movey"), keyword("my"), kPropPositionY}, {keyword("rotation"), keyword("rot"), kPropRotation},
    {keyword("fade"), keyword("fd"), kPropOpacity},    {keyword("tint"), keyword("tn"), kPropColor},
    {keyword("scale"), keyword("sc"), kPropScale},     {keyword("scalex"), keyword("sx"), kPropScaleX},
    {keyword("scaley"), keyword("sy"), kPropScaleY},   {keyword("hide"), keyword("hd"), kPropHide},
    {keyword("show"), keyword("sh"), kPropShow},       {keyword("skewx"), keyword("kx"), kPropSkewX},
    {keyword("skewy"), keyword("ky"), kPropSkewY},     {keyword("skew"), keyword("k"), kPropSkew},
    {keyword("width"), keyword("w"), kPropWidth},      {keyword("height"), keyword("h"), kPropHeight},
    {keyword("size"), keyword("sz"), kPropSize},       {keyword("event"), keyword("ev"), kPropEventTag},
    {keyword("tag"), keyword("tg"), kPropTag},
};

// Pairs, plain scale and size animate as Vec2, tint as a 3-byte colour, hide and show as timeless
// switches, event and tag as integers, and every other property as a float.
AnimationBase* makeAnimation(int property) {
    switch (property) {
        case kPropPosition:
        case kPropScale:
        case kPropSkew:
        case kPropSize: {
            auto* a = new AnimationVec2();
            a->_property = property;
            return a;
        }
        case kPropColor: {
            auto* a = new AnimationColor3();
            a->_property = property;
            return a;
        }
        case kPropHide:
        case kPropShow: return new AnimationNone(property, 0, 0);
        case kPropEventTag:
        case kPropTag: {
            auto* a = new AnimationInt();
            a->_property = property;
            return a;
        }
        default: {
            auto* a = new AnimationFloat();
            a->_property = property;
            return a;
        }
    }
}

// These properties measure along x, so their lengths are evaluated with the horizontal scale.
bool isHorizontal(int property) {
    return property == kPropPositionX || property == kPropScaleX || property == kPropWidth;
}

}  // namespace

AnimationBase* UIS::parseAnimation(const std::string& line) const {
    std::vector<Item> items;
    if (!splitItems(line, items)) {
        log("ParseAni:Empty val");
        return nullptr;
    }
    std::unique_ptr<AnimationBase> animation;
    // Items are read in line order, so the anim item must come before every other key.
    for (const Item& item : items) {
        uint64_t key = Util::bkdrHash(item.key);
        if (key == uiskw::kAnim || key == uiskw::kAnimShort) {
            if (animation) {
                log("ParseAni:duplicated name");
                return nullptr;
            }
            uint64_t word = Util::bkdrHash(item.value);
            int property = 0;
            for (const PropertyWord& p : kPropertyWords)
                if (p.longForm == word || p.shortForm == word) property = p.property;
            if (!property) {
                log("ParseAni:unknown name");
                return nullptr;
            }
            animation.reset(makeAnimation(property));
            continue;
        }
        // Any value key that arrives before anim fails the line.
        if (!animation) return nullptr;
        AnimationBase* a = animation.get();
        if (key == uiskw::kFrom || key == uiskw::kFromShort || key == uiskw::kTo) {
            bool isFrom = key != uiskw::kTo;
            const std::string& v = item.value;
            // "fill" sets the from-current flag whether it is given as from or to.
            if (Util::bkdrHash(v) == uiskw::kFill) {
                a->_flags |= kAnimFromCurrent;
            } else if (v[0] == '#' && item.innerCommas == 0) {
                auto* colour = dynamic_cast<AnimationColor3*>(a);
                if (!colour) return nullptr;
                (isFrom ? colour->_from : colour->_to) = UIUtil::parseColor3B(v);
            } else if (item.innerCommas == 1) {
                auto* point = dynamic_cast<AnimationVec2*>(a);
                if (!point) return nullptr;
                size_t comma = v.find(',');
                Vec2 p(evalExpr(v.substr(0, comma), true), evalExpr(v.substr(comma + 1), false));
                (isFrom ? point->_from : point->_to) = p;
            } else if (item.innerCommas >= 2) {
                log("ParseAni:Wrong param");
                return nullptr;
            } else if (auto* f = dynamic_cast<AnimationFloat*>(a)) {
                float number;
                switch (a->_property) {
                    // Opacity is written as a percentage and stored as a byte value: 50 becomes
                    // 127.5, and values outside 0..100 are clamped to 0 or 255.
                    case kPropOpacity: number = std::fmin(std::fmax(toFloat(v) * 2.55f, 0.0f), 255.0f); break;
                    case kPropRotation:
                    case kPropSkewX:
                    case kPropSkewY: number = toFloat(v); break;
                    default: number = evalExpr(v, isHorizontal(a->_property)); break;
                }
                (isFrom ? f->_from : f->_to) = number;
            } else if (auto* n = dynamic_cast<AnimationInt*>(a)) {
                (isFrom ? n->_from : n->_to) = static_cast<int>(std::fmax(std::fmin(toFloat(v), 2.0e9f), -2.0e9f));
            } else if (auto* point = dynamic_cast<AnimationVec2*>(a); point && a->_property == kPropScale) {
                float s = toFloat(v);
                (isFrom ? point->_from : point->_to) = Vec2(s, s);
            } else {
                return nullptr;
            }
        } else if (key == uiskw::kRepeat || key == uiskw::kRepeatShort) {
            std::string count = item.value;
            std::string gap;
            if (size_t comma = count.find(','); comma != std::string::npos) {
                gap = count.substr(comma + 1);
                count = count.substr(0, comma);
            }
            // "r3,100" plays ping-pong 3 times with a gap of 100; "3" loops 3 times with no gap
            // set.
            if (!count.empty() && count[0] == 'r') {
                a->_flags |= kAnimPingPong;
                count = count.substr(1);
            } else {
                a->_flags |= kAnimLoop;
            }
            a->_repeatCount = toInt(count);
            if (!gap.empty()) a->_repeatGap = toInt(gap);
        } else if (key == uiskw::kTime || key == uiskw::kTimeShort || key == uiskw::kPlayTime) {
            if (key == uiskw::kPlayTime) a->_flags |= kAnimPlayClock;
            const std::string& v = item.value;
            // "500" sets only the end time. "100,400" runs from 100 to 400, and "100,+400" from
            // 100 to 500. Two or more inner commas leave the times unchanged.
            if (item.innerCommas == 0) {
                a->_endTime = toInt(v);
            } else if (item.innerCommas == 1) {
                size_t comma = v.find(',');
                std::string second = v.substr(comma + 1);
                a->_startTime = toInt(v.substr(0, comma));
                int64_t end = !second.empty() && second[0] == '+'
                                  ? static_cast<int64_t>(a->_startTime) + toInt(second.substr(1))
                                  : toInt(second);
                // The end is computed in 64 bits and clamped to the int range, so a large "+"
                // length cannot overflow.
                a->_endTime = static_cast<int>(std::max<int64_t>(std::min<int64_t>(end, INT32_MAX), INT32_MIN));
            }
            // Hide and show are instantaneous: they end when they start.
            if (dynamic_cast<AnimationNone*>(a)) a->_endTime = a->_startTime;
        } else if (key == uiskw::kEase || key == uiskw::kEaseShort) {
            const std::string& v = item.value;
            if (item.innerCommas == 0) {
                uint64_t word = Util::bkdrHash(v);
                // Words other than the in and out easings are accepted and change nothing.
                if (word == uiskw::kEaseIn) {
                    a->_flags |= kAnimEaseIn;
                    a->setEase(kAnimEaseIn);
                } else if (word == uiskw::kEaseOut) {
                    a->_flags |= kAnimEaseOut;
                    a->setEase(kAnimEaseOut);
                }
            } else {
                std::smatch m;
                // A bezier ease needs exactly four comma-separated numbers, e.g.
                // "ease=(0.4,0,0.2,1)".
                if (item.innerCommas != 3 || !std::regex_match(v, m, uistext::fourNumbers())) {
                    log("ParseAni:Wrong param");
                    return nullptr;
                }
                a->setBezier(toFloat(m[1].str()), toFloat(m[2].str()), toFloat(m[3].str()), toFloat(m[4].str()));
            }
        } else {
            // Every early return frees the partly built animation through the unique_ptr; release
            // hands ownership to the caller only on success.
            return nullptr;  // an unknown key
        }
    }
    return animation.release();
}

std::unique_ptr<AnimationList> UIS::parseAnimationRef(const std::string& value) const {
    // The list name is everything before the first space, and the rest holds settings: "intro
    // delay=100" copies list intro with every time shifted by 100.
    size_t space = value.find(' ');
    const AnimationList* list = getAnimationList(value.substr(0, space));
    if (!list) return nullptr;
    auto copy = std::make_unique<AnimationList>(cloneAnimationList(*list));
    if (space == std::string::npos) return copy;
    std::vector<Item> items;
    bool complete = splitItems(value.substr(space + 1), items);
    int64_t delay = 0;
    for (const Item& item : items)
        if (Util::bkdrHash(item.key) == uiskw::kDelay) delay += toInt(item.value);
    // A failed split still applies the delays read before the bad item; the failure is only
    // logged.
    if (!complete) log("ParseAni:Empty val");
    for (auto& a : *copy) {
        // Shifting runs in 64 bits and is clamped to the int range, so a delay on a time near the
        // limit saturates instead of wrapping.
        a->_startTime =
            static_cast<int>(std::max<int64_t>(std::min<int64_t>(a->_startTime + delay, INT32_MAX), INT32_MIN));
        a->_endTime = static_cast<int>(std::max<int64_t>(std::min<int64_t>(a->_endTime + delay, INT32_MAX), INT32_MIN));
    }
    return copy;
}
