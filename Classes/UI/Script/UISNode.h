#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UISParam.h"
#include "math/Size.h"

namespace cocos2d {
class Node;
}

// One node of a UI script: typed parameters (at most one per type id),
// animation lists bound to events, its group and parent, and the widget built
// from it (not owned).
class UISNode {
public:
    UISParam* getParam(int type) const;
    // Replaces the record of the same type in place, else appends. Takes ownership.
    void setParam(UISParam* record);
    // Binds the list to the event kind, replacing an earlier one.
    void setEvent(int kind, AnimationList list);
    // A template copy: group, key id and parameters; no name, parent, events or widget.
    UISNode* clone() const;
    // The size parameter enlarged by the padding (top, right, bottom, left).
    cocos2d::Size getPaddedSize() const;

    const std::vector<std::unique_ptr<UISParam>>& params() const { return _params; }
    const std::map<int, AnimationList>& events() const { return _events; }

    std::string _name;
    std::string _group;
    std::string _parent;
    int _keyId = 0;
    cocos2d::Node* _widget = nullptr;

private:
    std::vector<std::unique_ptr<UISParam>> _params;
    std::map<int, AnimationList> _events;
};
