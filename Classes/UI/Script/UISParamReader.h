#pragma once
#include <string>

#include "UIS.h"
#include "UISParseState.h"

// Reads one indented parameter line into the current nodes of a parse: a
// typed record, the parent, or an event's animation list.
class UISParamReader {
public:
    UISParamReader(UIS& uis, UIS::ParseState& state) : _uis(uis), _state(state) {}
    void read(const std::string& line);

private:
    // Null when the line is dropped.
    UISParam* readRecord(uint64_t keyword, int offset, const std::string& value);
    void readParent(const std::string& name);
    void readEvent(int kind, const std::string& value);
    // Gives the further nodes of a bracket list their own records, stepped where the value says.
    void spread(const UISParam& first, const std::string& value);

    cocos2d::Vec2 readPoint(int type, int baseType, const std::string& value);
    std::string resolveImage(const std::string& name);
    void error(const char* format) { _uis.error(format, _state.line); }
    [[noreturn]] void wrongExpression();

    UIS& _uis;
    UIS::ParseState& _state;
};
