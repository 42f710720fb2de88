/*
 * Runs desktop helpers as child processes without a shell and never waits on them in the frame
 * loop. spawn starts a program from the PATH, optionally with its standard output on a
 * non-blocking pipe; reapAside collects finished children on a detached thread. DialogProcess uses
 * these: start picks zenity or kdialog and builds the command through dialogCommand, then poll is
 * called repeatedly until it reports the dialog closed. relaunch and revealFile start a program
 * and leave it, and physicalMemory asks sysconf once.
 */
#include "DesktopServices.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace platform {

namespace {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string folders = path;
    size_t start = 0;
    // Walks the ':'-separated entries; the `<=` also visits the text after the last ':', so
    // "/bin:/usr/bin" checks both folders.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/" + program;
        // An empty entry (as in "::") is skipped rather than taken as the current folder.
        if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Starts argv[0] from the PATH without a shell; the child's standard output
// comes back on `output` when it is not null. The pid, or -1.
pid_t spawn(const std::vector<std::string>& command, int* output, char** environment) {
    // posix_spawnp wants non-const char*, so the arguments are copied and pointed into; the copy
    // must outlive the call.
    std::vector<std::string> copy = command;
    std::vector<char*> argv;
    for (std::string& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (output) {
        // O_CLOEXEC keeps both ends out of other children; only the dup2 onto standard output
        // reaches the dialog.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    }
    pid_t pid = -1;
    int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment);
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        // The parent closes its copy of the write end, so reads see end-of-file once the child has
        // exited.
        close(pipeFds[1]);
        if (result == 0) {
            // Non-blocking, so DialogProcess::poll's reads return at once when nothing has been
            // written yet.
            fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
            *output = pipeFds[0];
        } else {
            close(pipeFds[0]);
        }
    }
    return result == 0 ? pid : -1;
}

// Reaped aside, so a slow program never holds up the frame loop.
void reapAside(pid_t pid) {
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

}  // namespace

std::string dialogProgram() {
    for (const char* program : {"zenity", "kdialog"})
        if (onPath(program)) return program;
    return "";
}

std::vector<std::string> dialogCommand(const std::string& program, DialogKind kind, const std::string& title,
                                       const std::vector<std::string>& patterns) {
    std::string filter;
    // Joins the patterns with spaces: {"*.png", "*.jpg"} gives "*.png *.jpg".
    for (const std::string& pattern : patterns) filter += (filter.empty() ? "" : " ") + pattern;
    if (program == "kdialog") {
        std::vector<std::string> command{"kdialog", "--title", title};
        switch (kind) {
            case DialogKind::OpenFile: command.insert(command.end(), {"--getopenfilename", "."}); break;
            case DialogKind::OpenFolder: command.insert(command.end(), {"--getexistingdirectory", "."}); break;
            case DialogKind::SaveFile: command.insert(command.end(), {"--getsavefilename", "."}); break;
        }
        if (kind == DialogKind::OpenFile && !filter.empty()) command.push_back(filter);
        return command;
    }
    std::vector<std::string> command{program, "--file-selection", "--title=" + title};
    if (kind == DialogKind::OpenFolder) command.push_back("--directory");
    if (kind == DialogKind::SaveFile) command.insert(command.end(), {"--save", "--confirm-overwrite"});
    if (kind == DialogKind::OpenFile && !filter.empty()) command.push_back("--file-filter=" + filter);
    return command;
}

DialogProcess::~DialogProcess() {
    if (_output >= 0) close(_output);
    if (_pid > 0) {
        // A dialog still open when the object goes is asked to end, and its exit is collected off
        // the main thread.
        kill(_pid, SIGTERM);
        reapAside(_pid);
    }
}

bool DialogProcess::start(DialogKind kind, const std::string& title, const std::vector<std::string>& patterns) {
    const std::string program = dialogProgram();
    // One dialog at a time: a second start while a child is running returns false.
    if (program.empty() || _pid > 0) return false;
    _text.clear();
    _pid = spawn(dialogCommand(program, kind, title, patterns), &_output, environ);
    return _pid > 0;
}

bool DialogProcess::poll(std::string& chosen) {
    if (_pid <= 0) return false;
    char buffer[4096];
    // Draining before waitpid keeps the child from blocking on a full pipe and never exiting.
    for (;;) {
        ssize_t n = read(_output, buffer, sizeof buffer);
        if (n <= 0) break;
        // The text stops growing once it reaches 65536 bytes; further output is read and dropped.
        if (_text.size() < 65536) _text.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    // WNOHANG returns at once; until it reports this pid the dialog counts as still open.
    if (waitpid(_pid, &status, WNOHANG) != _pid) return false;
    // Output written just before the exit may still sit in the pipe, so it is drained once more.
    for (;;) {
        ssize_t n = read(_output, buffer, sizeof buffer);
        if (n <= 0) break;
        if (_text.size() < 65536) _text.append(buffer, static_cast<size_t>(n));
    }
    close(_output);
    _output = -1;
    _pid = -1;
    chosen.clear();
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::string line = _text.substr(0, _text.find('\n'));
        // Only the first line is taken, and only when it is an absolute path; a cancel (non-zero
        // exit) or any other text leaves `chosen` empty.
        if (!line.empty() && line[0] == '/') chosen = line;
    }
    return true;
}

bool relaunch() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
    // Added after the inherited entries, so the new instance can tell it was relaunched.
    environment.push_back(std::string(kRelaunchVariable) + "=1");
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    char self[4096];
    // readlink does not add a terminating NUL, hence the room kept for it and the assignment
    // below.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return false;
    self[length] = '\0';
    pid_t pid = spawn({self}, nullptr, envp.data());
    if (pid <= 0) return false;
    reapAside(pid);
    return true;
}

bool revealFile(const std::string& path) {
    if (path.empty()) return false;
    struct stat info {};
    std::string folder = path;
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        size_t slash = path.find_last_of('/');
        // A file or a missing path opens its parent: "/a/b.txt" gives "/a", "/b" gives "/", and
        // "b.txt" gives ".".
        folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    }
    pid_t pid = spawn({"xdg-open", folder}, nullptr, environ);
    if (pid <= 0) return false;
    reapAside(pid);
    return true;
}

uint64_t physicalMemory() {
    // The lambda runs on the first call only; later calls return the stored value.
    static const uint64_t bytes = [] {
        long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
        return pages > 0 && size > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(size) : 0;
    }();
    return bytes;
}

}  // namespace platform
