#pragma once
#include <string>
#include <vector>

#include "UIS.h"

// What one parse call keeps between lines.
struct UIS::ParseState {
    std::string folder;
    // "utex_" for a script from a folder: names of its own images.
    std::string prefix;
    std::string group;
    std::vector<UISNode*> nodes;
    std::vector<AnimationList*> lists;
    int line = 0;
};
