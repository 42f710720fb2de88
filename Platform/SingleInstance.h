#pragma once
#include <string>
#include <vector>

// One running game per data folder. The first start listens on a Unix-domain
// socket in a folder only the user can enter; a later start hands its texts
// (files, addresses, the shutdown text) over that socket and ends. What
// arrives is untrusted: it is checked like command-line arguments by the
// receiver, and only whole, bounded messages are taken.
namespace platform {

class SingleInstance {
public:
    static constexpr size_t kMaxMessage = 65536;

    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // The socket for a data folder: "vireta-<hash>.sock" in $XDG_RUNTIME_DIR
    // when that is a folder of ours closed to others, else in "run/" of the
    // temporary folder (made 0700). Empty when no safe folder exists or the
    // path is too long for a socket.
    static std::string socketPath(const std::string& dataFolder);

    // Becomes the running instance: true when this process now listens; false
    // when another instance answers on the path (or it cannot listen).
    bool listen(const std::string& path);
    bool isListening() const { return _listener >= 0; }

    // Sends the texts to the running instance; true when it took them.
    static bool handOver(const std::string& path, const std::vector<std::string>& texts);

    // Main thread, often: takes new connections and returns the texts of every
    // message that has arrived whole since the last call. Never blocks.
    std::vector<std::string> poll();

private:
    struct Connection {
        int socket = -1;
        std::string data;
        double started = 0;
    };

    int _listener = -1;
    std::string _path;
    std::vector<Connection> _connections;
};

}  // namespace platform
