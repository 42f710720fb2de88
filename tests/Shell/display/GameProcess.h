#pragma once
#include <memory>
#include <string>
#include <vector>

#include "PrivateDisplay.h"

// The game program started as a child process on a private X server, with
// its own fresh data and temporary folders.
class GameProcess {
public:
    explicit GameProcess(const std::string& name);
    ~GameProcess();
    GameProcess(GameProcess&&) = default;
    // A second start of the game: the same data folder and display.
    static GameProcess beside(const GameProcess& other);

    // Starts the program with the arguments; extra "NAME=value" environment
    // entries are added to the test's own.
    void start(const std::vector<std::string>& arguments = {}, const std::vector<std::string>& environment = {});
    // Waits until the log holds the text; false after the timeout.
    bool waitForLog(const std::string& text, double seconds = 20.0);
    // The whole log of the run (empty before it exists).
    std::string log() const;
    // Waits for the program to end by itself; its exit status, or -1 after the timeout.
    int wait(double seconds = 20.0);
    // SIGTERM, then wait; the exit status, or -1.
    int stop(double seconds = 20.0);
    bool running();

    // The game's X display (":N").
    std::string displayName() const { return _display ? _display->name() : std::string(); }
    // Runs xdotool on the game's display with the arguments; its output.
    std::string xdotool(const std::string& arguments) const;
    // The X id of the game's window, or empty.
    std::string window();
    // The game window's size "WxH" as X sees it, or empty.
    std::string windowSize();

    const std::string& home() const { return _home; }
    const std::string& temporary() const { return _temporary; }

private:
    GameProcess() = default;

    std::shared_ptr<PrivateDisplay> _display;
    std::string _home;
    std::string _temporary;
    std::string _runtime;
    int _pid = -1;
    int _status = -1;
};

// Runs a command through the shell; its standard output.
std::string commandOutput(const std::string& command);
