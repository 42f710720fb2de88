#include "PrivateDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <random>
#include <thread>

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
