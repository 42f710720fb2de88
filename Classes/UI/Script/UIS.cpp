/*
 * Holds the data of a loaded UI script and answers lookups on it: nodes by name or by group in
 * load order, integer settings, strings and named animation lists. Every missing key yields a
 * neutral value: null, an empty vector, 0 or an empty string. substituteText and sumFlags are text
 * helpers that script reading relies on.
 */
#include "UIS.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "Animation/AnimationBase.h"
#include "base/CCDirector.h"

// Lengths are scaled to a 720-point-high screen: a visible height of 1080 gives a scale of 1.5.
UIS::UIS() { _scale = cocos2d::Director::getInstance()->getVisibleSize().height / 720.0f; }

UIS::~UIS() = default;

UISNode* UIS::findNode(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second.get();
}

std::vector<UISNode*> UIS::getGroupNodes(const std::string& group) const {
    // An empty group name selects the nodes stored under the default group name.
    const std::string& wanted = group.empty() ? std::string("__def_group") : group;
    std::vector<UISNode*> out;
    for (UISNode* node : _order)
        if (node->_group == wanted) out.push_back(node);
    return out;
}

int UIS::getSetting(int id) const {
    auto it = _settings.find(id);
    return it == _settings.end() ? 0 : it->second;
}

std::string UIS::getString(int id) const {
    auto it = _strings.find(id);
    return it == _strings.end() ? std::string() : it->second;
}

const AnimationList* UIS::getAnimationList(const std::string& name) const {
    auto it = _lists.find(name);
    return it == _lists.end() ? nullptr : &it->second;
}

void UIS::clear() {
    // _order holds raw pointers to nodes owned by _byName, so both are cleared together.
    _order.clear();
    _byName.clear();
    _settings.clear();
    _lists.clear();
}

// Each "{key}" is replaced by what the resolver returns for key: "a{x}b" becomes "a" +
// resolver("x") + "b". Without a resolver the text comes back unchanged, braces included.
std::string UIS::substituteText(const std::string& text) const {
    if (!_textResolver) return text;
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '{') {
            out += text[i++];
            continue;
        }
        size_t close = text.find('}', i + 1);
        if (close == std::string::npos) break;  // an unclosed brace drops the rest
        out += _textResolver(text.substr(i + 1, close - i - 1));
        i = close + 1;
    }
    return out;
}

// Adds every run of digits in the text and treats any other character as a separator: "1|4|16"
// gives 21 and "-3" gives 3. Each number and the running sum are capped at INT32_MAX, so the
// result cannot overflow.
int UIS::sumFlags(const std::string& text) {
    int64_t sum = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        int64_t value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            value = std::min<int64_t>(value * 10 + (text[i++] - '0'), INT32_MAX);
        sum = std::min<int64_t>(sum + value, INT32_MAX);
    }
    return static_cast<int>(sum);
}
