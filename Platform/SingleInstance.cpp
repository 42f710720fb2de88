/*
 * Keeps one game per data folder with a Unix-domain socket. socketPath derives a per-folder name
 * inside a folder only this user can enter; listen claims it unless a live instance answers there,
 * and a later start calls handOver to send its texts, each ending in a NUL. The listening instance
 * calls poll each frame: it accepts non-blocking connections, collects their bytes across calls in
 * Connection records, and returns the texts of messages whose sender has closed, dropping slow,
 * oversized or failed ones.
 */
#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PlatformPaths.h"

namespace platform {

namespace {

// A client that has not finished its message by then is dropped.
constexpr double kMessageSeconds = 2.0;
// More pending clients than this are closed as soon as they are accepted.
constexpr size_t kMaxConnections = 16;

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// FNV-1a: the same folder gives the same name in every build.
unsigned long long folderHash(const std::string& text) {
    unsigned long long hash = 1469598103934665603ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// A real folder (not a link) of this user that nobody else may enter.
bool isPrivateFolder(const std::string& folder) {
    struct stat info {};
    // lstat does not follow links, so a link to a folder fails S_ISDIR; mode & 077 being zero
    // means no group or other permission bits.
    return lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 077) == 0;
}

bool fillAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its NUL in sun_path, or it would be cut short.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int connectTo(const std::string& path) {
    sockaddr_un address;
    if (!fillAddress(path, address)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

SingleInstance::~SingleInstance() {
    // Only the listening instance unlinks the path, so a process that merely handed over never
    // removes the live socket.
    for (Connection& c : _connections) close(c.socket);
    if (_listener >= 0) {
        close(_listener);
        unlink(_path.c_str());
    }
}

std::string SingleInstance::socketPath(const std::string& dataFolder) {
    std::string folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && isPrivateFolder(runtime)) {
        folder = runtime;
    } else {
        folder = temporaryFolder() + "run";
        // The mkdir result is ignored; isPrivateFolder decides whether an existing or new folder
        // can be used.
        mkdir(folder.c_str(), 0700);
        if (!isPrivateFolder(folder)) return "";
    }
    char name[40];
    // Sixteen hex digits, so "/vireta-" plus the hash plus ".sock" is 29 characters, well inside
    // the buffer.
    std::snprintf(name, sizeof name, "/vireta-%016llx.sock", folderHash(dataFolder));
    std::string path = folder + name;
    return path.size() < sizeof(sockaddr_un::sun_path) ? path : "";
}

bool SingleInstance::listen(const std::string& path) {
    sockaddr_un address;
    if (_listener >= 0 || !fillAddress(path, address)) return false;
    // A successful connect means a live instance owns the path, so this process stays a client.
    if (int other = connectTo(path); other >= 0) {
        close(other);
        return false;
    }
    // Nobody answers: whatever is left at the path is a dead instance's socket.
    unlink(path.c_str());
    // Non-blocking, so accept4 in poll returns at once when nobody is waiting.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        close(fd);
        return false;
    }
    // Permissions are narrowed to the owner on top of the private folder.
    chmod(path.c_str(), 0600);
    _listener = fd;
    _path = path;
    return true;
}

bool SingleInstance::handOver(const std::string& path, const std::vector<std::string>& texts) {
    int fd = connectTo(path);
    if (fd < 0) return false;
    std::string message;
    for (const std::string& text : texts) {
        message += text;
        // Every text ends with a NUL; the receiver splits on it and takes nothing without one.
        message += '\0';
    }
    // Truncation can cut the last text and its NUL, so the receiver drops that text and keeps the
    // earlier ones.
    if (message.size() > kMaxMessage) message.resize(kMaxMessage);
    size_t sent = 0;
    while (sent < message.size()) {
        // MSG_NOSIGNAL makes a closed peer give an error instead of raising SIGPIPE.
        ssize_t n = send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    close(fd);
    return sent == message.size();
}

std::vector<std::string> SingleInstance::poll() {
    std::vector<std::string> texts;
    if (_listener < 0) return texts;
    for (;;) {
        // Accepts until no client is waiting; the connections inherit non-blocking mode here.
        int fd = accept4(_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        if (_connections.size() >= kMaxConnections) {
            close(fd);
            continue;
        }
        _connections.push_back({fd, "", nowSeconds()});
    }
    const double now = nowSeconds();
    for (size_t i = 0; i < _connections.size();) {
        Connection& c = _connections[i];
        bool finished = false, dropped = false;
        char buffer[4096];
        for (;;) {
            ssize_t n = recv(c.socket, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.data.append(buffer, static_cast<size_t>(n));
                // One byte over the limit drops the whole connection; none of its texts are
                // returned.
                if (c.data.size() > kMaxMessage) dropped = true;
                if (!dropped) continue;
            } else if (n == 0) {
                finished = true;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                dropped = true;
            }
            break;
        }
        // A sender that neither finishes nor fails within two seconds of acceptance is dropped.
        if (!finished && !dropped && now - c.started > kMessageSeconds) dropped = true;
        if (finished && !dropped) {
            // Texts end with a NUL; a last text without one was cut short.
            size_t start = 0;
            // "a\0b\0c" yields "a" and "b"; "c" has no NUL and is discarded.
            for (size_t end = c.data.find('\0'); end != std::string::npos; end = c.data.find('\0', start)) {
                texts.push_back(c.data.substr(start, end - start));
                start = end + 1;
            }
        }
        if (finished || dropped) {
            close(c.socket);
            // The element is erased in place, so i is not advanced and the next connection takes
            // this index.
            _connections.erase(_connections.begin() + static_cast<ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return texts;
}

}  // namespace platform
