#pragma once
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UISNode.h"
#include "math/Size.h"

namespace cocos2d {
class Node;
}

// Settings and strings stored by script commands.
enum UISSetting : int {
    kSettingTilted = 1,
    kSettingAngle = 2,
    kSettingLayoutFlag = 3,
    kStringJudgeSound = 4,  // + judgement class 0..3
};

// One loaded UI script (".vui"): named nodes with typed parameters and
// animations, named animation lists, settings and paths set by commands, the
// length unit of the screen and an error count. Screens load it, build
// groups of widgets from it and fetch nodes by name; play layers fetch
// numbered elements. A bad script is a failed load with its error count: no
// error leaves load().
class UIS {
public:
    UIS();
    ~UIS();
    UIS(const UIS&) = delete;
    UIS& operator=(const UIS&) = delete;

    // An absolute path is a file; any other path an entry of the default package.
    bool load(const std::string& path);
    // Reads the stream to its end; throws std::runtime_error for "Need upgrade"
    // and "Wrong expression" (load catches them).
    bool parse(std::istream& in, const std::string& folder);

    UISNode* findNode(const std::string& name) const;
    // The node of a numbered play element; remembers the id in the node.
    UISNode* findNodeByKey(int id) const;
    std::vector<UISNode*> getGroupNodes(const std::string& group) const;
    int getSetting(int id) const;
    std::string getString(int id) const;
    const AnimationList* getAnimationList(const std::string& name) const;
    const std::vector<UISNode*>& nodes() const { return _order; }
    void clear();

    // Lengths: terms "N" (x scale), "Nx" (points), "N%" (of the reference size).
    float evalExpr(const std::string& text, bool horizontal) const;
    // One animation line, or null.
    cocos2d::AnimationBase* parseAnimation(const std::string& line) const;
    // A copy of a named list with optional settings ("name delay=100"), or null.
    std::unique_ptr<AnimationList> parseAnimationRef(const std::string& value) const;
    std::string substituteText(const std::string& text) const;
    static int sumFlags(const std::string& text);

    // Appends the image files a script file names (absolute paths only).
    static void preloadImages(const std::string& path, std::vector<std::string>& files);

    // Builds the widgets of a group; returns the root (the given parent when one is given).
    cocos2d::Node* createGroup(const std::string& group, cocos2d::Node* parent, bool nameWidgets);
    // Restarts the motion animations and responses of a built group.
    void restartGroup(const std::string& group);

    int _errorCount = 0;
    float _scale = 1.0f;
    cocos2d::Size _rootSize;
    cocos2d::Size _refSize;
    std::function<std::string(const std::string&)> _textResolver;
    std::function<void(const std::string&, cocos2d::Node*)> _onNodeCreated;

    // Deepest chain of includes; a deeper one is an error.
    static constexpr int kMaxIncludeDepth = 8;
    // Most names one bracket list or frame range may give.
    static constexpr int kMaxListNames = 1000;

private:
    struct ParseState;
    friend class UISParamReader;

    bool loadFile(const std::string& path);
    void parseLine(ParseState& state, const std::string& line);
    void runCommand(ParseState& state, const std::string& line);
    void readNameLine(ParseState& state, const std::string& text, bool animationLists);
    bool expandNames(ParseState& state, const std::string& text, std::vector<std::string>& names);
    UISNode* obtainNode(const std::string& name, const std::string& group);
    void removeNode(ParseState& state, const std::string& name);
    void error(const char* format, int line);

    std::map<std::string, std::unique_ptr<UISNode>> _byName;
    std::vector<UISNode*> _order;
    std::map<int, int> _settings;
    std::map<int, std::string> _strings;
    std::map<std::string, AnimationList> _lists;
    // Files being loaded, outermost first: an include of one of them is a cycle.
    std::vector<std::string> _loading;
};
