// The program as a player runs it (needs a display): the time from starting
// the process to the first drawn frame of the start-up stage, and the CPU the
// running game takes while it shows that stage at 60 frames per second.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

// Passed to `posix_spawn`, so the child inherits this process's environment, including the two
// variables the constructor sets just before.
extern char** environ;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// A running copy of the program in its own scratch root. The constructor starts it and the
// destructor stops it. `log()` and `cpuSeconds()` read its log file and its `/proc` entry while it
// runs.
struct Game {
    pid_t pid = -1;
    std::string home;
    std::string temporary;

    explicit Game(const std::string& root) : home(root + "/home/"), temporary(root + "/tmp/") {
        // Wipes the previous run's root, so that `log()` can find only this process's log.
        fs::remove_all(root);
        fs::create_directories(home);
        fs::create_directories(temporary);
        // `setenv` changes the benchmark's own environment; `environ` then carries both values
        // into the child.
        setenv("VIRETA_HOME", home.c_str(), 1);
        setenv("TMPDIR", temporary.c_str(), 1);
        char* argv[] = {const_cast<char*>(VIRETA_PROGRAM), nullptr};
        posix_spawn(&pid, VIRETA_PROGRAM, nullptr, nullptr, argv, environ);
    }
    // `SIGTERM` and then `waitpid` reap the child before the next iteration clears the same root
    // and spawns again.
    ~Game() {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    std::string log() const {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(temporary, error)) {
            // `rfind(..., 0)` is a prefix test. The first file anywhere under the temporary folder
            // whose name starts with `log-` is returned whole. The function returns an empty
            // string if there is none or the folder cannot be read, because the error code keeps
            // the iterator from throwing.
            if (entry.path().filename().string().rfind("log-", 0) != 0) continue;
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            return text.str();
        }
        return "";
    }
    // Process CPU seconds (user + system) from /proc.
    double cpuSeconds() const {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name in `stat` sits in parentheses and may hold spaces. Parsing therefore
        // starts two characters past the last `)`, at field 3.
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        // Counting from field 3, fields 14 and 15 are user and system time in clock ticks.
        // Dividing their sum by `_SC_CLK_TCK` gives seconds.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::stol(field);
            if (i == 15) stime = std::stol(field);
        }
        return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
    }
};

// Polls every 2 ms, rereading the whole log each time, until `text` appears or `seconds` pass. It
// returns false on timeout.
bool waitFor(const Game& game, const std::string& text, double seconds) {
    auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
        if (game.log().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        // Taken before the `Game` constructor, so the measured time includes clearing the folders
        // and spawning the process.
        auto start = Clock::now();
        Game game("/tmp/vireta-bench-start");
        if (!waitFor(game, "First frame", 20)) {
            state.SkipWithError("no first frame");
            return;
        }
        // Manual time covers the span from before the spawn to the moment the log line is seen,
        // within the 2 ms polling step. Shutdown in the destructor runs after this call and is not
        // counted.
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_IdleCpuAt60(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    double share = 0;
    for (auto _ : state) {
        Game game("/tmp/vireta-bench-idle");
        if (!waitFor(game, "Current device:", 20)) {
            state.SkipWithError("the game did not start");
            return;
        }
        // Past the intro animation: the start screen waits for the player.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        double before = game.cpuSeconds();
        auto start = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        double wall = std::chrono::duration<double>(Clock::now() - start).count();
        // CPU seconds per wall second, as a percentage. For example, 0.5 s of CPU over 5 s is 10
        // %. The value can exceed 100 when several threads are busy.
        share = (game.cpuSeconds() - before) / wall * 100.0;
    }
    state.counters["cpu_percent_of_one_core"] = share;
}
BENCHMARK(BM_IdleCpuAt60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
