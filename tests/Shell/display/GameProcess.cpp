/*
 * Launches the game program as a child process with its own home, temporary and runtime folders
 * and a private X display, then watches it from outside. `start` builds the child's environment
 * and arguments and spawns it. `log` and `waitForLog` read the child's log file from the temporary
 * folder. `running`, `wait`, `stop` and the destructor manage the child through its pid and keep
 * its exit status. `xdotool`, `window` and `windowSize` query the child's window on the shared
 * display. `beside` makes a second instance that shares the display, home and runtime folder but
 * gets a temporary folder of its own.
 */
#include "GameProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestEnvironment.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Takes fractional seconds, so `pause(0.05)` sleeps 50 milliseconds.
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

}  // namespace

// Reads the pipe in 4096-byte blocks until `fread` returns 0. If `popen` fails the result is
// empty, and `pclose` discards the command's exit status.
std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

GameProcess::GameProcess(const std::string& name)
    : _display(std::make_shared<PrivateDisplay>()), _home(testenv::freshFolder(name + "-home")),
      _temporary(testenv::freshFolder(name + "-tmp")), _runtime(testenv::freshFolder(name + "-run")) {
    // Makes the runtime folder owner-only, the permission expected of an `XDG_RUNTIME_DIR`.
    chmod(_runtime.c_str(), 0700);
}

GameProcess GameProcess::beside(const GameProcess& other) {
    GameProcess game;
    game._display = other._display;
    game._home = other._home;
    game._runtime = other._runtime;
    // The counter gives each companion a distinct temporary folder, so its `log()` finds only its
    // own log even though the home folder is shared.
    static int count = 0;
    game._temporary = testenv::freshFolder("beside-" + std::to_string(++count));
    return game;
}

GameProcess::~GameProcess() {
    // `running()` reaps a child that has already exited and clears `_pid`, so only a live child is
    // killed; the blocking `waitpid` then reaps it.
    if (_pid > 0 && running()) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
}

void GameProcess::start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    std::vector<std::string> env;
    // Drops inherited entries for the four variables set below, so each appears only once.
    // `rfind(prefix, 0) == 0` is a prefix test.
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        if (entry.rfind("VIRETA_HOME=", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0 ||
            entry.rfind("XDG_RUNTIME_DIR=", 0) == 0 || entry.rfind("DISPLAY=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("VIRETA_HOME=" + _home);
    env.push_back("TMPDIR=" + _temporary);
    env.push_back("DISPLAY=" + _display->name());
    env.push_back("XDG_RUNTIME_DIR=" + _runtime);
    // Caller entries are appended after the fixed ones rather than replacing them.
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // `envp` and `argv` point into the strings of `env` and `args`, which must outlive the
    // `posix_spawn` call.
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> args{VIRETA_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // If spawning fails, `_pid` keeps its old value. For a fresh instance that is -1, so
    // `running()` is false and `wait()` returns the unset status -1.
    if (posix_spawn(&pid, VIRETA_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) == 0) _pid = pid;
}

std::string GameProcess::log() const {
    std::error_code error;
    // The error-code overload leaves the loop empty for a missing folder instead of throwing. The
    // first file whose name starts with "log-" is returned.
    for (const auto& entry : fs::recursive_directory_iterator(_temporary, error)) {
        if (entry.path().filename().string().rfind("log-", 0) != 0) continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    return "";
}

bool GameProcess::waitForLog(const std::string& text, double seconds) {
    // Only sleep time is counted, so the real wait exceeds `seconds` by the time spent reading the
    // log. The default of 20 allows up to 400 polls.
    for (double waited = 0; waited < seconds; waited += 0.05) {
        if (log().find(text) != std::string::npos) return true;
        pause(0.05);
    }
    return false;
}

bool GameProcess::running() {
    if (_pid <= 0) return false;
    int status = 0;
    // `WNOHANG` returns 0 while the child lives and its pid once it is reaped. A kill by SIGTERM
    // (15) records 128 + 15 = 143. On any other result `_pid` is still cleared, leaving `_status`
    // unchanged.
    pid_t done = waitpid(_pid, &status, WNOHANG);
    if (done == 0) return true;
    if (done == _pid) _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    _pid = -1;
    return false;
}

int GameProcess::wait(double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.05) {
        // Once the child is gone this is the recorded status. With no child at all it returns at
        // once.
        if (!running()) return _status;
        pause(0.05);
    }
    return -1;
}

int GameProcess::stop(double seconds) {
    if (_pid > 0) kill(_pid, SIGTERM);
    return wait(seconds);
}

std::string GameProcess::xdotool(const std::string& arguments) const {
    // Standard error is discarded, so only xdotool's output comes back. The arguments reach the
    // shell unquoted.
    return commandOutput("DISPLAY=" + _display->name() + " xdotool " + arguments + " 2>/dev/null");
}

std::string GameProcess::window() {
    // Polls for up to 20 seconds in 0.1-second steps while a child exists. The name must match
    // exactly, and the first of possibly several window ids is used.
    for (double waited = 0; waited < 20 && _pid > 0; waited += 0.1) {
        std::string out = xdotool("search --all --pid " + std::to_string(_pid) + " --name '^Vireta$'");
        if (!out.empty()) return out.substr(0, out.find('\n'));
        pause(0.1);
    }
    return "";
}

std::string GameProcess::windowSize() {
    std::string id = window();
    if (id.empty()) return "";
    std::string out = xdotool("getwindowgeometry --shell " + id);
    std::string width, height;
    std::istringstream lines(out);
    std::string line;
    // `--shell` prints KEY=value lines. For example, WIDTH=1280 and HEIGHT=720 give "1280x720".
    while (std::getline(lines, line)) {
        if (line.rfind("WIDTH=", 0) == 0) width = line.substr(6);
        if (line.rfind("HEIGHT=", 0) == 0) height = line.substr(7);
    }
    return width.empty() ? "" : width + "x" + height;
}
