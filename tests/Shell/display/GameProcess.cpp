#include "GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "TestEnvironment.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Whether an X client can reach display N: its socket, in the file system or
// in the abstract namespace, accepts a connection.
bool displayAnswers(const std::string& number) {
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (bool abstract : {false, true}) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const size_t offset = abstract ? 1 : 0;
        path.copy(address.sun_path + offset, sizeof address.sun_path - 1 - offset);
        socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
        bool reached = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
        close(fd);
        if (reached) return true;
    }
    return false;
}

}  // namespace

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

// Starts one X server; false when it ended or did not answer in time.
bool PrivateDisplay::launch() {
    // A number of our own choice, away from the low ones other servers take
    // (a server elsewhere on the machine may hold one without a lock file).
    static std::mt19937 random(std::random_device{}());
    const std::string number = std::to_string(std::uniform_int_distribution<int>(300, 899)(random));
    const std::string display = ":" + number;
    if (fs::exists("/tmp/.X" + number + "-lock")) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb",      display.c_str(), "-screen",  "0",    "1280x720x24",
                          "-nolisten", "tcp",           "-noreset", nullptr};
    pid_t pid = -1;
    bool started = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started) return false;
    for (double waited = 0; waited < 10; waited += 0.05) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return false;
        if (displayAnswers(number)) {
            _pid = pid;
            _name = display;
            return true;
        }
        pause(0.05);
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return false;
}

PrivateDisplay::PrivateDisplay() {
    // Servers started at the same moment by other programs can race for one
    // display number; a server that ends or cannot be reached is replaced.
    for (int attempt = 0; attempt < 8 && !launch(); ++attempt) pause(0.1 * (attempt + 1));
}

PrivateDisplay::~PrivateDisplay() {
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
    }
}

GameProcess::GameProcess(const std::string& name)
    : _display(std::make_shared<PrivateDisplay>()), _home(testenv::freshFolder(name + "-home")),
      _temporary(testenv::freshFolder(name + "-tmp")), _runtime(testenv::freshFolder(name + "-run")) {
    chmod(_runtime.c_str(), 0700);
}

GameProcess GameProcess::beside(const GameProcess& other) {
    GameProcess game;
    game._display = other._display;
    game._home = other._home;
    game._runtime = other._runtime;
    static int count = 0;
    game._temporary = testenv::freshFolder("beside-" + std::to_string(++count));
    return game;
}

GameProcess::~GameProcess() {
    if (_pid > 0 && running()) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
}

void GameProcess::start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    std::vector<std::string> env;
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
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::vector<std::string> args{VIRETA_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, VIRETA_PROGRAM, nullptr, nullptr, argv.data(), envp.data()) == 0) _pid = pid;
}

std::string GameProcess::log() const {
    std::error_code error;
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
    for (double waited = 0; waited < seconds; waited += 0.05) {
        if (log().find(text) != std::string::npos) return true;
        pause(0.05);
    }
    return false;
}

bool GameProcess::running() {
    if (_pid <= 0) return false;
    int status = 0;
    pid_t done = waitpid(_pid, &status, WNOHANG);
    if (done == 0) return true;
    if (done == _pid) _status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    _pid = -1;
    return false;
}

int GameProcess::wait(double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.05) {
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
    return commandOutput("DISPLAY=" + _display->name() + " xdotool " + arguments + " 2>/dev/null");
}

std::string GameProcess::window() {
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
    while (std::getline(lines, line)) {
        if (line.rfind("WIDTH=", 0) == 0) width = line.substr(6);
        if (line.rfind("HEIGHT=", 0) == 0) height = line.substr(7);
    }
    return width.empty() ? "" : width + "x" + height;
}
