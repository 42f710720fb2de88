/*
 * Holds the parameter records and event animation lists of one script node and copies them.
 * Parameters are looked up by type id in insertion order with at most one record per id, and
 * padding is combined with the size parameter when a laid-out size is needed.
 */
#include "UISNode.h"

#include "Animation/AnimationBase.h"

AnimationList cloneAnimationList(const AnimationList& list) {
    AnimationList copy;
    copy.reserve(list.size());
    for (const auto& a : list) copy.emplace_back(a->clone());
    return copy;
}

void UISParam::setArray(const float* values) {
    // _intValue is the element count, so it must be set before this call and values must hold at
    // least that many floats.
    if (_intValue <= 0 || !values) return;
    _array.assign(values, values + _intValue);
}

UISParam* UISNode::getParam(int type) const {
    for (const auto& p : _params)
        if (p->_type == type) return p.get();
    return nullptr;
}

void UISNode::setParam(UISParam* record) {
    for (auto& p : _params) {
        if (p->_type == record->_type) {
            // reset deletes the old record and keeps its slot, so the parameter order stays
            // stable.
            p.reset(record);
            return;
        }
    }
    _params.emplace_back(record);
}

void UISNode::setEvent(int kind, AnimationList list) { _events[kind] = std::move(list); }

UISNode* UISNode::clone() const {
    auto* copy = new UISNode();
    copy->_group = _group;
    copy->_keyId = _keyId;
    for (const auto& p : _params) copy->_params.emplace_back(p->clone());
    return copy;
}

cocos2d::Size UISNode::getPaddedSize() const {
    UISParam* size = getParam(kParamSize);
    if (!size) return cocos2d::Size::ZERO;
    cocos2d::Size result(size->_point.x, size->_point.y);
    if (UISParam* padding = getParam(kParamPadding)) {
        // getRect maps point x to top, point y to right, float value to bottom, int value to left.
        cocos2d::Rect p = padding->getRect();  // top, right, bottom, left
        // Width gains left plus right, height gains top plus bottom: a 100 x 50 size with padding
        // 1, 2, 3, 4 becomes 106 x 54.
        result.width += p.size.height + p.origin.y;
        result.height += p.origin.x + p.size.width;
    }
    return result;
}
