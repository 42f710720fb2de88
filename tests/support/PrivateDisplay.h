#pragma once
#include <string>

// An X server of one test's own (1280x720), so that pointer and keyboard
// input of tests running side by side never mix.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    // ":N", or empty when no server could be started.
    const std::string& name() const { return _name; }

private:
    bool launch();

    int _pid = -1;
    std::string _name;
};
